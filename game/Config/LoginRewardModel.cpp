/*
 * Brings login rewards from the shipped table or a server entry into one LoginReward form and
 * files them by day. The two decoders only build a record; AddReward stores it and parses its gift
 * text, so both maps gain a day together. The stream form carries the numbers alone, and a read of
 * it leaves mGifts untouched.
 */
#include "LoginRewardModel.h"

#include <cstring>
#include <string>

#include "GameStrDef.h"
#include "PkgCS.h"
#include "RecordStream.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"

namespace HalvornGame {

LoginRewardModel::LoginRewardModel() {
    Init(GameStrDef::BINFILENAME_LOGINREWARD);
}

void LoginRewardModel::Init(const std::string& file) {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    // A count of zero or below skips the loop, and both maps stay as they were.
    const int32_t count = loader->LoadFile(file.c_str(), true, LoginReward::kRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        AddReward(DecodeRecord(static_cast<const uint8_t*>(loader->GetUnitByIndex(i))));
    }
}

LoginReward LoginRewardModel::DecodeRecord(const uint8_t* bytes) {
    LoginReward reward;
    reward.day = static_cast<uint32_t>(SormTable::GetLE32(bytes));
    reward.value2 = static_cast<uint32_t>(SormTable::GetLE32(bytes + 4));
    // The text takes the rest of the record: 4 + 4 + 1024 = 1032 bytes.
    reward.giftText =
        SormBinLoader::FieldText(reinterpret_cast<const char*>(bytes + 8), LoginReward::kGiftTextWidth);
    return reward;
}

LoginReward LoginRewardModel::FromServer(const PkgCS::DailyLoginReward& entry) {
    LoginReward reward;
    reward.day = entry.value1;
    reward.value2 = entry.value2;
    // The gift text is outside input: never read past its field, terminated or not.
    reward.giftText.assign(entry.text3, strnlen(entry.text3, sizeof(entry.text3)));
    return reward;
}

void LoginRewardModel::AddReward(const LoginReward& reward) {
    mRewards[reward.day] = reward;
    GameData::ParseGiftBag(reward.giftText, mGifts[reward.day]);
}

bool LoginRewardModel::DoSerialization(NPBinaryStream* stream, bool read) {
    // Key, day and second value at 4 bytes each; seven days take 4 + 7 x 12 = 88 bytes with the
    // count.
    constexpr uint32_t kEntryBytes = 12;
    return RecordStream::Map(stream, read, mRewards, kEntryBytes, [](RecordStream& io, LoginReward& reward) {
        io.U32(reward.day);
        io.U32(reward.value2);
    });
}

} // namespace HalvornGame
