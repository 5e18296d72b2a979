#pragma once

#include <cstdint>
#include <map>

#include "GameData.h"
#include "PkgCS.h"
#include "SerializableObject.h"

namespace HalvornGame {

// The gifts of the login days: each day's record, kept whole, and the gift bag its gift text
// gives, both under the day.
class LoginRewardModel : public SerializableObject {
public:
    LoginRewardModel();

    // Stores the record under its day (value1), replacing that day's record and gift bag.
    void AddReward(const PkgCS::DailyLoginReward& reward);
    const std::map<uint32_t, PkgCS::DailyLoginReward>& GetLoginRewardMap() const { return mRewards; }
    const std::map<uint32_t, GiftBag>& GetGiftMap() const { return mGifts; }

    // u32 count, then per day ascending the key, the record's day and its second value; the gift
    // text is not part of it. A read that runs short keeps the map as it was.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    std::map<uint32_t, PkgCS::DailyLoginReward> mRewards;
    std::map<uint32_t, GiftBag> mGifts;
};

} // namespace HalvornGame
