/*
 * Finds the comic panel after the children load; null when missing or another class.
 */
#include "ComicGUIDesign.h"

#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(ComicGUIDesign, HalvornGame::GameGUIWinInterface)

void ComicGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPanComic = NPDynamicCast<NPGUIPanel>(RecChildByName(kComicName));
}
