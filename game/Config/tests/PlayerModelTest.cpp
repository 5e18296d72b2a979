// The role tables: records built by hand from their byte layouts, the lookups (first duplicate
// wins) and the server-cache streams of the level values and the skill values.

#include "PlayerModel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "GameTables.h"
#include "NPBinaryStream.h"

namespace PlayerModelTestCases {

namespace {

using namespace HalvornGame;
using gametables::PutText;
using gametables::PutU32;

// The float's bit pattern goes through an integer so that PutU32 can lay it down like the other
// fields: 0.5f becomes 0x3F000000.
std::string F32(float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, 4);
    std::string out;
    PutU32(out, 0, bits);
    return out;
}

// The role sits at offset 0, the name takes up to 202 bytes from offset 1, and the maximum level
// is the last byte, 1 + 202 = 203.
std::string Desc(uint8_t role, const std::string& name, uint8_t maxLevel) {
    std::string r(204, '\0');
    r[0] = static_cast<char>(role);
    PutText(r, 1, name, 202);
    // A name of 150 bytes or more covers offset 150 itself, so the filler there would change its
    // text; the 202-character name has to stay whole.
    if (name.size() < 150) {
        r[150] = 'x'; // the unread bytes between the name and the level
    }
    r[203] = static_cast<char>(maxLevel);
    return r;
}

// The 193 bytes are one byte left zero, a 32-byte name and five 32-byte texts at 33, 65, 97, 129
// and 161. Texts not passed stay zero, and more than five would not fit.
std::string Shape(const std::string& res, const std::vector<std::string>& shapes) {
    std::string r(193, '\0');
    PutText(r, 1, res, 32);
    for (size_t i = 0; i < shapes.size(); ++i) {
        PutText(r, 33 + 32 * i, shapes[i], 32);
    }
    return r;
}

// Eight floats count up from the first one, so a field's value tells its place: with 5.0f the
// first holds 5 and the eighth 12. Level, floats and tail give 1 + 32 + 4 = 37 bytes.
std::string Upgrade(uint8_t level, float first) {
    std::string r(1, static_cast<char>(level));
    for (int i = 0; i < 8; ++i) {
        r += F32(first + static_cast<float>(i));
    }
    // These bytes differ from zero so that a stream that dropped or cleared them would not match.
    // None may be zero, since appending a literal stops there.
    return r + "\x01\x02\x03\x04";
}

// Byte 1 stays zero; the two 32-byte texts start at 2 and 34, which makes 66 bytes.
std::string ParamsStr(uint8_t role, const std::string& a, const std::string& b) {
    std::string r(66, '\0');
    r[0] = static_cast<char>(role);
    PutText(r, 2, a, 32);
    PutText(r, 34, b, 32);
    return r;
}

// Both keys are 16 bits wide, low byte first. Role 258 is 0x0102 and is stored as 02 01, so a
// reader taking one byte would see role 2.
std::string Params(uint16_t role, uint16_t level, float a, float b) {
    std::string r = {static_cast<char>(role & 0xFF), static_cast<char>(role >> 8),
                     static_cast<char>(level & 0xFF), static_cast<char>(level >> 8)};
    return r + F32(a) + F32(b);
}

class PlayerModelTest : public ::testing::Test {
protected:
    // Four of the five tables repeat a key with other values, so a lookup shows which record won.
    // The files are written before a test body creates its model.
    void SetUp() override {
        tables.Write("PlayerDesc.bin", gametables::Table({Desc(2, "Glider", 25), Desc(2, "Second", 9),
                                                          Desc(9, std::string(202, 'n'), 30)},
                                                         204));
        tables.Write(
            "PlayerLevelShape.bin",
            gametables::Table(
                {Shape("Character2", {"1;2", "1;2;3", "4", "5", "6"}), Shape("Character2", {"dup"})}, 193));
        tables.Write("PlayerUpgradeInfo.bin",
                     gametables::Table({Upgrade(1, 5.0f), Upgrade(25, 9.0f), Upgrade(1, 99.0f)}, 37));
        tables.Write("PlayerLVParamsStr.bin", gametables::Table({ParamsStr(4, "Rush", "Time")}, 66));
        tables.Write("PlayerUpgradeParams.bin",
                     gametables::Table(
                         {Params(9, 3, 0.5f, 2.0f), Params(9, 3, 0.25f, 1.0f), Params(258, 1, 1, 1)}, 12));
    }
    gametables::TableSandbox tables;
};

TEST_F(PlayerModelTest, LookupsKeepTheFirstRecordOfAKey) {
    PlayerModel model;
    ASSERT_NE(model.GetPlayerDesc(2), nullptr);
    EXPECT_EQ(model.GetPlayerDesc(2)->name, "Glider");
    EXPECT_EQ(model.MaxLevel(2), 25u);
    // A name filling its whole field stops at the field's end.
    EXPECT_EQ(model.GetPlayerDesc(9)->name, std::string(202, 'n'));
    // Shape indices count from 1: index 2 gives the second text and 5 the last.
    EXPECT_EQ(model.GetLevelShapeInfo("Character2", 2), "1;2;3");
    EXPECT_EQ(model.GetLevelShapeInfo("Character2", 5), "6");
    const PlayerUpgradeInfo* one = model.GetPlayerUpgradeInfo(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->magnetTime, 5.0f);
    EXPECT_EQ(one->goldAddition, 11.0f);
    EXPECT_EQ(one->eighthValue, 12.0f);
    // The lookup without an argument gives the record of level 1, as the same object and not
    // merely an equal one.
    EXPECT_EQ(model.GetRoleLVInfo(), one);
    // Two tables are chained here: role 2 has maximum level 25, and the level 25 record starts
    // with 9.
    ASSERT_NE(model.GetLVMaxUpgradeInfo(2), nullptr);
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(2)->magnetTime, 9.0f);
    EXPECT_EQ(model.GetParamStr(4)->text2, "Time");
    const UpgradeParams* skill = model.GetUpgradeParamInfo(9, 3);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->value1, 0.5f);
    EXPECT_EQ(skill->value2, 2.0f);
    EXPECT_NE(model.GetUpgradeParamInfo(258, 1), nullptr);
}

TEST_F(PlayerModelTest, MissingKeysAndIndicesGiveNothing) {
    PlayerModel model;
    EXPECT_EQ(model.GetLevelShapeInfo("Character2", 0), "");
    EXPECT_EQ(model.GetLevelShapeInfo("Character2", 6), "");
    EXPECT_EQ(model.GetLevelShapeInfo("Character7", 1), "");
    EXPECT_EQ(model.MaxLevel(0), 0u);
    EXPECT_EQ(model.MaxLevel(5), 0u);
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(0), nullptr);
    // No description: maximum level 0, and level 0 has no values.
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(5), nullptr);
    EXPECT_EQ(model.GetPlayerDesc(-1), nullptr);
    // Role 9 has values at level 3 only; role and level must both match.
    EXPECT_EQ(model.GetUpgradeParamInfo(9, 4), nullptr);
}

TEST(PlayerModelEmptyTest, MissingTablesLeaveEveryLookupEmpty) {
    // The sandbox gets no files. The fixture is not used because it would write the tables.
    gametables::TableSandbox tables;
    PlayerModel model;
    EXPECT_EQ(model.GetPlayerDesc(1), nullptr);
    EXPECT_EQ(model.GetPlayerUpgradeInfo(1), nullptr);
    EXPECT_EQ(model.GetRoleLVInfo(), nullptr);
    EXPECT_EQ(model.GetUpgradeParamInfo(1, 1), nullptr);
}

TEST_F(PlayerModelTest, LevelValuesCacheStreamAsBuiltByHand) {
    PlayerModel model;
    NPBinaryStream out(4096);
    ASSERT_TRUE(model.DoSerialization(&out, false));
    std::string expected;
    PutU32(expected, 0, 2);
    // Each entry is its level as a key byte followed by the whole 37-byte record, which repeats
    // the level. With the count that is 4 + 2 * 38 = 80 bytes, and the dropped duplicate of level
    // 1 does not appear.
    expected += std::string(1, '\x01') + Upgrade(1, 5.0f) + std::string(1, '\x19') + Upgrade(25, 9.0f);
    ASSERT_EQ(out.GetPosition(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.GetData()), out.GetPosition()), expected);

    // A count beyond the bytes left is refused and the model keeps its values.
    std::string forged = expected;
    PutU32(forged, 0, 3);
    NPBinaryStream in(static_cast<uint32_t>(forged.size()), forged.data());
    EXPECT_FALSE(model.DoSerialization(&in, true));
    EXPECT_NE(model.GetPlayerUpgradeInfo(25), nullptr);

    // A good stream replaces the whole set instead of merging into it: afterwards level 25 is
    // gone, and so is level 1, which GetRoleLVInfo needs.
    std::string one;
    PutU32(one, 0, 1);
    one += std::string(1, '\x02') + Upgrade(2, 1.0f);
    NPBinaryStream good(static_cast<uint32_t>(one.size()), one.data());
    EXPECT_TRUE(model.DoSerialization(&good, true));
    EXPECT_EQ(model.GetPlayerUpgradeInfo(25), nullptr);
    EXPECT_EQ(model.GetPlayerUpgradeInfo(2)->cloudLadderTime, 2.0f);
    EXPECT_EQ(model.GetRoleLVInfo(), nullptr);
}

TEST_F(PlayerModelTest, SkillValuesRoundTripAndForgedCountsAreRefused) {
    PlayerModel model;
    RoleUpdateParam* params = model.GetRoleUpdateParam();
    NPBinaryStream out(4096);
    ASSERT_TRUE(params->DoSerialization(&out, false));
    std::string expected;
    // The stream nests: a count of roles, then for each role its number, a count of levels, and
    // for each level its number and the 12-byte record. Both roles have one level, so the total is
    // 4 + 2 * 24 = 52 bytes.
    PutU32(expected, 0, 2);
    PutU32(expected, 4, 9);
    PutU32(expected, 8, 1);
    PutU32(expected, 12, 3);
    expected += Params(9, 3, 0.5f, 2.0f);
    PutU32(expected, expected.size(), 258);
    PutU32(expected, expected.size(), 1);
    PutU32(expected, expected.size(), 1);
    expected += Params(258, 1, 1, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.GetData()), out.GetPosition()), expected);

    // Every proper prefix is tried, from 0 to 51 bytes. A fresh object with one known entry is
    // used each time, so an entry lost to a partial read would show at once.
    for (size_t n = 0; n < expected.size(); ++n) {
        std::string cut = expected.substr(0, n);
        NPBinaryStream in(static_cast<uint32_t>(cut.size()), cut.data());
        RoleUpdateParam fresh;
        fresh.InitUpgradeParamsByNetAttribute(1, 1, 0, 0);
        EXPECT_FALSE(fresh.DoSerialization(&in, true)) << n;
        EXPECT_NE(fresh.GetUpgradeParamInfo(1, 1), nullptr) << n;
    }
    std::string forged = expected;
    // Offset 8 is role 9's count of levels; the other bytes stay valid, so this count alone causes
    // the refusal.
    PutU32(forged, 8, 0xFFFFFFFFu);
    NPBinaryStream in(static_cast<uint32_t>(forged.size()), forged.data());
    EXPECT_FALSE(params->DoSerialization(&in, true));
    EXPECT_NE(params->GetUpgradeParamInfo(9, 3), nullptr);

    // The server's set: value bits as they come; an entry already there stays.
    params->FinalizeUpgradeParams();
    // As float bits, 0x3F000000 is 0.5 and 0x40000000 is 2.0. The second call has zeros for the
    // same key, so the checks below would fail if it overwrote the first.
    params->InitUpgradeParamsByNetAttribute(9, 1, 0x3F000000u, 0x40000000u);
    params->InitUpgradeParamsByNetAttribute(9, 1, 0, 0);
    ASSERT_NE(params->GetUpgradeParamInfo(9, 1), nullptr);
    EXPECT_EQ(params->GetUpgradeParamInfo(9, 1)->value1, 0.5f);
    EXPECT_EQ(params->GetUpgradeParamInfo(9, 1)->value2, 2.0f);
}

} // namespace

} // namespace PlayerModelTestCases
