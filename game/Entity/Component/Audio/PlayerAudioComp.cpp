/*
 * Turns the runner's events into sounds in two steps. OnEvent gathers the runner's state,
 * invincibility from its AI component and the role from PlayerManager, and SoundOf maps event,
 * payload and state to a sound id without reading any shared state. OnEvent then stops the sound
 * SoundOf named, if any, before it plays the answer once.
 */
#include "PlayerAudioComp.h"

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "SceneCollision.h"

namespace HalvornGame {

const Zudad::RTTI PlayerAudioComp::TYPE("PlayerAudioComp", &HalvornAudioComp::TYPE);

namespace {

constexpr int32_t kEventHurt = 107;
constexpr int32_t kEventContact = 112;
// The jump and screen-clear effect request; its payload starts with the i32 kind.
constexpr int32_t kEventSurroundEffect = 154;
constexpr int32_t kEventLanded = 159;
constexpr int32_t kEventShellEnded = 167;
constexpr int32_t kEventInvincible = 169;
constexpr int32_t kEventMagnet = 170;
constexpr int32_t kEventSprint = 171;
constexpr int32_t kKindAirJump = 0;
constexpr int32_t kKindGroundJump = 1;
constexpr int32_t kKindScreenClear = 3;

} // namespace

const Zudad::RTTI* PlayerAudioComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PlayerAudioComp::Clone() const {
    return new PlayerAudioComp();
}

int32_t PlayerAudioComp::SoundOf(int32_t id, const void* data, bool invincible, bool male, int32_t* stopFirst) {
    // Cleared up front, so every path but the screen clear reports nothing to stop. Callers that
    // don't need the answer may pass null.
    if (stopFirst != nullptr) {
        *stopFirst = 0;
    }
    switch (id) {
        case kEventHurt:
            return kSoundHurt;
        case kEventContact:
            // The payload is read as SceneCollisonData, so a sender of this event must attach that
            // type or null; other entity types stay silent.
            return data != nullptr && static_cast<const SceneCollisonData*>(data)->type == ET_STRATAGEM
                       ? kSoundStratagem
                       : 0;
        case kEventSurroundEffect: {
            if (data == nullptr) {
                return 0;
            }
            const int32_t kind = *static_cast<const int32_t*>(data);
            if (kind == kKindAirJump) {
                if (male) {
                    return invincible ? kSoundAirJumpMaleInvincible : kSoundAirJumpMale;
                }
                return invincible ? kSoundAirJumpFemaleInvincible : kSoundAirJumpFemale;
            }
            if (kind == kKindGroundJump) {
                return invincible ? kSoundJumpInvincible : kSoundJump;
            }
            if (kind == kKindScreenClear) {
                // The sprint loop (171) has to end before the screen-clear sound (83) starts, so
                // it is handed back for the caller to stop.
                if (stopFirst != nullptr) {
                    *stopFirst = kSoundSprintLoop;
                }
                return kSoundScreenClear;
            }
            return 0;
        }
        case kEventLanded:
            return invincible ? kSoundLandInvincible : kSoundLand;
        case kEventShellEnded:
        case kEventInvincible:
        case kEventMagnet:
        case kEventSprint:
            // These four ids are sound ids themselves.
            return id;
        default:
            return 0;
    }
}

void PlayerAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    // A runner without an entity or AI component counts as not invincible.
    auto* ai = mEntity != nullptr ? mEntity->GetComponent<PlayerAIComp>(Zudad::kFamilyAI) : nullptr;
    const bool invincible = ai != nullptr && ai->IsInvincibleBody();
    // Role 1 is used when the manager, the entity or its character info is absent.
    int32_t role = 1;
    if (PlayerManager::self != nullptr && mEntity != nullptr) {
        if (const PlayerManager::CharactorInfo* info = PlayerManager::self->GetCharactorInfo(mEntity)) {
            role = info->role;
        }
    }
    int32_t stopFirst = 0;
    const int32_t sound =
        SoundOf(event->mId, event->mData, invincible, PlayerManager::IsMaleCharactor(role), &stopFirst);
    if (stopFirst != 0) {
        StopSFX(stopFirst);
    }
    if (sound != 0) {
        PlayAudioByEvent(sound, false);
    }
}

} // namespace HalvornGame
