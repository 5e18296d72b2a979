#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "GameData.h"
#include "SerializableObject.h"

namespace PkgCS {
struct DailyLoginReward;
}

namespace HalvornGame {

// One login day's gift ("LoginReward.bin", 1032-byte records): the day (1..7) at 0, a second u32
// at 4 kept with the record, and the gift text from 8, up to its NUL within its 1024 bytes.
struct LoginReward {
    static constexpr size_t kRecordSize = 1032;
    static constexpr size_t kGiftTextWidth = 1024;
    uint32_t day = 0;
    uint32_t value2 = 0;
    std::string giftText;
};

// The gifts of the login days: each day's record, kept whole, and the gift bag its gift text
// gives, both under the day. The shipped table fills them; the server's list replaces its days.
class LoginRewardModel : public SerializableObject {
public:
    // Loads the shipped table.
    LoginRewardModel();

    // Loads a table of rewards; a missing or refused one changes nothing.
    void Init(const std::string& file);

    // Stores the record under its day, replacing that day's record and gift bag.
    void AddReward(const LoginReward& reward);
    const std::map<uint32_t, LoginReward>& GetLoginRewardMap() const { return mRewards; }
    const std::map<uint32_t, GiftBag>& GetGiftMap() const { return mGifts; }

    // u32 count, then per day ascending the key, the record's day and its second value; the gift
    // text is not part of it. A read that runs short keeps the map as it was.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

    static LoginReward DecodeRecord(const uint8_t* bytes);
    // The server's entry: day value1, second value value2, gift text text3.
    static LoginReward FromServer(const PkgCS::DailyLoginReward& entry);

private:
    std::map<uint32_t, LoginReward> mRewards;
    std::map<uint32_t, GiftBag> mGifts;
};

} // namespace HalvornGame
