#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIRemotePicture;

// The points mall's looks: the lottery machine with its result panel, the three exchange offers
// (pet, role, mount), the points display, the role previews and the point-pack panel. A control
// the layout lacks stays null. A design class is only ever built as its behaviour class, which
// Create makes.
class PointMallGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LotteryShop.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PointMallGUIDesign() = default;

    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnHome = nullptr;
    NPGUIButton* mBtnLottery = nullptr;
    NPGUIButton* mBtnPackage = nullptr;
    NPGUIPanel* mPanPet = nullptr;
    NPGUIPanel* mPanRole = nullptr;
    NPGUIPanel* mPanMount = nullptr;
    NPGUIPanel* mPointShowPanel = nullptr;
    NPGUIPanel* mPanResultShow = nullptr;
    NPGUIPanel* mPanSkill = nullptr;
    NPGUIPanel* mPanJifenBuy = nullptr;
    NPGUILabel* mLabScore = nullptr;
    NPGUILabel* mJifenLabel = nullptr;
    NPGUIPicture* mPicMachine = nullptr;
    NPGUIPicture* mPicMachineWorking = nullptr;
    NPGUIPicture* mBallPicture = nullptr;
    NPGUIPicture* mPicHide = nullptr;
    NPGUIRemotePicture* mRemPicAvatar = nullptr;

    // The offers' exchange buttons and price areas, in the order pet, role, mount.
    NPGUIButton* mPetBtnJifen = nullptr;
    NPGUIPanel* mPetPanJifen = nullptr;
    NPGUIButton* mPetSkillButton = nullptr;
    NPGUIButton* mRoleBtnJifen = nullptr;
    NPGUIPanel* mRolePanJifen = nullptr;
    NPGUIButton* mRoleBtnSkill = nullptr;
    NPGUIButton* mMountBtnJifen = nullptr;
    NPGUIPanel* mMountPanJifen = nullptr;

    // The result panel.
    NPGUIPanel* mRewardPanel = nullptr;
    NPGUIPanel* mBtnPanel = nullptr;
    NPGUILabel* mDrawResultLabel = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUIButton* mBtnShare = nullptr;
    NPGUIPicture* mLightPicture = nullptr;
    NPGUIPicture* mPicResult = nullptr;
    NPGUIPanel* mIconPanel = nullptr;
    NPGUIPictureCondition* mTrialMark = nullptr;
    NPGUIPictureCondition* mRolePicture = nullptr;
    NPGUIPictureCondition* mIconPicture = nullptr;
    NPGUIPictureCondition* mMountPicture = nullptr;
    NPGUIPicture* mPetPicture = nullptr;
    NPGUIPicture* mPicBottom = nullptr;
    NPGUILabel* mNameLabel = nullptr;
    NPGUILabel* mNumberLabel = nullptr;

    NPGUIButton* mBtnSkHide = nullptr;
};
