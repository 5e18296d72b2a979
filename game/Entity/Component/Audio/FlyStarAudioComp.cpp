/*
 * Plays the caught or launched event once, using the event's own id as the sound id; null and
 * other events are dropped.
 */
#include "FlyStarAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI FlyStarAudioComp::TYPE{"FlyStarAudioComp", &HalvornAudioComp::TYPE};

void FlyStarAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        (event->mId == kEventCaught || event->mId == kEventLaunched)) {
        PlayAudioByEvent(event->mId, false);
    }
}

} // namespace HalvornGame
