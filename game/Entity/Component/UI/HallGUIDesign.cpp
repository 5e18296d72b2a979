#include "HallGUIDesign.h"

NP_IMPLEMENT_RTTI(HallGUIDesign, HalvornGame::GameGUIWinInterface)

void HallGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
}
