#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TracedService.h"

namespace HalvornGame {

// The event id that silences the music (its slot never holds a track).
constexpr int32_t kSilentBGMEvent = 23;

// One entry of a sound table, copied by value.
struct AudioInfoNode {
    int32_t event = kSilentBGMEvent; // an EntityEvent id
    // Entry number in the engine's effect manager (effects) or music manager (music); -1 = none.
    int16_t soundId = -1;
    bool flag = true;
    std::string path; // music only: the track's file; empty for effects
};

// Music and effects by game event: three tables (menu music, in-game music, effects) give the
// files, and three fixed id lists say which event each record answers.
class PlayAudioMgr : public Zudad::Singleton<PlayAudioMgr>, private TracedService {
public:
    static constexpr const char* kBGMFolder = "Sound/bgm/";
    static constexpr const char* kSFXFolder = "Sound/sfx/";
    // Effects that repeat in quick succession (star pick-ups): one play per gap.
    static constexpr int32_t kRepeatGapFirstEvent = 192;
    static constexpr int32_t kRepeatGapLastEvent = 199;
    // Record sizes: 4 bytes not read, a 64-byte file name, and for effects a flag byte.
    static constexpr size_t kFileNameWidth = 64;
    static constexpr size_t kBGMRecordSize = 68;
    static constexpr size_t kSFXRecordSize = 69;

    // Record i of a table answers the i-th id of its list; a table longer than its list is refused.
    static constexpr std::array<int32_t, 2> m_MenuBGMEventList{29, 30};
    static constexpr std::array<int32_t, 4> m_InGameBGMEventList{25, 26, 27, 446};
    static constexpr std::array<int32_t, 68> m_SFXEventList{
        107, 192, 193, 194, 195, 196, 197, 198, 199, 156, 204, 160, 162, 161, 159, 120, 119,
        208, 83,  210, 126, 205, 206, 349, 128, 116, 164, 166, 165, 163, 207, 203, 351, 104,
        31,  32,  90,  92,  325, 326, 66,  172, 329, 328, 330, 327, 331, 62,  93,  84,  55,
        33,  34,  335, 424, 170, 169, 167, 171, 408, 149, 150, 151, 439, 440, 441, 443, 442};

    PlayAudioMgr();

    // Fills the three lists from their tables once; later calls do nothing.
    void InitAudio();

    // An effect when the event has one, otherwise the music (see PlayBGM).
    void PlayAudio(int32_t event, bool loop);
    // False when no effect answers the event (or there is no engine audio manager); true when one
    // does, played or held back by the repeat gap.
    bool PlaySFX(int32_t event, bool loop);
    // Restarts the effect entry, while the effect switch is on.
    void PlaySFX(int16_t soundId, bool loop);
    // The silent event stops the music; any other event (re)starts the selected track.
    void PlayBGM(int32_t event, bool loop);

    // Selects the first menu track answering the event; an unknown event changes nothing.
    void AddMenuBGM(int32_t event);
    // Selects an in-game track at random; nothing when the list is empty.
    void AddInGameBGM();
    void SetMainBGMAudioInfo(const AudioInfoNode& entry);
    // Loads the slot's track in place of the one it had; false without the engine audio manager.
    bool LoadBGMAudioRes(AudioInfoNode& slot);
    // Loads the selected track again (channels go when the application leaves the foreground).
    void LoadCurBGM();
    void PlayCurBGM(bool loop);
    // Stops the music; forget also leaves no track current.
    void StopBGM(bool forget);
    // fromSystem tells the application's pause from the game's.
    void PauseBGM(bool fromSystem);
    void ResumeBGM(bool fromSystem);
    void StopAllAudio();
    void StopAllSFX();
    void StopSFX(int32_t event);

    void SetBGMSwitch(bool on, bool replay);
    void SetSFXSwitch(bool on);
    bool WasBGMOn() const;
    bool WasSFXOn() const;

    // Registers Sound/sfx/ + fileName with the engine's effect manager; its entry, or -1.
    int16_t AddSFX(const std::string& fileName);

    bool IsAudioInited() const { return mLoaded; }
    const std::vector<AudioInfoNode>& GetSFXList() const { return mSFXList; }
    const std::vector<AudioInfoNode>& GetMenuBGMList() const { return mMenuBGMList; }
    const std::vector<AudioInfoNode>& GetInGameBGMList() const { return mInGameBGMList; }
    // The current music slot, null when none.
    const AudioInfoNode* GetCurBGM() const { return mCurBGM; }
    const AudioInfoNode& GetMainBGM() const { return mMainBGM; }
    // Plays handed to the engine since creation (effects, music tracks).
    uint32_t GetSFXStartCount() const { return mSFXStarts; }
    uint32_t GetBGMStartCount() const { return mBGMStarts; }

private:
    const AudioInfoNode* FindSFX(int32_t event) const;
    // True when the player is in the tutorial and one of its steps waits for the player.
    static bool TutorialStepWaiting();

    AudioInfoNode* mCurBGM = nullptr; // one of the two slots below, or null
    AudioInfoNode mMainBGM;
    AudioInfoNode mSilentBGM; // always the silent event, no track
    std::vector<AudioInfoNode> mSFXList;
    std::vector<AudioInfoNode> mMenuBGMList;
    std::vector<AudioInfoNode> mInGameBGMList;
    double mLastPlayTime[kRepeatGapLastEvent - kRepeatGapFirstEvent + 1] = {};
    bool mLoaded = false;
    uint32_t mSFXStarts = 0;
    uint32_t mBGMStarts = 0;
};

} // namespace HalvornGame
