#pragma once

#include "AudioComponent.h"
#include "ComponentManager.h"
#include "TracedService.h"

namespace HalvornGame {

// Keeps the sound components (family 9) by entity id and hands them events by the framework's
// component-manager rule.
class AudioManager : public Zudad::ComponentManager<AudioComponent>,
                     public Zudad::Singleton<AudioManager>,
                     private TracedService {
public:
    AudioManager() : Zudad::ComponentManager<AudioComponent>(kFamilyAudio), TracedService("AudioManager") {}
};

} // namespace HalvornGame
