#include "LoginRewardModel.h"

#include <cstring>
#include <string>

#include "RecordStream.h"

namespace HalvornGame {

LoginRewardModel::LoginRewardModel() {
    // TODO(LoginRewardModel): read the shipped table "LoginReward.bin" here once the demo content
    // has one; until then the server's list is the only source.
}

void LoginRewardModel::AddReward(const PkgCS::DailyLoginReward& reward) {
    mRewards[reward.value1] = reward;
    // The gift text is outside input: never read past its field, terminated or not.
    const std::string gifts(reward.text3, strnlen(reward.text3, sizeof(reward.text3)));
    GameData::ParseGiftBag(gifts, mGifts[reward.value1]);
}

bool LoginRewardModel::DoSerialization(NPBinaryStream* stream, bool read) {
    constexpr uint32_t kEntryBytes = 12;
    return RecordStream::Map(stream, read, mRewards, kEntryBytes,
                             [](RecordStream& io, PkgCS::DailyLoginReward& reward) {
                                 io.U32(reward.value1);
                                 io.U32(reward.value2);
                             });
}

} // namespace HalvornGame
