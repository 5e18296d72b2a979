/*
 * Keeps the device's options and one-time flags in one record and moves them between the options
 * file, the audio manager and the game configuration. Loading fills the record through the base
 * class, which calls back DoSerialization, and then pushes the switches out; saving first pulls
 * the live switches in, then writes. Some setters save at once when a value changes, while the tip
 * index and the statistic change only the record and reach the file with a later save.
 */
#include "LocalSaveHelper.h"

#include <algorithm>

#include "ConfigCenter.h"
#include "GameConfig.h"
#include "NPAudioManager.h"
#include "NPBinaryStream.h"
#include "RecordStream.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

// One routine serves both directions, so reading and writing cannot differ in order. The order and
// widths here are the file's layout: changing them needs a new kDataVersion, or older files would
// be read into the wrong fields.
void StreamRecord(RecordStream& io, LocalSaveHelper::Record& r) {
    io.Flag(r.tutorialDone);
    io.Flag(r.musicOn);
    io.Flag(r.soundOn);
    io.Flag(r.slideOption);
    io.Flag(r.visualEffect);
    io.Flag(r.operatingOption);
    io.Flag(r.locateHintSeen);
    io.Flag(r.hallGuidePending);
    io.U32(r.playCount);
    for (bool& guide : r.guides) {
        io.Flag(guide);
    }
    io.U32(r.statisticCalls);
    io.I32(r.statisticHighest);
    io.U32(r.reserved[0]);
    io.U32(r.reserved[1]);
    io.Flag(r.forceInviteToday);
    io.Flag(r.reqInviteWhenGameEnd);
    io.I32(r.tipsIndex);
    io.Ids(r.seenActivities);
    io.U8(r.reservedByte);
    for (bool& seen : r.pageSeen) {
        io.Flag(seen);
    }
    for (uint32_t& version : r.listVersions) {
        io.U32(version);
    }
    io.U32(r.matchPageCount);
}

} // namespace

bool LocalSaveHelper::DoSerialization(NPBinaryStream* stream, bool read) {
    if (!read) {
        RecordStream out(stream, false);
        StreamRecord(out, m_Record);
        return out.Ok();
    }
    // Reading goes into a copy, because a stream that runs short may have filled some fields by
    // then.
    Record record = m_Record;
    RecordStream in(stream, true);
    StreamRecord(in, record);
    if (!in.Ok()) {
        return false;
    }
    m_Record = std::move(record);
    return true;
}

bool LocalSaveHelper::LoadLocalInfo() {
    if (!Load()) {
        return false;
    }
    if (NPAudioManager* audio = NPAudioManager::sInstance) {
        audio->SetBGMSwitch(m_Record.musicOn);
        audio->SetSFXSwitch(m_Record.soundOn);
    }
    if (GameConfig* config = GameConfig::self) {
        config->SetJumpAreaLeft(m_Record.slideOption);
        config->UseVisualEffect(m_Record.visualEffect);
        config->SetOperationAreaShown(m_Record.operatingOption);
    }
    CheckActAdvInfo();
    return true;
}

void LocalSaveHelper::SaveLocalInfo() {
    // The live switches win over the record; without a manager the record's last values are
    // written.
    if (const NPAudioManager* audio = NPAudioManager::sInstance) {
        m_Record.musicOn = audio->GetBGMSwitch();
        m_Record.soundOn = audio->GetSFXSwitch();
    }
    if (const GameConfig* config = GameConfig::self) {
        m_Record.slideOption = config->GetJumpAreaChoice();
        m_Record.visualEffect = config->IsVisualEffect();
        m_Record.operatingOption = config->IsOperationAreaShown();
    }
    ++m_SaveCount;
    Save();
}

void LocalSaveHelper::UpdateListVersions(const uint32_t (&versions)[3]) {
    // The versions are kept mount, role, pet; the seen marks role, mount, pet.
    constexpr size_t kSeenOfVersion[3] = {1, 0, 2};
    bool changed = false;
    for (size_t i = 0; i < 3; ++i) {
        if (m_Record.listVersions[i] != versions[i]) {
            m_Record.listVersions[i] = versions[i];
            // For example, a new mount version, at place 0, clears pageSeen[1], the mount page.
            m_Record.pageSeen[kSeenOfVersion[i]] = false;
            changed = true;
        }
    }
    if (changed) {
        SaveLocalInfo();
    }
}

bool LocalSaveHelper::CheckActAdvInfo() {
    static const std::vector<uint16_t> kNone;
    // Without a configuration nothing is listed, so a single seen id is enough to empty the list.
    const std::vector<uint16_t>& listed =
        GameConfig::self != nullptr ? GameConfig::self->GetLocalActIds() : kNone;
    for (const uint16_t id : m_Record.seenActivities) {
        if (std::find(listed.begin(), listed.end(), id) == listed.end()) {
            // Clearing invalidates the loop's iterators, so the return has to follow at once.
            m_Record.seenActivities.clear();
            return false;
        }
    }
    return true;
}

void LocalSaveHelper::SetForceInviteFriendToday(bool force) {
    if (m_Record.forceInviteToday != force) {
        m_Record.forceInviteToday = force;
        SaveLocalInfo();
    }
}

void LocalSaveHelper::SetReqInviteWhenGameEnd(bool ask) {
    if (m_Record.reqInviteWhenGameEnd != ask) {
        m_Record.reqInviteWhenGameEnd = ask;
        SaveLocalInfo();
    }
}

void LocalSaveHelper::SetNextTipsTextIndex(int32_t i, int32_t n) {
    // With five tips, 3 gives 4 and 4 wraps to 0.
    m_Record.tipsIndex = i < n - 1 ? i + 1 : 0;
}

// The call count and the highest level live in the record, so a saved period goes on after a
// restart. From a fresh start, levels 0, 2, 1, 0, 1 return 0 four times and then 2; five calls
// without a configuration end in -1.
int32_t LocalSaveHelper::GetOLRStatistic() {
    constexpr uint32_t kCallsPerReport = 5;
    const int32_t level = GameConfig::self != nullptr ? GameConfig::self->GetCurMaxOptimizationLevel() : -1;
    m_Record.statisticHighest = std::max(m_Record.statisticHighest, level);
    if (++m_Record.statisticCalls < kCallsPerReport) {
        return 0;
    }
    const int32_t highest = m_Record.statisticHighest;
    m_Record.statisticCalls = 0;
    m_Record.statisticHighest = -1;
    return highest;
}

int32_t LocalSaveHelper::SetCurTipsTextIndex(int32_t index, int32_t count) {
    ConfigCenter* config = ConfigCenter::self;
    TextModel* text = config != nullptr ? config->GetTextModel() : nullptr;
    const int32_t n = text != nullptr ? static_cast<int32_t>(text->GetTipsCount()) : 0;
    if (n <= 0) {
        m_Record.tipsIndex = index;
        return m_Record.tipsIndex;
    }
    // 64-bit sum: a stored index may be anything an options file held.
    const int64_t advanced = static_cast<int64_t>(index) + text->GetRealPlayedTipsCount(index, count);
    int64_t wrapped = advanced % n;
    // The remainder takes the sign of the sum: with ten tips, -3 stays -3 and becomes 7 here,
    // while 12 has already become 2.
    if (wrapped < 0) {
        wrapped += n;
    }
    m_Record.tipsIndex = static_cast<int32_t>(wrapped);
    return m_Record.tipsIndex;
}

} // namespace HalvornGame
