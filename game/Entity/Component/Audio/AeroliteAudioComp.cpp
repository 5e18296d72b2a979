/*
 * Hands the aerolite's three events to PlayAudioByEvent under their own ids, so the event id also
 * selects the sound; other events and null are ignored.
 */
#include "AeroliteAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI AeroliteAudioComp::TYPE{"AeroliteAudioComp", &HalvornAudioComp::TYPE};

void AeroliteAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        (event->mId == kEventWarning || event->mId == kEventFalling || event->mId == kEventSmashed)) {
        PlayAudioByEvent(event->mId, false);
    }
}

} // namespace HalvornGame
