#include "NPGUILabel.h"

NP_IMPLEMENT_RTTI(NPGUILabel, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUILabel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUILabel)

NPGUILabel::NPGUILabel(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUILabel::~NPGUILabel() = default;
