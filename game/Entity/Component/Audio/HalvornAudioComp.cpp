/*
 * Passes play and stop requests by event id on to the PlayAudioMgr singleton; without one both do
 * nothing, so subclasses call them unchecked.
 */
#include "HalvornAudioComp.h"

#include "PlayAudioMgr.h"

namespace HalvornGame {

const Zudad::RTTI HalvornAudioComp::TYPE{"HalvornAudioComp", &AudioComponent::TYPE};

void HalvornAudioComp::PlayAudioByEvent(int32_t event, bool loop) {
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->PlayAudio(event, loop);
    }
}

void HalvornAudioComp::StopSFX(int32_t event) {
    if (PlayAudioMgr::self != nullptr) {
        PlayAudioMgr::self->StopSFX(event);
    }
}

} // namespace HalvornGame
