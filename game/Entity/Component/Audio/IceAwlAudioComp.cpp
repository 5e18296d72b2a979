/*
 * Plays the appear event once, with the event's id as the sound id; null and other events are
 * dropped.
 */
#include "IceAwlAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI IceAwlAudioComp::TYPE{"IceAwlAudioComp", &HalvornAudioComp::TYPE};

void IceAwlAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventAppear) {
        PlayAudioByEvent(event->mId, false);
    }
}

} // namespace HalvornGame
