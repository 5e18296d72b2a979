#include "NPGUIRichLabel.h"

NP_IMPLEMENT_RTTI(NPGUIRichLabel, NPGUILabelCondition)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRichLabel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRichLabel)

NPGUIRichLabel::NPGUIRichLabel(NPGUIWindow* ownerWindow) : NPGUILabelCondition(ownerWindow) {}

NPGUIRichLabel::~NPGUIRichLabel() = default;
