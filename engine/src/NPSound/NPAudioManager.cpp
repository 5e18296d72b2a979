/*
 * Ties the music and effect managers to one pair of switches and to the start and end of the sound
 * layer beneath them.
 */
#include "NPAudioManager.h"

#include "NPBGMManagerNew.h"
#include "NPSFXManagerNew.h"
#include "r3aSound.h"

NP_IMPLEMENT_RTTI(NPAudioManager, NPObjectRef)

NPAudioManager* NPAudioManager::sInstance = nullptr;

void NPAudioManager::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPAudioManager();
    }
}

void NPAudioManager::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NPAudioManager::NPAudioManager()
    : mBGM(std::make_unique<NPBGMManagerNew>()), mSFX(std::make_unique<NPSFXManagerNew>()) {}

NPAudioManager::~NPAudioManager() = default;

void NPAudioManager::SetBGMSwitch(bool on) {
    mBGMSwitch = on;
    // Runs on each call with false, not only when the switch changes.
    if (!on) {
        mBGM->StopAll();
    }
}

void NPAudioManager::SetSFXSwitch(bool on) {
    mSFXSwitch = on;
    if (!on) {
        mSFX->StopAll();
    }
}

void NPAudioManager::StopAllSFX() {
    mSFX->StopAll();
}

void NPAudioManager::AcquireAudioResource() {
    // Comes first because the managers take their channels from the sound layer;
    // ReleaseAudioResource therefore ends the layer last.
    r3aSoundInitialize();
    mSFX->AcquireAudioResource();
    mBGM->AcquireAudioResource();
}

void NPAudioManager::ReleaseAudioResource() {
    mSFX->ReleaseAudioResource();
    mBGM->ReleaseAudioResource();
    r3aSoundTerminate();
}
