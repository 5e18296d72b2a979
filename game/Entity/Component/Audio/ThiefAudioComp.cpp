/*
 * Plays the thief's enter, leave and sprint events once each time they arrive, with the event's id
 * as the sound id; null and other events are dropped.
 */
#include "ThiefAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "ThiefAIComp.h"

namespace HalvornGame {

const Zudad::RTTI ThiefAudioComp::TYPE{"ThiefAudioComp", &HalvornAudioComp::TYPE};

void ThiefAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        (event->mId == ThiefAIComp::kEventThiefEnters || event->mId == ThiefAIComp::kEventThiefLeaves ||
         event->mId == ThiefAIComp::kEventThiefSprints)) {
        PlayAudioByEvent(event->mId, false);
    }
}

} // namespace HalvornGame
