#include "InGameUseItemAIComp.h"

#include <string>

#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "PlayerData.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "RoleData.h"
#include "RunEventPost.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// Special prop kinds (shop item 3001 + kind).
constexpr int32_t kUseItemStartFlight = 0;
constexpr int32_t kUseItemShell = 1;
constexpr int32_t kUseItemRelay = 2;
constexpr int32_t kUseItemFinalFlight = 3;
constexpr int32_t kUseItemStartRush = 6;

// The run's lucky prop: 1 a final flight, 2 a relay, 3 a shell, 4 all three.
constexpr int32_t kUseItemLuckyFinalFlight = 1;
constexpr int32_t kUseItemLuckyRelay = 2;
constexpr int32_t kUseItemLuckyShell = 3;
constexpr int32_t kUseItemLuckyAll = 4;

// Role 5 never starts in a shell, not even a lucky one.
constexpr int32_t kUseItemRoleWithoutShell = 5;

bool UseItemLuckyGivesFinalFlight(int32_t lucky) {
    return lucky == kUseItemLuckyFinalFlight || lucky == kUseItemLuckyAll;
}

bool UseItemLuckyGivesRelay(int32_t lucky) {
    return lucky == kUseItemLuckyRelay || lucky == kUseItemLuckyAll;
}

bool UseItemLuckyGivesShell(int32_t lucky) {
    return lucky == kUseItemLuckyShell || lucky == kUseItemLuckyAll;
}

// Owned and not used yet in this run: one prop of a kind serves once per run.
bool UseItemAvailable(int32_t kind) {
    if (ProfileManager::self == nullptr) {
        return false;
    }
    return ProfileManager::self->GetGameData().GetConsumedProp(kind) == 0 &&
           ProfileManager::self->GetPlayerData().GetLeftNumProp(kind) >= 1;
}

bool UseItemRelayCharactorReady() {
    return PlayerManager::self != nullptr && PlayerManager::self->CanUseRelay();
}

bool UseItemAutoUse() {
    return ProfileManager::self != nullptr && ProfileManager::self->GetPlayerData().GetAutoUseItems() != 0;
}

int32_t UseItemLuckyProp() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().GetLuckyProp() : 0;
}

void UseItemPostAI(int32_t id, void* payload = nullptr) {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, id, payload);
}

void UseItemPostSlot(int32_t id, int32_t slot) {
    r3aLog("InGameUseItemAIComp: power-up slot %d %s", static_cast<int>(slot),
           id == InGameUseItemAIComp::kEventBlinkPropSlot ? "blinks" : "is hidden");
    PostToGUIManager(EVENT_CATEGORY_MENU, id, &slot);
}

// The rescue items the run can use now. A lucky one waiting for its turn keeps the owned one of its
// kind back; once it has served, the owned one is offered again.
struct UseItemRescue {
    bool luckyFinalFlight = false;
    bool luckyRelay = false;
    bool ownedFinalFlight = false;
    bool ownedRelay = false;
};

UseItemRescue UseItemRescueNow(bool luckyFinalFlightUsed, bool luckyRelayUsed) {
    const int32_t lucky = UseItemLuckyProp();
    const bool relayReady = UseItemRelayCharactorReady();
    const bool luckyFinalFlightWaits = UseItemLuckyGivesFinalFlight(lucky) && !luckyFinalFlightUsed;
    const bool luckyRelayWaits = UseItemLuckyGivesRelay(lucky) && !luckyRelayUsed;
    UseItemRescue rescue;
    rescue.luckyFinalFlight = luckyFinalFlightWaits;
    // Without a relay character to switch to, a relay would leave the runner dead and the run
    // waiting for an answer that never comes.
    rescue.luckyRelay = luckyRelayWaits && relayReady;
    rescue.ownedFinalFlight = !luckyFinalFlightWaits && UseItemAvailable(kUseItemFinalFlight);
    rescue.ownedRelay = !luckyRelayWaits && relayReady && UseItemAvailable(kUseItemRelay);
    return rescue;
}

std::string UseItemButtonList(const std::vector<int32_t>& buttons) {
    std::string text;
    for (int32_t button : buttons) {
        text += (text.empty() ? "" : " ") + std::to_string(button);
    }
    return text;
}

} // namespace

const Zudad::RTTI InGameUseItemAIComp::TYPE{"InGameUseItemAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* InGameUseItemAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* InGameUseItemAIComp::Clone() const {
    return new InGameUseItemAIComp();
}

void InGameUseItemAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    if (event->mCategory == EVENT_CATEGORY_ENTITY) {
        if (event->mId == EVENT_RUN_RETRIED) {
            ResetForRetry();
        }
        return;
    }
    if (event->mCategory != EVENT_CATEGORY_RUN_CONTROL) {
        return;
    }
    switch (event->mId) {
        case EVENT_RUN_MAIN_GAME_BEGINS:
            ProcessStartItems();
            break;
        case EVENT_RUN_ASK_SAVING_ITEM:
            // The answer is one byte of the asker's.
            if (event->mData != nullptr) {
                *static_cast<bool*>(event->mData) = CanSaveByItem();
            }
            break;
        case EVENT_RUN_OFFER_SAVING_ITEM:
            ProcessSavingItem();
            break;
        case kEventButtonAnimationOver:
            OnButtonAnimationOver();
            break;
        case kEventUseStartFlight:
        case kEventUseRelay:
        case kEventUseFinalFlight:
            // A chosen item ends the offer; the runner carries the item out and lives on, so the run
            // controller is not told to go on to its revive check.
            ChangeState(INGAMEUSEITEM_IDLE);
            break;
        default:
            break;
    }
}

void InGameUseItemAIComp::ProcessStartItems() {
    if (ProfileManager::self == nullptr) {
        return;
    }
    GameData& run = ProfileManager::self->GetGameData();
    const PlayerData& player = ProfileManager::self->GetPlayerData();

    if (run.GetGameRoleData().type != kUseItemRoleWithoutShell) {
        if (UseItemLuckyGivesShell(run.GetLuckyProp())) {
            UseItemPostAI(kEventLuckyShell);
            UseItemPostSlot(kEventBlinkPropSlot, kButtonShell);
        } else if (UseItemAvailable(kUseItemShell)) {
            UseItemPostAI(kEventUseShell);
            UseItemPostSlot(kEventBlinkPropSlot, kButtonShell);
        }
    }

    if (UseItemAvailable(kUseItemStartRush)) {
        uint32_t metres = player.GetStartRushDistance(static_cast<int32_t>(run.gameMode));
        if (metres != 0) {
            UseItemPostAI(kEventStartRushItem, &metres);
            UseItemPostSlot(kEventBlinkPropSlot, kSlotStartRushItem);
        }
        // An item without a distance for this mode still rules out the other start rushes.
        return;
    }

    uint32_t metres = run.GetXYFWCCJL();
    const bool lucky = metres != 0;
    if (!lucky && PlayerManager::self != nullptr) {
        metres = PlayerManager::self->GetMountSkillValue();
    }
    if (metres != 0) {
        UseItemPostAI(kEventStartRush, &metres);
        if (lucky) {
            UseItemPostSlot(kEventBlinkPropSlot, kButtonStartFlight);
        }
        return;
    }

    if (!UseItemAvailable(kUseItemStartFlight)) {
        return;
    }
    if (UseItemAutoUse()) {
        UseItemPostAI(kEventUseStartFlight);
        return;
    }
    mButtons.assign(1, kButtonStartFlight);
    ChangeState(INGAMEUSEITEM_START_OFFER);
}

bool InGameUseItemAIComp::CanSaveByItem() const {
    const UseItemRescue rescue = UseItemRescueNow(mLuckyFinalFlightUsed, mLuckyRelayUsed);
    return rescue.luckyFinalFlight || rescue.luckyRelay || rescue.ownedFinalFlight || rescue.ownedRelay;
}

void InGameUseItemAIComp::ProcessSavingItem() {
    const UseItemRescue rescue = UseItemRescueNow(mLuckyFinalFlightUsed, mLuckyRelayUsed);
    if (rescue.luckyFinalFlight) {
        mLuckyFinalFlightUsed = true;
        UseItemPostAI(kEventLuckyFinalFlight);
        UseItemPostSlot(kEventBlinkPropSlot, kButtonFinalFlight);
        return;
    }
    if (rescue.luckyRelay) {
        mLuckyRelayUsed = true;
        UseItemPostAI(kEventLuckyRelay);
        UseItemPostSlot(kEventHidePropSlot, kButtonRelay);
        return;
    }
    if (UseItemAutoUse()) {
        if (rescue.ownedFinalFlight) {
            UseItemPostAI(kEventUseFinalFlight);
        } else if (rescue.ownedRelay) {
            UseItemPostAI(kEventUseRelay);
        }
        return;
    }
    mButtons.clear();
    if (rescue.ownedRelay) {
        mButtons.push_back(kButtonRelay);
    }
    if (rescue.ownedFinalFlight) {
        mButtons.push_back(kButtonFinalFlight);
    }
    if (!mButtons.empty()) {
        ChangeState(INGAMEUSEITEM_RESCUE_OFFER);
    }
}

void InGameUseItemAIComp::OnButtonAnimationOver() {
    if (mState == INGAMEUSEITEM_RESCUE_OFFER) {
        UseItemPostAI(EVENT_RUN_ITEM_ANIMATION_OVER);
    }
    ChangeState(INGAMEUSEITEM_IDLE);
}

void InGameUseItemAIComp::ResetForRetry() {
    mLuckyFinalFlightUsed = false;
    mLuckyRelayUsed = false;
    // The retry itself lets the scene objects move again, so the old state is not left.
    PostToGUIManager(EVENT_CATEGORY_MENU, kEventHideItemButtons, &mButtons);
    mState = INGAMEUSEITEM_IDLE;
    EnterState(INGAMEUSEITEM_IDLE);
}

void InGameUseItemAIComp::ChangeState(E_INGAMEUSEITEMSTATE next) {
    if (next == mState) {
        return;
    }
    LeaveState(mState);
    mState = next;
    EnterState(next);
}

void InGameUseItemAIComp::EnterState(E_INGAMEUSEITEMSTATE state) {
    switch (state) {
        case INGAMEUSEITEM_RESCUE_OFFER:
            UseItemPostAI(EVENT_AI_PAUSE);
            [[fallthrough]];
        case INGAMEUSEITEM_START_OFFER: {
            r3aLog("InGameUseItemAIComp: offers buttons %s", UseItemButtonList(mButtons).c_str());
            // A copy: an answer during the delivery changes the state and empties the list.
            std::vector<int32_t> shown = mButtons;
            PostToGUIManager(EVENT_CATEGORY_MENU, kEventShowItemButtons, &shown);
            break;
        }
        case INGAMEUSEITEM_IDLE:
            mButtons.clear();
            break;
    }
}

void InGameUseItemAIComp::LeaveState(E_INGAMEUSEITEMSTATE state) {
    switch (state) {
        case INGAMEUSEITEM_RESCUE_OFFER:
            UseItemPostAI(EVENT_AI_RESUME);
            [[fallthrough]];
        case INGAMEUSEITEM_START_OFFER: {
            std::vector<int32_t> hidden = mButtons;
            PostToGUIManager(EVENT_CATEGORY_MENU, kEventHideItemButtons, &hidden);
            break;
        }
        case INGAMEUSEITEM_IDLE:
            break;
    }
}

} // namespace HalvornGame
