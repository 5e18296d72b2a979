/*
 * Binds the controls of the in-run screen, such as the pause button, the score labels, the jump
 * and slide toggles and the reborn panel, to members once the children are loaded. Most are
 * searched from the window itself, while others are searched under a panel found just before, so
 * the order of the lookups matters. When such a panel is missing, everything sought under it
 * becomes null too. Last, the parts that should not show at the start are hidden.
 */
#include "SceneMenuGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(SceneMenuGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// Accepts a null parent, so a lookup can be chained onto a panel that may not have been found. The
// result is also null when the control exists but is not a T, so the type asked for has to agree
// with the layout.
template <class T> T* SceneMenuFind(const NPGUIControl* under, const char* name) {
    return under != nullptr ? NPDynamicCast<T>(under->RecChildByName(name)) : nullptr;
}

} // namespace

void SceneMenuGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPauseBtn = SceneMenuFind<NPGUIButton>(this, "PauseBtn");
    mMileScoreLabel = SceneMenuFind<NPGUILabel>(this, "MileScoreLabel");
    mScoreNumLabel = SceneMenuFind<NPGUILabel>(this, "ScoreNumLabel");
    mScoreLabel = SceneMenuFind<NPGUILabel>(this, "ScoreLabel");
    mBonusPanel = SceneMenuFind<NPGUIPanel>(this, "BonusPanel");
    mBonusNumLabel = SceneMenuFind<NPGUILabel>(this, "BonusNumLabel");
    mBonusMultipleLabel = SceneMenuFind<NPGUILabel>(this, "BonusMultipleLabel");
    mCollectedStarLabel = SceneMenuFind<NPGUILabel>(this, "CollectedStarLabel");
    mProgressBar = SceneMenuFind<NPGUIProgressBar>(this, "ProgressBar");
    mFeverTimePanel = SceneMenuFind<NPGUIPanel>(this, "FeverTimePanel");
    mSpeedupPanel = SceneMenuFind<NPGUIPanel>(this, "SpeedupPanel");
    // Slots 0..3 are the icons 1..4; slot 6 is icon 6.
    for (int slot : {0, 1, 2, 3, 6}) {
        const int number = slot == 6 ? 6 : slot + 1;
        // Slot 3 asks for SpecialProp4 and slot 6 for SpecialProp6; slots 4 and 5 are not bound
        // here. The temporary string lives until the call returns, which is long enough for its
        // c_str().
        mSpecialProps[slot] = SceneMenuFind<NPGUILabel>(this, ("SpecialProp" + std::to_string(number)).c_str());
    }
    mComboPanel = SceneMenuFind<NPGUIPanel>(this, "ComboPanel");
    mComboNumLabel = SceneMenuFind<NPGUILabel>(this, "ComboNumLabel");
    mTapHint = SceneMenuFind<NPGUILabel>(this, "TapHint");
    mGradePictureCondition = SceneMenuFind<NPGUIPictureCondition>(this, "GradePictureCondition");
    mLevelInformationPanel = SceneMenuFind<NPGUIPanel>(this, "LevelInformationPanel");
    mPlayerLevelLabel = SceneMenuFind<NPGUILabel>(this, "PlayerLevelLabel");
    mRatingScoreLabel = SceneMenuFind<NPGUILabel>(this, "RatingScoreLabel");
    mLevelCoinLabel = SceneMenuFind<NPGUILabel>(this, "LevelCoinLabel");
    mTGJump = SceneMenuFind<NPGUIToggle>(this, "TG_Jump");
    mTGSlide = SceneMenuFind<NPGUIToggle>(this, "TG_Slide");
    // Has to be bound before the lookups that search under it; moved below them, they would search
    // under whatever the member held before.
    mPanReborn = SceneMenuFind<NPGUIPanel>(this, "Pan_Reborn");
    mSplashBG = SceneMenuFind<NPGUIPicture>(mPanReborn, "SplashBG");
    mBtnSkip = SceneMenuFind<NPGUIButton>(mPanReborn, "Btn_Skip");
    mBtnRBOK = SceneMenuFind<NPGUIButton>(mPanReborn, "Btn_RBOK");
    mPicConCost = SceneMenuFind<NPGUIPictureCondition>(mPanReborn, "PicCon_Cost");
    mPicConBtnCost = SceneMenuFind<NPGUIPictureCondition>(mPanReborn, "PicCon_BtnCost");
    mLBRebornCost = SceneMenuFind<NPGUILabel>(mPanReborn, "LB_RebornCost");
    mPBTimeTick = SceneMenuFind<NPGUIProgressBar>(mPanReborn, "PB_TimeTick");
    mPicTTBG = SceneMenuFind<NPGUIPicture>(mPanReborn, "Pic_TTBG");
    mShenpanPanel = SceneMenuFind<NPGUIPanel>(mPanReborn, "Shenpan_Panel");
    // Only the Loli picture is searched under this panel; the picture condition and label that
    // follow are searched from the window.
    mItemeffectivePanel = SceneMenuFind<NPGUIPanel>(this, "Itemeffective_Panel");
    mIteneffectivePictureCondition = SceneMenuFind<NPGUIPictureCondition>(this, "Iteneffective_PictureCondition");
    mItemeffectiveLabel = SceneMenuFind<NPGUILabel>(this, "Itemeffective_Label");
    mLoliPicture = SceneMenuFind<NPGUIPicture>(mItemeffectivePanel, "Loli_Picture");
    mCDPanel = SceneMenuFind<NPGUIPanel>(this, "CD_Panel");
    // Searching under the panel keeps a control of the same name elsewhere on the page from being
    // taken.
    mTimeLabel = SceneMenuFind<NPGUILabel>(mCDPanel, "Time_Label");
    mIconPictureCondition = SceneMenuFind<NPGUIPictureCondition>(mCDPanel, "Icon_PictureCondition");
    mCDProgressPicture = SceneMenuFind<NPGUIPicture>(mCDPanel, "CDProgress_Picture");
    // Asked for as a plain control, as is Switch_Anim, so the layout may use any control class for
    // them.
    mCDAnim = SceneMenuFind<NPGUIControl>(mCDPanel, "CD_Anim");
    mSwitchAnim = SceneMenuFind<NPGUIControl>(mCDPanel, "Switch_Anim");
    mPicBonusbox = SceneMenuFind<NPGUIPicture>(this, "Pic_Bonusbox");
    mBlackHolePanel = SceneMenuFind<NPGUIPanel>(this, "BlackHolePanel");
    mLightPicture = SceneMenuFind<NPGUIPicture>(this, "Light_Picture");
    mSkillProgressBar = SceneMenuFind<NPGUIProgressBar>(this, "skill_ProgressBar");
    mRemPicAvatar = SceneMenuFind<NPGUIRemotePicture>(this, "RemPic_Avatar");
    mPicCover = SceneMenuFind<NPGUIPicture>(this, "pic_Cover");

    // The same slots as in the binding loop above; a slot added there has to be added here too, or
    // its icon would not be hidden at the start.
    for (int slot : {0, 1, 2, 3, 6}) {
        SetVisibleNow(mSpecialProps[slot], false);
    }
    SetVisibleNow(mTapHint, false);
    SetVisibleNow(mLevelInformationPanel, false);
    // Only the progress picture is hidden here; the CD panel around it keeps the visibility the
    // layout gave it.
    SetVisibleNow(mCDProgressPicture, false);
    SetVisibleNow(mItemeffectivePanel, false);
}
