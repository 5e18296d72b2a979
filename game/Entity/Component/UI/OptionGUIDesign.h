#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPicture;
class NPGUISwitch;
class NPGUIToggle;

// The options page's looks: the settings' switches, the friend platform's name and the buttons to
// the other settings pages, bound by name. A control the layout lacks stays null. A design class
// is only ever built as its behaviour class, which defines Create.
class OptionGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Option_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    OptionGUIDesign() = default;

    NPGUILabel* mFriendTypeLabel = nullptr;
    NPGUISwitch* mSFXSwitch = nullptr;
    NPGUISwitch* mMusicSwitch = nullptr;
    NPGUIButton* mFeedBackButton = nullptr;
    NPGUIButton* mDataFlowButton = nullptr;
    NPGUIButton* mLogoutButton = nullptr;
    NPGUIButton* mCloseButton = nullptr;
    NPGUISwitch* mLowDeviceSwitch = nullptr;
    NPGUIToggle* mSlideToggle = nullptr;
    NPGUIButton* mTutorialButton = nullptr;
    NPGUIButton* mAboutButton = nullptr;
    NPGUIButton* mQAButton = nullptr;
    NPGUIButton* mDailyButton = nullptr;
    NPGUIPicture* mNewPicture = nullptr;
    NPGUISwitch* mFriendsSwitch = nullptr;
    NPGUISwitch* mOperatingSwitch = nullptr;
};
