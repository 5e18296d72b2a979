#include "NPAudio.h"

#include "NPAudioLoader.h"
#include "NPAudioManager.h"
#include "r3aSound.h"

void NPAudio::Init() {
    r3aSoundInitialize();
    NPAudioManager::Init();
    NPAudioLoader::Init();
}

void NPAudio::ShutDown() {
    NPAudioManager::ShutDown();
    NPAudioLoader::ShutDown();
    // Every channel went with the managers, so the device can close now.
    r3aSoundTerminate();
}

void NPAudio::SetNoDevice(bool noDevice) {
    r3a::SoundSetNoDevice(noDevice);
}
