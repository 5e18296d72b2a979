/*
 * Loads the start page from its layout, then looks up its two buttons by name once the children
 * exist, so clicks can be matched by pointer.
 */
#include "TutorialStartGUIDesign.h"

#include "NPGUIButton.h"

NP_IMPLEMENT_RTTI(TutorialStartGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* TutorialStartGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "TutorialStartGUIImpl");
}

void TutorialStartGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mStartButton = NPDynamicCast<NPGUIButton>(RecChildByName("StartButton"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
}
