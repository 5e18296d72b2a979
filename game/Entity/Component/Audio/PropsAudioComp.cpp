/*
 * Plays the caught event once, with the event's id as the sound id; null and other events are
 * dropped.
 */
#include "PropsAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI PropsAudioComp::TYPE{"PropsAudioComp", &HalvornAudioComp::TYPE};

void PropsAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventCaught) {
        PlayAudioByEvent(event->mId, false);
    }
}

} // namespace HalvornGame
