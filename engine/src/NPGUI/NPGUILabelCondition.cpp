#include "NPGUILabelCondition.h"

NP_IMPLEMENT_RTTI(NPGUILabelCondition, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUILabelCondition)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUILabelCondition)

NPGUILabelCondition::NPGUILabelCondition(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUILabelCondition::~NPGUILabelCondition() = default;
