// The match model: the seen-challenge save "PvpModel_<account>.dat" built by hand (u32 version 1,
// u32 count, then each account id as a u32 byte count and its bytes, little-endian), its name for
// hostile account ids, its reader on malformed files, the two tables built by hand (44-byte reward
// records, 48-byte half-hour slots), the opening hours by local time, the rewards, the conversions
// into the match record and the list operations.

#include "PVPModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "GameStrDef.h"
#include "GameUtils.h"
#include "HostPaths.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "SormBinLoader.h"
#include "TestSupport.h"
#include "TimeWraper.h"
#include "r3aAppPath.h"
#include "r3aFile.h"

namespace PVPModelTestCases {

namespace {

using HalvornGame::ChanllengeData;
using HalvornGame::ProfileManager;
using HalvornGame::PVPItemData;
using HalvornGame::PVPModel;
using HalvornGame::PvpTimeInfo;
using HalvornGame::RankData;
using HalvornGame::WorldPVPItem;
using Strings = std::vector<std::string>;

// Shifts the lowest byte out first, so the result is little-endian whatever the byte order of the
// host: U32(2) gives 02 00 00 00.
std::string U32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
    return out;
}
// The prefix counts bytes and no terminator is added: Str("bob") is 4 + 3 = 7 bytes. A zero byte
// inside the text is counted like the others.
std::string Str(const std::string& text) {
    return U32(static_cast<uint32_t>(text.size())) + text;
}

// The account id is what the save and the list operations compare, so the other fields can stay at
// their defaults.
PVPItemData Item(const std::string& account) {
    PVPItemData item;
    item.key = account;
    return item;
}

// One 44-byte reward record: id, reward A, reward B, deduction A, deduction B, the two point
// values, reward kind, arena type, two further values.
std::string RewardRecord(uint32_t id, uint32_t a, uint32_t b, uint32_t da, uint32_t db, uint32_t kind,
                         uint32_t arena, uint32_t winPoints = 0, uint32_t losePoints = 0) {
    // The bytes do not follow the parameter order: the two point values come before the kind and
    // the arena, but are the last parameters so that they can have defaults. Eleven values of 4
    // bytes make the 44. The two closing constants differ so that a test can see each land in its
    // own field.
    return U32(id) + U32(a) + U32(b) + U32(da) + U32(db) + U32(winPoints) + U32(losePoints) + U32(kind) +
           U32(arena) + U32(0xA9) + U32(0xAA);
}

// One 48-byte slot: slot, open flag, start text (16), end text (16), base count, 4 bytes unused.
std::string TimeRecord(uint32_t slot, uint32_t open, const std::string& start, const std::string& end,
                       uint32_t base) {
    // The two numbers fill bytes 0 to 7, so the texts start at 8 and 24, and the base count
    // follows at 40.
    std::string r = U32(slot) + U32(open);
    gametables::PutText(r, 8, start, 16);
    gametables::PutText(r, 24, end, 16);
    gametables::PutU32(r, 40, base);
    gametables::PutU32(r, 44, 0);
    return r;
}

// Two slots make an hour: slot 3 is hour 1 and minute 30, "01:30". The modulo wraps slot 48 to
// "00:00", which is needed for the end of slot 47.
std::string SlotText(uint32_t slot) {
    char text[8];
    std::snprintf(text, sizeof(text), "%02u:%02u", (slot / 2) % 24, (slot % 2) * 30);
    return text;
}

// A day of slots open where open says so (one flag a slot, from slot 0), texts "HH:MM".
std::string Day(const std::vector<int>& open) {
    // A slot ends where the next one starts. The base count is 1000 plus the slot, so a test can
    // tell which record it was given. An empty flag list makes a table without records.
    std::vector<std::string> records;
    for (uint32_t slot = 0; slot < open.size(); ++slot) {
        records.push_back(TimeRecord(slot, static_cast<uint32_t>(open[slot]), SlotText(slot),
                                     SlotText(slot + 1), 1000 + slot));
    }
    return gametables::Table(records, PVPModel::TIME_RECORD_SIZE);
}

// Open flags: slots 0-3 open, 4-23 closed, 24-47 open.
std::vector<int> UsualDay() {
    // By the clock the arena is open from 00:00 to 02:00, closed until 12:00 and open again until
    // midnight.
    std::vector<int> open(48, 1);
    for (int slot = 4; slot <= 23; ++slot) {
        open[slot] = 0;
    }
    return open;
}

// Taking the array by reference keeps its length of 4, so std::begin and std::end work; as vectors
// the values are compared element by element and not by address.
std::vector<uint32_t> Values(const uint32_t (&values)[4]) {
    return std::vector<uint32_t>(std::begin(values), std::end(values));
}

// Gives each test its own profile singleton and its own sandboxed folders. The sandbox is a
// member, so it exists before SetUp and is removed after TearDown has destroyed the profile.
class PVPModelTest : public ::testing::Test {
protected:
    void SetUp() override { ProfileManager::Create(); }
    void TearDown() override { ProfileManager::DestroyInstance(); }

    static ProfileManager& Profile() { return *ProfileManager::self; }
    static void SetAccount(const std::string& account) { Profile().GetPlayerData().SetAccountId(account); }
    // The entry takes the account id that is current now, so SetAccount has to come first. The
    // returned reference points into the list's vector and can be invalidated by the next entry
    // added to the same list.
    static RankData& AddOwnEntry(int32_t type, const std::string& name, uint32_t score) {
        RankData entry;
        entry.openId = Profile().GetAccountId();
        entry.nickname = name;
        entry.curScore = score;
        entry.logoUrl = "http://pics/" + name;
        std::vector<RankData>& list = Profile().GetRankModel().GetPageRank(type).entries;
        list.push_back(entry);
        return list.back();
    }

    void WriteSave(const std::string& name, const std::string& bytes) const {
        files.Home().Write("Library/Caches/" + name, bytes);
    }
    // Looks in the current home directory, not in the sandbox's, so it follows a home override set
    // by the test. A missing file reads as an empty string, which cannot equal an expected save.
    std::string ReadSave(const std::string& name) const {
        std::ifstream in(host::HomeDirectory() + "/Library/Caches/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every file below the sandbox's home and bundle.
    size_t FileCount() const {
        size_t n = 0;
        for (const std::string& root : {files.Home().Path(), files.Bundle().Path()}) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                n += entry.is_regular_file() ? 1 : 0;
            }
        }
        return n;
    }

    testsupport::FileSandbox files;
};

// ---- The save ----

TEST_F(PVPModelTest, TheSaveOfAccountA1ReadsAndWritesItsHandBuiltBytes) {
    // Version, count and two texts: 4 + 4 + 7 + 11 = 26 bytes. The size is checked first so that a
    // mistake in the helpers is not taken for one in the model.
    const std::string golden = U32(1) + U32(2) + Str("bob") + Str("carol_2");
    ASSERT_EQ(golden.size(), 4u + 4u + 7u + 11u);
    WriteSave("PvpModel_A1.dat", golden);
    SetAccount("A1");
    PVPModel model;
    EXPECT_EQ(model.GetSavedPathName(), "PvpModel_A1.dat");
    EXPECT_EQ(model.GetDataVersion(), 1u);
    EXPECT_EQ(model.GetBufferSize(), 32768u);

    // Reading the hand-built bytes checks the loader separately from the writer; a pair with the
    // same mistake in both would pass a plain round trip.
    model.LoadLastSeenAcceptVec();
    EXPECT_EQ(model.GetLastSeenAcceptVec(), (Strings{"bob", "carol_2"}));

    // Written back from the same received list, the file is the same bytes.
    std::filesystem::remove(files.Home().Path() + "/Library/Caches/PvpModel_A1.dat");
    // Saving takes the account ids of the received challenges and makes them the seen list; it
    // does not write back what was loaded. The old file was removed above, so the bytes read next
    // come from this save.
    model.GetReceivedChallenges() = {Item("bob"), Item("carol_2")};
    model.SaveLastSeenAcceptVec();
    EXPECT_EQ(ReadSave("PvpModel_A1.dat"), golden);

    // The list is taken in order with its duplicates.
    model.GetReceivedChallenges() = {Item("carol_2"), Item("bob"), Item("carol_2")};
    model.SaveLastSeenAcceptVec();
    EXPECT_EQ(ReadSave("PvpModel_A1.dat"), U32(1) + U32(3) + Str("carol_2") + Str("bob") + Str("carol_2"));

    // Another account starts from its own (missing) save, not from the last one's list.
    SetAccount("B2");
    // The account is looked up when loading, not when the model is built, so the same model
    // follows the change. A missing save empties the list, unlike a malformed one, which leaves it
    // alone.
    model.LoadLastSeenAcceptVec();
    EXPECT_TRUE(model.GetLastSeenAcceptVec().empty());
}

TEST_F(PVPModelTest, AnAccountIdThatIsNoPlainFileNameIsKeptUnderItsDigest) {
    // A save under the name an empty id would give must not be read for it either.
    WriteSave("PvpModel_.dat", U32(1) + U32(1) + Str("planted"));
    // An empty id has no save name at all. Saving and loading then leave the files alone, and the
    // planted entry must not turn up in the list.
    SetAccount("");
    {
        PVPModel model;
        EXPECT_EQ(model.GetSavedPathName(), "");
        // Even after a save from this received list the seen list ends up empty, because the load
        // that follows finds no save for an empty id.
        model.GetReceivedChallenges() = {Item("friend")};
        model.SaveLastSeenAcceptVec();
        model.LoadLastSeenAcceptVec();
        EXPECT_TRUE(model.GetLastSeenAcceptVec().empty());
    }
    // The home sits one level inside a folder of the test's own, so that a save that climbed out
    // of it would land where nothing else writes.
    testsupport::TempDir jail;
    // The account ids below try to climb with "../", so the home gets a parent folder that can be
    // inspected afterwards. The caches folder has to exist before the first save.
    const std::string nested = jail.Path() + "/home";
    ASSERT_TRUE(host::CreateDirectories(nested + "/Library/Caches"));
    // The override comes first and the file layer is restarted after it, so that r3aFileInit runs
    // with the new home in place.
    host::SetHomeOverride(nested);
    r3a::FileShutdown();
    r3aFileInit();
    // Path separators of both kinds, dots, a blank, an embedded zero byte and too long ids. The
    // length 3 is given for the last one because the constructor would otherwise stop at the zero.
    // 65 characters is one more than the longest id that is used as it stands.
    const std::string hostile[] = {"../x",   "a/b", std::string(200, 'a'), "..", "a\\b", std::string(65, 'z'),
                                   "A1.dat", "a b", std::string("a\0b", 3)};
    for (const std::string& account : hostile) {
        SCOPED_TRACE(account);
        SetAccount(account);
        PVPModel model;
        // The name comes from the digest of the id, so no character of the id reaches the path. It
        // still depends on the id alone, which lets a later launch find the same file.
        const std::string name = model.GetSavedPathName();
        EXPECT_EQ(name, "PvpModel_" + HalvornGame::IdDigestStem(account) + ".dat");
        EXPECT_EQ(name.find('/'), std::string::npos);
        EXPECT_EQ(name.find(".."), std::string::npos);
        model.GetReceivedChallenges() = {Item("friend")};
        model.SaveLastSeenAcceptVec();
        EXPECT_EQ(ReadSave(name), U32(1) + U32(1) + Str("friend"));
        // A fresh model has no list in memory, so "friend" can come from the file alone.
        PVPModel again;
        again.LoadLastSeenAcceptVec();
        EXPECT_EQ(again.GetLastSeenAcceptVec(), Strings{"friend"})
            << "the list comes back under the same name";
    }
    const std::filesystem::path home(nested);
    // Where a save would land if an id were pasted into the path: the first two are climbs by
    // "../x", the last is the folder that "a/b" would need.
    for (const std::filesystem::path& escaped :
         {home / "Library/x.dat", home.parent_path() / "x.dat", home / "Library/Caches/PvpModel_a"}) {
        EXPECT_FALSE(std::filesystem::exists(escaped)) << escaped;
    }
    // The sandbox's home is put back before the nested folder is removed at the end of the test,
    // and the file layer is restarted again to follow it.
    host::SetHomeOverride(files.Home().Path());
    r3a::FileShutdown();
    r3aFileInit();

    // The longest plain id still names its file as it stands.
    SetAccount(std::string(64, 'z'));
    // 64 characters is the upper bound for a plain name, the other side of the 65 tried above.
    PVPModel model;
    model.GetReceivedChallenges() = {Item("friend")};
    model.SaveLastSeenAcceptVec();
    EXPECT_EQ(ReadSave("PvpModel_" + std::string(64, 'z') + ".dat"), U32(1) + U32(1) + Str("friend"));
}

// The list is replaced when the whole save has been read, not entry by entry: "bob" is readable in
// the save that claims two entries, yet must not show up.
TEST_F(PVPModelTest, AMalformedSaveLeavesTheSeenListAsItWas) {
    SetAccount("A1");
    PVPModel model;
    // The list starts with one known entry, so that a cleared list and an untouched one can be
    // told apart.
    WriteSave("PvpModel_A1.dat", U32(1) + U32(1) + Str("held"));
    model.LoadLastSeenAcceptVec();
    ASSERT_EQ(model.GetLastSeenAcceptVec(), Strings{"held"});
    // The sizes in the file cannot be taken at face value. A length of 100 is followed by 3 bytes,
    // and a count of 0xFFFFFFFF by none. The last case is 4 + 4 + 4 + 40000 = 40012 bytes, above
    // the buffer of 32768.
    const struct {
        const char* name;
        std::string file;
    } refused[] = {
        {"a count no bytes can hold", U32(1) + U32(0xFFFFFFFFu)},
        {"a count one more than the entries", U32(1) + U32(2) + Str("bob")},
        {"a length past the end", U32(1) + U32(1) + U32(100) + "abc"},
        {"the largest length", U32(1) + U32(1) + U32(0xFFFFFFFFu)},
        {"a count cut short", U32(1) + std::string("\x01\x00", 2)},
        {"the version alone", U32(1)},
        {"a version cut short", std::string("\x01\x00", 2)},
        {"another version", U32(2) + U32(1) + Str("bob")},
        {"more than the buffer", U32(1) + U32(1) + Str(std::string(40000, 'x'))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        WriteSave("PvpModel_A1.dat", c.file);
        // The return value says that there was a file, not that its content was accepted; a caller
        // cannot use it to detect a malformed save.
        EXPECT_TRUE(model.Load()) << "the file exists";
        EXPECT_EQ(model.GetLastSeenAcceptVec(), Strings{"held"});
    }
    // An embedded zero shortens the text but not the distance read: the entry takes its 4 bytes
    // and gives "ab", and "d" is then found at the right place. Bytes after the last counted entry
    // are ignored.
    const struct {
        const char* name;
        std::string file;
        Strings seen;
    } accepted[] = {
        {"no entries", U32(1) + U32(0), {}},
        {"a zero byte ends a text", U32(1) + U32(2) + Str(std::string("ab\0c", 4)) + Str("d"), {"ab", "d"}},
        {"an empty text", U32(1) + U32(1) + Str(""), {""}},
        {"bytes after the list", U32(1) + U32(1) + Str("bob") + "zz", {"bob"}},
    };
    // The list is set back to "held" before each case, otherwise a save that was not read could
    // pass on what the previous case left behind.
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.name);
        WriteSave("PvpModel_A1.dat", U32(1) + U32(1) + Str("held"));
        model.Load();
        WriteSave("PvpModel_A1.dat", c.file);
        model.Load();
        EXPECT_EQ(model.GetLastSeenAcceptVec(), c.seen);
    }
}

// Accounts are compared, not counts: two challenges from "f" are covered by one seen "f", while
// "g" without an entry makes the answer true. The order of the lists plays no part.
TEST_F(PVPModelTest, AReceivedChallengeIsUnseenUntilItsAccountIsInTheSeenList) {
    const struct {
        const char* name;
        Strings received;
        Strings seen;
        bool unseen;
    } cases[] = {
        {"nothing received", {}, {"a"}, false},
        {"nothing received, nothing seen", {}, {}, false},
        {"two from the same friend, one seen", {"f", "f"}, {"f"}, false},
        {"one of two friends seen", {"f", "g"}, {"f"}, true},
        {"nothing seen", {"f"}, {}, true},
        {"seen in another order", {"g", "f"}, {"f", "g"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PVPModel model;
        // The seen list has no setter, so it is filled by the model's own route: receive the
        // challenges, then save them as seen.
        for (const std::string& account : c.seen) {
            model.GetReceivedChallenges().push_back(Item(account));
        }
        model.SaveLastSeenAcceptVec(); // no account: only the list changes
        // The received list is emptied, since the entries that made up the seen list would
        // otherwise count as received too.
        model.GetReceivedChallenges().clear();
        for (const std::string& account : c.received) {
            model.GetReceivedChallenges().push_back(Item(account));
        }
        EXPECT_EQ(model.HasUnSeenAcceptPvp(), c.unseen);
    }
}

// ---- The tables ----

class PVPModelTablesTest : public PVPModelTest {
protected:
    // The tests write their tables before they create the model that is to read them, and this
    // order has to be kept.
    void WriteRewards(const std::vector<std::string>& records) {
        tables.Write(HalvornGame::GameStrDef::WORLD_REWARD_INFO,
                     gametables::Table(records, PVPModel::REWARD_RECORD_SIZE));
    }
    void WriteDay(const std::vector<int>& open) {
        tables.Write(HalvornGame::GameStrDef::WORLD_TIME_DATA_INFO, Day(open));
    }

    gametables::TableSandbox tables;
};

TEST_F(PVPModelTablesTest, BothTablesLoadByTheirRecordLayouts) {
    WriteRewards({RewardRecord(3, 100, 7, 30, 20, 1, 0, 11, 3), RewardRecord(1, 50, 0, 5, 0, 2, 1),
                  RewardRecord(3, 999, 8, 31, 21, 2, 1, 12, 4)});
    // The slots are out of order and have gaps, so they must be filed by the number in the record
    // and not by position. Slot 5 has a start text that fills its field with no terminator, and a
    // base count above the range of a signed 32-bit number.
    std::vector<std::string> slots = {TimeRecord(0, 1, "00:00", "00:30", 2000),
                                      TimeRecord(24, 1, "12:00", "12:30", 0),
                                      TimeRecord(5, 0, std::string(16, 'T'), "02:30", 0xFFFFF000u)};
    tables.Write(HalvornGame::GameStrDef::WORLD_TIME_DATA_INFO,
                 gametables::Table(slots, PVPModel::TIME_RECORD_SIZE));
    PVPModel model;

    auto& rewards = model.GetRewardTable();
    // Three records with two different ids leave two entries.
    ASSERT_EQ(rewards.size(), 2u);
    // A later record with the same id replaces the earlier one, field by field.
    const PkgCS::PvpMatchRewardData& three = rewards.at(3);
    EXPECT_EQ((std::vector<uint32_t>{three.value1, three.value2, three.value3, three.value4, three.value5,
                                     three.value6, three.value7, three.value8, three.value9, three.value10,
                                     three.value11}),
              (std::vector<uint32_t>{3, 999, 8, 31, 21, 12, 4, 2, 1, 0xA9, 0xAA}));
    // The later record with id 3 must not disturb the record filed between the two.
    EXPECT_EQ(rewards.at(1).value2, 50u);

    auto& times = model.GetTimeTable();
    ASSERT_EQ(times.size(), 3u);
    const PvpTimeInfo& first = times.at(0);
    EXPECT_EQ(first.openFlag, 1u);
    EXPECT_STREQ(first.startText, "00:00");
    EXPECT_STREQ(first.endText, "00:30");
    EXPECT_EQ(first.baseCount, 2000u);
    for (const auto& [slot, info] : times) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(info.slot, slot);
        // Shown counts lie within base .. base + 1499 (in 32-bit arithmetic).
        EXPECT_LT(info.shownCount1 - info.baseCount, 1500u);
        // The subtraction is unsigned, so one comparison checks both ends: with a base of 2000 a
        // count of 1999 would give 0xFFFFFFFF and fail, just as 3500 would give 1500.
        EXPECT_LT(info.shownCount2 - info.baseCount, 1500u);
    }
    // A text that fills its 16 bytes is kept terminated.
    EXPECT_EQ(std::string(times.at(5).startText), std::string(15, 'T'));
    EXPECT_EQ(times.at(5).openFlag, 0u);
}

TEST_F(PVPModelTablesTest, TablesOfAnotherRecordSizeLeaveTheMapsEmpty) {
    // The tables declare records of 48 and 52 bytes where 44 and 48 are expected. Read with the
    // wrong stride, fields would shift from record to record, so such a table is refused as a
    // whole.
    tables.Write(HalvornGame::GameStrDef::WORLD_REWARD_INFO,
                 gametables::Table({RewardRecord(1, 1, 1, 1, 1, 1, 1)}, 48));
    tables.Write(HalvornGame::GameStrDef::WORLD_TIME_DATA_INFO,
                 gametables::Table({TimeRecord(0, 1, "00:00", "00:30", 1)}, 52));
    PVPModel model;
    EXPECT_TRUE(model.GetRewardTable().empty());
    EXPECT_TRUE(model.GetTimeTable().empty());
    // What empty tables give.
    EXPECT_EQ(model.GetWorldArenaIDByType(0, HalvornGame::WORLD_PVP_REWARD_COIN), 1u);
    // With no record to fall back on the lookup gives a zeroed one, so a caller gets id 0 here
    // although it asked for 1.
    EXPECT_EQ(model.GetMatchRewardData(1).value1, 0u);
    EXPECT_EQ(model.GetMatchRewardData(1).value2, 0u);
    // Missing hours mean open, not closed: a table that fails to load does not lock the players
    // out.
    EXPECT_TRUE(model.WasEraneOpen());
    EXPECT_EQ(model.GetWaitingTimeStr(), "");
}

TEST_F(PVPModelTablesTest, RewardRecordsAreFoundByIdAndByArena) {
    // The ids are written out of order and two records share arena 0 and kind 2, so the answer
    // cannot depend on the order in the file: 9 comes before 7, and 7 is expected.
    WriteRewards({RewardRecord(5, 10, 0, 0, 0, 1, 0), RewardRecord(2, 20, 0, 0, 0, 2, 1),
                  RewardRecord(9, 30, 0, 0, 0, 2, 0), RewardRecord(7, 40, 0, 0, 0, 2, 0)});
    PVPModel model;
    const struct {
        int32_t arena;
        HalvornGame::WorldPVPReward kind;
        uint32_t id;
    } arenas[] = {
        {0, HalvornGame::WORLD_PVP_REWARD_COIN, 5},
        {0, HalvornGame::WORLD_PVP_REWARD_CRYSTAL, 7}, // the smaller of 7 and 9
        {1, HalvornGame::WORLD_PVP_REWARD_CRYSTAL, 2},
        {1, HalvornGame::WORLD_PVP_REWARD_COIN, 1}, // none
        {2, HalvornGame::WORLD_PVP_REWARD_CRYSTAL, 1},
    };
    // Where no record matches, the answer is the fixed id 1, which this table does not contain;
    // the result alone does not prove that such a record exists.
    for (const auto& c : arenas) {
        EXPECT_EQ(model.GetWorldArenaIDByType(c.arena, c.kind), c.id) << c.arena << "/" << c.kind;
    }
    EXPECT_EQ(model.GetMatchRewardData(9).value2, 30u);
    // An unknown id gives the record with the smallest id.
    EXPECT_EQ(model.GetMatchRewardData(4).value1, 2u);
    // Id 0 is treated like any other unknown id: the smallest id present is 2, whose reward A is
    // 20.
    EXPECT_EQ(model.GetMatchRewardData(0).value2, 20u);
}

// ---- Opening hours ----

// The opening-hours text needs its format from the language table.
class PVPModelHoursTest : public PVPModelTablesTest {
protected:
    void SetUp() override {
        PVPModelTablesTest::SetUp();
        // The language index is global, so it is saved here and put back in TearDown. Index 0
        // selects the English column of the small table built below.
        mLanguage = NPConfig::mGlobalLang;
        NPConfig::mGlobalLang = 0;
        UseOpenTimeText("Open %s-%s");
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->PreInit();
    }
    // Takes things down in the reverse order of SetUp; the base fixture goes last because the
    // parts above it were created after its own.
    void TearDown() override {
        HalvornGame::ConfigCenter::DestroyInstance();
        NPGUILanguage::ShutDown();
        NPConfig::mGlobalLang = mLanguage;
        PVPModelTablesTest::TearDown();
    }
    static void UseOpenTimeText(const std::string& format) {
        // The earlier instance is released first, which allows a test to change the format a
        // second time.
        NPGUILanguage::ShutDown();
        NPGUILanguage::sInstance = new NPGUILanguage();
        // One heading row and one entry. The format becomes a field of the row, so it must not
        // contain a comma, or the columns would shift.
        std::string csv = "Key,Number,English,Chinese\nTEXT_World_PVP_Open_Time,5470," + format + ",x\n";
        // The stream is given the address of the string's own bytes, so csv has to stay alive and
        // unchanged until the import is done.
        NPBinaryStream stream(static_cast<uint32_t>(csv.size()), &csv[0]);
        NPGUILanguage::sInstance->ImportCSV(&stream);
    }

    uint16_t mLanguage = 0;
};

// The text is built around the first closed slot. On the usual day that is slot 4: the next open
// slot is 24, whose start is 12:00, and the slot before it is 3, whose end is 02:00. So the period
// shown runs across midnight.
TEST_F(PVPModelHoursTest, TheOpeningHoursTextRunsFromTheNextOpeningToTheLastOpenSlot) {
    std::vector<int> allOpen(48, 1);
    std::vector<int> closedFromFour(48, 1);
    for (int slot = 4; slot < 48; ++slot) {
        closedFromFour[slot] = 0;
    }
    // The first closed slot is 0, which has no slot before it, so its own end 00:30 is used. The
    // next open slot is 1 and starts at 00:30, hence the same time twice.
    std::vector<int> slotZeroClosed(48, 1);
    slotZeroClosed[0] = 0;
    const struct {
        const char* name;
        std::vector<int> open;
        std::string text;
    } cases[] = {
        {"the usual day: start of slot 24, end of slot 3", UsualDay(), "Open 12:00-02:00"},
        {"no closed slot", allOpen, ""},
        {"no open slot after the first closed one", closedFromFour, ""},
        {"slot 0 closed: its own end", slotZeroClosed, "Open 00:30-00:30"},
        {"no slots", {}, ""},
    };
    // The table is rewritten and a new model built for each case, so no hours are carried over
    // from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDay(c.open);
        PVPModel model;
        EXPECT_EQ(model.GetWaitingTimeStr(), c.text);
    }
    // The text is cut to 31 bytes.
    UseOpenTimeText("The arena opens at %s and closes at %s");
    WriteDay(UsualDay());
    // 31 bytes leave "The arena opens at 12:00 and cl": the text is cut in the middle of a word
    // and not dropped.
    PVPModel model;
    EXPECT_EQ(model.GetWaitingTimeStr(),
              std::string("The arena opens at 12:00 and closes at 02:00").substr(0, 31));
}

// Pins the local time zone and the server clock for one test.
class PinnedClock {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer from
    // getenv. The flag keeps "not set" apart from "set to nothing", which the string alone could
    // not. tzset makes the C library take over the new zone.
    explicit PinnedClock(const char* zone) {
        const char* saved = std::getenv("TZ");
        mHadZone = saved != nullptr;
        mZone = mHadZone ? saved : "";
        setenv("TZ", zone, 1);
        tzset();
        mDiff = HalvornGame::TimeWraper::GetLocalServerDiff();
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~PinnedClock() {
        if (mHadZone) {
            setenv("TZ", mZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        HalvornGame::TimeWraper::SetLocalServerDiff(mDiff);
    }
    // The server clock at seconds of some day in UTC; the middle of a slot, so a second's tick
    // while the test runs changes nothing.
    static void ServerAtUtc(uint32_t secondsOfDay) {
        // Day 20000 after 1970 as seconds is 1728000000, which fits in 32 bits. The difference is
        // local time minus server time, so subtracting it from the present gives the target
        // whatever the date of the run.
        const uint32_t day = 20000u * 86400u;
        const uint32_t target = day + secondsOfDay;
        HalvornGame::TimeWraper::SetLocalServerDiff(
            static_cast<int>(HalvornGame::TimeWraper::GetSecondsTime() - target));
    }
    // A slot has 1800 seconds and 900 is its middle: Slot(24) is 44100 seconds, 12:15.
    static uint32_t Slot(uint32_t slot) { return slot * 1800u + 900u; }

private:
    bool mHadZone = false;
    std::string mZone;
    int mDiff = 0;
};

TEST_F(PVPModelHoursTest, TheArenaIsOpenByTheSlotOfTheServerClockInLocalTime) {
    std::vector<int> day = UsualDay();
    // With 40 slots left, slot 45 can show what happens at a time the table does not cover.
    day.resize(40); // slots 40-47 have no record
    WriteDay(day);
    PVPModel model;
    // Kept for the whole test: the loop changes the zone directly, and this object puts the
    // original one back at the end.
    PinnedClock clock("UTC0");
    // The sign in a POSIX zone string is reversed: "XST-2" lies east of UTC and "XST5" west. In
    // the last case 10:15 UTC is 05:15 local, slot 10 and closed, where the UTC hour would give
    // slot 20; the rows above it cross between open and closed hours in the same way.
    const struct {
        const char* zone;
        uint32_t utc;
        bool open;
        uint32_t slot; // of the record GetCurTimeInfo gives
    } cases[] = {
        {"UTC0", PinnedClock::Slot(2), true, 2},
        {"UTC0", PinnedClock::Slot(4), false, 4},
        {"UTC0", PinnedClock::Slot(23), false, 23},
        {"UTC0", PinnedClock::Slot(24), true, 24},
        {"UTC0", PinnedClock::Slot(45), true, 0}, // no record: open, slot 0's record
        // Two hours east of UTC, 10:15 UTC is 12:15 local: slot 24.
        {"XST-2", 10 * 3600 + 900, true, 24},
        // Five hours west, 06:45 UTC is 01:45 local: slot 3.
        {"XST5", 6 * 3600 + 2700, true, 3},
        {"XST5", 10 * 3600 + 900, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utc));
        // The model stays the same while the zone and the clock change, so the slot has to be
        // worked out anew at each call.
        setenv("TZ", c.zone, 1);
        tzset();
        PinnedClock::ServerAtUtc(c.utc);
        EXPECT_EQ(model.WasEraneOpen(), c.open);
        const PvpTimeInfo info = model.GetCurTimeInfo();
        EXPECT_EQ(info.slot, c.slot);
        // The base count belongs to the record itself, so this shows that the right record was
        // found and not just the right slot number reported.
        EXPECT_EQ(info.baseCount, 1000u + c.slot);
    }
}

TEST_F(PVPModelHoursTest, WithoutHoursEverySlotIsOpenAndAskingAddsNoSlot) {
    PinnedClock clock("UTC0");
    // Slot 0 is chosen on purpose: if asking for the current slot inserted an empty record under
    // 0, its open flag of 0 would make the arena closed at exactly this time.
    PinnedClock::ServerAtUtc(PinnedClock::Slot(0));
    PVPModel model;
    ASSERT_TRUE(model.GetTimeTable().empty());
    const PvpTimeInfo info = model.GetCurTimeInfo();
    EXPECT_EQ(info.slot, 0u);
    EXPECT_EQ(info.openFlag, 0u);
    EXPECT_STREQ(info.startText, "");
    // The empty record handed out does not become a closed slot 0.
    EXPECT_TRUE(model.GetTimeTable().empty());
    EXPECT_TRUE(model.WasEraneOpen());
    EXPECT_EQ(model.GetWaitingTimeStr(), "");
}

// ---- Rewards and conversions ----

PkgCS::PvpMatchRewardData Reward(uint32_t a, uint32_t b, uint32_t da, uint32_t db, uint32_t kind) {
    // The fields are in the order of the file record: id, the two rewards, the two deductions, the
    // two point values, kind and arena. The braces set the remaining fields to zero.
    PkgCS::PvpMatchRewardData reward{};
    reward.value1 = 3;
    reward.value2 = a;
    reward.value3 = b;
    reward.value4 = da;
    reward.value5 = db;
    reward.value6 = 11;
    reward.value7 = 4;
    reward.value8 = kind;
    reward.value9 = 1;
    return reward;
}

TEST(PVPModelRewardTest, TheAmountIsTwiceTheStakeLessTheDeductionUnlessTheStakeComesBack) {
    // Coins use reward A and deduction A: 2 * 100 - 30 = 170. Crystals use the B pair: 2 * 7 - 4 =
    // 10. Result 3 gives the single stake without a deduction. Neither end wraps: 14 - 20 gives 0,
    // and twice 0x90000000 stays at 0xFFFFFFFF.
    const struct {
        const char* name;
        PkgCS::PvpMatchRewardData reward;
        uint32_t result;
        uint32_t currency;
        uint32_t amount;
    } cases[] = {
        {"coins, lost", Reward(100, 7, 30, 20, 1), 0, 0, 170},
        {"coins, won", Reward(100, 7, 30, 20, 1), 1, 0, 170},
        {"coins, even", Reward(100, 7, 30, 20, 1), 2, 0, 170},
        {"coins, stake back", Reward(100, 7, 30, 20, 1), 3, 0, 100},
        {"kind 0 pays coins", Reward(100, 7, 30, 20, 0), 1, 0, 170},
        {"crystals (kind 2) from reward B", Reward(100, 7, 30, 4, 2), 1, 1, 10},
        {"crystals, stake back", Reward(100, 7, 30, 20, 2), 3, 1, 7},
        {"kind 5 is crystals too", Reward(100, 7, 30, 4, 5), 0, 1, 10},
        {"a deduction above twice the stake gives 0", Reward(100, 7, 30, 20, 2), 1, 1, 0},
        {"a deduction of exactly twice the stake", Reward(15, 7, 30, 20, 1), 0, 0, 0},
        {"twice a huge stake stays at the top", Reward(0x90000000u, 0, 0, 0, 1), 1, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChanllengeData data;
        data.result = c.result;
        // A value other than zero shows that the field is written and not merely left at its
        // default.
        data.loserReward = 99;
        PVPModel::FillingChanllengeDataReward(c.reward, data);
        EXPECT_EQ(data.rewardCurrency, c.currency);
        EXPECT_EQ(data.rewardAmount, c.amount);
        EXPECT_EQ(data.loserReward, 0u);
        EXPECT_EQ(data.winnerPoints, 11u);
        EXPECT_EQ(data.loserPoints, 4u);
        EXPECT_EQ(data.result, c.result);
    }
}

TEST_F(PVPModelTest, AFinishedFriendChallengeBecomesTheMatchRecord) {
    SetAccount("me");
    AddOwnEntry(0, "Me", 500);
    HalvornGame::PlayerData& player = Profile().GetPlayerData();
    // Consecutive values from 10 make it visible which setting ends up in which field of the
    // record.
    for (int32_t i = 0; i < HalvornGame::PlayerData::kPvpConfigCount; ++i) {
        player.SetPvpConfig(i, 10u + static_cast<uint32_t>(i));
    }
    PVPItemData item;
    item.key = "f1";
    item.nickname = "Friend";
    item.logoUrl = "http://pics/f1";
    item.score = 321;
    // Set so that the record's mode of 0 further down proves that the mode is not carried over.
    item.mode = 1;
    const uint32_t first[4] = {1, 2, 3, 4};
    const uint32_t second[4] = {5, 6, 7, 8};
    std::copy(std::begin(first), std::end(first), item.firstRun);
    std::copy(std::begin(second), std::end(second), item.secondRun);
    item.text = "f1";

    PVPModel model;
    ChanllengeData out;
    // Values placed in the target beforehand: the conversion must leave them, so a caller who
    // reuses a record keeps the old role, mount and pet of side B.
    out.sideB.role = 4;
    out.sideB.mount = 5;
    out.sideB.petType = 6;
    model.ConvertToChanllengeData(item, out);
    EXPECT_TRUE(out.originator);
    EXPECT_EQ(out.sideA.accountId, "me");
    EXPECT_EQ(out.sideA.name, "Me");
    EXPECT_EQ(out.sideA.score, 500u);
    // The address is compared with what the rank entry's getter returns and not with the stored
    // text, so the test does not depend on what the getter does with it.
    EXPECT_EQ(out.sideA.logoUrl, Profile().GetPlayerRankData(0)->GetLogoUrl(false));
    EXPECT_EQ(out.sideB.accountId, "f1");
    EXPECT_EQ(out.sideB.name, "Friend");
    EXPECT_EQ(out.sideB.logoUrl, "http://pics/f1");
    EXPECT_EQ(out.sideB.score, 321u);
    EXPECT_EQ(Values(out.firstRun), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Values(out.secondRun), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(out.resultText, "f1");
    // A friend challenge is kind 1; the conversion of a world result below gives 2.
    EXPECT_EQ(out.matchKind, 1u);
    // The profile's first five challenge values.
    EXPECT_EQ((std::vector<uint32_t>{out.rewardCurrency, out.rewardAmount, out.loserReward, out.winnerPoints,
                                     out.loserPoints}),
              (std::vector<uint32_t>{10, 11, 12, 13, 14}));
    // Neither the mode nor the friend's role, mount and pet are written.
    EXPECT_EQ(out.mode, 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.sideB.role, out.sideB.mount, out.sideB.petType}),
              (std::vector<uint32_t>{4, 5, 6}));
    // The friend is the rival of the challenge the player issued.
    EXPECT_EQ(out.Rival().accountId, "f1");

    // Without an own rank entry side A is the account alone.
    Profile().GetRankModel().GetPageRank(0).entries.clear();
    // A fresh record, as the name and score of the earlier one would hide that nothing was
    // written.
    ChanllengeData bare;
    model.ConvertToChanllengeData(item, bare);
    EXPECT_EQ(bare.sideA.accountId, "me");
    EXPECT_EQ(bare.sideA.name, "");
    EXPECT_EQ(bare.sideA.score, 0u);
}

TEST_F(PVPModelTablesTest, AWorldResultBecomesTheMatchRecordWithItsReward) {
    // One coin record in arena 1 and one crystal record in arena 0, so currency, amount and mode
    // all change with the record chosen.
    WriteRewards({RewardRecord(3, 100, 7, 30, 20, 1, 1, 11, 4), RewardRecord(8, 50, 9, 10, 2, 2, 0, 6, 1)});
    SetAccount("me");
    AddOwnEntry(0, "Me", 500);
    PVPModel model;
    WorldPVPItem item;
    item.matchId = 0x1122334455667788ull;
    item.rival.accountId = "foe";
    item.rival.name = "Foe";
    item.rival.logoUrl = "http://pics/foe";
    item.rival.score = 444;
    // Set so that the 0 expected in the record shows that the rival's role is not taken over.
    item.rival.role = 2;
    item.rewardId = 3;
    const uint32_t first[4] = {11, 12, 13, 14};
    const uint32_t second[4] = {21, 22, 23, 24};
    std::copy(std::begin(first), std::end(first), item.firstRun);
    std::copy(std::begin(second), std::end(second), item.secondRun);
    // The amount is 2 * 100 - 30 = 170 except for result 3, which returns the stake of 100. The
    // winner's account is the rival's for 0 and the player's for 1 and 3; result 2 names nobody
    // and leaves the text as it was.
    const struct {
        uint32_t result;
        uint32_t amount;
        const char* winner;
    } cases[] = {{0, 170, "foe"}, {1, 170, "me"}, {2, 170, "kept"}, {3, 100, "me"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        item.result = c.result;
        ChanllengeData out;
        // The record starts with leftovers. Unlike the friend conversion, this one clears the
        // details of both sides, so the role and pet set here must be gone.
        out.originator = true;
        out.resultText = "kept";
        out.sideA.role = 9;
        out.sideB.petType = 9;
        model.ConvertToChanllengeData(item, out);
        EXPECT_FALSE(out.originator);
        EXPECT_EQ(out.sideA.accountId, "me");
        EXPECT_EQ(out.sideA.name, "Me");
        EXPECT_EQ(out.sideA.score, 500u);
        EXPECT_EQ(out.sideA.role, 0u);
        EXPECT_EQ(out.sideB.accountId, "foe");
        EXPECT_EQ(out.sideB.name, "Foe");
        EXPECT_EQ(out.sideB.logoUrl, "http://pics/foe");
        EXPECT_EQ(out.sideB.score, 444u);
        EXPECT_EQ((std::vector<uint32_t>{out.sideB.role, out.sideB.mount, out.sideB.petType}),
                  (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(Values(out.firstRun), (std::vector<uint32_t>{11, 12, 13, 14}));
        EXPECT_EQ(Values(out.secondRun), (std::vector<uint32_t>{21, 22, 23, 24}));
        // The match id has 64 bits and the record's field 32, so two matches that differ in the
        // upper half get the same challenge id.
        EXPECT_EQ(out.challengeId, 0x55667788u) << "the low 32 bits of the match id";
        EXPECT_EQ(out.rewardId, 3u);
        EXPECT_EQ(out.mode, 1u) << "the arena type of the reward record";
        EXPECT_EQ(out.matchKind, 2u);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.rewardCurrency, 0u);
        EXPECT_EQ(out.rewardAmount, c.amount);
        EXPECT_EQ(out.winnerPoints, 11u);
        EXPECT_EQ(out.loserPoints, 4u);
        EXPECT_EQ(out.resultText, c.winner);
        // The rival is side B here as well, although the record says that the player is not the
        // originator.
        EXPECT_EQ(out.Rival().accountId, "foe");
    }
    // The crystal arena; an unknown record id takes the smallest record (id 3, coins).
    item.rewardId = 8;
    // Crystals come from the B values of record 8: 2 * 9 - 2 = 16.
    item.result = 1;
    ChanllengeData crystal;
    model.ConvertToChanllengeData(item, crystal);
    EXPECT_EQ(crystal.rewardCurrency, 1u);
    EXPECT_EQ(crystal.rewardAmount, 16u);
    EXPECT_EQ(crystal.mode, 0u);
    // The unknown id is kept in the match record while the amount is that of record 3, so the two
    // need not belong together.
    item.rewardId = 77;
    ChanllengeData unknown;
    model.ConvertToChanllengeData(item, unknown);
    EXPECT_EQ(unknown.rewardId, 77u);
    EXPECT_EQ(unknown.rewardAmount, 170u);
}

TEST_F(PVPModelTest, ThePlayersOwnSideComesFromTheFriendMatchList) {
    SetAccount("me");
    PVPModel model;
    // Without an own entry in list 2 the record is left as it is; the null pointer further down is
    // accepted and ignored.
    ChanllengeData untouched;
    untouched.originator = true;
    model.UpdatePlayerChallengeData(&untouched);
    EXPECT_EQ(untouched.sideA.name, "") << "no entry in the friend match list";
    model.UpdatePlayerChallengeData(nullptr);

    // The reference stays usable because the next entry goes into a different list. That entry has
    // another name and score, so reading the wrong list would show.
    RankData& own = AddOwnEntry(2, "Me", 77);
    own.SetRole(3, 1);
    own.mountType = 4;
    AddOwnEntry(0, "Classic", 1); // another list is not read
    // The originator sits on side A and the challenged player on side B, so the flag decides which
    // side receives the player's own data.
    for (const bool originator : {true, false}) {
        SCOPED_TRACE(originator);
        ChanllengeData data;
        data.originator = originator;
        model.UpdatePlayerChallengeData(&data);
        const HalvornGame::PlayerDetailData& mine = originator ? data.sideA : data.sideB;
        const HalvornGame::PlayerDetailData& other = originator ? data.sideB : data.sideA;
        EXPECT_EQ(mine.name, "Me");
        EXPECT_EQ(mine.score, 77u);
        EXPECT_EQ(mine.logoUrl, own.GetLogoUrl(false));
        EXPECT_EQ(mine.role, 3u);
        EXPECT_EQ(mine.mount, 4u);
        // The opposite side must stay empty, otherwise the player would appear as their own rival.
        EXPECT_EQ(other.name, "");
    }
}

// ---- The lists ----

TEST(PVPModelListsTest, RewardsRemoveTheFirstResultAnswersEveryReceivedChallenge) {
    PVPModel model;
    model.GetChallengeResults() = {Item("a"), Item("b"), Item("a")};
    // The two entries of "a" are given different scores so that the test can tell which one was
    // removed.
    model.GetChallengeResults()[0].score = 1;
    model.GetChallengeResults()[2].score = 3;
    model.SetGetReward("a");
    ASSERT_EQ(model.GetChallengeResults().size(), 2u);
    EXPECT_EQ(model.GetChallengeResults()[0].key, "b");
    EXPECT_EQ(model.GetChallengeResults()[1].score, 3u) << "only the first of the account goes";
    // An account that is not in the list changes nothing.
    model.SetGetReward("nobody");
    EXPECT_EQ(model.GetChallengeResults().size(), 2u);

    // Here both entries of "a" go, unlike the results above: one played match answers the friend's
    // challenges together, while each result carries its own reward.
    model.GetReceivedChallenges() = {Item("a"), Item("b"), Item("a")};
    model.SetPvpCompleted("a");
    ASSERT_EQ(model.GetReceivedChallenges().size(), 1u);
    EXPECT_EQ(model.GetReceivedChallenges()[0].key, "b");

    model.GetSentChallenges() = {Item("a"), Item("b"), Item("a")};
    // A poke changes the state of both entries of "a" in place; nothing is removed and "b" keeps
    // its state.
    model.SetPvpPoked("a");
    EXPECT_EQ(model.GetSentChallenges()[0].state, 3u);
    EXPECT_EQ(model.GetSentChallenges()[1].state, 0u);
    EXPECT_EQ(model.GetSentChallenges()[2].state, 3u);
}

TEST(PVPModelListsTest, AFriendCanBeChallengedWithNoOpenChallengeAndNoResultDue) {
    PVPModel model;
    // One friend in each of the three lists, so each rule is tested alone. A sent challenge and an
    // uncollected result block a new one; a received challenge does not.
    model.GetSentChallenges() = {Item("open")};
    model.GetChallengeResults() = {Item("due")};
    model.GetReceivedChallenges() = {Item("received")};
    EXPECT_FALSE(model.CanChallengeTo("open"));
    EXPECT_FALSE(model.CanChallengeTo("due"));
    EXPECT_TRUE(model.CanChallengeTo("received"));
    EXPECT_TRUE(model.CanChallengeTo("free"));
}

TEST(PVPItemDataTest, ResetDataClearsTheFriendAndTheCountsAndSetsTheFlag) {
    PVPItemData item = Item("f");
    item.nickname = "n";
    item.logoUrl = "u";
    item.text = "winner";
    // The fields get values other than their defaults so that cleared and kept ones can be told
    // apart.
    item.detailValue = 1;
    item.score = 2;
    item.mode = 1;
    item.listState = 2;
    item.state = 3;
    item.firstRun[0] = 9;
    // This is a partial reset: an item that is used again still carries the old text, mode, state
    // and run values, and the caller has to overwrite them.
    item.ResetData();
    EXPECT_TRUE(item.sent);
    EXPECT_EQ(item.key + item.nickname + item.logoUrl, "");
    EXPECT_EQ((std::vector<uint32_t>{item.detailValue, item.score, item.listState}),
              (std::vector<uint32_t>{0, 0, 0}));
    // The rest is kept.
    EXPECT_EQ(item.text, "winner");
    EXPECT_EQ(item.mode, 1u);
    EXPECT_EQ(item.state, 3u);
    EXPECT_EQ(item.firstRun[0], 9u);
}

// ---- The shipped content ----

class PVPModelContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        mLanguage = NPConfig::mGlobalLang;
        // The content path comes first because the configuration, the language table and the
        // binary tables loaded after it are found through it. The asserts stop the set-up when the
        // content is not there.
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        NPConfig::mGlobalLang = 0;
        NPGUILanguage::Init();
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->PreInit();
    }
    void TearDown() override {
        HalvornGame::ConfigCenter::DestroyInstance();
        HalvornGame::SormBinLoader::Release();
        NPGUILanguage::ShutDown();
        // The saved language is put back after the reset, so that the reset cannot overwrite it.
        NPConfig::ResetDefaults();
        NPConfig::mGlobalLang = mLanguage;
    }

    testsupport::FileSandbox mSandbox; // keeps the app path from the later tests
    uint16_t mLanguage = 0;
};

TEST_F(PVPModelContentTest, TheShippedTablesOpenAtNoonAndHaveEveryKindOfArena) {
    PVPModel model;
    EXPECT_EQ(model.GetWaitingTimeStr(), "Open 12:00-02:00");
    const auto& times = model.GetTimeTable();
    // The size is checked first; a table with gaps could otherwise pass the loop, which visits
    // just the slots that exist.
    ASSERT_EQ(times.size(), 48u);
    for (const auto& [slot, info] : times) {
        // The same hours as the hand-built usual day, so the text above and the tests of the
        // opening hours rest on the same pattern.
        EXPECT_EQ(info.openFlag, slot <= 3 || slot >= 24 ? 1u : 0u) << slot;
        EXPECT_EQ(std::string(info.startText), SlotText(slot)) << slot;
        EXPECT_EQ(std::string(info.endText), SlotText(slot + 1)) << slot;
    }
    for (int32_t arena : {0, 1}) {
        for (auto kind : {HalvornGame::WORLD_PVP_REWARD_COIN, HalvornGame::WORLD_PVP_REWARD_CRYSTAL}) {
            const uint32_t id = model.GetWorldArenaIDByType(arena, kind);
            // The lookups fall back to id 1 and to the smallest record when nothing matches. The
            // id must therefore be in the table, and the arena and kind are compared below, so
            // that a fallback does not pass as a match.
            ASSERT_EQ(model.GetRewardTable().count(id), 1u) << arena << "/" << kind;
            const PkgCS::PvpMatchRewardData reward = model.GetMatchRewardData(id);
            EXPECT_EQ(reward.value9, static_cast<uint32_t>(arena));
            EXPECT_EQ(reward.value8, static_cast<uint32_t>(kind));
            // The stake that counts depends on the kind: reward A for coins, reward B for
            // crystals. A zero there would make an arena that pays nothing.
            EXPECT_GT(kind == HalvornGame::WORLD_PVP_REWARD_COIN ? reward.value2 : reward.value3, 0u);
        }
    }
}

} // namespace

} // namespace PVPModelTestCases
