#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPictureCondition;
class NPGUIRichText;

// The login reward page's looks: the week view with one panel per login day, and the card of a
// single gift granted at login that comes before it. A control the layout lacks stays null. A
// design class is only ever built as its behaviour class, which defines Create.
class LoginRewardGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/WeekPackage_new_3.npLayout";
    static constexpr int32_t kDayCount = 7;
    // The day panels are named by this prefix and their day, 1 to 7.
    static constexpr const char* kDayPanelPrefix = "PackageAdvItem";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    LoginRewardGUIDesign() = default;

    NPGUIPanel* mDayPanels[kDayCount] = {};
    NPGUIButton* mBtnClose = nullptr;
    NPGUIPanel* mPanelMain = nullptr;
    NPGUIButton* mReceiveButton = nullptr;
    NPGUIPanel* mGiftCard = nullptr;
    NPGUIRichText* mGiftSentence = nullptr;
    NPGUIPictureCondition* mGiftIcon = nullptr;
    NPGUILabel* mGiftCount = nullptr;
};
