#include "MonsterAudioComp.h"

#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "MonsterAIComp.h"

namespace HalvornGame {

const Zudad::RTTI MonsterAudioComp::TYPE{"MonsterAudioComp", &HalvornAudioComp::TYPE};

namespace {

// The frame of the last play of a break sound, shared by every monster. The manager is part of
// the frame: a new one counts its update passes from 0 again.
struct LastPlay {
    const Zudad::EntityManager* manager = nullptr;
    uint32_t frame = 0;
};

struct LastPlays {
    LastPlay clear;
    LastPlay floating;
};

LastPlays& Plays() {
    static LastPlays plays;
    return plays;
}

} // namespace

void MonsterAudioComp::ResetLastPlays() {
    Plays() = LastPlays();
}

void MonsterAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        (event->mId != MonsterAIComp::kEventBreak && event->mId != MonsterAIComp::kEventBreakFloat)) {
        return;
    }
    // Without an entity manager there are no frames to tell apart: every break sounds.
    if (Zudad::EntityManager::self != nullptr) {
        const LastPlay now{Zudad::EntityManager::self, Zudad::EntityManager::self->GetUpdateCount()};
        LastPlay& last = event->mId == MonsterAIComp::kEventBreak ? Plays().clear : Plays().floating;
        if (last.manager == now.manager && last.frame == now.frame) {
            return;
        }
        last = now;
    }
    PlayBreakSound(event->mId);
}

} // namespace HalvornGame
