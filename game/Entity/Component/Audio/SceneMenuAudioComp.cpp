/*
 * Sorts run events by id into looping sounds, one-shot sounds, the two run-ending sounds and page
 * requests. All but the page requests use the event id as the sound id; a page request carries the
 * page type in its payload, which PageSound translates. Anything unmatched is silent.
 */
#include "SceneMenuAudioComp.h"

#include <iterator>

#include "EntityEvent.h"
#include "Event.h"
#include "PlayAudioMgr.h"
#include "RunDefines.h"

namespace HalvornGame {

namespace {

// Event ids whose own sound is played once; 24 and 443 loop.
constexpr int32_t kOnceIds[] = {93, 104, 119, 126, 128, 203, 326, 335, 349, 439, 440, 441};
constexpr int32_t kLoopIds[] = {24, 443};

bool Contains(const int32_t* first, const int32_t* last, int32_t id) {
    for (; first != last; ++first) {
        if (*first == id) {
            return true;
        }
    }
    return false;
}

// The sound of a page being shown: pause, settlement, rank change; -1 for the others.
int32_t PageSound(int32_t type) {
    switch (type) {
        case MAIN_SCENE_GUI_CONTROLLER:
            return 84;
        case MAIN_SCENE_GUI_PROFILE:
            return 92;
        case MAIN_SCENE_GUI_RANK_CHANGE:
            return 62;
        default:
            return -1;
    }
}

} // namespace

const Zudad::RTTI SceneMenuAudioComp::TYPE{"SceneMenuAudioComp", &HalvornAudioComp::TYPE};

void SceneMenuAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    const int32_t id = event->mId;
    if (Contains(std::begin(kLoopIds), std::end(kLoopIds), id)) {
        PlayAudioByEvent(id, true);
    } else if (Contains(std::begin(kOnceIds), std::end(kOnceIds), id)) {
        PlayAudioByEvent(id, false);
    } else if (id == EVENT_SOUND_QUIT_RUN || id == EVENT_GAME_OVER_SOUND) {
        // The music stops before the ending sound is requested; the other way round, music started
        // by that request would be stopped too.
        if (PlayAudioMgr::self != nullptr) {
            PlayAudioMgr::self->StopBGM(true);
        }
        PlayAudioByEvent(id, false);
    } else if (id == EVENT_SHOW_RUN_PAGE && event->mData != nullptr) {
        // The payload must start with an int32 page type; a request with a null payload was
        // already turned away by the condition above.
        const int32_t sound = PageSound(*static_cast<const int32_t*>(event->mData));
        if (sound >= 0) {
            PlayAudioByEvent(sound, false);
        }
    }
}

} // namespace HalvornGame
