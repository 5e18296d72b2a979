#include "LocalSaveHelper.h"

#include <algorithm>

#include "ConfigCenter.h"
#include "GameConfig.h"
#include "NPAudioManager.h"
#include "NPBinaryStream.h"
#include "TextModel.h"

namespace HalvornGame {

namespace {

// One pass over the record for both directions, little-endian: reading fills a copy that is
// taken only when every field was there.
class RecordStream {
public:
    RecordStream(NPBinaryStream* stream, bool read) : mStream(stream), mRead(read) {}
    bool Ok() const { return mOk; }

    void Bytes(uint8_t* bytes, uint32_t size) {
        if (!mOk) {
            return;
        }
        mOk = (mRead ? mStream->Read(bytes, size) : mStream->Write(bytes, size)) == size;
    }
    void Flag(bool& value) {
        uint8_t byte = value ? 1 : 0;
        Bytes(&byte, 1);
        value = byte != 0;
    }
    void U8(uint8_t& value) { Bytes(&value, 1); }
    void U16(uint16_t& value) {
        uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Bytes(b, 2);
        value = static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    void U32(uint32_t& value) {
        uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        Bytes(b, 4);
        value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    void I32(int32_t& value) {
        uint32_t bits = static_cast<uint32_t>(value);
        U32(bits);
        value = static_cast<int32_t>(bits);
    }
    // A u32 count, then the ids; a count the bytes left cannot hold is refused before reading.
    void Ids(std::vector<uint16_t>& ids) {
        uint32_t count = static_cast<uint32_t>(ids.size());
        U32(count);
        if (!mOk) {
            return;
        }
        if (mRead) {
            if (count > mStream->Remaining() / 2) {
                mOk = false;
                return;
            }
            ids.assign(count, 0);
        }
        for (uint16_t& id : ids) {
            U16(id);
        }
    }

private:
    NPBinaryStream* mStream;
    bool mRead;
    bool mOk = true;
};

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
    if (GameConfig::self != nullptr) {
        GameConfig::self->UseVisualEffect(m_Record.visualEffect);
    }
    // TODO(OptionUIComp): the slide and operating options and the seen-activity check.
    return true;
}

void LocalSaveHelper::SaveLocalInfo() {
    if (const NPAudioManager* audio = NPAudioManager::sInstance) {
        m_Record.musicOn = audio->GetBGMSwitch();
        m_Record.soundOn = audio->GetSFXSwitch();
    }
    if (GameConfig::self != nullptr) {
        m_Record.visualEffect = GameConfig::self->IsVisualEffect();
    }
    ++m_SaveCount;
    Save();
}

void LocalSaveHelper::SetNextTipsTextIndex(int32_t i, int32_t n) {
    m_Record.tipsIndex = i < n - 1 ? i + 1 : 0;
}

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
    if (wrapped < 0) {
        wrapped += n;
    }
    m_Record.tipsIndex = static_cast<int32_t>(wrapped);
    return m_Record.tipsIndex;
}

} // namespace HalvornGame
