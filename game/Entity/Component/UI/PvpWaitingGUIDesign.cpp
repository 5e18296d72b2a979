/*
 * Creates the waiting page and looks its controls up by their layout names for the behaviour class
 * to use.
 */
#include "PvpWaitingGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"

NP_IMPLEMENT_RTTI(PvpWaitingGUIDesign, HalvornGame::ParticleGUIInterface)

NPGUIWindow* PvpWaitingGUIDesign::CreateInstance() {
    // The Create passed here is defined with PvpWaitingGUIImpl and builds that class.
    return LoadOrBarePage(kLayoutFile, &Create);
}

// Renaming a control in the layout needs the same change here, or its member ends up null.
void PvpWaitingGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mLabRecord1 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Record1"));
    mJiesuanPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("Jiesuan_Picture"));
    mDengdaiPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("Dengdai_Picture"));
    mVs1Picture = NPDynamicCast<NPGUIPicture>(RecChildByName("VS1_Picture"));
    mVs2Picture = NPDynamicCast<NPGUIPicture>(RecChildByName("VS2_Picture"));
    mLabWaiting1 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Waiting1"));
    mBtnConfirm = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Confirm"));
    mBeamAnimationLabel = NPDynamicCast<NPGUILabel>(RecChildByName("BeamAnimationLabel"));
}
