/*
 * Answers the comic world's built event by playing the sound of that id in a loop; null and other
 * events are dropped.
 */
#include "ComicAudioComp.h"

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI ComicAudioComp::TYPE{"ComicAudioComp", &HalvornAudioComp::TYPE};

void ComicAudioComp::OnEvent(Zudad::Event* event) {
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY &&
        event->mId == EVENT_COMIC_WORLD_BUILT) {
        PlayAudioByEvent(EVENT_COMIC_WORLD_BUILT, true);
    }
}

} // namespace HalvornGame
