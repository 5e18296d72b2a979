/*
 * Sorts entity events by id: the world-built event plays in a loop, an id found in the cue table
 * plays once, and the rest is dropped. The event id is also the sound id, so the table holds no
 * separate mapping.
 */
#include "MainMenuAudioComp.h"

#include <algorithm>
#include <iterator>

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

namespace {
// The menu's cues, each played once per event.
constexpr int32_t kMainMenuOnceSounds[] = {34,  55,  66,  172, 325, 327, 328, 329, 330,
                                           331, 335, 424, 439, 440, 441, 442};
} // namespace

const Zudad::RTTI MainMenuAudioComp::TYPE{"MainMenuAudioComp", &HalvornAudioComp::TYPE};

void MainMenuAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    const int32_t id = event->mId;
    if (id == EVENT_MAIN_MENU_WORLD_BUILT) {
        PlayAudioByEvent(id, true);
    } else if (std::find(std::begin(kMainMenuOnceSounds), std::end(kMainMenuOnceSounds), id) !=
               std::end(kMainMenuOnceSounds)) {
        PlayAudioByEvent(id, false);
    }
}

} // namespace HalvornGame
