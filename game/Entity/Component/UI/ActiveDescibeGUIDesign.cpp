/*
 * Creates the activity page from its layout file and binds the bar, the labels and the button by
 * name when the children load; a missing or differently typed control ends up null.
 */
#include "ActiveDescibeGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIProgressBar.h"

NP_IMPLEMENT_RTTI(ActiveDescibeGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* ActiveDescibeGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void ActiveDescibeGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPBActive = NPDynamicCast<NPGUIProgressBar>(RecChildByName("PB_Active"));
    mLabNum = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Num"));
    mCancelBtn = NPDynamicCast<NPGUIButton>(RecChildByName("CancelBtn"));
    mCurActiveLab = NPDynamicCast<NPGUILabel>(RecChildByName("CurActiveLab"));
}
