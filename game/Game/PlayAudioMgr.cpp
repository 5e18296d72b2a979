/*
 * Keeps one music track as a path and the entry number the music manager gave for it, and turns
 * play, pause and resume into calls on that manager. SetCurBGM has to load a track successfully
 * before PlayCurBGM does anything, as an entry below 0 means none.
 */
#include "PlayAudioMgr.h"

#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"

namespace HalvornGame {

namespace {
NPBGMManagerNew* Music() {
    return NPAudioManager::sInstance != nullptr ? NPAudioManager::sInstance->GetBGMManager() : nullptr;
}
} // namespace

void PlayAudioMgr::InitAudio() {
    if (mInited) {
        return;
    }
    mInited = true;
    ServiceTrace::Note("PlayAudioMgr::InitAudio");
}

void PlayAudioMgr::SetCurBGM(const std::string& path) {
    mCurPath = path;
    // Cleared before loading, so that a failed load cannot leave the previous track to be played
    // under the new path.
    mCurEntry = -1;
    LoadCurBGM();
}

void PlayAudioMgr::LoadCurBGM() {
    NPBGMManagerNew* music = Music();
    if (music == nullptr || mCurPath.empty()) {
        return;
    }
    const int16_t entry = music->AddPreservedBGM(mCurPath);
    // A failed reload keeps the entry we had: the track may still be registered.
    if (entry >= 0) {
        mCurEntry = entry;
    }
}

void PlayAudioMgr::PlayCurBGM(bool loop) {
    NPBGMManagerNew* music = Music();
    if (music == nullptr || mCurEntry < 0) {
        return;
    }
    music->Play(mCurEntry, loop);
    mPlaying = true;
}

void PlayAudioMgr::PauseBGM(bool fromSystem) {
    (void)fromSystem;
    if (NPBGMManagerNew* music = Music()) {
        music->StopAll();
    }
    mPlaying = false;
}

void PlayAudioMgr::ResumeBGM(bool fromSystem) {
    (void)fromSystem;
    // Resuming plays the current entry looped, whatever loop value it was started with.
    PlayCurBGM(true);
}

} // namespace HalvornGame
