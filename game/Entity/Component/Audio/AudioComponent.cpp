/*
 * Adds the component to the audio manager on finalize and takes it out again on release; without a
 * manager, neither does anything.
 */
#include "AudioComponent.h"

#include "AudioManager.h"

namespace HalvornGame {

const Zudad::RTTI AudioComponent::TYPE{"AudioComponent", &Zudad::Component::TYPE};

void AudioComponent::OnFinalize() {
    if (AudioManager::self != nullptr) {
        AudioManager::self->AddComponent(this);
    }
}

void AudioComponent::OnRelease() {
    if (AudioManager::self != nullptr) {
        AudioManager::self->RemoveComponent(this);
    }
}

} // namespace HalvornGame
