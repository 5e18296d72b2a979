// The login-reward model: the 1032-byte table record built by hand, records kept whole by day with
// their gift bags, the gift text rules, and its cache form built by hand (u32 count, then per day
// the key, the day and the second value, little-endian).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "GameTables.h"
#include "LoginRewardModel.h"
#include "NPBinaryStream.h"
#include "PkgCS.h"

namespace LoginRewardModelTestCases {

namespace {

using HalvornGame::GiftBag;
using HalvornGame::LoginReward;
using HalvornGame::LoginRewardModel;

// The zeroed struct and the copy limit of one byte less than the field keep text3 terminated
// whatever gifts holds. A test that needs an unterminated field has to overwrite text3 afterwards.
PkgCS::DailyLoginReward Reward(uint32_t day, uint32_t second, const char* gifts) {
    PkgCS::DailyLoginReward reward{};
    reward.value1 = day;
    reward.value2 = second;
    std::strncpy(reward.text3, gifts, sizeof(reward.text3) - 1);
    return reward;
}

LoginReward Day(uint32_t day, uint32_t second, const std::string& gifts) {
    LoginReward reward;
    reward.day = day;
    reward.value2 = second;
    reward.giftText = gifts;
    return reward;
}

// Shifting and cutting to a char puts the lowest byte first whatever the host's byte order:
// 0xA1B2C3D4 becomes D4 C3 B2 A1.
std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// 1032 bytes: day, second value, the gift text in 1024 bytes.
std::string Record(uint32_t day, uint32_t second, const std::string& gifts) {
    // The two numbers take bytes 0 to 7, and PutText then grows the string to 8 + 1024 = 1032,
    // padding a short text with zeros and cutting a long one.
    std::string r = Le32(day) + Le32(second);
    gametables::PutText(r, 8, gifts, 1024);
    return r;
}

TEST(LoginRewardRecordTest, AGoldenRecordDecodesFieldByField) {
    // The four bytes of the second value all differ, so a swapped byte order or a shifted offset
    // cannot pass unnoticed.
    const std::string bytes = Record(0x00000005, 0xA1B2C3D4, "0,0,500");
    ASSERT_EQ(bytes.size(), 1032u);
    const LoginReward reward = LoginRewardModel::DecodeRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(reward.day, 5u);
    EXPECT_EQ(reward.value2, 0xA1B2C3D4u);
    EXPECT_EQ(reward.giftText, "0,0,500");
    // A text that fills its field unterminated is read within it.
    const std::string full = Record(1, 0, std::string(1024, '7'));
    EXPECT_EQ(LoginRewardModel::DecodeRecord(reinterpret_cast<const uint8_t*>(full.data())).giftText.size(),
              1024u);
}

// Items are split at '|', and an item is "kind,ids,counts" with ids and counts split at ';' and
// paired by position: "3,3001;3002,2;1" gives 3001 twice and 3002 once. If the two lists differ in
// length, the item stays but has no sub-items. An item with fewer than three parts is dropped, so
// "1,0|2,0,30" leaves only kind 2.
TEST(LoginRewardModelTest, GiftTextsBecomeBagsByTheirRules) {
    struct Sub {
        int32_t id;
        int32_t count;
    };
    struct Item {
        int32_t kind;
        std::vector<Sub> subs;
    };
    struct Case {
        const char* text;
        std::vector<Item> items;
    } cases[] = {
        {"0,0,500", {{0, {{0, 500}}}}},
        {"3,3001;3002,2;1", {{3, {{3001, 2}, {3002, 1}}}}},
        {"3,3001;3002,2", {{3, {}}}},
        {"1,0", {}},
        {"1,0|2,0,30", {{2, {{0, 30}}}}},
        {"0,0,100|19,0,0", {{0, {{0, 100}}}, {19, {{0, 0}}}}},
        {"", {}},
        // A number past 32 bits is held at the largest count rather than wrapping.
        {"0,0,99999999999", {{0, {{0, 2147483647}}}}},
    };
    for (const Case& c : cases) {
        LoginRewardModel model;
        model.AddReward(Day(1, 0, c.text));
        // A day whose text yields no item must still have an empty bag, otherwise at(1) would
        // throw for "" and "1,0".
        const GiftBag& bag = model.GetGiftMap().at(1);
        ASSERT_EQ(bag.items.size(), c.items.size()) << c.text;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(bag.items[i].type, c.items[i].kind) << c.text;
            ASSERT_EQ(bag.items[i].subItems.size(), c.items[i].subs.size()) << c.text;
            for (size_t s = 0; s < c.items[i].subs.size(); ++s) {
                EXPECT_EQ(bag.items[i].subItems[s].id, c.items[i].subs[s].id) << c.text;
                EXPECT_EQ(bag.items[i].subItems[s].count, c.items[i].subs[s].count) << c.text;
            }
        }
    }
}

TEST(LoginRewardModelTest, TheTableFillsBothMapsAndALaterDayReplacesTheEarlier) {
    gametables::TableSandbox tables;
    // The third record repeats day 1. Its bag must replace the first one and not be appended to
    // it: item 0 then has kind 2, where an appended bag would still show kind 0.
    tables.Write(
        "LoginReward.bin",
        gametables::Table({Record(1, 10, "0,0,500"), Record(2, 20, "1,0,5"), Record(1, 11, "2,0,30")}, 1032));
    LoginRewardModel model;
    ASSERT_EQ(model.GetLoginRewardMap().size(), 2u);
    EXPECT_EQ(model.GetLoginRewardMap().at(1).value2, 11u);
    EXPECT_EQ(model.GetGiftMap().at(1).items.at(0).type, 2);
    EXPECT_EQ(model.GetGiftMap().at(2).items.at(0).subItems.at(0).count, 5);
}

TEST(LoginRewardModelTest, AMissingOrRefusedTableLeavesBothMapsEmpty) {
    gametables::TableSandbox tables;
    {
        // No table has been written yet, so this model is built over an empty folder.
        LoginRewardModel model;
        EXPECT_TRUE(model.GetLoginRewardMap().empty());
        EXPECT_TRUE(model.GetGiftMap().empty());
    }
    // Records of another size are not login rewards.
    tables.Write("LoginReward.bin", gametables::Table({Record(1, 10, "0,0,500")}, 1000));
    LoginRewardModel model;
    EXPECT_TRUE(model.GetLoginRewardMap().empty());
    EXPECT_TRUE(model.GetGiftMap().empty());
}

TEST(LoginRewardModelTest, AnUnterminatedServerGiftTextIsReadWithinItsField) {
    PkgCS::DailyLoginReward reward = Reward(3, 0, "");
    // The field now has no zero at all. With "0,1," in front it reads as kind 0, id 1 and a count
    // made of sevens up to the field's end, so the kept text must be exactly as long as the field.
    std::memset(reward.text3, '7', sizeof(reward.text3));
    std::memcpy(reward.text3, "0,1,", 4);
    LoginRewardModel model;
    model.AddReward(LoginRewardModel::FromServer(reward));
    ASSERT_EQ(model.GetGiftMap().at(3).items.size(), 1u);
    EXPECT_EQ(model.GetGiftMap().at(3).items[0].subItems[0].id, 1);
    EXPECT_EQ(model.GetLoginRewardMap().at(3).giftText.size(), sizeof(reward.text3));
}

TEST(LoginRewardModelTest, TheCacheFormHoldsTheDaysWithoutTheirGifts) {
    LoginRewardModel model;
    model.AddReward(Day(2, 20, "0,0,5"));
    model.AddReward(Day(1, 10, "1,0,3"));
    NPBinaryStream out(64);
    ASSERT_TRUE(model.DoSerialization(&out, false));
    // The days were added as 2, 1 but are written in ascending order. Each takes 12 bytes, which
    // makes 4 + 2 * 12 = 28 in all.
    const std::string expected = Le32(2) + Le32(1) + Le32(1) + Le32(10) + Le32(2) + Le32(2) + Le32(20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), expected);

    // A million days would need 12,000,000 bytes where 12 follow, and the last case has only the
    // key of its second day. Both must be refused without touching the days already held.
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
        // Two days are held before the read, so the size tells the outcomes apart: 1 means the
        // stream replaced them, 2 means they were left alone.
        read.AddReward(Day(1, 10, ""));
        read.AddReward(Day(2, 20, ""));
        NPBinaryStream in(static_cast<uint32_t>(c.bytes.size()), c.bytes.data());
        EXPECT_EQ(read.DoSerialization(&in, true), c.ok) << c.name;
        EXPECT_EQ(read.GetLoginRewardMap().size(), c.days) << c.name;
    }
}

} // namespace

} // namespace LoginRewardModelTestCases
