/*
 * Creates the questions page and binds its back button, scroll panel and row template by name.
 */
#include "QAndAGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUIPanel.h"
#include "NPGUIScrollPanel.h"

NP_IMPLEMENT_RTTI(QAndAGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* QAndAGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void QAndAGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Back"));
    mScrPanBG = NPDynamicCast<NPGUIScrollPanel>(RecChildByName("ScrPan_BG"));
    // The template's name comes from kRowTemplate, so the layout's panel has to carry that same
    // name.
    mModelRow = NPDynamicCast<NPGUIPanel>(RecChildByName(kRowTemplate));
}
