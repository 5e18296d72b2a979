/*
 * Runs the in-run page: score and distance readouts, bonus pop-ups, timed hints, item offers, the
 * revive offer and the cool-down dial. Game code pushes values in through the public methods,
 * Update counts the timers down, and OnEventAnimStop moves the queued bonuses and hints on when a
 * panel's animation ends. Taps leave the page either as calls on the owning component or as events
 * posted to the AI manager. Layout controls and manager singletons can be null, so they are tested
 * before use. Some flags are shared between steps, such as mBonusShowing, mItemsLocked and the
 * visibility of the time label, so the order in which they are changed matters.
 */
#include "SceneMenuGUIImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "ActorAssistant.h"
#include "CircleProgressBar.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "LocalSaveHelper.h"
#include "NPConfig.h"
#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIToggle.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "SceneMenuGUIComp.h"
#include "StrUtils.h"
#include "TextModel.h"
#include "ThiefManager.h"
#include "UserAnimLoopHandle.h"
#include "UserImageMgr.h"

// Hands over Create as the factory, which makes the page a SceneMenuGUIImpl although the design
// class is the one named here.
NPGUIWindow* SceneMenuGUIDesign::CreateInstance() {
    return HalvornGame::GameGUIWinInterface::LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* SceneMenuGUIDesign::Create() {
    return new HalvornGame::SceneMenuGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(SceneMenuGUIImpl, SceneMenuGUIDesign)

namespace {

// Posted to the AI manager when the show animation of an item button other than the shell ends.
constexpr int32_t kSceneMenuItemAnimEnded = 180;
// Posted to the AI manager on a press on the dial while no seconds are shown on it.
constexpr int32_t kSceneMenuUseSkill = 397;
// Goes to the entity manager, unlike the two above, when RefreshCDTime finds the time used up.
constexpr int32_t kSceneMenuSkillReady = 396;
// The offline game has no server configuration, so no revive wait: the offer then counts down
// this long rather than vanishing before it can be seen.
constexpr float kSceneMenuDefaultRebornWait = 5.0f;
// Lucky icons that the opening does not announce.
constexpr int32_t kSceneMenuQuietLuckyIcons[] = {-1, 4, 5, 8, 10};

// The run's data is looked up again at each use instead of being kept in a member. Null without a
// profile manager, so callers need a fallback for each value they take from it.
GameData* SceneMenuRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

const TextModel* SceneMenuTexts() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
}

// A label the layout lacks is passed over, which lets callers hand in their members unchecked.
void SceneMenuSetText(NPGUILabel* label, const std::string& text) {
    // SetTextA changes nothing for the same text, and compares without making a string.
    if (label != nullptr) {
        label->SetTextA(text);
    }
}

// A percentage as the page writes it: a general number of at most six significant digits.
std::string SceneMenuPercent(float fraction) {
    char text[32];
    // The fraction becomes a percentage before it is written: 0.255 gives "+25.5" and 0.2 gives
    // "+20", without trailing zeros. Six digits with sign, point and exponent stay well inside the
    // 32 bytes.
    std::snprintf(text, sizeof(text), "+%g", static_cast<double>(fraction * 100.0f));
    return text;
}

// A missing control counts as hidden.
bool SceneMenuPlainVisible(const NPGUIControl* control) {
    return control != nullptr && control->GetVisible();
}

} // namespace

// The animation names must be set before CreateItemButtons, which reads them. The guide flag is
// read once here, so the first tap on the start flight button, which sets it, changes the
// animation only for pages built later.
SceneMenuGUIImpl::SceneMenuGUIImpl() {
    const bool used = LocalSaveHelper::self != nullptr &&
                      LocalSaveHelper::self->GetGuideFlag(LocalSaveHelper::GUIDE_START_FLIGHT_USED);
    mItemAnimNames = {used ? "StartFlight" : "StartFlight_Sign", "", "Relay", "FinalFlight"};
    // Room for several times the kept backlog, so that adding records during a run seldom has to
    // allocate.
    mBonusPool.reserve(4 * kPoolKeep);
    mComboPool.reserve(4 * kPoolKeep);
    CreateItemButtons();
}

// Avatar requests were made in this page's name by SetupMatch, so they are withdrawn before the
// page is gone.
SceneMenuGUIImpl::~SceneMenuGUIImpl() {
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->RemoveTasksOf(this);
    }
    ClearOwner();
}

// Builds the item buttons as clones of one list item template. A slot whose clone fails gets no
// button, which is why users of mItemButtons test for null.
void SceneMenuGUIImpl::CreateItemButtons() {
    NPGUIControl* source = NPGUIListBoxAdvItem::sGetTemplate(kItemTemplate);
    const float ratio =
        GameConfig::self != nullptr ? GameConfig::self->GetAdaptedVisualHeightScaleRatio() : 1.0f;
    for (int i = 0; i < kItemButtonCount; ++i) {
        NPGUIControl* clone = source != nullptr ? source->Clone(this) : nullptr;
        auto* button = NPDynamicCast<NPGUIListBoxAdvItem>(clone);
        if (button == nullptr) {
            // Nothing else owns a clone of the wrong class yet, so it is freed here. With no
            // template the clone is null and deleting it does nothing.
            delete clone;
            continue;
        }
        // An empty name means the button appears without a show animation of its own.
        if (!mItemAnimNames[i].empty()) {
            NPGUIActorRef* anim = ActorAssistant::CreateGUIActorRef(
                GameStrDef::UI_ACTION_PATH, kItemActionFile, mItemAnimNames[i], NPGUIEventType::Show, true);
            anim->SetLocalScale(NPVector3(ratio, ratio, 1.0f));
            ActorAssistant::SetGUICtrlShowAnim(button, anim);
        }
        AddChild(button);
        button->SetRenderUnitY(NPGUIUnit(kItemButtonY, 0.0f));
        // Only the height is fixed here. ShowIngameButton works out the horizontal place and shows
        // the button.
        button->Hide(false);
        mItemButtons[i] = button;
    }
}

// Null when there is no owner or when it is of another class, so callers test the result.
SceneMenuGUIComp* SceneMenuGUIImpl::Owner() const {
    return dynamic_cast<SceneMenuGUIComp*>(mOwner);
}

NPGUIListBoxAdvItem* SceneMenuGUIImpl::GetItemButton(int index) const {
    return index >= 0 && index < kItemButtonCount ? mItemButtons[index] : nullptr;
}

// Finds the button that is the control or contains it, since a tap may arrive from a child of the
// button. Gives -1 for null and for controls outside the buttons.
int SceneMenuGUIImpl::ItemButtonIndex(const NPGUIControl* control) const {
    for (int i = 0; i < kItemButtonCount; ++i) {
        NPGUIControl* button = mItemButtons[i];
        if (button != nullptr && control != nullptr &&
            (control == button || button->WasDescendant(control))) {
            return i;
        }
    }
    return -1;
}

// ---- Window operations ------------------------------------------------------------------------

void SceneMenuGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    // Comes first because the lines below use the control members that the design class declares
    // for the layout.
    SceneMenuGUIDesign::OnLoadChildren(args);
    SetVisibleNow(mFeverTimePanel, false);
    SetVisibleNow(mSpeedupPanel, false);
    SetVisibleNow(mBlackHolePanel, false);
    const bool guides = GameConfig::self != nullptr && GameConfig::self->IsOperationAreaShown();
    if (guides) {
        SetVisibleNow(mTGJump, true);
        SetVisibleNow(mTGSlide, true);
        // The two guides trade places when the jump area is on the left. The jump guide's position
        // is saved first because the next line overwrites it, and the trade needs both controls.
        if (GameConfig::self->IsJumpAreaLeft() && mTGJump != nullptr && mTGSlide != nullptr) {
            const NPGUIUnitVec2 jump = mTGJump->GetRenderPT();
            mTGJump->SetRenderPT(mTGSlide->GetRenderPT());
            mTGSlide->SetRenderPT(jump);
        }
    } else {
        SetVisibleNow(mTGJump, false);
        SetVisibleNow(mTGSlide, false);
    }
    if (mCDProgressPicture != nullptr) {
        // The dial is held by the smart pointer until it has a parent in the control tree. Only
        // then is it released, so it is neither leaked nor deleted twice.
        auto dial = std::make_unique<CircleProgressBar>();
        dial->AttachToControl(mCDProgressPicture);
        // A plain pointer for later use, which does not own the dial.
        mCDDial = dial.get();
        if (mCDDial->GetParent() != nullptr) {
            dial.release();
        } else if (NPGUIControl* host = mCDProgressPicture->GetParent()) {
            // A bar that did not take its place in the tree still needs an owner.
            host->AddChild(dial.release());
        } else {
            // With no parent to take it the dial is destroyed at the end of this block, so the
            // member must not go on pointing at it.
            mCDDial = nullptr;
        }
    }
    if (mLightPicture != nullptr) {
        // The resting place is remembered because RefreshFeverBarEffect reckons each shift from
        // it. Shifts reckoned from the current place would add up.
        mLightPicturePos = mLightPicture->GetRenderRealPT();
    }
}

void SceneMenuGUIImpl::OnShow(NPGUIEventArgs& args) {
    SceneMenuGUIDesign::OnShow(args);
    UpdateCollectStarsProgressBar(0.0f);
    const GameData* data = SceneMenuRunData();
    // A tutorial run opens without the level, lucky prop and thief hints. Without run data the
    // hints are still tried, each with its own fallback.
    if (data == nullptr || !data->tutorialRun) {
        ShowLVAdditionHint();
        ShowLuckyPropsHint();
        ShowThiefHint();
    }
    IsOnPressJump(false);
    IsOnPressSlide(false);
    // Enabling is separate from showing: SetupMatch decides whether the button is seen at all, and
    // IsPauseEnabled asks for both.
    SetPauseBtnEnable(true);
    SetupMatch();
    PreloadTextFont();
}

void SceneMenuGUIImpl::SetupMatch() {
    // All three are hidden first, so nothing is left over from an earlier run of another kind. A
    // run with matchKind 0 then gets the pause button, and any other kind gets the avatar and its
    // cover instead.
    SetVisibleNow(mPauseBtn, false);
    SetVisibleNow(mRemPicAvatar, false);
    SetVisibleNow(mPicCover, false);
    const GameData* data = SceneMenuRunData();
    if (data == nullptr || data->match.matchKind == 0) {
        SetVisibleNow(mPauseBtn, true);
        return;
    }
    SetVisibleNow(mRemPicAvatar, true);
    SetVisibleNow(mPicCover, true);
    // The opponent: the challenged friend when the player started the challenge, the challenger
    // when the player received it, the matched player in a world match.
    const std::string& userId = data->match.Rival().accountId;
    if (mRemPicAvatar == nullptr || userId.empty()) {
        return;
    }
    // The picture carries the id of the rival it is meant for. SetImageContent compares against
    // it, so an image arriving late for an earlier rival is ignored.
    mRemPicAvatar->SetUserText(userId);
    mRemPicAvatar->DeleteTexture();
    // Stays empty when there is no rank entry for the rival, and the request is made all the same.
    std::string url;
    if (ProfileManager::self != nullptr) {
        if (const RankData* rank = ProfileManager::self->GetRankData(userId, 0)) {
            url = rank->GetLogoUrl(false);
        }
    }
    if (UserImageMgr::self != nullptr) {
        // The callback captures nothing and asks the panel centre for the page when it runs,
        // because this page may be gone by then. The result code is not used: the id check in
        // SetImageContent decides whether the picture is touched.
        UserImageMgr::self->SetContent(
            [](const std::string& uin, int32_t result) {
                (void)result;
                auto* page =
                    PanelCenter::self != nullptr
                        ? NPDynamicCast<SceneMenuGUIImpl>(PanelCenter::self->GetPanel(kPanelType, false))
                        : nullptr;
                if (page != nullptr) {
                    page->SetImageContent(uin);
                }
            },
            userId, url, this);
    }
}

// Fills the avatar only if the picture still belongs to this user.
void SceneMenuGUIImpl::SetImageContent(const std::string& userId) {
    if (mRemPicAvatar == nullptr || mRemPicAvatar->GetUserText() != userId || UserImageMgr::self == nullptr) {
        return;
    }
    UserImageMgr::self->SetPictureContent(mRemPicAvatar, userId);
}

void SceneMenuGUIImpl::PreloadTextFont() {
    if (mItemeffectiveLabel == nullptr) {
        return;
    }
    // The font and drawing settings are those of the hint label itself, so the texts are measured
    // just as ShowHint will have them drawn.
    const NPFontInfo font = mItemeffectiveLabel->GetRealFontInfo();
    const NPFontDraw draw = mItemeffectiveLabel->GetRealFontDraw();
    // The measured width is dropped, as the call is made for its effect alone. Empty texts, such
    // as a missing translation, are skipped.
    auto measure = [&](const std::string& text) {
        if (!text.empty()) {
            GUIUtils::MeasureText(NPStringUtil::UTF8ToUnicode(text), font, draw);
        }
    };
    const GameData* data = SceneMenuRunData();
    const TextModel* texts = SceneMenuTexts();
    // Reads each run text into the cache now, so that GetRunText needs no string lookup when a
    // hint comes up in the middle of a run.
    for (int text = 0; text < kRunTextCount; ++text) {
        GetRunText(static_cast<RunText>(text));
    }
    measure(GetRunText(kTextDeadRush));
    if (texts != nullptr) {
        measure(texts->GetLuckyCharmString(data != nullptr ? data->luckyPropWord : 0));
        measure(texts->GetStartRushStr(0));
    }
    // From here on texts are measured only if this run can call for them: the thief's in a thief
    // run, the relay's with lucky prop 2 or 4.
    if (data != nullptr && data->thiefRun) {
        measure(GetRunText(kTextThiefAppear));
        measure(GetRunText(kTextThiefGone));
    }
    const int32_t lucky = data != nullptr ? data->GetLuckyProp() : -1;
    if (lucky == 2 || lucky == 4) {
        measure(GetRunText(kTextRelay));
    }
    measure(StrUtils::GetLocalizetionStringWithArgs("TEXT_Holy_ScoreAddition", 20));
    measure(StrUtils::GetLocalizetionStringWithArgs("TEXT_Addition_Monster", 200));
    measure(StrUtils::GetLocalizetionStringWithArgs("TEXT_Addition_FlyScore", 400));
    measure(StrUtils::GetLocalizetionStringWithArgs("TEXT_Addition_Bonus", 15));
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    const PkgCS::PetConfig* pet =
        pets != nullptr && data != nullptr
            ? pets->GetPetDataByType(static_cast<uint32_t>(data->GetCurrentPetType()))
            : nullptr;
    if (pet != nullptr && pet->skillPropType != -1 && pet->skillChance > 0.0f) {
        // The hint is a fixed-size character array that may be filled to its last byte without a
        // terminator, so its length is bounded by the array.
        measure(std::string(pet->skillHint, strnlen(pet->skillHint, sizeof(pet->skillHint))));
    }
}

// The timers run before the pause is looked at, so a revive offer goes on counting in a paused
// game. The base class update is held back only when the game is paused with item buttons on
// offer, while the bonus and fever steps stand still in any pause.
void SceneMenuGUIImpl::Update(float seconds) {
    if (GetVisible()) {
        UpdateTimers(seconds);
    }
    const bool paused = Game::self != nullptr && Game::self->IsPaused();
    if (mItemButtonsShown && paused) {
        return;
    }
    SceneMenuGUIDesign::Update(seconds);
    if (paused) {
        return;
    }
    UpdatePools(seconds);
}

void SceneMenuGUIImpl::UpdateTimers(float seconds) {
    // At zero the offer ends just as if the player had pressed skip. The flag is cleared with it,
    // so the decline is posted once.
    if (mRebornCounting) {
        mRebornSecondsLeft -= seconds;
        if (mRebornSecondsLeft <= 0.0f) {
            mRebornCounting = false;
            SetVisibleNow(mPanReborn, false);
            PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_DECLINED);
        } else if (mPBTimeTick != nullptr && mRebornWaitSeconds > 0.0f) {
            // The bar shows the share of the wait that is left: 2 seconds of 5 give 0.4.
            mPBTimeTick->SetProgress(mRebornSecondsLeft / mRebornWaitSeconds);
        }
    }
    // A timer at or below zero is idle, so the hide animation starts once, on the frame that
    // crosses zero.
    if (mLevelInfoTimer > 0.0f) {
        mLevelInfoTimer -= seconds;
        if (mLevelInfoTimer <= 0.0f) {
            PlayHideAnim(mLevelInformationPanel);
        }
    }
    // Works like the timer above. ReqHidePropsHint sets it to zero when it hides the hint itself,
    // which keeps this from starting a second hide.
    if (mHintTimer > 0.0f) {
        mHintTimer -= seconds;
        if (mHintTimer <= 0.0f) {
            PlayHideAnim(mItemeffectivePanel);
        }
    }
}

void SceneMenuGUIImpl::UpdatePools(float seconds) {
    if (mBonusShowing) {
        mBonusShownTime += seconds;
        // With another bonus waiting, the one on show is hidden at the next update. A lone bonus
        // stays for kBonusShowSeconds.
        if (mBonusPool.size() > 1 || (mBonusPool.size() == 1 && mBonusShownTime >= kBonusShowSeconds)) {
            HideBonus();
        }
    }
    if (mFeverDraining) {
        mFeverSecondsLeft = std::max(0.0f, mFeverSecondsLeft - seconds);
        // Half the seconds left is the bar's fraction: 1 second gives 50%, and 2 or more give a
        // full bar because the fraction is capped at 1. Until EndFeverTime clears the flag, this
        // overwrites whatever star fraction was set elsewhere.
        UpdateCollectStarsProgressBar(mFeverSecondsLeft * 0.5f);
    }
}

void SceneMenuGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventMouseDown(args);
    NPGUIControl* sender = args.sender;
    // The skill goes off on the press, not on the release, and a press on a child of the dial
    // counts too. Visible seconds mean the skill is still cooling down, so the press is then
    // ignored.
    if (mCDPanel != nullptr && sender != nullptr && (sender == mCDPanel || mCDPanel->WasDescendant(sender)) &&
        !SceneMenuPlainVisible(mTimeLabel)) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kSceneMenuUseSkill);
    }
}

// Takes taps by their sender, the pause button first, then the revive offer's background, which
// buys the revive just as its OK button does, and last the item buttons.
void SceneMenuGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    SceneMenuGUIComp* owner = Owner();
    if (sender == mPauseBtn) {
        if (owner != nullptr) {
            owner->PauseGame();
        }
        return;
    }
    if (sender == mSplashBG) {
        BuyReborn();
        return;
    }
    const int item = ItemButtonIndex(sender);
    // Handled before the lock is tested, so a start flight can be taken while the other items are
    // locked. The guide flag is set even when there is no owner to act on the tap.
    if (item == kItemStartFlight) {
        if (LocalSaveHelper::self != nullptr) {
            LocalSaveHelper::self->SetGuideFlag(LocalSaveHelper::GUIDE_START_FLIGHT_USED, true);
        }
        if (owner != nullptr) {
            owner->OnUseHF400();
        }
        return;
    }
    // OnEventAnimStop locks the items once a relay or final flight button's animation has run out,
    // so a later tap is refused until ShowIngameButton makes a new offer.
    if (item < 0 || mItemsLocked || owner == nullptr) {
        return;
    }
    if (item == kItemShell) {
        owner->OnUseShell();
    } else if (item == kItemRelay) {
        owner->OnUseRelay();
    } else if (item == kItemFinalFlight) {
        owner->OnUseFinalFlight();
    }
}

void SceneMenuGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnSkip) {
        SetVisibleNow(mPanReborn, false);
        // Stops the countdown, or UpdateTimers would post the same refusal again when the time ran
        // out.
        mRebornCounting = false;
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_DECLINED);
    } else if (sender == mBtnRBOK) {
        BuyReborn();
    }
}

// Moves the queues on. Controls are told apart by sender, and where both of a panel's animations
// can end, the event type tells which one did. Arguments that are not of the animation class leave
// that type at 0.
void SceneMenuGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    const uint32_t id = anim != nullptr ? anim->eventType : 0;
    if (sender == mBonusPanel) {
        // The end of the show animation also comes here, but mBonusShowing is still set then and
        // nothing happens. Only after HideBonus has cleared it is the front record dropped and the
        // next one shown.
        if (!mBonusShowing && !mBonusPool.empty()) {
            mBonusPool.erase(mBonusPool.begin());
            if (!mBonusPool.empty()) {
                ShowBonusRecord(mBonusPool.front());
            }
        }
        return;
    }
    // These play once and are put away as soon as an animation of theirs ends.
    if (sender == mFeverTimePanel || sender == mSpeedupPanel || sender == mBlackHolePanel ||
        sender == mCDAnim || sender == mSwitchAnim) {
        sender->Hide(false);
        return;
    }
    if (sender == mLevelInformationPanel) {
        if (id == NPGUIEventType::Hide) {
            sender->Hide(false);
        }
        return;
    }
    // The end of the box's animation is what frees the thief, together with its hint.
    // ShowThiefWarning relies on this.
    if (sender == mPicBonusbox) {
        ReqShowPropsHint(kThiefHintIcon, GetRunText(kTextThiefAppear), kThiefHintSeconds, 0);
        if (ThiefManager::self != nullptr) {
            ThiefManager::self->EmancipateThief();
        }
        return;
    }
    if (sender == mItemeffectivePanel) {
        if (id == NPGUIEventType::Hide) {
            OnPanelHideEnded(sender);
        }
        return;
    }
    const int item = ItemButtonIndex(sender);
    // A child of a button also yields its index, so the sender is compared with the button itself
    // to act on the button's own animation alone.
    if (item >= 0 && sender == mItemButtons[item] && id == NPGUIEventType::Show && item != kItemShell) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kSceneMenuItemAnimEnded);
        if (item == kItemRelay || item == kItemFinalFlight) {
            mItemsLocked = true;
        }
    }
}

// ---- Panels' animations -----------------------------------------------------------------------

void SceneMenuGUIImpl::PlayShowAnim(NPGUIControl* panel) {
    if (panel != nullptr) {
        panel->SetShowAnimPlay();
    }
}

// Starts the hide animation. A panel without one has its end handled right here, so that the next
// queued hint does not depend on a stop event.
void SceneMenuGUIImpl::PlayHideAnim(NPGUIControl* panel) {
    if (panel == nullptr) {
        return;
    }
    // Asked before the hide is started, so the answer describes the panel as it was.
    const bool animated = panel->GetAnimData(NPGUIControl::kHideAnim).HasKeys();
    panel->SetHideAnimPlay();
    if (!animated) {
        OnPanelHideEnded(panel);
    }
}

void SceneMenuGUIImpl::OnPanelHideEnded(NPGUIControl* panel) {
    // Other panels have nothing queued behind them. If the hint panel is visible, the queue waits
    // for its next hide.
    if (panel == mItemeffectivePanel && !mHintQueue.empty() && !SceneMenuPlainVisible(mItemeffectivePanel)) {
        // Shown from its slot, which stays as it is until the next hint is queued.
        ShowHint(mHintQueue.front());
        mHintQueue.pop_front();
    }
}

// ---- Distance, score, bonus and combo ---------------------------------------------------------

void SceneMenuGUIImpl::ResetData() {
    UpdateDistance(0);
    UpdatePlayScore(0);
    // The bonus on screen stays at the front of the pool until its hide has ended, so an empty
    // pool means that the panel needs no reset.
    if (!mBonusPool.empty()) {
        SetVisibleNow(mBonusPanel, false);
        mBonusShowing = false;
        mBonusShownTime = 0.0f;
    }
    mBonusPool.clear();
    mComboPool.clear();
    SetVisibleNow(mComboPanel, false);
    SetVisibleNow(mFeverTimePanel, false);
    SetVisibleNow(mBlackHolePanel, false);
    SetVisibleNow(mSpeedupPanel, false);
    if (mGradePictureCondition != nullptr) {
        mGradePictureCondition->SetIndex(0);
    }
}

void SceneMenuGUIImpl::UpdateDistance(unsigned long distance) {
    SceneMenuSetText(mMileScoreLabel, std::to_string(distance));
}

void SceneMenuGUIImpl::UpdatePlayScore(unsigned score) {
    SceneMenuSetText(mScoreNumLabel, std::to_string(score));
}

// Only a record that finds the pool empty is shown at once. Later ones wait until OnEventAnimStop
// has dropped those before them.
void SceneMenuGUIImpl::AddBonusEffectPool(unsigned long amount, float multiplier) {
    ScoreData record;
    record.score = static_cast<uint32_t>(amount);
    record.factor = multiplier;
    const bool first = mBonusPool.empty();
    mBonusPool.push_back(record);
    if (first) {
        ShowBonusRecord(mBonusPool.back());
    }
}

// Only queues the count, which is written out along with a bonus. To appear with a bonus that is
// shown at once, the count must be added before it, because ShowBonusRecord reads the front of
// this pool straight away.
void SceneMenuGUIImpl::AddComboEffectPool(unsigned long count) {
    mComboPool.push_back(static_cast<uint32_t>(count));
}

void SceneMenuGUIImpl::ShowBonusRecord(const ScoreData& record) {
    const std::string amount = std::to_string(record.score);
    SceneMenuSetText(mBonusNumLabel, "+" + amount);
    // A multiplier below 2 is not shown, nor is one that is infinite or not a number. A score of
    // 500 with a factor of 2.7 reads "+500" and "*2".
    if (record.factor >= 2.0f && std::isfinite(record.factor)) {
        if (mBonusMultipleLabel != nullptr && mBonusNumLabel != nullptr) {
            const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
            const float width = static_cast<float>(GUIUtils::MeasureText(NPStringUtil::UTF8ToUnicode(amount),
                                                                         mBonusNumLabel->GetRealFontInfo(),
                                                                         mBonusNumLabel->GetRealFontDraw()));
            // Puts the multiplier right behind the score: a label at 100 with digits 40 wide and a
            // scale of 1.5 gives 160.
            mBonusMultipleLabel->SetRenderRealX(mBonusNumLabel->GetRenderRealPT().x + width * scale);
        }
        // The whole part of a multiplier too large for a count shows as the largest count.
        const double whole = std::min(std::floor(static_cast<double>(record.factor)), 4294967295.0);
        // The limit is applied before the cast, since converting a larger value to 32 bits would
        // be undefined.
        SceneMenuSetText(mBonusMultipleLabel, "*" + std::to_string(static_cast<uint32_t>(whole)));
    } else {
        SceneMenuSetText(mBonusMultipleLabel, "");
    }
    if (mBonusPanel != nullptr) {
        // Hidden first, so that the show animation starts afresh even if the panel is still up.
        mBonusPanel->Hide(false);
    }
    PlayShowAnim(mBonusPanel);
    mBonusShowing = true;
    mBonusShownTime = 0.0f;
    ShowCombo();
}

void SceneMenuGUIImpl::HideBonus() {
    // A backlog longer than kPoolKeep is cut from the oldest end, so the display catches up with
    // the run. The combo pool is cut by the same rule.
    while (mBonusPool.size() > kPoolKeep) {
        mBonusPool.erase(mBonusPool.begin());
    }
    while (mComboPool.size() > kPoolKeep) {
        mComboPool.erase(mComboPool.begin());
    }
    // Must be cleared before the hide starts, because OnEventAnimStop drops the record only when
    // it finds this flag down.
    mBonusShowing = false;
    mBonusShownTime = 0.0f;
    if (mBonusPanel != nullptr && mBonusPanel->GetAnimData(NPGUIControl::kHideAnim).HasKeys()) {
        mBonusPanel->SetHideAnimPlay();
    } else {
        // Without a hide animation the panel goes at once and its end comes at once.
        SetVisibleNow(mBonusPanel, false);
        // Comes before the stop event below, which may show the next bonus at once. That reads the
        // front of the combo pool, so the count just shown must have left it.
        HideCombo();
        NPGUIAnimationEventArgs ended(mBonusPanel, nullptr, NPGUIEventType::Hide);
        if (mBonusPanel != nullptr) {
            OnEventAnimStop(ended);
        }
        return;
    }
    HideCombo();
}

// Writes the number only and leaves the panel as it is. A count of 0 keeps the previous text.
void SceneMenuGUIImpl::ShowCombo() {
    if (!mComboPool.empty() && mComboPool.front() >= 1) {
        SceneMenuSetText(mComboNumLabel, std::to_string(mComboPool.front()));
    }
}

void SceneMenuGUIImpl::HideCombo() {
    if (mComboPool.empty()) {
        return;
    }
    const uint32_t count = mComboPool.front();
    // The count leaves the pool whether or not it was shown. A 0 thus takes up one bonus's turn
    // without a combo, and there is nothing to hide for it.
    mComboPool.erase(mComboPool.begin());
    if (count >= 1) {
        PlayHideAnim(mComboPanel);
    }
}

// ---- Star bar, banners, speed grade -------------------------------------------------------------

void SceneMenuGUIImpl::UpdateCollectStarsProgressBar(float fraction) {
    // A fraction that is not a number shows as none.
    const float v = std::isnan(fraction) ? 0.0f : std::min(fraction, 1.0f);
    // The percentage is cut, not rounded, so 0.999 reads 99% and only a full bar reads 100%. A
    // negative fraction reads 0%.
    const long percent = static_cast<long>(std::max(v, 0.0f) * 100.0f);
    SceneMenuSetText(mCollectedStarLabel, std::to_string(percent) + "%");
    if (mProgressBar != nullptr) {
        mProgressBar->SetProgress(v);
    }
}

void SceneMenuGUIImpl::ShowFeverTime() {
    SetVisibleNow(mFeverTimePanel, false);
    PlayShowAnim(mFeverTimePanel);
    // From here UpdatePools drives the star bar until EndFeverTime.
    mFeverDraining = true;
    mFeverSecondsLeft = kFeverDrainSeconds;
}

void SceneMenuGUIImpl::EndFeverTime() {
    UpdateCollectStarsProgressBar(0.0f);
    mFeverDraining = false;
}

void SceneMenuGUIImpl::ShowSpeedUp() {
    const GameData* data = SceneMenuRunData();
    // A stage beyond the list of pictures keeps the one already shown.
    if (mGradePictureCondition != nullptr && data != nullptr &&
        data->stageIndex < mGradePictureCondition->GetRenderDataList().size()) {
        mGradePictureCondition->SetIndex(data->stageIndex);
    }
    SetVisibleNow(mSpeedupPanel, false);
    PlayShowAnim(mSpeedupPanel);
}

void SceneMenuGUIImpl::ShowBonusSpeed() {
    // The last picture stands for the bonus speed. The list must not be empty, as its size less
    // one would wrap round to a huge index.
    if (mGradePictureCondition != nullptr && !mGradePictureCondition->GetRenderDataList().empty()) {
        mGradePictureCondition->SetIndex(
            static_cast<uint32_t>(mGradePictureCondition->GetRenderDataList().size() - 1));
    }
}

void SceneMenuGUIImpl::ShowEnterBlackHole() {
    SetVisibleNow(mBlackHolePanel, false);
    PlayShowAnim(mBlackHolePanel);
}

// ---- Power-up icons, touch guides, pause --------------------------------------------------------

void SceneMenuGUIImpl::ShowSpecialProp(long slot) {
    // The range is tested before the array is read. Slots 4 and 5 pass that test but hold no icon,
    // so they end here as well.
    if (slot < 0 || slot >= kSpecialPropSlots || mSpecialProps[slot] == nullptr) {
        return;
    }
    NPGUILabel* icon = mSpecialProps[slot];
    icon->SetVisible(true);
    icon->SetShowAnimPlay();
}

void SceneMenuGUIImpl::BlinkSpecialProp(long slot) {
    if (slot < 0 || slot >= kSpecialPropSlots || mSpecialProps[slot] == nullptr) {
        return;
    }
    UserAnimLoopHandle::Start(mSpecialProps[slot]);
}

void SceneMenuGUIImpl::RemoveSpecialProp(long slot) {
    if (slot < 0 || slot >= kSpecialPropSlots || mSpecialProps[slot] == nullptr) {
        return;
    }
    // An icon that is already hidden is left alone, so removing it twice does not play its hide
    // animation again.
    if (mSpecialProps[slot]->GetVisible()) {
        // A blinking icon stops blinking as it goes, its own animation handler back in place.
        UserAnimLoopHandle::Stop(mSpecialProps[slot]);
        mSpecialProps[slot]->StopKeyAnim();
        mSpecialProps[slot]->SetHideAnimPlay();
    }
}

void SceneMenuGUIImpl::ShowTapHint() {
    SetVisibleNow(mTapHint, true);
}

void SceneMenuGUIImpl::HideTapHint() {
    SetVisibleNow(mTapHint, false);
}

void SceneMenuGUIImpl::ShowJumpHint(bool show) {
    SetVisibleNow(mTGJump, show);
}

void SceneMenuGUIImpl::ShowSlideHint(bool show) {
    SetVisibleNow(mTGSlide, show);
}

// Sets the guide's pushed look and asks nothing, in spite of the name. OnShow uses it to start
// with both guides released.
void SceneMenuGUIImpl::IsOnPressJump(bool pressed) {
    if (mTGJump != nullptr) {
        mTGJump->SetPushed(pressed, false);
    }
}

void SceneMenuGUIImpl::IsOnPressSlide(bool pressed) {
    if (mTGSlide != nullptr) {
        mTGSlide->SetPushed(pressed, false);
    }
}

void SceneMenuGUIImpl::SetPauseBtnEnable(bool enable) {
    if (mPauseBtn != nullptr) {
        mPauseBtn->SetEnable(enable);
    }
}

// False in a match, where SetupMatch hides the button, even though the button is still enabled.
bool SceneMenuGUIImpl::IsPauseEnabled() const {
    return mPauseBtn != nullptr && mPauseBtn->GetVisible() && mPauseBtn->GetEnable();
}

// ---- Opening hints ------------------------------------------------------------------------------

void SceneMenuGUIImpl::ShowLVAdditionHint() {
    const PlayerManager* players = PlayerManager::self;
    const GameData* data = SceneMenuRunData();
    // The player's addition and the lucky prop's are summed as fractions before formatting: 0.1
    // and 0.05 give "+15".
    const float score = (players != nullptr ? players->GetScoreAddition() : 0.0f) +
                        (data != nullptr ? data->GetLuckyScoreAddition() : 0.0f);
    SceneMenuSetText(mRatingScoreLabel, SceneMenuPercent(score));
    SceneMenuSetText(mLevelCoinLabel,
                     SceneMenuPercent(players != nullptr ? players->GetGoldAddition() : 0.0f));
    SceneMenuSetText(mPlayerLevelLabel,
                     GameStrDef::UI_LV_STR +
                         std::to_string(data != nullptr ? data->GetGameRoleData().level : 1));
    // The time starts again even if the panel is already up. The show animation is then skipped
    // and the panel just stays longer.
    mLevelInfoTimer = kLevelInfoSeconds;
    if (mLevelInformationPanel != nullptr && !mLevelInformationPanel->GetVisible()) {
        PlayShowAnim(mLevelInformationPanel);
    }
}

void SceneMenuGUIImpl::ShowLuckyPropsHint() {
    const GameData* data = SceneMenuRunData();
    const int32_t icon = data != nullptr ? data->GetLuckPropsIconIndex() : -1;
    // Without run data the icon is -1, which is on the quiet list. Past this test the data pointer
    // is therefore not null, and the text below may use it.
    if (std::find(std::begin(kSceneMenuQuietLuckyIcons), std::end(kSceneMenuQuietLuckyIcons), icon) !=
        std::end(kSceneMenuQuietLuckyIcons)) {
        return;
    }
    const TextModel* texts = SceneMenuTexts();
    ReqShowPropsHint(icon, texts != nullptr ? texts->GetLuckyCharmString(data->luckyPropWord) : std::string(),
                     kLuckyHintSeconds, 0);
}

void SceneMenuGUIImpl::ShowThiefHint() {
    // Hidden first, so that a box from an earlier run does not stay when this one has no thief.
    SetVisibleNow(mPicBonusbox, false);
    const GameData* data = SceneMenuRunData();
    if (data != nullptr && data->thiefRun) {
        SetVisibleNow(mPicBonusbox, true);
    }
}

// ---- Hint queue ---------------------------------------------------------------------------------

namespace {
// Hints queued at once, and the bytes of a hint's text, that the queue makes room for up front.
constexpr size_t kHintSlots = 8;
constexpr size_t kHintTextRoom = 128;
} // namespace

// The queue is a ring: mHead marks the oldest hint, mCount the number waiting, and places are
// counted from the head. Slots are reused along with their text buffers, so a hint of ordinary
// length needs no allocation.
HintQueue::HintQueue() : mSlots(kHintSlots) {
    for (HintData& slot : mSlots) {
        slot.text.reserve(kHintTextRoom);
    }
}

void HintQueue::push_back(int32_t icon, const std::string& text, float duration, int32_t portrait) {
    if (mCount == mSlots.size()) {
        // Full: the slots are laid out again from the oldest, twice as many.
        std::vector<HintData> slots(mSlots.size() * 2);
        // Swapping moves the texts without copying them. With 8 slots and the head at 3, slot 3
        // goes to place 0 and slot 0 to place 5.
        for (size_t i = 0; i < mCount; ++i) {
            std::swap(slots[i], At(i));
        }
        for (size_t i = mCount; i < slots.size(); ++i) {
            slots[i].text.reserve(kHintTextRoom);
        }
        mSlots.swap(slots);
        // The oldest hint now lies in the first slot.
        mHead = 0;
    }
    // The place just behind the last waiting hint, which is free because a full ring has been
    // enlarged above.
    HintData& slot = At(mCount);
    slot.icon = icon;
    slot.text.assign(text);
    slot.duration = duration;
    slot.portrait = portrait;
    ++mCount;
}

// Only the head moves, wrapping from the last slot to the first: 7 of 8 becomes 0. The slot keeps
// its contents until it is written again. An empty queue is left alone.
void HintQueue::pop_front() {
    if (mCount > 0) {
        mHead = (mHead + 1) % mSlots.size();
        --mCount;
    }
}

// Removes the oldest waiting hint with this icon and leaves later ones with the same icon in
// place. Tells whether there was one. Taking A out of A, B, C leaves B, C waiting and A's slot
// free behind them.
bool HintQueue::EraseIcon(int32_t icon) {
    for (size_t i = 0; i < mCount; ++i) {
        if (At(i).icon != icon) {
            continue;
        }
        // The later hints move up one place; the taken slot, with its room, goes to the end.
        for (size_t j = i; j + 1 < mCount; ++j) {
            std::swap(At(j), At(j + 1));
        }
        --mCount;
        return true;
    }
    return false;
}

// Looks a text up on its first use and keeps it as long as the page lives, so the returned
// reference can be held on to. The keys are indexed by RunText and must stay in the order of that
// enumeration.
const std::string& SceneMenuGUIImpl::GetRunText(RunText which) {
    static const char* const kKeys[kRunTextCount] = {"TEXT_Holy_DeadRush", "TEXT_Thief_Appeaer",
                                                     "TEXT_Thief_DisAppeaer", "TEXT_Holy_Relay"};
    if (!mRunTextRead[which]) {
        mRunTexts[which] = StrUtils::GetLocalizetionString(kKeys[which]);
        mRunTextRead[which] = true;
    }
    return mRunTexts[which];
}

void SceneMenuGUIImpl::ReqShowPropsHint(int icon, const std::string& text, float seconds, int portrait) {
    // The queue is tested as well as the panel, because the panel can be hidden while hints are
    // still waiting. A new hint must not overtake them.
    if (SceneMenuPlainVisible(mItemeffectivePanel) || !mHintQueue.empty()) {
        mHintQueue.push_back(icon, text, seconds, portrait);
        return;
    }
    // Shown at once, the text needs no copy of its own.
    ShowHint(icon, text, seconds, portrait);
}

void SceneMenuGUIImpl::ShowHint(const HintData& hint) {
    ShowHint(hint.icon, hint.text, hint.duration, hint.portrait);
}

void SceneMenuGUIImpl::ShowHint(int icon, const std::string& text, float seconds, int portrait) {
    if (mIteneffectivePictureCondition != nullptr) {
        mIteneffectivePictureCondition->SetIndex(static_cast<uint32_t>(icon));
    }
    SceneMenuSetText(mItemeffectiveLabel, text);
    // The portrait appears for the value 1 alone, and any other value hides it.
    SetVisibleNow(mLoliPicture, portrait == 1);
    mHintTimer = seconds;
    // If the panel is already up, its contents and time are replaced without playing the show
    // animation again.
    if (mItemeffectivePanel != nullptr && !mItemeffectivePanel->GetVisible()) {
        PlayShowAnim(mItemeffectivePanel);
    }
}

// Gives the icon on show, cut to 16 bits. The answer is 0 when no hint is up, and also when the
// icon on show is number 0.
uint16_t SceneMenuGUIImpl::IsPropsHintShow() const {
    if (!SceneMenuPlainVisible(mItemeffectivePanel) || mIteneffectivePictureCondition == nullptr) {
        return 0;
    }
    return static_cast<uint16_t>(mIteneffectivePictureCondition->GetIndex());
}

void SceneMenuGUIImpl::ReqHidePropsHint(int icon) {
    const bool onScreen = SceneMenuPlainVisible(mItemeffectivePanel) &&
                          mIteneffectivePictureCondition != nullptr &&
                          static_cast<uint32_t>(icon) == mIteneffectivePictureCondition->GetIndex();
    // An icon of -2 hides whatever hint is up and leaves the waiting ones, which then follow. Any
    // other icon is hidden if it is on screen, or else its oldest waiting hint is removed.
    if (icon == -2 || onScreen) {
        if (SceneMenuPlainVisible(mItemeffectivePanel)) {
            // Ends the countdown, so that UpdateTimers does not hide the panel a second time.
            mHintTimer = 0.0f;
            PlayHideAnim(mItemeffectivePanel);
        }
        return;
    }
    mHintQueue.EraseIcon(icon);
}

// ---- Thief box ----------------------------------------------------------------------------------

void SceneMenuGUIImpl::ShowThiefWarning() {
    if (mPicBonusbox == nullptr) {
        return;
    }
    // Hidden first, so that the box appears anew even if ShowThiefHint has already put it on the
    // page.
    mPicBonusbox->Hide(false);
    NPGUIActorRef* anim = ActorAssistant::CreateGUIActorRef(GameStrDef::RES_EFFECT_ACTOR_PARHSTR,
                                                            GameStrDef::RES_EFFECT_ACTOR_FILESTR, "boxeffect",
                                                            NPGUIEventType::Show, true);
    if (anim->GetActor() == nullptr) {
        // Without its animation the box has nothing to wait for: the thief comes at once.
        delete anim;
        mPicBonusbox->DelFireAnimList();
        mPicBonusbox->Show(true);
        // A stop event made by hand takes the same path as a real one, so the hint and the thief
        // follow as usual.
        NPGUIAnimationEventArgs ended(mPicBonusbox, nullptr, NPGUIEventType::Show);
        OnEventAnimStop(ended);
        return;
    }
    ActorAssistant::SetGUICtrlShowAnim(mPicBonusbox, anim);
    mPicBonusbox->Show(true);
}

void SceneMenuGUIImpl::HideThiefWarning() {
    SetVisibleNow(mPicBonusbox, false);
}

// ---- Item buttons -------------------------------------------------------------------------------

void SceneMenuGUIImpl::ShowIngameButton(const std::vector<int>& buttons) {
    std::vector<int> listed;
    for (int index : buttons) {
        // Unknown numbers and buttons that could not be built are left out, so the row closes up
        // without gaps.
        if (GetItemButton(index) != nullptr) {
            listed.push_back(index);
        }
    }
    const float width = NPConfig::mGUIDesktop.x;
    const float b = mItemButtons[0] != nullptr ? mItemButtons[0]->GetRenderRealSZ().x : 0.0f;
    // Buttons stand one button width plus a twentieth of the desktop width apart. The first
    // button's width serves for all of them.
    const float step = b + 0.05f * width;
    const float n = static_cast<float>(listed.size());
    // The row is as wide as its steps less the last gap. On a desktop 1000 wide with two buttons
    // of 100 the step is 150 and the row 250, so they start at 375 and 525 and the row ends at
    // 625.
    const float first = 0.5f * width - (n * step - 0.05f * width) / 2.0f;
    for (size_t i = 0; i < listed.size(); ++i) {
        NPGUIListBoxAdvItem* button = mItemButtons[listed[i]];
        // Centred on the screen, not on the page: on a wider screen the page sits in its middle.
        button->SetRenderRealX(
            GUIUtils::DesktopToRenderRealPT(button, NPVector2(first + step * static_cast<float>(i), 0.0f)).x);
        // Over the page's other controls, so that a tap reaches the offer.
        button->BringToFront();
        button->Show(true);
    }
    // A new offer lifts the lock left by an earlier relay or final flight.
    mItemsLocked = false;
    if (!buttons.empty()) {
        // Makes Update hold the base class back while the game is paused.
        mItemButtonsShown = true;
    }
}

void SceneMenuGUIImpl::HideIngameButton() {
    for (NPGUIListBoxAdvItem* button : mItemButtons) {
        SetVisibleNow(button, false);
    }
    mItemButtonsShown = false;
}

// ---- Revive -------------------------------------------------------------------------------------

void SceneMenuGUIImpl::ReqShowReborn() {
    ProfileManager* profile = ProfileManager::self;
    uint32_t cost = 0;
    if (profile != nullptr) {
        const std::vector<uint32_t> info =
            profile->GetPlayerData().GetRebornReqInfo(profile->GetGameData().reviveCount);
        // The price depends on how often the player has been revived in this run, and is the first
        // entry of the answer. It is 0 without a profile or with an empty answer.
        cost = info.empty() ? 0 : info.front();
    }
    // Kept for BuyReborn, so that the player is charged the price that was on show.
    mRebornCost = cost;
    SceneMenuSetText(mLBRebornCost, std::to_string(cost));
    // The cost icons are set on the first offer only and keep their index afterwards.
    if (!mRebornCostIconsSet) {
        mRebornCostIconsSet = true;
        if (mPicConCost != nullptr) {
            mPicConCost->SetIndex(0);
        }
        if (mPicConBtnCost != nullptr) {
            mPicConBtnCost->SetIndex(0);
        }
    }
    const bool noCountdown = profile != nullptr && profile->GetPlayerData().GetReviveNoCountdown() != 0;
    if (noCountdown) {
        // Without a countdown the offer stays until the player answers it, as UpdateTimers passes
        // over it.
        mRebornCounting = false;
        SetVisibleNow(mPBTimeTick, false);
        SetVisibleNow(mPicTTBG, false);
    } else {
        const uint32_t wait = profile != nullptr ? profile->GetPlayerData().GetReviveWaitSeconds() : 0;
        mRebornWaitSeconds = wait > 0 ? static_cast<float>(wait) : kSceneMenuDefaultRebornWait;
        mRebornSecondsLeft = mRebornWaitSeconds;
        mRebornCounting = true;
        if (mPBTimeTick != nullptr) {
            mPBTimeTick->SetProgress(1.0f);
        }
        SetVisibleNow(mPBTimeTick, true);
        SetVisibleNow(mPicTTBG, true);
    }
    const PlayerManager* players = PlayerManager::self;
    const PlayerManager::CharactorInfo* current =
        players != nullptr ? players->GetCharactorInfo(players->GetCurCharactor()) : nullptr;
    // The verdict panel belongs to a single role, and it stays hidden when the current character
    // is not known.
    SetVisibleNow(mShenpanPanel, current != nullptr && current->role == kRoleWithVerdict);
    SetVisibleNow(mPanReborn, true);
}

void SceneMenuGUIImpl::BuyReborn() {
    // The offer closes and its countdown stops before the balance is looked at, so both outcomes
    // leave the panel hidden and no refusal follows from the timer.
    SetVisibleNow(mPanReborn, false);
    mRebornCounting = false;
    ProfileManager* profile = ProfileManager::self;
    const uint64_t crystals = profile != nullptr ? profile->GetPlayerData().GetCrystal() : 0;
    const uint64_t spent = profile != nullptr ? profile->GetGameData().reviveCrystals : 0;
    // Crystals already used for revives in this run count against the balance too: with 100
    // crystals, 70 used and a price of 40, the 110 needed are not there. The sum is made in 64
    // bits so that it cannot wrap at 32. A missing profile counts as too few crystals.
    if (profile == nullptr || crystals < static_cast<uint64_t>(mRebornCost) + spent) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_CRYSTALS_SHORT);
        return;
    }
    profile->GetGameData().StRebornInfo(mRebornCost);
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_REVIVE_ACCEPTED);
}

// ---- Cool-down dial and skill bar ---------------------------------------------------------------

void SceneMenuGUIImpl::ShowCDPanel(bool show, int icon, bool counting) {
    SetVisibleNow(mCDPanel, show);
    if (mIconPictureCondition != nullptr) {
        mIconPictureCondition->SetIndex(static_cast<uint32_t>(icon));
    }
    // The visibility of this label also serves as the sign that the skill is cooling down.
    // OnEventMouseDown and RefreshCDTime both read it, so hiding it for looks alone would change
    // what they do.
    SetVisibleNow(mTimeLabel, counting);
    SetVisibleNow(mCDProgressPicture, counting);
    SetVisibleNow(mCDDial, counting);
}

void SceneMenuGUIImpl::PlayCDPanelSwitch() {
    if (mSwitchAnim != nullptr) {
        // Hidden first, so that the animation starts from the beginning if it is still playing.
        mSwitchAnim->Hide(false);
    }
    PlayShowAnim(mSwitchAnim);
}

void SceneMenuGUIImpl::RefreshCDTime(float& secondsLeft, float& fraction) {
    if (secondsLeft > 0.0f) {
        // Whole seconds shown, rounded up; a time beyond any count shows the largest.
        const double whole = std::min(std::floor(static_cast<double>(secondsLeft)) + 1.0, 2147483647.0);
        // While time is left the number is at least 1: 0.4 seconds reads 1 and 2.3 reads 3. An
        // exact 2 also reads 3, since one is added to the whole part.
        SceneMenuSetText(mTimeLabel, std::to_string(static_cast<long>(whole)));
        SetVisibleNow(mTimeLabel, true);
        SetVisibleNow(mCDDial, true);
        if (mCDDial != nullptr) {
            mCDDial->SetProgress(fraction);
        }
        return;
    }
    SetVisibleNow(mCDDial, false);
    // A label still visible means that the end has not been handled yet. Hiding it below makes
    // this happen once, however often the method is called with no time left.
    if (SceneMenuPlainVisible(mTimeLabel)) {
        if (mCDAnim != nullptr) {
            mCDAnim->Hide(false);
        }
        PlayShowAnim(mCDAnim);
        mTimeLabel->Hide(false);
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kSceneMenuSkillReady, mCDPanel);
    }
}

void SceneMenuGUIImpl::RefreshFeverBarEffect(float value) {
    // The bar shows what remains after the given value and disappears when the value reaches 1.
    const float v = 1.0f - value;
    if (v > 0.0f) {
        SetVisibleNow(mSkillProgressBar, true);
        if (mSkillProgressBar != nullptr) {
            mSkillProgressBar->SetProgress(v);
        }
        if (mLightPicture != nullptr) {
            const float barWidth =
                mSkillProgressBar != nullptr ? mSkillProgressBar->GetRenderRealSZ().x : 0.0f;
            // The light moves left from its resting place as far as the bar is filled: a value of
            // 0.25 on a bar 200 wide leaves 0.75 and puts the light 150 to the left.
            mLightPicture->SetRenderRealX(mLightPicturePos.x - v * barWidth);
            mLightPicture->SetRenderRealY(mLightPicturePos.y);
        }
        SetVisibleNow(mLightPicture, true);
    } else {
        SetVisibleNow(mSkillProgressBar, false);
        SetVisibleNow(mLightPicture, false);
    }
}

} // namespace HalvornGame
