// The mount tables: records built by hand from their byte layouts, the lookups (the first record
// of a key stays), the parts a mount gives the runner, and the server-cache streams of the level
// records (kind 1) and the special values (kind 5).

#include "MountsModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

#include "GameConfig.h"
#include "GameTables.h"
#include "LeopardAIPart.h"
#include "LionAIPart.h"
#include "MTV308AIPart.h"
#include "MTV308VisualPart.h"
#include "MotionStreak.h"
#include "MountsAIPart.h"
#include "MountsVisualPart.h"
#include "NPBinaryStream.h"
#include "PkgCS.h"
#include "SteakMountsVisualPart.h"

namespace MountsModelTestCases {

namespace {

using namespace HalvornGame;
using gametables::PutText;
using gametables::PutU32;

// PutU32 grows the empty string to four bytes and writes the lowest byte first.
std::string U32(uint32_t v) {
    std::string out;
    PutU32(out, 0, v);
    return out;
}

// The bits are copied with memcpy because reading a float through an integer pointer is undefined.
// 1.0f has the bits 0x3F800000 and so becomes 00 00 80 3F.
std::string F32(float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, 4);
    return U32(bits);
}

std::string U16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// 204 bytes: id, the name from byte 1, unread bytes, the maximum level last.
std::string Desc(uint8_t id, const std::string& name, uint8_t maxLevel) {
    std::string r(204, '\0');
    r[0] = static_cast<char>(id);
    // The width of 202 covers bytes 1 to 202 and stops just short of the maximum level at byte
    // 203.
    PutText(r, 1, name, 202);
    // This has to follow PutText, which zeroes the rest of the field. After a short name the byte
    // lies beyond the terminating zero, so it must not show up in the decoded name. In a name of
    // 202 characters it replaces one of them, which leaves the length unchanged.
    r[180] = 'x'; // read by nobody
    r[203] = static_cast<char>(maxLevel);
    return r;
}

// 37 bytes, packed: level, eight f32 additions first, first + 1 ..., the u32 last value.
std::string Upgrade(uint8_t level, float first, uint32_t last = 0x04030201) {
    // The sizes add up without padding: 1 + 8 * 4 + 4 = 37. Upgrade(1, 10.0f) holds the additions
    // 10 to 17, so each field has its own value and a mix-up of two neighbours shows.
    std::string r(1, static_cast<char>(level));
    for (int i = 0; i < 8; ++i) {
        r += F32(first + static_cast<float>(i));
    }
    return r + U32(last);
}

// 12 bytes: u16 mount, u16 level, u32 first, u32 second.
std::string Params(uint16_t mount, uint16_t level, uint32_t first, uint32_t second) {
    // Params(5, 3, 400, 2) gives 05 00, 03 00, 90 01 00 00, 02 00 00 00.
    return U16(mount) + U16(level) + U32(first) + U32(second);
}

// The fixture writes the three tables before the test body runs, and a model reads them when it is
// built, so tests create their models in the body. Each table repeats one key with other values to
// show which record wins.
class MountsModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Mount 4 is described twice, with maximum levels 10 and 3. Mount 8 has a name without a
        // terminator and a maximum of 12, which is more than the ten levels written below.
        tables.Write("MountsDesc.bin", gametables::Table({Desc(4, "Lion", 10), Desc(4, "Second", 3),
                                                          Desc(8, std::string(202, 'n'), 12)},
                                                         204));
        std::vector<std::string> levels;
        for (uint8_t level = 1; level <= 10; ++level) {
            // Level n starts at n * 10, so level 3 holds 30 to 37. The extra record for level 3
            // after the loop starts at 999 and would be easy to spot if it won.
            levels.push_back(Upgrade(level, level * 10.0f));
        }
        levels.push_back(Upgrade(3, 999.0f));
        tables.Write("MountsUpgradeInfo.bin", gametables::Table(levels, 37));
        tables.Write("MountsUpgradeParams.bin",
                     gametables::Table({Params(5, 3, 400, 2), Params(5, 3, 1, 1), Params(8, 1, 12, 20)}, 12));
    }
    // The member outlives the locals of a test body, so the loader is still there while a test's
    // models are destroyed.
    gametables::TableSandbox tables;
};

// The decoders are static and need only the bytes, so this test runs without the table sandbox.
TEST(MountsRecordTest, GoldenRecordsDecodeFieldByField) {
    const std::string desc = Desc(7, "Bear", 10);
    const MountsDesc d = MountsModel::DecodeDesc(reinterpret_cast<const uint8_t*>(desc.data()));
    EXPECT_EQ(d.mountId, 7u);
    EXPECT_EQ(d.name, "Bear");
    EXPECT_EQ(d.maxLevel, 10u);

    // Level 2; 0.5, 1.5 ... 7.5; last value 0xA1B2C3D4, every field at its packed offset.
    std::string bytes(37, '\0');
    bytes[0] = 2;
    for (int i = 0; i < 8; ++i) {
        // The record is placed by offset here and not through Upgrade, so the two ways of building
        // it check each other: float i lies at 1 + 4 * i, the last of them at 29, and the final
        // value at 33.
        bytes.replace(1 + 4 * i, 4, F32(0.5f + static_cast<float>(i)));
    }
    bytes.replace(33, 4, "\xD4\xC3\xB2\xA1");
    const MountsUpgradeInfo u =
        MountsModel::DecodeUpgradeInfo(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(u.level, 2u);
    // The array lists the fields in the order of the record, so index i stands for the i-th packed
    // float and a swapped pair fails at its index.
    const float values[] = {u.magnetAddition, u.ladderAddition, u.thirdAddition, u.invincibleAddition,
                            u.sprintAddition, u.scoreAddition,  u.coinAddition,  u.eighthAddition};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(values[i], 0.5f + static_cast<float>(i)) << i;
    }
    EXPECT_EQ(u.lastValue, 0xA1B2C3D4u);

    // A name that fills its field unterminated is read within it.
    const std::string full = Desc(1, std::string(202, 'n'), 5);
    EXPECT_EQ(MountsModel::DecodeDesc(reinterpret_cast<const uint8_t*>(full.data())).name.size(), 202u);
}

TEST_F(MountsModelTest, TheFirstRecordOfAKeyStaysAndMissingOnesAnswerTheirAbsentValue) {
    MountsModel model;
    ASSERT_NE(model.GetMountsDesc(4), nullptr);
    EXPECT_EQ(model.GetMountsDesc(4)->name, "Lion");
    // Mounts without a description answer 0. The id 4 + 256 would turn into 4 if it were cut to a
    // byte before the lookup, so it must be checked at full width; -4 must not match either.
    struct Case {
        int32_t mount;
        uint32_t maxLevel;
    } cases[] = {{4, 10}, {8, 12}, {0, 0}, {9, 0}, {4 + 256, 0}, {-4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(model.MaxLevel(c.mount), c.maxLevel) << c.mount;
    }
    ASSERT_NE(model.GetMountsUpgradeInfo(3), nullptr);
    EXPECT_FLOAT_EQ(model.GetMountsUpgradeInfo(3)->magnetAddition, 30.0f);
    // Comparing pointers shows that both calls return the same stored record and not merely an
    // equal one.
    EXPECT_EQ(model.GetMountsLVInfo(), model.GetMountsUpgradeInfo(1));
    // This lookup goes from the mount to its maximum level and on to that level's record: mount 4
    // gives 10 and record 10. Mount 8 gives 12, and an undescribed mount gives 0; neither level
    // has a record, so the answer is null.
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(4), model.GetMountsUpgradeInfo(10));
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(8), nullptr); // level 12 has no record
    EXPECT_EQ(model.GetLVMaxUpgradeInfo(0), nullptr);
    EXPECT_EQ(model.GetMountsUpgradeInfo(3 + 256), nullptr);

    // The server's maximum level reaches described mounts only.
    EXPECT_TRUE(model.SetMaxLevel(4, 6));
    // A refused mount must not gain a description as a side effect, which the null for mount 9
    // below confirms.
    EXPECT_FALSE(model.SetMaxLevel(9, 6));
    EXPECT_EQ(model.MaxLevel(4), 6u);
    EXPECT_EQ(model.GetMountsDesc(9), nullptr);
}

TEST_F(MountsModelTest, ParametersKeepTheFirstRecordAndTheServersListReplacesThemAll) {
    MountsModel model;
    const UpgradeParams* p = model.GetUpgradeParamInfo(5, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(MountsUpdateParam::FirstValue(*p), 400u);
    EXPECT_EQ(MountsUpdateParam::SecondValue(*p), 2u);
    // Both ways of missing are covered: a known mount without that level, then a mount that has no
    // records.
    EXPECT_EQ(model.GetUpgradeParamInfo(5, 4), nullptr);
    EXPECT_EQ(model.GetUpgradeParamInfo(6, 3), nullptr);

    MountsUpdateParam* params = model.GetMountsUpdateParam();
    PkgCS::HorseAttribute attribute{};
    // 5 + 0x10000 is 65541, whose low 16 bits are 5, so the attribute lands on the key (5, 3) that
    // the table already fills.
    attribute.value2 = 5 + 0x10000; // cut to 16 bits
    attribute.value3 = 3;
    attribute.value4 = 700;
    attribute.value5 = 4;
    params->InitUpgradeParamsByNetAttribute(attribute);
    // Without emptying the map first, the insert finds the key taken and is ignored: 400 stays and
    // 700 is dropped.
    EXPECT_EQ(MountsUpdateParam::FirstValue(*model.GetUpgradeParamInfo(5, 3)), 400u);

    // A server list empties the map first, so its records replace both of the table's.
    params->FinalizeUpgradeParams();
    params->InitUpgradeParamsByNetAttribute(attribute);
    ASSERT_NE(model.GetUpgradeParamInfo(5, 3), nullptr);
    EXPECT_EQ(MountsUpdateParam::FirstValue(*model.GetUpgradeParamInfo(5, 3)), 700u);
    EXPECT_EQ(MountsUpdateParam::SecondValue(*model.GetUpgradeParamInfo(5, 3)), 4u);
    // This record came from the table and was not sent again, so its absence shows that the whole
    // map was emptied and not just mount 5.
    EXPECT_EQ(model.GetUpgradeParamInfo(8, 1), nullptr);
}

TEST_F(MountsModelTest, PartsComeForEveryMountButNone) {
    struct Case {
        MountsType mount;
        bool part;
    } cases[] = {{MOUNTS_NONE, false}, {MOUNTS_LION, true}, {MOUNTS_STEAK, true}, {MOUNTS_MTV308, true}};
    for (const Case& c : cases) {
        // The last argument is null throughout these tests, so creating a part and asking for its
        // type and level must work without it.
        std::unique_ptr<MountsAIPart> ai = MountsModel::CreateMountsAIPart(c.mount, 3, nullptr);
        std::unique_ptr<MountsVisualPart> visual = MountsModel::CreateMountsVisualPart(c.mount, 3, nullptr);
        // These assertions stop the test before the calls below could go through a null part.
        ASSERT_EQ(ai != nullptr, c.part) << c.mount;
        ASSERT_EQ(visual != nullptr, c.part) << c.mount;
        if (c.part) {
            EXPECT_EQ(ai->GetMountsType(), c.mount);
            EXPECT_EQ(ai->GetLevel(), 3u);
            EXPECT_FALSE(ai->IsInvincible());
            EXPECT_EQ(visual->GetMountsType(), c.mount);
            EXPECT_EQ(visual->GetLevel(), 3u);
        }
    }
    // Mount 6's behaviour and mount 4's looks are the plain ones.
    EXPECT_EQ(typeid(*MountsModel::CreateMountsAIPart(MOUNTS_STEAK, 1, nullptr)), typeid(MountsAIPart));
    EXPECT_EQ(typeid(*MountsModel::CreateMountsVisualPart(MOUNTS_LION, 1, nullptr)),
              typeid(MountsVisualPart));
}

TEST_F(MountsModelTest, TheSpecialMountsGetTheirOwnParts) {
    // Holding references is sound because type_info objects live until the program ends.
    // MOUNTS_MTV308 is the one row where both parts have classes of their own.
    const struct {
        MountsType mount;
        const std::type_info& ai;
        const std::type_info& visual;
    } cases[] = {
        {MOUNTS_1, typeid(MountsAIPart), typeid(MountsVisualPart)},
        {MOUNTS_LION, typeid(LionAIPart), typeid(MountsVisualPart)},
        {MOUNTS_LEOPARD, typeid(LeopardAIPart), typeid(MountsVisualPart)},
        {MOUNTS_STEAK, typeid(MountsAIPart), typeid(SteakMountsVisualPart)},
        {MOUNTS_7, typeid(MountsAIPart), typeid(MountsVisualPart)},
        {MOUNTS_MTV308, typeid(MTV308AIPart), typeid(MTV308VisualPart)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typeid(*MountsModel::CreateMountsAIPart(c.mount, 2, nullptr)), c.ai) << c.mount;
        EXPECT_EQ(typeid(*MountsModel::CreateMountsVisualPart(c.mount, 2, nullptr)), c.visual) << c.mount;
    }
}

// The trail comes with the part only while the visual effects are on; the offsets follow the
// screen's adaptation ratio.
TEST_F(MountsModelTest, MountSixGetsItsTrailOnlyWithTheVisualEffects) {
    Zudad::Singleton<GameConfig>::Create();
    GameConfig::self->InitAdaptation(1920, 1280);
    // The ratio is read only after InitAdaptation has set the screen, and the offsets below are
    // compared with multiples of it and not with fixed numbers.
    const float ratio = GameConfig::self->GetSpeedScale();
    for (bool effects : {false, true}) {
        // The switch is set before the part is created, because creation is where the trail is
        // either made or left out.
        GameConfig::self->UseVisualEffect(effects);
        std::unique_ptr<MountsVisualPart> part =
            MountsModel::CreateMountsVisualPart(MOUNTS_STEAK, 1, nullptr);
        auto* steak = dynamic_cast<SteakMountsVisualPart*>(part.get());
        ASSERT_NE(steak, nullptr);
        EXPECT_EQ(steak->GetSteak() != nullptr, effects);
        EXPECT_FALSE(steak->IsSteakEnabled()); // until the runner's visual takes it in
        if (effects) {
            EXPECT_FLOAT_EQ(steak->GetNormalOffset().x, -67.0f * ratio);
            EXPECT_FLOAT_EQ(steak->GetNormalOffset().y, -72.0f * ratio);
            EXPECT_FLOAT_EQ(steak->GetSlideOffset().x, 0.0f);
            EXPECT_FLOAT_EQ(steak->GetSlideOffset().y, -36.0f * ratio);
        }
    }
    Zudad::Singleton<GameConfig>::DestroyInstance();
}

TEST(MountsVisualPartTest, OneLookPerFiveLevels) {
    // Levels 1 to 5 share shape 1 and 6 to 10 share shape 2; 12 gives 3. Dividing by five and
    // rounding up would give 0 for level 0, so that case needs the lower bound of 1.
    const std::pair<uint16_t, int32_t> cases[] = {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {10, 2}, {12, 3}};
    for (const auto& [level, shape] : cases) {
        EXPECT_EQ(MountsVisualPart::ShapeLevel(level), shape) << level;
    }
}

// The kind-1 cache: u32 count; per level {u8 key, u8 level, eight f32, u32}.
std::string LevelEntry(uint8_t key, uint8_t level, float first, uint32_t last) {
    // The level appears twice, once as the key and once as the first byte of the 37-byte record,
    // so an entry takes 38 bytes.
    return std::string(1, static_cast<char>(key)) + Upgrade(level, first, last);
}

TEST_F(MountsModelTest, TheLevelCacheIsTheHandBuiltFormAndADamagedOneChangesNothing) {
    MountsModel written;
    // This drops the ten levels read from the table. Without it they would be in the stream too,
    // and the count would not be 1.
    written.FinalizeUpgradeInfo();
    const std::string entry = Upgrade(1, 1.0f, 7);
    const MountsUpgradeInfo one =
        MountsModel::DecodeUpgradeInfo(reinterpret_cast<const uint8_t*>(entry.data()));
    written.InsertUpgradeInfo(one);
    NPBinaryStream out(256);
    ASSERT_TRUE(written.DoSerialization(&out, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()),
              U32(1) + LevelEntry(1, 1, 1.0f, 7));

    // The keys 1, 2 and 5 leave a gap, so a reader that numbered the entries itself would not
    // pass. The stream takes 4 + 3 * 38 = 118 bytes.
    std::string three =
        U32(3) + LevelEntry(1, 1, 1.0f, 7) + LevelEntry(2, 2, 2.0f, 8) + LevelEntry(5, 5, 5.0f, 9);
    // A count of zero is a valid stream and empties the levels. The refused streams must leave all
    // ten, with 10 as level 1's magnet value. The one cut by a byte still holds two whole entries,
    // so a reader that stored entries as it went would fail here.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        size_t levels;
        float levelOneMagnet;
    } cases[] = {
        {"three levels into ten", three, true, 3, 1.0f},
        {"no levels", U32(0), true, 0, 0.0f},
        {"cut in the last entry", three.substr(0, three.size() - 1), false, 10, 10.0f},
        {"a count the bytes cannot hold", U32(4) + LevelEntry(1, 1, 1.0f, 7), false, 10, 10.0f},
        {"no count", std::string("\x01\x00", 2), false, 10, 10.0f},
    };
    for (Case& c : cases) {
        MountsModel model;
        NPBinaryStream in(static_cast<uint32_t>(c.bytes.size()), c.bytes.data());
        EXPECT_EQ(model.DoSerialization(&in, true), c.ok) << c.name;
        size_t levels = 0;
        // The levels are counted by probing each key a byte can hold.
        for (uint32_t level = 0; level < 256; ++level) {
            levels += model.GetMountsUpgradeInfo(level) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(levels, c.levels) << c.name;
        if (c.levels == 0) {
            EXPECT_EQ(model.GetMountsLVInfo(), nullptr) << c.name;
        } else {
            ASSERT_NE(model.GetMountsLVInfo(), nullptr) << c.name;
            EXPECT_FLOAT_EQ(model.GetMountsLVInfo()->magnetAddition, c.levelOneMagnet) << c.name;
        }
        // The descriptions are never part of it.
        EXPECT_EQ(model.MaxLevel(4), 10u) << c.name;
    }
    // Level 2 was built from 2.0, so its eighth addition is 2 + 7 = 9, which checks the far end of
    // an entry in the middle of the stream.
    MountsModel read;
    NPBinaryStream in(static_cast<uint32_t>(three.size()), three.data());
    ASSERT_TRUE(read.DoSerialization(&in, true));
    EXPECT_EQ(read.GetMountsUpgradeInfo(5)->lastValue, 9u);
    EXPECT_FLOAT_EQ(read.GetMountsUpgradeInfo(2)->eighthAddition, 9.0f);
}

// The kind-5 cache: u32 mount count; per mount {u32 type, u32 level count, per level {u32 level,
// u16 type, u16 level, u32 first, u32 second}}.
TEST_F(MountsModelTest, TheParameterCacheIsTheHandBuiltFormAndADamagedOneChangesNothing) {
    MountsModel model;
    MountsUpdateParam* params = model.GetMountsUpdateParam();
    NPBinaryStream out(256);
    ASSERT_TRUE(params->DoSerialization(&out, false));
    // Two mounts with one level each take 4 + 2 * (4 + 4 + 4 + 12) = 52 bytes. The mounts come in
    // ascending order, and the second table record for (5, 3) does not appear because the first
    // one kept the key.
    const std::string golden = U32(2) + U32(5) + U32(1) + U32(3) + Params(5, 3, 400, 2) + U32(8) + U32(1) +
                               U32(1) + Params(8, 1, 12, 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), golden);

    const std::string other = U32(1) + U32(6) + U32(1) + U32(2) + Params(6, 2, 610, 1);
    // After a good read only the new set is left, so (5, 3) is gone. The cut stream lacks the last
    // two bytes of its record. Nine levels would need 9 * 16 = 144 bytes where 16 follow, so that
    // count is refused and the table's records stay.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        uint32_t mount6; // first value of (6, 2), 0 for none
        uint32_t mount5; // first value of (5, 3), 0 for none
    } cases[] = {
        {"another set", other, true, 610, 0},
        {"cut in its record", other.substr(0, other.size() - 2), false, 0, 400},
        {"a level count the bytes cannot hold", U32(1) + U32(6) + U32(9) + U32(2) + Params(6, 2, 610, 1),
         false, 0, 400},
    };
    for (Case& c : cases) {
        MountsModel read;
        NPBinaryStream in(static_cast<uint32_t>(c.bytes.size()), c.bytes.data());
        EXPECT_EQ(read.GetMountsUpdateParam()->DoSerialization(&in, true), c.ok) << c.name;
        const UpgradeParams* six = read.GetUpgradeParamInfo(6, 2);
        const UpgradeParams* five = read.GetUpgradeParamInfo(5, 3);
        // Zero can stand for a missing record because no record in this test has 0 as its first
        // value.
        EXPECT_EQ(six != nullptr ? MountsUpdateParam::FirstValue(*six) : 0u, c.mount6) << c.name;
        EXPECT_EQ(five != nullptr ? MountsUpdateParam::FirstValue(*five) : 0u, c.mount5) << c.name;
    }
}

TEST(MountsModelNoTablesTest, MissingTablesLeaveEveryLookupEmpty) {
    // The sandbox starts the loader but writes no table, so the model is built over a folder
    // without files, and its lookups must answer null or 0.
    gametables::TableSandbox none;
    MountsModel model;
    EXPECT_EQ(model.GetMountsDesc(1), nullptr);
    EXPECT_EQ(model.MaxLevel(1), 0u);
    EXPECT_EQ(model.GetMountsUpgradeInfo(1), nullptr);
    EXPECT_EQ(model.GetMountsLVInfo(), nullptr);
    EXPECT_EQ(model.GetUpgradeParamInfo(5, 3), nullptr);
}

} // namespace

} // namespace MountsModelTestCases
