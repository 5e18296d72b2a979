/*
 * Creates the options page from its layout and ties the layout's controls to members.
 * CreateInstance starts the load with Create as the factory, and OnLoadChildren then finds each
 * switch, button, label, picture and toggle by name. Code that uses these members depends on that
 * step having run.
 */
#include "OptionGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "NPGUISwitch.h"
#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(OptionGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* OptionGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void OptionGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    // The base handles the load before the lookups search the children.
    NPGUIWindow::OnLoadChildren(args);
    // Each name must match the layout's, and each cast the control's real type: renaming a control
    // or changing its kind in the layout needs the same change here.
    mFriendTypeLabel = NPDynamicCast<NPGUILabel>(RecChildByName("lab_FriendType"));
    mSFXSwitch = NPDynamicCast<NPGUISwitch>(RecChildByName("Switch_SFX"));
    mMusicSwitch = NPDynamicCast<NPGUISwitch>(RecChildByName("Switch_Music"));
    mFeedBackButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_FeedBack"));
    mDataFlowButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_DataFlow"));
    mLogoutButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Logout"));
    mCloseButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Close"));
    mLowDeviceSwitch = NPDynamicCast<NPGUISwitch>(RecChildByName("Switch_LowDevice"));
    mSlideToggle = NPDynamicCast<NPGUIToggle>(RecChildByName("Toggle_TG_Slide"));
    mTutorialButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Tutorial"));
    mAboutButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_About"));
    mQAButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_QA"));
    mDailyButton = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Daily"));
    mNewPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("Pic_New"));
    mFriendsSwitch = NPDynamicCast<NPGUISwitch>(RecChildByName("Switch_Friends"));
    mOperatingSwitch = NPDynamicCast<NPGUISwitch>(RecChildByName("Switch_Operating"));
}
