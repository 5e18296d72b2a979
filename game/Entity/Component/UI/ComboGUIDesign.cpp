/*
 * Binds the page's pop-up animation to its SettingPlane child after the children are loaded.
 */
#include "ComboGUIDesign.h"

#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(ComboGUIDesign, HalvornGame::DirectlyPopupGUIInterface)

void ComboGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    BindAnimRootPanel(RecChildByName("SettingPlane"));
}
