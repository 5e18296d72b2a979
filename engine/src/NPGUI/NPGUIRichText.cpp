#include "NPGUIRichText.h"

NP_IMPLEMENT_RTTI(NPGUIRichText, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRichText)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRichText)

NPGUIRichText::NPGUIRichText(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUIRichText::~NPGUIRichText() = default;
