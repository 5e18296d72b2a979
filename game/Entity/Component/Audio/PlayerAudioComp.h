#pragma once

#include "HalvornAudioComp.h"

namespace HalvornGame {

// Voices the runner's events: hurt, jumps, landings, the end of a shell and the starts of the
// invincible, magnet and sprint effects.
class PlayerAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    // Sound ids: the event ids of the sound tables.
    static constexpr int32_t kSoundHurt = 107;
    static constexpr int32_t kSoundStratagem = 116;
    static constexpr int32_t kSoundJump = 160;
    static constexpr int32_t kSoundJumpInvincible = 164;
    static constexpr int32_t kSoundAirJumpFemale = 161;
    static constexpr int32_t kSoundAirJumpMale = 162;
    static constexpr int32_t kSoundAirJumpFemaleInvincible = 165;
    static constexpr int32_t kSoundAirJumpMaleInvincible = 166;
    static constexpr int32_t kSoundLand = 159;
    static constexpr int32_t kSoundLandInvincible = 163;
    static constexpr int32_t kSoundScreenClear = 83;
    static constexpr int32_t kSoundSprintLoop = 171;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;

    // The sound answering a runner event (category 10), 0 for none; stopFirst names a sound to
    // stop before it, 0 for none. The runner's state comes as arguments so the table stands alone.
    static int32_t SoundOf(int32_t id, const void* data, bool invincible, bool male, int32_t* stopFirst);
};

} // namespace HalvornGame
