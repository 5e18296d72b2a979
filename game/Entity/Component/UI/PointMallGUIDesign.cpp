/*
 * Creates the points mall page and connects its member pointers to the controls of the layout.
 * OnLoadChildren searches by name and type, first across the whole page and then inside the panels
 * found that way. The order of the lookups therefore matters: a panel has to be bound before
 * anything is searched under it.
 */
#include "PointMallGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"

NP_IMPLEMENT_RTTI(PointMallGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// A null parent gives null, so when a panel is absent the members searched for under it become
// null too, and the binding still runs to its end.
template <typename T> T* PointMallBound(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? NPDynamicCast<T>(parent->RecChildByName(name)) : nullptr;
}

} // namespace

// Passes both the layout path and the Create factory, so a page can still be built when the
// content has no layout.
NPGUIWindow* PointMallGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

// The pointers found here are used by the behaviour class, which has to test each one because a
// layout may lack any of them.
void PointMallGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mBtnBack = PointMallBound<NPGUIButton>(this, "Btn_Back");
    mBtnHome = PointMallBound<NPGUIButton>(this, "Btn_Home");
    mBtnLottery = PointMallBound<NPGUIButton>(this, "Btn_Lottery");
    mBtnPackage = PointMallBound<NPGUIButton>(this, "Btn_Package");
    mPanPet = PointMallBound<NPGUIPanel>(this, "Pan_Pet");
    mPanRole = PointMallBound<NPGUIPanel>(this, "Pan_Role");
    mPanMount = PointMallBound<NPGUIPanel>(this, "Pan_Mount");
    mPointShowPanel = PointMallBound<NPGUIPanel>(this, "PointShow_Panel");
    mPanResultShow = PointMallBound<NPGUIPanel>(this, "Pan_ResultShow");
    mPanSkill = PointMallBound<NPGUIPanel>(this, "Pan_Skill");
    // This is also the name in PointBuyUITemplate::kTemplateName, the class that works on such a
    // panel.
    mPanJifenBuy = PointMallBound<NPGUIPanel>(this, "Pan_JifenBuy");
    mLabScore = PointMallBound<NPGUILabel>(this, "Lab_Score");
    mJifenLabel = PointMallBound<NPGUILabel>(this, "jifen_Label");
    mPicMachine = PointMallBound<NPGUIPicture>(this, "Pic_Machine");
    mPicMachineWorking = PointMallBound<NPGUIPicture>(this, "Pic_Machine_Working");
    mBallPicture = PointMallBound<NPGUIPicture>(this, "Ball_Picture");
    mPicHide = PointMallBound<NPGUIPicture>(this, "Pic_Hide");
    mRemPicAvatar = PointMallBound<NPGUIRemotePicture>(this, "RemPic_Avatar");

    // Btn_Jifen and Pan_Jifen occur under the pet, role and mount panels alike. Searching from
    // each offer's own panel keeps the three apart, where a search from the page could not tell
    // which one it had found.
    mPetBtnJifen = PointMallBound<NPGUIButton>(mPanPet, "Btn_Jifen");
    mPetPanJifen = PointMallBound<NPGUIPanel>(mPanPet, "Pan_Jifen");
    mPetSkillButton = PointMallBound<NPGUIButton>(mPanPet, "Skill_Button");
    mRoleBtnJifen = PointMallBound<NPGUIButton>(mPanRole, "Btn_Jifen");
    mRolePanJifen = PointMallBound<NPGUIPanel>(mPanRole, "Pan_Jifen");
    mRoleBtnSkill = PointMallBound<NPGUIButton>(mPanRole, "Btn_Skill");
    mMountBtnJifen = PointMallBound<NPGUIButton>(mPanMount, "Btn_Jifen");
    mMountPanJifen = PointMallBound<NPGUIPanel>(mPanMount, "Pan_Jifen");

    // The result panel's parts are searched under mPanResultShow, so they stay null without it.
    mRewardPanel = PointMallBound<NPGUIPanel>(mPanResultShow, "Reward_Panel");
    mBtnPanel = PointMallBound<NPGUIPanel>(mPanResultShow, "Btn_Panel");
    mDrawResultLabel = PointMallBound<NPGUILabel>(mPanResultShow, "DrawResult_Label");
    mBtnConfirm = PointMallBound<NPGUIButton>(mPanResultShow, "Btn_Confirm");
    mBtnShare = PointMallBound<NPGUIButton>(mPanResultShow, "Btn_Share");
    mLightPicture = PointMallBound<NPGUIPicture>(mPanResultShow, "Light_Picture");
    mPicResult = PointMallBound<NPGUIPicture>(mPanResultShow, "Pic_Result");

    // These hang on mRewardPanel, itself found under mPanResultShow just above, so moving this
    // block up would leave them all null.
    mIconPanel = PointMallBound<NPGUIPanel>(mRewardPanel, "Icon_Panel");
    mTrialMark = PointMallBound<NPGUIPictureCondition>(mRewardPanel, "Shiyong_PictureCondition");
    mRolePicture = PointMallBound<NPGUIPictureCondition>(mRewardPanel, "Characer_PictureCondition");
    mIconPicture = PointMallBound<NPGUIPictureCondition>(mRewardPanel, "Icon_ictureCondition");
    mMountPicture = PointMallBound<NPGUIPictureCondition>(mRewardPanel, "Mount_PictureCondition");
    mPetPicture = PointMallBound<NPGUIPicture>(mRewardPanel, "Pet_Picture");
    mPicBottom = PointMallBound<NPGUIPicture>(mRewardPanel, "Pic_Bottom");
    mNameLabel = PointMallBound<NPGUILabel>(mRewardPanel, "Name_Label");
    mNumberLabel = PointMallBound<NPGUILabel>(mRewardPanel, "Number_Label");

    mBtnSkHide = PointMallBound<NPGUIButton>(mPanSkill, "Btn_SkHide");
}
