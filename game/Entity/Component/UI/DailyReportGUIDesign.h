#pragma once

#include "GameGUIWinInterface.h"
#include "ShareTargetControls.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIRemotePicture;
class NPGUIRichText;

// The daily report's looks: the news card (date, head line, news item, gossip) with its buttons,
// and its own share targets and logo plate. A control the layout lacks stays null. A design class
// is only ever built as its behaviour class, which Create makes.
class DailyReportGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Daily.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    DailyReportGUIDesign() = default;

    // The share targets and the logo plate.
    HalvornGame::ShareTargetControls mTargets;
    NPGUIPanel* mPanDaily = nullptr;
    NPGUILabel* mLabDate = nullptr;
    NPGUIRemotePicture* mHeadLineAvatar = nullptr;
    NPGUIPictureCondition* mHeadLineGender = nullptr;
    NPGUILabel* mHeadLineName = nullptr;
    NPGUIPanel* mPanNews1 = nullptr;
    NPGUILabel* mHeadLineNews = nullptr;
    NPGUIPanel* mPanGossip1 = nullptr;
    NPGUILabel* mHeadLineGossip = nullptr;
    NPGUIPanel* mPanNews2 = nullptr;
    NPGUIRichText* mNewsText = nullptr;
    NPGUIRemotePicture* mNewsAvatar = nullptr;
    NPGUILabel* mNameTemp = nullptr;
    NPGUIPanel* mPanGossip2 = nullptr;
    NPGUILabel* mNewsGossip = nullptr;
    NPGUIPanel* mPanMsg3 = nullptr;
    NPGUILabel* mGossip3 = nullptr;
    NPGUIPanel* mPanButtons = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUIButton* mBtnShare = nullptr;
    // Taken as found, of any class.
    NPGUIControl* mPicPosition = nullptr;
};
