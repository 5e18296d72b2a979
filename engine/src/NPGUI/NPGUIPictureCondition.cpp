#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(NPGUIPictureCondition, NPGUIPicture)
NP_IMPLEMENT_GUI_FACTORY(NPGUIPictureCondition)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIPictureCondition)

NPGUIPictureCondition::NPGUIPictureCondition(NPGUIWindow* ownerWindow) : NPGUIPicture(ownerWindow) {}

NPGUIPictureCondition::~NPGUIPictureCondition() = default;
