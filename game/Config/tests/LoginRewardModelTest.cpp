// The login-reward model: records kept whole by day with their gift bags, and its cache form built
// by hand (u32 count, then per day the key, the day and the second value, little-endian).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "LoginRewardModel.h"
#include "NPBinaryStream.h"
#include "PkgCS.h"

namespace LoginRewardModelTestCases {

namespace {

using HalvornGame::LoginRewardModel;

PkgCS::DailyLoginReward Reward(uint32_t day, uint32_t second, const char* gifts) {
    PkgCS::DailyLoginReward reward{};
    reward.value1 = day;
    reward.value2 = second;
    std::strncpy(reward.text3, gifts, sizeof(reward.text3) - 1);
    return reward;
}

std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

TEST(LoginRewardModelTest, AnUnterminatedGiftTextIsReadWithinItsField) {
    PkgCS::DailyLoginReward reward = Reward(3, 0, "");
    std::memset(reward.text3, '7', sizeof(reward.text3));
    std::memcpy(reward.text3, "0,1,", 4);
    LoginRewardModel model;
    model.AddReward(reward);
    ASSERT_EQ(model.GetGiftMap().at(3).items.size(), 1u);
    EXPECT_EQ(model.GetGiftMap().at(3).items[0].subItems[0].id, 1);
}

TEST(LoginRewardModelTest, TheCacheFormHoldsTheDaysWithoutTheirGifts) {
    LoginRewardModel model;
    model.AddReward(Reward(2, 20, "0,0,5"));
    model.AddReward(Reward(1, 10, "1,0,3"));
    NPBinaryStream out(64);
    ASSERT_TRUE(model.DoSerialization(&out, false));
    const std::string expected = Le32(2) + Le32(1) + Le32(1) + Le32(10) + Le32(2) + Le32(2) + Le32(20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), expected);

    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        size_t days; // after the read
    } cases[] = {
        {"one day", Le32(1) + Le32(5) + Le32(5) + Le32(50), true, 1},
        {"a count the bytes cannot hold", Le32(1000000) + Le32(5) + Le32(5) + Le32(50), false, 2},
        {"cut in its last day", Le32(2) + Le32(5) + Le32(5) + Le32(50) + Le32(6), false, 2},
    };
    for (Case& c : cases) {
        LoginRewardModel read;
        read.AddReward(Reward(1, 10, ""));
        read.AddReward(Reward(2, 20, ""));
        NPBinaryStream in(static_cast<uint32_t>(c.bytes.size()), c.bytes.data());
        EXPECT_EQ(read.DoSerialization(&in, true), c.ok) << c.name;
        EXPECT_EQ(read.GetLoginRewardMap().size(), c.days) << c.name;
    }
}

} // namespace

} // namespace LoginRewardModelTestCases
