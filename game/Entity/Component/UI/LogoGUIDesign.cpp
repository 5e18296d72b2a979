/*
 * Finds the logo's animated control once the layout's children are loaded.
 */
#include "LogoGUIDesign.h"

NP_IMPLEMENT_RTTI(LogoGUIDesign, HalvornGame::GameGUIWinInterface)

void LogoGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mLogoAnim = RecChildByName("LogoAnim");
}
