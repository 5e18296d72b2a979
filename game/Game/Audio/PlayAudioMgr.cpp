/*
 * Plays effects and music by game event. InitAudio fills three lists from tables: effects are
 * registered with the engine at once, while music entries keep just a path until a track is
 * selected into mMainBGM. PlayAudio tries the effects first and falls back to music. mCurBGM
 * points at the main slot, at the silent slot or at nothing, and decides what PlayCurBGM starts,
 * so a track has to be selected before music can sound.
 */
#include "PlayAudioMgr.h"

#include <cstdlib>
#include <functional>

#include "ConfigTable.h"
#include "GameStrDef.h"
#include "GameUtils.h"
#include "NPAudioManager.h"
#include "NPBGMManagerNew.h"
#include "NPSFXManagerNew.h"
#include "ProfileManager.h"
#include "SormBinLoader.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The repeat gap is the single-precision 0.06 compared in double precision, so a gap of exactly
// 60 ms already counts as past it.
constexpr double kRepeatGap = static_cast<double>(0.06f);
constexpr uint32_t kLoweredVolume = 50;
constexpr uint32_t kFullVolume = 100;

// Asked anew on each use, so the calls below cope with an engine manager that is absent.
NPAudioManager* Engine() {
    return NPAudioManager::sInstance;
}

NPBGMManagerNew* Music() {
    return Engine() != nullptr ? Engine()->GetBGMManager() : nullptr;
}

NPSFXManagerNew* Effects() {
    return Engine() != nullptr ? Engine()->GetSFXManager() : nullptr;
}

using RecordVisit = std::function<void(int32_t event, const uint8_t* record)>;

// Loads a sound table and hands record i to visit with the i-th event id. A table with more
// records than there are ids would give records no event: it is refused whole.
template <size_t N>
void LoadEventTable(const char* name, size_t recordSize, const std::array<int32_t, N>& events,
                    const RecordVisit& visit) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        r3aLog("PlayAudioMgr: no table loader for %s", name);
        return;
    }
    const int32_t count = loader->LoadFile(name, true, recordSize);
    if (count < 0) {
        r3aLog("PlayAudioMgr: sound table %s not loaded", name);
        return;
    }
    if (static_cast<size_t>(count) > N) {
        r3aLog("PlayAudioMgr: sound table %s has %d records for %zu events; refused", name, count, N);
        return;
    }
    // A table shorter than its list is accepted: three in-game records would leave event 446
    // without a track.
    for (int32_t i = 0; i < count; ++i) {
        const void* record = loader->GetUnitByIndex(i);
        if (record == nullptr) {
            break;
        }
        visit(events[static_cast<size_t>(i)], static_cast<const uint8_t*>(record));
    }
}

// The name follows the 4 unread bytes, so it takes up bytes 4 to 67 of either kind of record.
std::string RecordFileName(const uint8_t* record) {
    return ConfigTable::Text(record, 4, PlayAudioMgr::kFileNameWidth);
}

} // namespace

PlayAudioMgr::PlayAudioMgr() : TracedService("PlayAudioMgr") {}

void PlayAudioMgr::InitAudio() {
    if (mLoaded) {
        return;
    }
    // Set before the tables are read, so one that fails to load is not tried again.
    mLoaded = true;
    ServiceTrace::Note("PlayAudioMgr::InitAudio");

    const auto addMusic = [](std::vector<AudioInfoNode>& list) {
        // The returned function refers to the member list itself, so its entries land there.
        // soundId stays -1 until the track is selected.
        return [&list](int32_t event, const uint8_t* record) {
            AudioInfoNode entry;
            entry.event = event;
            entry.path = std::string(kBGMFolder) + RecordFileName(record);
            list.push_back(entry);
        };
    };
    LoadEventTable(GameStrDef::MENUBGMLIST_INFO, kBGMRecordSize, m_MenuBGMEventList, addMusic(mMenuBGMList));
    LoadEventTable(GameStrDef::INGAMEBGMLIST_INFO, kBGMRecordSize, m_InGameBGMEventList,
                   addMusic(mInGameBGMList));
    LoadEventTable(GameStrDef::SFXLIST_INFO, kSFXRecordSize, m_SFXEventList,
                   [this](int32_t event, const uint8_t* record) {
                       AudioInfoNode entry;
                       entry.event = event;
                       entry.soundId = AddSFX(RecordFileName(record));
                       // The music record size, 68, is also the index of the byte after the file
                       // name, which in an effect record is the flag.
                       entry.flag = record[kBGMRecordSize] != 0;
                       mSFXList.push_back(entry);
                   });

    for (double& time : mLastPlayTime) {
        time = 0.0;
    }
    mMainBGM = AudioInfoNode();
    mSilentBGM = AudioInfoNode();
}

const AudioInfoNode* PlayAudioMgr::FindSFX(int32_t event) const {
    for (const AudioInfoNode& entry : mSFXList) {
        if (entry.event == event) {
            return &entry;
        }
    }
    return nullptr;
}

void PlayAudioMgr::PlayAudio(int32_t event, bool loop) {
    // An effect held back by the repeat gap still returns true, so it does not start music
    // instead.
    if (!PlaySFX(event, loop)) {
        PlayBGM(event, loop);
    }
}

bool PlayAudioMgr::PlaySFX(int32_t event, bool loop) {
    const AudioInfoNode* entry = FindSFX(event);
    if (entry == nullptr || Effects() == nullptr) {
        return false;
    }
    if (event < kRepeatGapFirstEvent || event > kRepeatGapLastEvent) {
        PlaySFX(entry->soundId, loop);
        return true;
    }
    // Each event of the range has its own time: 192 uses slot 0, 195 slot 3 and 199 slot 7, so
    // different events do not hold each other back.
    double& last = mLastPlayTime[event - kRepeatGapFirstEvent];
    const double now = GetCurTime(nullptr);
    // A wall clock set back would otherwise hold the effect silent until it caught up again.
    if (now - last > kRepeatGap || now < last) {
        // Moved on a let-through request alone, so held ones do not prolong the wait. After a play
        // at 10.00, a request at 10.03 is dropped and one at 10.07 plays.
        last = now;
        PlaySFX(entry->soundId, loop);
        Effects()->SetVolumn(entry->soundId, kLoweredVolume);
    }
    return true;
}

void PlayAudioMgr::PlaySFX(int16_t soundId, bool loop) {
    NPSFXManagerNew* effects = Effects();
    // Engine() cannot be null in the second test, because effects came from it.
    if (effects == nullptr || !Engine()->GetSFXSwitch() || soundId < 0) {
        return;
    }
    effects->Stop(soundId);
    effects->Play(soundId, loop);
    ++mSFXStarts;
}

void PlayAudioMgr::PlayBGM(int32_t event, bool loop) {
    NPBGMManagerNew* music = Music();
    if (music == nullptr) {
        return;
    }
    // The event picks the slot, not the track: with event 26 selected, a call with event 25 still
    // plays the track of 26.
    AudioInfoNode* slot = event == mSilentBGM.event ? &mSilentBGM : &mMainBGM;
    // Changing slots stops what is sounding. For the silent slot that is the whole effect, since
    // its soundId of -1 makes PlayCurBGM return.
    if (slot != mCurBGM) {
        music->StopAll();
        mCurBGM = slot;
    }
    PlayCurBGM(loop);
}

void PlayAudioMgr::AddMenuBGM(int32_t event) {
    for (const AudioInfoNode& entry : mMenuBGMList) {
        if (entry.event == event) {
            SetMainBGMAudioInfo(entry);
            return;
        }
    }
}

void PlayAudioMgr::AddInGameBGM() {
    if (mInGameBGMList.empty()) {
        return;
    }
    // The empty list has returned above, so the remainder has a nonzero divisor; four tracks give
    // an index from 0 to 3.
    const size_t index = static_cast<size_t>(rand()) % mInGameBGMList.size();
    SetMainBGMAudioInfo(mInGameBGMList[index]);
}

// Selects a track without playing it. Whatever was current is stopped first, and a later PlayBGM
// or PlayCurBGM has to start the new one.
void PlayAudioMgr::SetMainBGMAudioInfo(const AudioInfoNode& entry) {
    if (mCurBGM != nullptr) {
        if (NPBGMManagerNew* music = Music()) {
            music->StopAll();
        }
        mCurBGM = nullptr;
    }
    // The slot already belongs to this event, so its loaded track is kept and made current again.
    if (mMainBGM.event == entry.event) {
        mCurBGM = &mMainBGM;
        return;
    }
    mMainBGM.event = entry.event;
    // Compared before the next line overwrites the old path.
    const bool samePath = mMainBGM.path == entry.path;
    mMainBGM.path = entry.path;
    // Another event on the same file keeps the loaded track; the next play makes it current.
    if (mMainBGM.soundId != -1 && samePath) {
        return;
    }
    if (LoadBGMAudioRes(mMainBGM)) {
        mCurBGM = &mMainBGM;
    }
}

bool PlayAudioMgr::LoadBGMAudioRes(AudioInfoNode& slot) {
    NPBGMManagerNew* music = Music();
    if (music == nullptr) {
        return false;
    }
    // The old track is given back and the number reset first, so a slot with an empty path ends
    // with -1 and not with the number of a removed track.
    if (slot.soundId != -1) {
        music->RemovePreservedBGM(slot.soundId);
        slot.soundId = -1;
    }
    if (!slot.path.empty()) {
        slot.soundId = music->AddPreservedBGM(slot.path);
    }
    return true;
}

// Works on the main slot even if the silent one was current, and leaves starting the music to the
// caller.
void PlayAudioMgr::LoadCurBGM() {
    if (LoadBGMAudioRes(mMainBGM)) {
        mCurBGM = &mMainBGM;
    }
}

void PlayAudioMgr::PlayCurBGM(bool loop) {
    NPBGMManagerNew* music = Music();
    if (music == nullptr || mCurBGM == nullptr || !Engine()->GetBGMSwitch() || mCurBGM->soundId < 0) {
        return;
    }
    music->Play(mCurBGM->soundId, loop);
    ++mBGMStarts;
}

void PlayAudioMgr::StopBGM(bool forget) {
    if (mCurBGM == nullptr) {
        return;
    }
    if (NPBGMManagerNew* music = Music()) {
        music->StopAll();
    }
    // Without forget the slot stays current, so PlayCurBGM can start the same track again.
    if (forget) {
        mCurBGM = nullptr;
    }
}

bool PlayAudioMgr::TutorialStepWaiting() {
    const ProfileManager* profile = ProfileManager::self;
    return profile != nullptr && profile->IsInTutorial() && profile->IsTutorialStepWaiting();
}

void PlayAudioMgr::PauseBGM(bool fromSystem) {
    // When the game pauses for a waiting tutorial step, the music goes on at the lowered volume
    // and effects are left alone; a system pause stops both.
    if (!fromSystem && TutorialStepWaiting()) {
        if (NPBGMManagerNew* music = Music()) {
            music->SetAllVolumn(kLoweredVolume);
        }
        return;
    }
    StopAllAudio();
}

void PlayAudioMgr::ResumeBGM(bool fromSystem) {
    if (!TutorialStepWaiting()) {
        PlayCurBGM(true);
        return;
    }
    NPBGMManagerNew* music = Music();
    // The system's pause stopped the music, so it is started again and then lowered for the step
    // that is still waiting. The game's own pause had merely lowered it, so restoring the volume
    // is enough.
    if (fromSystem) {
        PlayCurBGM(true);
        if (music != nullptr) {
            music->SetAllVolumn(kLoweredVolume);
        }
    } else if (music != nullptr) {
        music->SetAllVolumn(kFullVolume);
    }
    // The profile manager exists here, because TutorialStepWaiting returned true above.
    ProfileManager::self->SetTutorialStepWaiting(false);
}

// mCurBGM is left in place, which lets ResumeBGM restart the track.
void PlayAudioMgr::StopAllAudio() {
    if (mCurBGM != nullptr) {
        if (NPBGMManagerNew* music = Music()) {
            music->StopAll();
        }
    }
    StopAllSFX();
}

void PlayAudioMgr::StopAllSFX() {
    if (NPSFXManagerNew* effects = Effects()) {
        effects->StopAll();
    }
}

void PlayAudioMgr::StopSFX(int32_t event) {
    const AudioInfoNode* entry = FindSFX(event);
    NPSFXManagerNew* effects = Effects();
    if (entry != nullptr && effects != nullptr && entry->soundId >= 0) {
        effects->Stop(entry->soundId);
    }
}

void PlayAudioMgr::SetBGMSwitch(bool on, bool replay) {
    NPAudioManager* engine = Engine();
    if (engine == nullptr || engine->GetBGMSwitch() == on) {
        return;
    }
    // Switched before the replay, because PlayCurBGM starts nothing while the switch is off.
    engine->SetBGMSwitch(on);
    if (on && replay && mCurBGM != nullptr) {
        PlayCurBGM(true);
    }
}

void PlayAudioMgr::SetSFXSwitch(bool on) {
    NPAudioManager* engine = Engine();
    if (engine != nullptr && engine->GetSFXSwitch() != on) {
        engine->SetSFXSwitch(on);
    }
}

bool PlayAudioMgr::WasBGMOn() const {
    return Engine() != nullptr && Engine()->GetBGMSwitch();
}

bool PlayAudioMgr::WasSFXOn() const {
    return Engine() != nullptr && Engine()->GetSFXSwitch();
}

int16_t PlayAudioMgr::AddSFX(const std::string& fileName) {
    NPSFXManagerNew* effects = Effects();
    if (effects == nullptr) {
        // An entry with -1 still goes into the effect list: its event counts as an effect, but
        // PlaySFX skips the number.
        return -1;
    }
    return effects->AddSFX(std::string(kSFXFolder) + fileName, 0);
}

} // namespace HalvornGame
