/*
 * Translates run events into calls on the running display, and the display's button presses into
 * run-control events. OnEvent splits traffic by category: entity events report what happened in
 * the run, menu events ask for a change on the display. Handlers look the page up afresh through
 * GetMenuPage and skip display work when it is absent, while the distance is still stored in the
 * run data. Item icons are set from the player's item counts at start and on reset, then follow
 * menu events. A static pointer to the live component lets the pause key reach it without an
 * instance.
 */
#include "SceneMenuGUIComp.h"

#include <vector>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "PetAIComp.h"
#include "PetManager.h"
#include "PlayerAIComp.h"
#include "ProfileManager.h"
#include "RunDefines.h"
#include "RunEventPost.h"
#include "SceneMenuGUIImpl.h"
#include "ScoreData.h"
#include "StrUtils.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

// Run-control events of the in-run item buttons.
constexpr int32_t kEventUseShell = 181;
constexpr int32_t kEventUseHF400 = 183;
constexpr int32_t kEventUseRelay = 185;
constexpr int32_t kEventUseFinalFlight = 187;

// Entity events the display follows.
constexpr int32_t kEventStarGroupDone = 119;
constexpr int32_t kEventFeverBegins = 126;
constexpr int32_t kEventFeverEnds = 127;
constexpr int32_t kEventRelayTookOver = 129;
constexpr int32_t kEventPetSkill = 145;
// Handled in OnEntityEvent, so it has to be posted under the entity category despite its prefix.
constexpr int32_t kMenuEventThiefComes = 148;
constexpr int32_t kEventThiefGone = 150;
constexpr int32_t kEventStarCollected = 155;
constexpr int32_t kEventJumpPressed = 336;
constexpr int32_t kEventSlidePressed = 337;
constexpr int32_t kEventJumpReleased = 338;
constexpr int32_t kEventSlideReleased = 339;
constexpr int32_t kEventBothReleased = 340;
constexpr int32_t kEventRoleSkill = 392;
constexpr int32_t kEventBlackHoleEntered = 413;

// Menu events the display follows.
constexpr int32_t kMenuShowProp = 57;
constexpr int32_t kMenuBlinkProp = 58;
constexpr int32_t kMenuHideProp = 59;
constexpr int32_t kMenuShowTapHint = 60;
constexpr int32_t kMenuHideTapHint = 61;
constexpr int32_t kMenuPropsHint = 73;
constexpr int32_t kMenuJumpHint = 78;
constexpr int32_t kMenuSlideHint = 79;
constexpr int32_t kMenuShowItemButtons = 178;
constexpr int32_t kMenuHideItemButtons = 179;
constexpr int32_t kMenuLevelBonus = 352;
constexpr int32_t kMenuSprintRequest = 353;
constexpr int32_t kMenuCDPanel = 393;
constexpr int32_t kMenuCDPanelSwitch = 394;
constexpr int32_t kMenuCDTime = 395;
constexpr int32_t kMenuSkillBar = 438;

// Hint icons of the running display.
constexpr int32_t kHintRushShort = 4;
constexpr int32_t kHintRushLong = 5;
constexpr int32_t kHintDeadRush = 8;
constexpr int32_t kHintRelay = 10;
constexpr int32_t kHintThiefGone = 31;
constexpr int32_t kHintStartRush = 32;
constexpr float kHintRelaySeconds = 3.0f;
constexpr float kHintPetSkillSeconds = 2.0f;
constexpr float kHintThiefGoneSeconds = 2.5f;
// A start rush at least this long shows the long rush's icon.
constexpr float kRushLongFrom = 2000.0f;

// These slots serve both as indexes into the player's item counts and as icon indexes on the page,
// so the two numberings must stay the same.
constexpr int32_t kIconHF400 = 0;
constexpr int32_t kIconFinalFlight = 3;
constexpr int32_t kIconStartRush = 6;

// Null while there is no profile manager, so callers test the result before using it.
GameData* MenuRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

bool IsMenuTutorialRun() {
    const GameData* data = MenuRunData();
    return data != nullptr && data->tutorialRun;
}

// The cast is unchecked: the event id alone decides the payload type, and each case must name the
// type its sender posts. A null payload stays null, so callers test before reading.
template <class T> const T* PayloadOf(const Zudad::Event* event) {
    return static_cast<const T*>(event->mData);
}

// Without the text table the hint still appears, with an empty text.
std::string StartRushText(int32_t value) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetStartRushStr(value) : std::string();
}


} // namespace

const Zudad::RTTI SceneMenuGUIComp::TYPE("SceneMenuGUIComp", &GameGUIComponent::TYPE);

const Zudad::RTTI* SceneMenuGUIComp::GetRTTI() const {
    return &TYPE;
}

// The copy starts without this component's page and does not become the live display; that happens
// in its own OnFinalize.
Zudad::Component* SceneMenuGUIComp::Clone() const {
    return new SceneMenuGUIComp();
}

SceneMenuGUIImpl* SceneMenuGUIComp::GetMenuPage() const {
    return NPDynamicCast<SceneMenuGUIImpl>(mPage);
}

void SceneMenuGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    sLive = this;
    SetupItemIconState();
}

void SceneMenuGUIComp::OnDestroy() {
    // A newer display may have been finalized before this one is destroyed. If A is replaced by B
    // and A goes afterwards, the pointer must keep B, or the pause key would stop working.
    if (sLive == this) {
        sLive = nullptr;
    }
    GameGUIComponent::OnDestroy();
}

bool SceneMenuGUIComp::OnPauseKey() {
    SceneMenuGUIImpl* page = sLive != nullptr ? sLive->GetMenuPage() : nullptr;
    // A hidden page or a disabled pause button counts as nothing to pause, so the key can do no
    // more than the button could. The caller gets true only once the pause has been posted.
    if (page == nullptr || !page->GetVisible() || !page->IsPauseEnabled()) {
        return false;
    }
    sLive->PauseGame();
    return true;
}

void SceneMenuGUIComp::PauseGame() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_PAUSE_WINDOW);
}

void SceneMenuGUIComp::OnUseHF400() {
    // Like the other item handlers, this only posts a request: item counts and icons are not
    // touched here, and the icons change when menu events come back.
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventUseHF400);
}

void SceneMenuGUIComp::OnUseShell() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventUseShell);
}

void SceneMenuGUIComp::OnUseRelay() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventUseRelay);
}

void SceneMenuGUIComp::OnUseFinalFlight() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventUseFinalFlight);
}

void SceneMenuGUIComp::OnShowProp(int32_t index) {
    if (SceneMenuGUIImpl* page = GetMenuPage()) {
        page->ShowSpecialProp(index);
    }
}

void SceneMenuGUIComp::OnBlinkProp(int32_t index) {
    if (SceneMenuGUIImpl* page = GetMenuPage()) {
        page->BlinkSpecialProp(index);
    }
}

void SceneMenuGUIComp::OnHideProp(int32_t index) {
    if (SceneMenuGUIImpl* page = GetMenuPage()) {
        page->RemoveSpecialProp(index);
    }
}

void SceneMenuGUIComp::SetupItemIconState() {
    // The early return leaves the icons as they are; it does not hide them.
    if (IsMenuTutorialRun() || ProfileManager::self == nullptr) {
        return;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    // The start-rush item (icon 6) stands in for the start-flight one: both are never offered together.
    const bool startRushOwned = player.GetLeftNumProp(kIconStartRush) != 0;
    for (int32_t k : {0, 1, 2, 3, 6}) {
        // With two of item 0 and one of item 6, icon 0 is hidden and icon 6 shown. Once item 6 is
        // used up, the next setup shows icon 0 again. Slots 4 and 5 are not managed here.
        const bool hidden = player.GetLeftNumProp(k) == 0 || (k == kIconHF400 && startRushOwned);
        if (hidden) {
            OnHideProp(k);
        } else {
            OnShowProp(k);
        }
    }
}

void SceneMenuGUIComp::OnUpdateDistance(uint32_t distance) {
    // The run data is written before the page is looked up, so the distance stays right in a run
    // that has no display.
    if (GameData* data = MenuRunData()) {
        data->distance = distance;
    }
    if (SceneMenuGUIImpl* page = GetMenuPage()) {
        page->UpdateDistance(distance);
    }
}

void SceneMenuGUIComp::OnReset() {
    if (SceneMenuGUIImpl* page = GetMenuPage()) {
        page->ResetData();
        page->HideTapHint();
    }
    // The icons are set again from the current counts, because items may have been used up since
    // the last setup.
    SetupItemIconState();
}

// A request has three outcomes: show, hide, or leave alone. Hiding is change = true with show =
// false, while the empty request has change = false and makes the caller skip the panel. Kind 5
// gives icon 0 with counting, kind 7 touches nothing, and kind 1 hides the panel.
SceneMenuGUIComp::CDPanelRequest SceneMenuGUIComp::CDPanelOfSkill(int16_t kind) {
    switch (kind) {
        case 4:
            return {true, true, 1, true};
        case 5:
            return {true, true, 0, true};
        case 8:
            return {true, true, 6, true};
        case 7:
        case 9:
            return {};
        default:
            return {true, false, 0, true};
    }
}

void SceneMenuGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    // The category is checked before the id, because ids are only told apart within their own
    // handler.
    if (event->mCategory == EVENT_CATEGORY_ENTITY) {
        OnEntityEvent(event);
    } else if (event->mCategory == EVENT_CATEGORY_MENU) {
        OnMenuEvent(event);
    }
}

void SceneMenuGUIComp::OnEntityEvent(Zudad::Event* event) {
    SceneMenuGUIImpl* page = GetMenuPage();
    // A retry is handled before the page test, since OnReset makes its own check for a missing
    // page.
    if (event->mId == EVENT_RUN_RETRIED) {
        OnReset();
        return;
    }
    if (page == nullptr) {
        return;
    }
    const GameData* data = MenuRunData();
    switch (event->mId) {
        case kEventStarGroupDone:
            // The two effects have separate sources, the chain from the run data and the score
            // from the payload, so either can appear when the other's data is missing.
            if (data != nullptr) {
                page->AddComboEffectPool(data->starGroupChain);
            }
            if (const ScoreData* score = PayloadOf<ScoreData>(event)) {
                page->AddBonusEffectPool(score->score, score->factor);
            }
            break;
        case kEventFeverBegins:
            page->ShowFeverTime();
            page->ShowBonusSpeed();
            break;
        case kEventFeverEnds:
            page->ShowSpeedUp();
            page->EndFeverTime();
            break;
        case EVENT_STAGE_CHANGED:
            page->ShowSpeedUp();
            break;
        case kEventRelayTookOver:
            if (data != nullptr && (data->GetLuckyProp() == 2 || data->GetLuckyProp() == 4)) {
                page->ReqShowPropsHint(kHintRelay, page->GetRunText(SceneMenuGUIImpl::kTextRelay),
                                       kHintRelaySeconds, 0);
            }
            break;
        case kEventPetSkill:
            // The pet posts its request as the runner's power-up request, with the hint behind it.
            if (const auto* effect = PayloadOf<PlayerAIComp::PropsEffectReq>(event)) {
                // The payload is read as the base request first and then cast down, which keeps
                // the pointer right whatever the layout of the derived type. This holds only while
                // every sender of this event posts a PetSkillReq.
                const auto* skill = static_cast<const PetSkillReq*>(effect);
                const int icon = PetManager::self != nullptr ? PetManager::self->GetPetSkillIconIndex() : -1;
                // An index of -1 means there is no icon, whether the pet has none or there is no
                // pet manager; the hint is then dropped, text included.
                if (icon != -1) {
                    page->ReqShowPropsHint(icon, skill->hint, kHintPetSkillSeconds, 0);
                }
            }
            break;
        case kMenuEventThiefComes:
            page->ShowThiefWarning();
            break;
        case kEventThiefGone:
            page->ReqShowPropsHint(kHintThiefGone, page->GetRunText(SceneMenuGUIImpl::kTextThiefGone),
                                   kHintThiefGoneSeconds, 0);
            page->HideThiefWarning();
            break;
        case kEventStarCollected:
        case EVENT_SCORE_AWARDED:
            if (data != nullptr) {
                // The total comes from the run data and not from the event, so the sender must
                // have added the points before posting.
                page->UpdatePlayScore(data->curScore);
            }
            break;
        case kEventJumpPressed:
        case kEventJumpReleased:
            // One call serves both ids: 336 gives true for a press, 338 gives false for a release.
            page->IsOnPressJump(event->mId == kEventJumpPressed);
            break;
        case kEventSlidePressed:
        case kEventSlideReleased:
            page->IsOnPressSlide(event->mId == kEventSlidePressed);
            break;
        case kEventBothReleased:
            page->IsOnPressJump(false);
            page->IsOnPressSlide(false);
            break;
        case EVENT_GAME_OVER_SOUND:
            page->SetPauseBtnEnable(false);
            break;
        case EVENT_RUN_IN_BEGINS:
            page->Hide(false);
            break;
        case kEventRoleSkill:
            if (const auto* kind = PayloadOf<int16_t>(event)) {
                const CDPanelRequest request = CDPanelOfSkill(*kind);
                if (request.change) {
                    page->ShowCDPanel(request.show, request.icon, request.counting);
                }
            }
            break;
        case kEventBlackHoleEntered:
            page->ShowEnterBlackHole();
            break;
        default:
            break;
    }
}

// Needs a non-null payload and an existing page; OnMenuEvent checks both before calling.
void SceneMenuGUIComp::OnSprintRequest(const void* payload) {
    const auto* request = static_cast<const SprintReqInfo*>(payload);
    SceneMenuGUIImpl* page = GetMenuPage();
    const int32_t value = static_cast<int32_t>(request->amount);
    switch (request->type) {
        case SPRINT_BLACKHOLE_RUSH:
            // A duration of -1 keeps the hint up until OnPropEnded removes it: hint 32 with slot
            // 6, hint 8 with slot 3, hints 4 and 5 with slot 0. A new sprint type with a lasting
            // hint needs a matching branch there.
            page->ReqShowPropsHint(kHintStartRush, StartRushText(value), -1.0f, 0);
            break;
        case SPRINT_RUSH:
            // The comparison uses the untruncated amount: 1999.5 shows the short icon with the
            // text for 1999, and 2000 shows the long one.
            page->ReqShowPropsHint(request->amount < kRushLongFrom ? kHintRushShort : kHintRushLong,
                                   StartRushText(value), -1.0f, 0);
            break;
        case SPRINT_FINALFLIGHT:
            page->ReqShowPropsHint(kHintDeadRush, page->GetRunText(SceneMenuGUIImpl::kTextDeadRush), -1.0f, 0);
            break;
        default:
            break;
    }
}

// Expects the page to exist, as OnMenuEvent ensures; only the icon call checks for itself.
void SceneMenuGUIComp::OnPropEnded(int32_t slot) {
    SceneMenuGUIImpl* page = GetMenuPage();
    OnHideProp(slot);
    // The lasting hint of the item goes with it.
    if (slot == kIconStartRush) {
        page->ReqHidePropsHint(kHintStartRush);
    } else if (slot == kIconFinalFlight) {
        page->ReqHidePropsHint(kHintDeadRush);
    } else if (slot == kIconHF400) {
        // Slot 0 may have put up either rush icon, so the page is asked which is showing. If hint
        // 5 is up, 5 is removed; in every other case the request names 4.
        page->ReqHidePropsHint(page->IsPropsHintShow() == kHintRushLong ? kHintRushLong : kHintRushShort);
    }
}

void SceneMenuGUIComp::OnMenuEvent(Zudad::Event* event) {
    SceneMenuGUIImpl* page = GetMenuPage();
    if (page == nullptr) {
        // A run without the page still measures its distance.
        if (event->mId == EVENT_MENU_DISTANCE && event->mData != nullptr) {
            OnUpdateDistance(*PayloadOf<uint32_t>(event));
        }
        return;
    }
    // Read only by the three prop cases; for other ids the payload has another type and this
    // pointer must not be followed.
    const int32_t* index = PayloadOf<int32_t>(event);
    switch (event->mId) {
        case kMenuShowProp:
            if (index != nullptr) {
                OnShowProp(*index);
            }
            break;
        case kMenuBlinkProp:
            if (index != nullptr) {
                OnBlinkProp(*index);
            }
            break;
        case kMenuHideProp:
            if (index != nullptr) {
                // Goes through OnPropEnded and not straight to OnHideProp, so that the item's
                // lasting hint leaves together with its icon.
                OnPropEnded(*index);
            }
            break;
        case kMenuShowTapHint:
            page->ShowTapHint();
            break;
        case kMenuHideTapHint:
            page->HideTapHint();
            break;
        case kMenuPropsHint:
            if (const auto* hint = PayloadOf<HintData>(event)) {
                page->ReqShowPropsHint(hint->icon, hint->text, hint->duration, hint->portrait);
            }
            break;
        case kMenuJumpHint:
            if (event->mData != nullptr) {
                // The flag is a single byte, and any nonzero value counts as on.
                page->ShowJumpHint(*PayloadOf<uint8_t>(event) != 0);
            }
            break;
        case kMenuSlideHint:
            if (event->mData != nullptr) {
                page->ShowSlideHint(*PayloadOf<uint8_t>(event) != 0);
            }
            break;
        case EVENT_MENU_DISTANCE:
            if (event->mData != nullptr) {
                OnUpdateDistance(*PayloadOf<uint32_t>(event));
            }
            break;
        case EVENT_MENU_RUN_DISPLAY_UPDATE:
            if (event->mData != nullptr) {
                page->UpdateCollectStarsProgressBar(*PayloadOf<float>(event));
            }
            break;
        case kMenuShowItemButtons:
            if (const auto* items = PayloadOf<std::vector<int>>(event)) {
                page->ShowIngameButton(*items);
            }
            break;
        case kMenuHideItemButtons:
            page->HideIngameButton();
            break;
        case kMenuLevelBonus:
            page->ShowLVAdditionHint();
            break;
        case kMenuSprintRequest:
            if (event->mData != nullptr) {
                OnSprintRequest(event->mData);
            }
            break;
        case EVENT_MENU_REVIVE_OFFER:
            page->ReqShowReborn();
            break;
        case kMenuCDPanel:
        case kMenuCDPanelSwitch:
            if (event->mData != nullptr) {
                // Both ids carry a 16-bit icon index. Counting is off here, unlike for role
                // skills; the time left arrives through kMenuCDTime. The panel is shown with its
                // new icon before the switch is played on it.
                page->ShowCDPanel(true, *PayloadOf<uint16_t>(event), false);
                if (event->mId == kMenuCDPanelSwitch) {
                    page->PlayCDPanelSwitch();
                }
            }
            break;
        case kMenuCDTime:
            if (event->mData != nullptr) {
                // The payload is two floats in a row, time left and then fraction. A sender that
                // posts just one would make values[1] read past its data.
                const auto* values = PayloadOf<float>(event);
                float left = values[0];
                float fraction = values[1];
                page->RefreshCDTime(left, fraction);
            }
            break;
        case kMenuSkillBar:
            if (event->mData != nullptr) {
                page->RefreshFeverBarEffect(*PayloadOf<float>(event));
            }
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
