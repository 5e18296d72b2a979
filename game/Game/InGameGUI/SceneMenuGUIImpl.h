#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "HintData.h"
#include "NPVector2.h"
#include "SceneMenuGUIDesign.h"
#include "ScoreData.h"

class CircleProgressBar;
class NPGUIListBoxAdvItem;

namespace HalvornGame {

class SceneMenuGUIComp;

// The running display laid over the game view: distance and score, the floating bonus and combo
// boxes, the star bar and its fever drain, the banners, the power-up icons, the hint queue, the
// role skill's cool-down dial and skill bar, the touch guides, the opening level box, the revive
// offer, the thief box, the opponent's picture in a match, the pause button and the four in-run
// item buttons. Labels are written on change only; per frame run only the timers and the pools.
class SceneMenuGUIImpl : public SceneMenuGUIDesign {
public:
    NP_DECLARE_RTTI

    // The item buttons, in this order.
    static constexpr int kItemButtonCount = 4;
    static constexpr int kItemStartFlight = 0;
    static constexpr int kItemShell = 1;
    static constexpr int kItemRelay = 2;
    static constexpr int kItemFinalFlight = 3;
    static constexpr const char* kItemTemplate = "IngameItemUse";
    static constexpr const char* kItemActionFile = "Action_UI_Ingame.npAction";
    // The item buttons' row, as a fraction of the screen height.
    static constexpr float kItemButtonY = 0.26875f;
    // A lone bonus stays this long; the pools keep at most this many records at a hide.
    static constexpr float kBonusShowSeconds = 0.7f;
    static constexpr size_t kPoolKeep = 5;
    static constexpr float kFeverDrainSeconds = 2.0f;
    static constexpr float kLevelInfoSeconds = 7.0f;
    static constexpr float kLuckyHintSeconds = 7.0f;
    static constexpr float kThiefHintSeconds = 2.5f;
    static constexpr int32_t kThiefHintIcon = 31;
    static constexpr int32_t kRoleWithVerdict = 7;
    // The page's id in the page registry, for the avatar download callback.
    static constexpr int32_t kPanelType = 4;

    SceneMenuGUIImpl();
    ~SceneMenuGUIImpl() override;

    // ---- Window operations ----------------------------------------------------------------
    void Update(float seconds) override;
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // ---- The owner's operations -------------------------------------------------------------
    void ResetData();
    void UpdateDistance(unsigned long distance);
    void UpdatePlayScore(unsigned score);
    void AddBonusEffectPool(unsigned long amount, float multiplier);
    void AddComboEffectPool(unsigned long count);
    void UpdateCollectStarsProgressBar(float fraction);
    void ShowFeverTime();
    void EndFeverTime();
    void ShowSpeedUp();
    void ShowBonusSpeed();
    void ShowEnterBlackHole();
    void ShowSpecialProp(long slot);
    void BlinkSpecialProp(long slot);
    void RemoveSpecialProp(long slot);
    void ShowIngameButton(const std::vector<int>& buttons);
    void HideIngameButton();
    void ShowTapHint();
    void HideTapHint();
    void ShowJumpHint(bool show);
    void ShowSlideHint(bool show);
    void IsOnPressJump(bool pressed);
    void IsOnPressSlide(bool pressed);
    void SetPauseBtnEnable(bool enable);
    void ShowLVAdditionHint();
    void ShowLuckyPropsHint();
    void ShowThiefHint();
    void ReqShowPropsHint(int icon, const std::string& text, float seconds, int portrait);
    // The run's fixed hint texts in the player's language.
    enum RunText { kTextDeadRush, kTextThiefAppear, kTextThiefGone, kTextRelay, kRunTextCount };
    // A fixed hint text, looked up once (when the page preloads its glyphs) rather than at every
    // hint: a lookup makes new strings.
    const std::string& GetRunText(RunText which);
    // The icon of the hint on screen, or 0 while the hint box is hidden.
    uint16_t IsPropsHintShow() const;
    void ReqHidePropsHint(int icon);
    void ShowThiefWarning();
    void HideThiefWarning();
    void ReqShowReborn();
    void ShowCDPanel(bool show, int icon, bool counting);
    void PlayCDPanelSwitch();
    void RefreshCDTime(float& secondsLeft, float& fraction);
    void RefreshFeverBarEffect(float value);
    void SetImageContent(const std::string& userId);
    // Measures every text the hint box can show in this run, so that no glyph is rasterised
    // during play.
    void PreloadTextFont();

    // ---- Readings (tests and the keyboard) --------------------------------------------------
    bool IsPauseEnabled() const;
    NPGUIListBoxAdvItem* GetItemButton(int index) const;
    const std::string& GetItemAnimName(int index) const { return mItemAnimNames[index]; }
    bool AreItemsLocked() const { return mItemsLocked; }
    bool AreItemButtonsShown() const { return mItemButtonsShown; }
    size_t GetBonusPoolSize() const { return mBonusPool.size(); }
    size_t GetComboPoolSize() const { return mComboPool.size(); }
    bool IsBonusShowing() const { return mBonusShowing; }
    const HintQueue& GetHintQueue() const { return mHintQueue; }
    float GetHintTimer() const { return mHintTimer; }
    bool IsRebornCounting() const { return mRebornCounting; }
    uint32_t GetRebornCost() const { return mRebornCost; }
    bool IsFeverDraining() const { return mFeverDraining; }
    CircleProgressBar* GetCDDial() const { return mCDDial; }

private:
    SceneMenuGUIComp* Owner() const;
    void CreateItemButtons();
    int ItemButtonIndex(const NPGUIControl* control) const;
    void SetupMatch();
    void ShowBonusRecord(const ScoreData& record);
    void HideBonus();
    void ShowCombo();
    void HideCombo();
    void ShowHint(const HintData& hint);
    void ShowHint(int icon, const std::string& text, float seconds, int portrait);
    // Plays a panel's show or hide animation; a panel whose layout gives it none shows or hides
    // at once and, for a hide, the hide's end is handled at once, so no queue waits for an
    // animation that never comes.
    void PlayShowAnim(NPGUIControl* panel);
    void PlayHideAnim(NPGUIControl* panel);
    void OnPanelHideEnded(NPGUIControl* panel);
    void BuyReborn();
    void EndReborn();
    void UpdateTimers(float seconds);
    void UpdatePools(float seconds);

    std::array<NPGUIListBoxAdvItem*, kItemButtonCount> mItemButtons{};
    std::array<std::string, kItemButtonCount> mItemAnimNames;
    bool mItemsLocked = false;
    bool mItemButtonsShown = false;

    // First in, first out, a few at a time: vectors keep their room, where list nodes or deque
    // blocks would come and go with every bonus of the run.
    std::vector<ScoreData> mBonusPool;
    bool mBonusShowing = false;
    float mBonusShownTime = 0.0f;
    std::vector<uint32_t> mComboPool;

    std::array<std::string, kRunTextCount> mRunTexts;
    std::array<bool, kRunTextCount> mRunTextRead{};
    HintQueue mHintQueue;
    float mHintTimer = 0.0f;
    float mLevelInfoTimer = 0.0f;

    bool mRebornCounting = false;
    float mRebornSecondsLeft = 0.0f;
    float mRebornWaitSeconds = 0.0f;
    bool mRebornCostIconsSet = false;
    // The offer's cost, kept as a number: the label only shows it.
    uint32_t mRebornCost = 0;

    bool mFeverDraining = false;
    float mFeverSecondsLeft = kFeverDrainSeconds;

    NPVector2 mLightPicturePos;
    CircleProgressBar* mCDDial = nullptr; // owned by its parent control
};

} // namespace HalvornGame
