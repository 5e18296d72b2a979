#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIEditBox;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIToggle;

// The login page's looks: its layout and the controls its behaviour reaches by name. A control the
// layout lacks stays null. A design class is only ever built as its behaviour class, which defines
// Create.
class SplashGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Splash.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    SplashGUIDesign() = default;

    NPGUIButton* mOstrellLoginBtn = nullptr;
    NPGUIButton* mZimoLoginBtn = nullptr;
    // The Zimo button standing alone, when the Ostrell app is not installed.
    NPGUIButton* mZimoLoginBtn2 = nullptr;
    NPGUIButton* mDebugBtn = nullptr;
    NPGUIButton* mConfigBtn = nullptr;
    NPGUIButton* mGuestBtn = nullptr;
    NPGUILabel* mVersionLab = nullptr;
    NPGUIPanel* mLoginPanel = nullptr;
    NPGUIPicture* mPicMan = nullptr;
    NPGUIPicture* mPicRightG = nullptr;
    NPGUIPicture* mPicLeftG = nullptr;
    NPGUIToggle* mGuestTog = nullptr;
    NPGUIPanel* mPanIOS = nullptr;
    NPGUIPanel* mPanAndroid = nullptr;
    NPGUILabel* mZimoWaitLabel2 = nullptr;
    NPGUILabel* mZimoWaitLabel = nullptr;
    NPGUILabel* mOstrellWaitLabel = nullptr;
    NPGUIPanel* mPanPCLogin = nullptr;
    NPGUIEditBox* mTextPassword = nullptr;
    NPGUIEditBox* mTextAccount = nullptr;
    NPGUIButton* mBtnPCLogin = nullptr;
    NPGUIButton* mBtnPCCancel = nullptr;
};
