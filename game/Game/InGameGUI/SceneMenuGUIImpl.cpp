#include "SceneMenuGUIImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "EntityEvent.h"
#include "GameData.h"
#include "NPGUILabel.h"
#include "NPGUIProgressBar.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "RunPageBuilder.h"
#include "SceneMenuGUIComp.h"

namespace HalvornGame {

namespace {

// A queued chain or bonus effect stays on screen this long before the next one.
constexpr float kEffectSeconds = 0.8f;
constexpr int32_t kEventSkillIconPressed = 397;
constexpr int32_t kEventSkillReady = 396;

std::string Format(const char* format, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, static_cast<unsigned>(value));
    return text;
}

} // namespace

NP_IMPLEMENT_RTTI(SceneMenuGUIImpl, GameGUIWinInterface)

NPGUIWindow* SceneMenuGUIImpl::CreateInstance() {
    return BuildRunPage<SceneMenuGUIImpl>(kLayoutFile);
}

SceneMenuGUIImpl::SceneMenuGUIImpl() = default;

SceneMenuGUIImpl::~SceneMenuGUIImpl() = default;

void SceneMenuGUIImpl::BindControls() {
    auto label = [this](const char* name) { return NPDynamicCast<NPGUILabel>(RecChildByName(name)); };
    mDistanceLabel = label("DistanceLabel");
    mScoreLabel = label("ScoreLabel");
    mStarLabel = label("StarLabel");
    mPauseButton = RecChildByName("PauseButton");
    for (int32_t k = 0; k < kItemIconCount; ++k) {
        mItemIcons[k] = label(("PropIcon" + std::to_string(k)).c_str());
    }
    mHintLabel = label("HintLabel");
    mFeverBar = NPDynamicCast<NPGUIProgressBar>(RecChildByName("FeverBar"));
    mSpeedLabel = label("SpeedIcon");
    mFeverMark = RecChildByName("FeverMark");
    mSpeedUpMark = RecChildByName("SpeedUpMark");
    mBlackHoleMark = RecChildByName("BlackHoleMark");
    mThiefWarning = RecChildByName("ThiefWarning");
    mTapHint = RecChildByName("TapHint");
    mJumpHint = RecChildByName("JumpHint");
    mSlideHint = RecChildByName("SlideHint");
    mJumpButton = RecChildByName("JumpButton");
    mSlideButton = RecChildByName("SlideButton");
    mLevelBonusHint = RecChildByName("LevelBonusHint");
    mEffectLabel = label("EffectLabel");
    mItemPanel = RecChildByName("IngameItemPanel");
    mRebornPanel = RecChildByName("RebornPanel");
    mRebornCostLabel = label("RebornCostLabel");
    mRebornHeldLabel = label("RebornHeldLabel");
    mRebornTimeLabel = label("RebornTimeLabel");
    mCDPanel = RecChildByName("CDPanel");
    mCDIconLabel = label("CDIcon");
    mCDTimeLabel = label("CDTimeLabel");
    mCDMarksControl = RecChildByName("CDMarks");
    // Icons stay hidden until the owner shows the ones the bag holds.
    for (int32_t k = 0; k < kItemIconCount; ++k) {
        RefreshItemIcon(k);
    }
    ResetData();
    HideIngameButton();
    HideReborn();
    ShowCDPanel(false, 0, false);
    HideThiefWarning();
    HideTapHint();
    ShowJumpHint(false);
    ShowSlideHint(false);
    SetShown(mLevelBonusHint, false);
}

SceneMenuGUIComp* SceneMenuGUIImpl::Owner() const {
    return dynamic_cast<SceneMenuGUIComp*>(mOwner);
}

void SceneMenuGUIImpl::SetShown(NPGUIControl* control, bool shown) {
    if (control != nullptr) {
        control->SetVisible(shown);
    }
}

void SceneMenuGUIImpl::SetLabel(NPGUILabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

uint32_t SceneMenuGUIImpl::CurrentSpeedLevel() {
    const uint32_t stage =
        ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().stageIndex : 0;
    return std::min<uint32_t>(stage, kSpeedLevelCount - 1);
}

void SceneMenuGUIImpl::ResetData() {
    UpdateDistance(0);
    UpdatePlayScore(0);
    UpdateStarCount(0);
    mQueuedEffects.clear();
    mEffectTimeLeft = 0.0f;
    SetShown(mEffectLabel, false);
    mFeverShown = false;
    mSpeedUpShown = false;
    mBlackHoleShown = false;
    SetShown(mFeverMark, false);
    SetShown(mSpeedUpMark, false);
    SetShown(mBlackHoleMark, false);
    mSpeedFrame = 0;
    RefreshSpeedIcon();
    UpdateCollectStarsProgressBar(0.0f);
    mJumpPressed = false;
    mSlidePressed = false;
    SetPauseBtnEnable(true);
    ReqHidePropsHint(mHintType);
}

void SceneMenuGUIImpl::UpdateDistance(uint32_t distance) {
    mDistance = distance;
    SetLabel(mDistanceLabel, Format("%u m", distance));
}

void SceneMenuGUIImpl::UpdatePlayScore(uint32_t score) {
    mScore = score;
    SetLabel(mScoreLabel, Format("%u", score));
}

void SceneMenuGUIImpl::UpdateStarCount(uint32_t stars) {
    mStars = stars;
    SetLabel(mStarLabel, Format("%u", stars));
}

void SceneMenuGUIImpl::AddComboEffectPool(uint32_t chain) {
    // A chain of none is nothing to celebrate.
    if (chain != 0) {
        mQueuedEffects.push_back({chain, 0, 0.0f});
    }
}

void SceneMenuGUIImpl::AddBonusEffectPool(uint32_t score, float multiplier) {
    // A star group that paid nothing would only pop up "+0".
    if (score != 0) {
        mQueuedEffects.push_back({0, score, multiplier});
    }
}

void SceneMenuGUIImpl::ShowNextEffect() {
    if (mQueuedEffects.empty()) {
        SetShown(mEffectLabel, false);
        return;
    }
    const QueuedEffect effect = mQueuedEffects.front();
    mQueuedEffects.erase(mQueuedEffects.begin());
    char text[64];
    if (effect.chain != 0) {
        std::snprintf(text, sizeof(text), "Combo x%u", static_cast<unsigned>(effect.chain));
    } else if (effect.multiplier >= 2.0f && effect.multiplier < 1000.0f) {
        // Only a real multiplier is shown, by its whole part.
        std::snprintf(text, sizeof(text), "+%u *%u", static_cast<unsigned>(effect.score),
                      static_cast<unsigned>(effect.multiplier));
    } else {
        std::snprintf(text, sizeof(text), "+%u", static_cast<unsigned>(effect.score));
    }
    SetLabel(mEffectLabel, text);
    SetShown(mEffectLabel, true);
    mEffectTimeLeft = kEffectSeconds;
}

void SceneMenuGUIImpl::ShowFeverTime() {
    mFeverShown = true;
    SetShown(mFeverMark, true);
    mSpeedFrame = kSpeedLevelCount - 1;
    RefreshSpeedIcon();
}

void SceneMenuGUIImpl::EndFeverTime() {
    mFeverShown = false;
    SetShown(mFeverMark, false);
    UpdateCollectStarsProgressBar(0.0f);
}

void SceneMenuGUIImpl::ShowSpeedUp() {
    mSpeedFrame = static_cast<int32_t>(CurrentSpeedLevel());
    RefreshSpeedIcon();
    mSpeedUpShown = true;
    mSpeedUpTimeLeft = kSpeedUpMarkSeconds;
    SetShown(mSpeedUpMark, true);
}

void SceneMenuGUIImpl::ShowBonusSpeed() {
    mSpeedFrame = kSpeedIconBonusFrame;
    RefreshSpeedIcon();
}

void SceneMenuGUIImpl::RefreshSpeedIcon() {
    if (mSpeedFrame == kSpeedIconBonusFrame) {
        SetLabel(mSpeedLabel, "Speed max");
    } else {
        SetLabel(mSpeedLabel, Format("Speed %u", static_cast<uint32_t>(mSpeedFrame + 1)));
    }
}

void SceneMenuGUIImpl::ShowEnterBlackHole() {
    mBlackHoleShown = true;
    SetShown(mBlackHoleMark, true);
}

void SceneMenuGUIImpl::HideEnterBlackHole() {
    mBlackHoleShown = false;
    SetShown(mBlackHoleMark, false);
}

void SceneMenuGUIImpl::ShowThiefWarning() {
    mThiefShown = true;
    SetShown(mThiefWarning, true);
}

void SceneMenuGUIImpl::HideThiefWarning() {
    mThiefShown = false;
    SetShown(mThiefWarning, false);
}

bool SceneMenuGUIImpl::IsItemIconShown(int32_t k) const {
    return k >= 0 && k < kItemIconCount && mIconShown[k];
}

bool SceneMenuGUIImpl::IsItemIconBlinking(int32_t k) const {
    return k >= 0 && k < kItemIconCount && mIconBlinking[k];
}

void SceneMenuGUIImpl::RefreshItemIcon(int32_t k) {
    NPGUILabel* icon = mItemIcons[k];
    if (icon == nullptr) {
        return;
    }
    icon->SetVisible(mIconShown[k]);
    const uint32_t count =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetLeftNumProp(k) : 0;
    icon->SetTextA(Format("%u", count));
    icon->SetAlpha(1.0f);
}

void SceneMenuGUIImpl::ShowSpecialProp(int32_t k) {
    if (k < 0 || k >= kItemIconCount) {
        return;
    }
    mIconShown[k] = true;
    mIconBlinking[k] = false;
    RefreshItemIcon(k);
}

void SceneMenuGUIImpl::BlinkSpecialProp(int32_t k) {
    if (k < 0 || k >= kItemIconCount) {
        return;
    }
    mIconShown[k] = true;
    mIconBlinking[k] = true;
    RefreshItemIcon(k);
}

void SceneMenuGUIImpl::RemoveSpecialProp(int32_t k) {
    if (k < 0 || k >= kItemIconCount) {
        return;
    }
    mIconShown[k] = false;
    mIconBlinking[k] = false;
    RefreshItemIcon(k);
}

void SceneMenuGUIImpl::ShowTapHint() {
    mTapHintShown = true;
    SetShown(mTapHint, true);
}

void SceneMenuGUIImpl::HideTapHint() {
    mTapHintShown = false;
    SetShown(mTapHint, false);
}

void SceneMenuGUIImpl::ShowJumpHint(bool show) {
    mJumpHintShown = show;
    SetShown(mJumpHint, show);
}

void SceneMenuGUIImpl::ShowSlideHint(bool show) {
    mSlideHintShown = show;
    SetShown(mSlideHint, show);
}

void SceneMenuGUIImpl::IsOnPressJump(bool pressed) {
    mJumpPressed = pressed;
    if (mJumpButton != nullptr) {
        mJumpButton->SetAlpha(pressed ? 1.0f : 0.5f);
    }
}

void SceneMenuGUIImpl::IsOnPressSlide(bool pressed) {
    mSlidePressed = pressed;
    if (mSlideButton != nullptr) {
        mSlideButton->SetAlpha(pressed ? 1.0f : 0.5f);
    }
}

void SceneMenuGUIImpl::SetPauseBtnEnable(bool enable) {
    mPauseEnabled = enable;
    if (mPauseButton != nullptr) {
        mPauseButton->SetEnable(enable);
    }
}

void SceneMenuGUIImpl::ReqShowPropsHint(int32_t type, const std::string& text, float seconds, int32_t extra) {
    (void)extra;
    mHintType = type;
    mHintText = text;
    mHintTimeLeft = seconds;
    SetLabel(mHintLabel, text);
    SetShown(mHintLabel, true);
}

int32_t SceneMenuGUIImpl::IsPropsHintShow() const {
    return mHintType;
}

void SceneMenuGUIImpl::ReqHidePropsHint(int32_t type) {
    if (type != mHintType) {
        return;
    }
    mHintType = 0;
    mHintText.clear();
    mHintTimeLeft = -1.0f;
    SetShown(mHintLabel, false);
}

void SceneMenuGUIImpl::UpdateCollectStarsProgressBar(float fraction) {
    mFeverFraction = std::clamp(fraction, 0.0f, 1.0f);
    if (mFeverBar != nullptr) {
        mFeverBar->SetProgress(mFeverFraction);
    }
}

void SceneMenuGUIImpl::RefreshFeverBarEffect(float value) {
    mFeverEffect = value;
}

void SceneMenuGUIImpl::ShowIngameButton(const std::vector<int32_t>& items) {
    mIngameButtons = items;
    SetShown(mItemPanel, !items.empty());
    static const char* const kButtons[] = {"UseHF400", "UseShell", "UseRelay", "UseFinalFlight"};
    for (int32_t i = 0; i < 4; ++i) {
        const bool listed = std::find(items.begin(), items.end(), i) != items.end();
        SetShown(RecChildByName(kButtons[i]), listed);
    }
}

void SceneMenuGUIImpl::HideIngameButton() {
    mIngameButtons.clear();
    SetShown(mItemPanel, false);
}

void SceneMenuGUIImpl::ShowLVAdditionHint() {
    mLevelBonusShown = true;
    SetShown(mLevelBonusHint, true);
}

void SceneMenuGUIImpl::ReqShowReborn() {
    uint32_t cost = 0;
    if (ProfileManager::self != nullptr) {
        const std::vector<uint32_t> info = ProfileManager::self->GetPlayerData().GetRebornReqInfo(
            ProfileManager::self->GetGameData().reviveCount);
        cost = info.empty() ? 0 : info.front();
    }
    mRebornCost = cost;
    mRebornShown = true;
    mRebornTimeLeft = kRebornTimeout;
    SetLabel(mRebornCostLabel, Format("%u", cost));
    SetLabel(mRebornHeldLabel, Format("%u", RebornCrystalsHeld()));
    RefreshRebornTime();
    SetShown(mRebornPanel, true);
    SetPauseBtnEnable(false);
}

uint32_t SceneMenuGUIImpl::RebornCrystalsHeld() {
    ProfileManager* profile = ProfileManager::self;
    if (profile == nullptr) {
        return 0;
    }
    // Crystals owed for this run's earlier revives are not the player's to spend any more.
    const int64_t held = static_cast<int64_t>(profile->GetPlayerData().GetCrystal()) -
                         static_cast<int64_t>(profile->GetGameData().reviveCrystals);
    return static_cast<uint32_t>(std::clamp<int64_t>(held, 0, UINT32_MAX));
}

void SceneMenuGUIImpl::RefreshRebornTime() {
    SetLabel(mRebornTimeLabel,
             Format("%u", static_cast<uint32_t>(std::ceil(std::max(mRebornTimeLeft, 0.0f)))));
}

void SceneMenuGUIImpl::HideReborn() {
    mRebornShown = false;
    mRebornTimeLeft = 0.0f;
    SetShown(mRebornPanel, false);
    SetPauseBtnEnable(true);
}

void SceneMenuGUIImpl::AcceptReborn() {
    if (!mRebornShown) {
        return;
    }
    HideReborn();
    ProfileManager* profile = ProfileManager::self;
    if (profile == nullptr) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_DECLINED);
        return;
    }
    GameData& data = profile->GetGameData();
    // Crystals already paid for earlier revives of this run are still owed from the balance.
    if (static_cast<uint64_t>(profile->GetPlayerData().GetCrystal()) >=
        static_cast<uint64_t>(mRebornCost) + data.reviveCrystals) {
        data.StRebornInfo(mRebornCost);
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_ACCEPTED);
    } else {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_CRYSTALS_SHORT);
    }
}

void SceneMenuGUIImpl::DeclineReborn() {
    if (!mRebornShown) {
        return;
    }
    HideReborn();
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_DECLINED);
}

void SceneMenuGUIImpl::ShowCDPanel(bool visible, int32_t icon, bool marks) {
    mCDShown = visible;
    mCDIcon = icon;
    mCDMarks = marks;
    SetShown(mCDPanel, visible);
    SetShown(mCDMarksControl, marks);
    SetLabel(mCDIconLabel, Format("Skill %u", static_cast<uint32_t>(icon)));
}

void SceneMenuGUIImpl::PlayCDPanelSwitch() {
    SetShown(mCDPanel, mCDShown);
}

void SceneMenuGUIImpl::RefreshCDTime(float remaining, float fraction) {
    (void)fraction;
    if (remaining > 0.0f) {
        mCDCounting = true;
        SetLabel(mCDTimeLabel, Format("%u", static_cast<uint32_t>(remaining) + 1));
        SetShown(mCDTimeLabel, true);
        return;
    }
    if (mCDCounting) {
        mCDCounting = false;
        SetShown(mCDTimeLabel, false);
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventSkillReady, mCDIconLabel);
    }
}

void SceneMenuGUIImpl::PressSkillIcon() {
    if (!mCDMarks) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventSkillIconPressed);
    }
}

void SceneMenuGUIImpl::UpdateSelf(float seconds) {
    GameGUIWinInterface::UpdateSelf(seconds);
    if (mHintType != 0 && mHintTimeLeft >= 0.0f) {
        mHintTimeLeft -= seconds;
        if (mHintTimeLeft <= 0.0f) {
            ReqHidePropsHint(mHintType);
        }
    }
    if (mSpeedUpShown) {
        mSpeedUpTimeLeft -= seconds;
        if (mSpeedUpTimeLeft <= 0.0f) {
            mSpeedUpShown = false;
            SetShown(mSpeedUpMark, false);
        }
    }
    if (mRebornShown) {
        mRebornTimeLeft -= seconds;
        RefreshRebornTime();
        if (mRebornTimeLeft <= 0.0f) {
            DeclineReborn();
        }
    }
    if (mEffectTimeLeft > 0.0f) {
        mEffectTimeLeft -= seconds;
        if (mEffectTimeLeft <= 0.0f) {
            ShowNextEffect();
        }
    } else if (!mQueuedEffects.empty()) {
        ShowNextEffect();
    }
    mBlinkClock += seconds;
    const bool dim = std::fmod(mBlinkClock, 2.0f * kBlinkHalfPeriod) >= kBlinkHalfPeriod;
    for (int32_t k = 0; k < kItemIconCount; ++k) {
        if (mIconBlinking[k] && mItemIcons[k] != nullptr) {
            mItemIcons[k]->SetAlpha(dim ? 0.3f : 1.0f);
        }
    }
}

void SceneMenuGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    const std::string& name = args.sender->GetName();
    SceneMenuGUIComp* owner = Owner();
    if (name == "RebornAccept") {
        AcceptReborn();
    } else if (name == "RebornDecline") {
        DeclineReborn();
    } else if (name == "CDIcon") {
        PressSkillIcon();
    } else if (owner == nullptr) {
        return;
    } else if (name == "PauseButton") {
        if (mPauseEnabled) {
            owner->PauseGame();
        }
    } else if (name == "UseHF400") {
        owner->OnUseHF400();
    } else if (name == "UseShell") {
        owner->OnUseShell();
    } else if (name == "UseRelay") {
        owner->OnUseRelay();
    } else if (name == "UseFinalFlight") {
        owner->OnUseFinalFlight();
    }
}

} // namespace HalvornGame
