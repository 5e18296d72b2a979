/*
 * Reads the star kind from the payload of a star sound event, maps it to a sound id and plays that
 * once.
 */
#include "StarAudioComp.h"

#include <algorithm>

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI StarAudioComp::TYPE{"StarAudioComp", &HalvornAudioComp::TYPE};

const Zudad::RTTI* StarAudioComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StarAudioComp::Clone() const {
    return new StarAudioComp();
}

// Kinds 0 to 6 give 192 to 198 and higher ones stay at 198, except 14: kind 3 gives 195, kind 20
// gives 198.
int32_t StarAudioComp::SoundOfKind(int32_t kind) {
    if (kind < 0) {
        return -1;
    }
    // Kind 14 has its own sound; the others share the six of the plain kinds.
    return kind == 14 ? 199 : std::min(kind + 192, 198);
}

void StarAudioComp::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY || event->mId != EVENT_SOUND_STAR ||
        event->mData == nullptr) {
        return;
    }
    const int32_t sound = SoundOfKind(*static_cast<const int32_t*>(event->mData));
    if (sound >= 0) {
        PlayAudioByEvent(sound, false);
    }
}

} // namespace HalvornGame
