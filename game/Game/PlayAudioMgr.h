#pragma once

#include <cstdint>
#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// Music and effects by game event. Until the sound tables land it keeps one current music track
// and carries it across pauses and the application's trips to the background.
class PlayAudioMgr : public Zudad::Singleton<PlayAudioMgr>, private TracedService {
public:
    PlayAudioMgr() : TracedService("PlayAudioMgr") {}

    // Fills the music and effect lists once; later calls do nothing.
    void InitAudio();
    // Loads the track and makes it current; it plays from the next PlayCurBGM.
    void SetCurBGM(const std::string& path);
    // Loads the current track again (its channels go when the application leaves the foreground).
    void LoadCurBGM();
    // Plays the current track, if any.
    void PlayCurBGM(bool loop);
    // Stops the music; fromSystem tells the application's pause from the game's.
    void PauseBGM(bool fromSystem);
    void ResumeBGM(bool fromSystem);

    bool IsAudioInited() const { return mInited; }
    bool IsBGMPlaying() const { return mPlaying; }
    int16_t GetCurBGMEntry() const { return mCurEntry; }

private:
    bool mInited = false;
    bool mPlaying = false;
    int16_t mCurEntry = -1;
    std::string mCurPath;
};

} // namespace HalvornGame
