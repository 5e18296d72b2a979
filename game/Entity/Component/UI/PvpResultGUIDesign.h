#pragma once

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The match result page's looks: both players with their score and distance, the win or loss
// banners, the reward and points, the result text and the buttons. A control the layout lacks
// stays null. A design class is only ever built as its behaviour class, which defines Create.
class PvpResultGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPResult.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PvpResultGUIDesign() = default;

    NPGUILabel* mLabDistance[2] = {};
    NPGUILabel* mLabRecord[2] = {};
    NPGUILabel* mLabTips = nullptr;
    NPGUIPicture* mWinPicture = nullptr;
    NPGUIPicture* mLostPicture = nullptr;
    NPGUIPicture* mNpcWinPicture = nullptr;
    NPGUIPicture* mNpcLostPicture = nullptr;
    NPGUIPanel* mPanWorldBonus = nullptr;
    NPGUIPictureCondition* mPicConGoldDiamond2 = nullptr;
    NPGUILabel* mLabReward2 = nullptr;
    NPGUILabel* mLabScore2 = nullptr;
    NPGUIPanel* mPanFriendBonus = nullptr;
    NPGUIPictureCondition* mPicConGoldDiamond1 = nullptr;
    NPGUIPicture* mPicPoint = nullptr;
    NPGUILabel* mLabBonus = nullptr;
    NPGUILabelCondition* mLabConFriendEven = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUIPicture* mPicConfirm = nullptr;
    NPGUIButton* mBtnRevenge = nullptr;
    NPGUIPicture* mPicRevenge = nullptr;
    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnShare = nullptr;
    NPGUIPanel* mPanButtons = nullptr;
    NPGUIPanel* mPanMyProfile = nullptr;
    NPGUIPanel* mPanYourProfile = nullptr;
    NPGUIPictureCondition* mPicConYourWinLose = nullptr;
    NPGUIPictureCondition* mPicConModeShow = nullptr;
};
