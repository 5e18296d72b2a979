#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GameGUIWinInterface.h"

class NPGUIControl;
class NPGUILabel;
class NPGUIProgressBar;

namespace HalvornGame {

class SceneMenuGUIComp;

// The running display: distance, score and stars of the run, the pause button, the item icons,
// the hints, the fever bar, the speed icon, the revive offer and the skill cool-down panel. Every
// value is kept here as well as drawn, so the page works (and can be read) when its layout lacks
// a control.
class SceneMenuGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/InGame_new_3.npLayout";
    static constexpr int32_t kItemIconCount = 7;
    // The speed icon's frames: the levels 0..3, then the bonus level's.
    static constexpr int32_t kSpeedLevelCount = 4;
    static constexpr int32_t kSpeedIconBonusFrame = kSpeedLevelCount;
    // The revive offer declines by itself after this long.
    static constexpr float kRebornTimeout = 5.0f;
    // Half a period of an item icon's blinking.
    static constexpr float kBlinkHalfPeriod = 0.25f;
    // How long the speed-up mark stays after a change of speed.
    static constexpr float kSpeedUpMarkSeconds = 2.5f;

    // Builds the page from its layout (a bare page when the layout cannot be read).
    static NPGUIWindow* CreateInstance();

    SceneMenuGUIImpl();
    ~SceneMenuGUIImpl() override;

    // Finds the controls by name after the layout has been read.
    void BindControls();

    void ResetData();
    void UpdateDistance(uint32_t distance);
    void UpdatePlayScore(uint32_t score);
    void UpdateStarCount(uint32_t stars);
    void AddComboEffectPool(uint32_t chain);
    void AddBonusEffectPool(uint32_t score, float multiplier);
    void ShowFeverTime();
    void EndFeverTime();
    void ShowSpeedUp();
    void ShowBonusSpeed();
    void ShowEnterBlackHole();
    /// Hides the black-hole mark: the level is left.
    void HideEnterBlackHole();
    void ShowThiefWarning();
    void HideThiefWarning();
    void ShowSpecialProp(int32_t k);
    void BlinkSpecialProp(int32_t k);
    void RemoveSpecialProp(int32_t k);
    void ShowTapHint();
    void HideTapHint();
    void ShowJumpHint(bool show);
    void ShowSlideHint(bool show);
    void IsOnPressJump(bool pressed);
    void IsOnPressSlide(bool pressed);
    void SetPauseBtnEnable(bool enable);
    // seconds -1: until hidden.
    void ReqShowPropsHint(int32_t type, const std::string& text, float seconds, int32_t extra);
    // The type of the hint on screen, 0 when none.
    int32_t IsPropsHintShow() const;
    void ReqHidePropsHint(int32_t type);
    void UpdateCollectStarsProgressBar(float fraction);
    void ShowIngameButton(const std::vector<int32_t>& items);
    void HideIngameButton();
    void ShowLVAdditionHint();
    // The revive offer, with the cost of the run's next revive.
    void ReqShowReborn();
    /// The crystals the revive offer shows as held: the balance less what this run's earlier
    /// revives still owe.
    static uint32_t RebornCrystalsHeld();
    void ShowCDPanel(bool visible, int32_t icon, bool marks);
    void PlayCDPanelSwitch();
    void RefreshCDTime(float remaining, float fraction);
    void RefreshFeverBarEffect(float value);

    // The revive offer's buttons (also the test seam): accept pays when the crystals suffice.
    void AcceptReborn();
    void DeclineReborn();
    // The skill icon pressed.
    void PressSkillIcon();

    // Readings of what the page shows.
    uint32_t GetDistance() const { return mDistance; }
    uint32_t GetScore() const { return mScore; }
    uint32_t GetStarCount() const { return mStars; }
    bool IsItemIconShown(int32_t k) const;
    bool IsItemIconBlinking(int32_t k) const;
    bool IsJumpPressed() const { return mJumpPressed; }
    bool IsSlidePressed() const { return mSlidePressed; }
    bool IsPauseEnabled() const { return mPauseEnabled; }
    bool IsRebornShown() const { return mRebornShown; }
    uint32_t GetRebornCost() const { return mRebornCost; }
    float GetRebornTimeLeft() const { return mRebornTimeLeft; }
    int32_t GetSpeedIconFrame() const { return mSpeedFrame; }
    float GetFeverFraction() const { return mFeverFraction; }
    bool IsFeverShown() const { return mFeverShown; }
    bool IsSpeedUpShown() const { return mSpeedUpShown; }
    bool IsBlackHoleShown() const { return mBlackHoleShown; }
    bool IsThiefWarningShown() const { return mThiefShown; }
    bool IsTapHintShown() const { return mTapHintShown; }
    bool IsJumpHintShown() const { return mJumpHintShown; }
    bool IsSlideHintShown() const { return mSlideHintShown; }
    const std::string& GetHintText() const { return mHintText; }
    bool IsCDPanelShown() const { return mCDShown; }
    int32_t GetCDIcon() const { return mCDIcon; }
    bool AreCDMarksShown() const { return mCDMarks; }
    const std::vector<int32_t>& GetIngameButtons() const { return mIngameButtons; }
    size_t GetQueuedEffectCount() const { return mQueuedEffects.size(); }

    void UpdateSelf(float seconds) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

private:
    struct QueuedEffect {
        uint32_t chain = 0;
        uint32_t score = 0;
        float multiplier = 0.0f;
    };

    SceneMenuGUIComp* Owner() const;
    void SetShown(NPGUIControl* control, bool shown);
    void SetLabel(NPGUILabel* label, const std::string& text);
    void RefreshItemIcon(int32_t k);
    void RefreshSpeedIcon();
    void RefreshRebornTime();
    void HideReborn();
    void ShowNextEffect();
    static uint32_t CurrentSpeedLevel();

    uint32_t mDistance = 0;
    uint32_t mScore = 0;
    uint32_t mStars = 0;
    std::array<bool, kItemIconCount> mIconShown{};
    std::array<bool, kItemIconCount> mIconBlinking{};
    float mBlinkClock = 0.0f;
    bool mJumpPressed = false;
    bool mSlidePressed = false;
    bool mPauseEnabled = true;
    bool mFeverShown = false;
    bool mSpeedUpShown = false;
    float mSpeedUpTimeLeft = 0.0f;
    bool mBlackHoleShown = false;
    bool mThiefShown = false;
    bool mTapHintShown = false;
    bool mJumpHintShown = false;
    bool mSlideHintShown = false;
    bool mLevelBonusShown = false;
    int32_t mSpeedFrame = 0;
    float mFeverFraction = 0.0f;
    float mFeverEffect = 0.0f;
    int32_t mHintType = 0;
    std::string mHintText;
    float mHintTimeLeft = -1.0f;
    bool mRebornShown = false;
    uint32_t mRebornCost = 0;
    float mRebornTimeLeft = 0.0f;
    bool mCDShown = false;
    int32_t mCDIcon = 0;
    bool mCDMarks = false;
    bool mCDCounting = false;
    std::vector<int32_t> mIngameButtons;
    std::vector<QueuedEffect> mQueuedEffects;
    float mEffectTimeLeft = 0.0f;

    // Controls of the layout (owned by the page, null when the layout has none of that name).
    NPGUILabel* mDistanceLabel = nullptr;
    NPGUILabel* mScoreLabel = nullptr;
    NPGUILabel* mStarLabel = nullptr;
    NPGUIControl* mPauseButton = nullptr;
    std::array<NPGUILabel*, kItemIconCount> mItemIcons{};
    NPGUILabel* mHintLabel = nullptr;
    NPGUIProgressBar* mFeverBar = nullptr;
    NPGUILabel* mSpeedLabel = nullptr;
    NPGUIControl* mFeverMark = nullptr;
    NPGUIControl* mSpeedUpMark = nullptr;
    NPGUIControl* mBlackHoleMark = nullptr;
    NPGUIControl* mThiefWarning = nullptr;
    NPGUIControl* mTapHint = nullptr;
    NPGUIControl* mJumpHint = nullptr;
    NPGUIControl* mSlideHint = nullptr;
    NPGUIControl* mJumpButton = nullptr;
    NPGUIControl* mSlideButton = nullptr;
    NPGUIControl* mLevelBonusHint = nullptr;
    NPGUILabel* mEffectLabel = nullptr;
    NPGUIControl* mItemPanel = nullptr;
    NPGUIControl* mRebornPanel = nullptr;
    NPGUILabel* mRebornCostLabel = nullptr;
    NPGUILabel* mRebornHeldLabel = nullptr;
    NPGUILabel* mRebornTimeLabel = nullptr;
    NPGUIControl* mCDPanel = nullptr;
    NPGUILabel* mCDIconLabel = nullptr;
    NPGUILabel* mCDTimeLabel = nullptr;
    NPGUIControl* mCDMarksControl = nullptr;
};

} // namespace HalvornGame
