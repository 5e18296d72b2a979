#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIPanel;

// The login reward page's looks: the week view with one panel per login day and the close button.
// A control the layout lacks stays null. A design class is only ever built as its behaviour class,
// which defines Create.
class LoginRewardGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/WeekPackage_new_3.npLayout";
    static constexpr int32_t kDayCount = 7;

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    LoginRewardGUIDesign() = default;

    NPGUIPanel* mPanelMain = nullptr;
    NPGUIPanel* mDayPanels[kDayCount] = {}; // "PackageAdvItem" + day
    NPGUIButton* mBtnClose = nullptr;
};
