/*
 * Gives pages a type of their own over NPGUIPanel's unchanged behaviour.
 */
#include "NPGUIPage.h"

NP_IMPLEMENT_RTTI(NPGUIPage, NPGUIPanel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIPage)

NPGUIPage::NPGUIPage(NPGUIWindow* ownerWindow) : NPGUIPanel(ownerWindow) {}

NPGUIPage::~NPGUIPage() = default;
