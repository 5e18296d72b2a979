#pragma once

#include <cstdint>
#include <string>

#include "HalvornAudioComp.h"

namespace HalvornGame {

// Voices an animation: each time its entity's visual reports the named animation mark (10/13),
// plays the sound the sound tables give the event id. Template keys: "Mark" (the mark's name) and
// "Sound" (the event id, decimal). Without both it stays silent.
class AnimMarkAudioComp : public HalvornAudioComp {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new AnimMarkAudioComp(); }
    void OnCreate(Json::Value* description) override;
    void OnEvent(Zudad::Event* event) override;

    const std::string& GetMark() const { return mMark; }
    // The sound's event id; kNoSound when none is set.
    int32_t GetSound() const { return mSound; }

    static constexpr int32_t kNoSound = -1;

private:
    std::string mMark;
    int32_t mSound = kNoSound;
};

} // namespace HalvornGame
