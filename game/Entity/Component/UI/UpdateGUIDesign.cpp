/*
 * After the children load, hands the layout's SettingPlane to the popup base as its animation
 * root.
 */
#include "UpdateGUIDesign.h"

#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(UpdateGUIDesign, HalvornGame::DirectlyPopupGUIInterface)

void UpdateGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    BindAnimRootPanel(RecChildByName("SettingPlane"));
}
