#include "NPGUITabPage.h"

NP_IMPLEMENT_RTTI(NPGUITabPage, NPGUIPanel)
NP_IMPLEMENT_GUI_FACTORY(NPGUITabPage)

NPGUITabPage::NPGUITabPage(NPGUIWindow* ownerWindow) : NPGUIPanel(ownerWindow) {}

NPGUITabPage::~NPGUITabPage() = default;
