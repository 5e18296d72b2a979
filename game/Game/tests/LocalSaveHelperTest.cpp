// The local options file "OptionInfo.dat": its bytes built by hand from the layout, read and
// written back unchanged, the switches applied on loading, and the files that are not whole.

#include "LocalSaveHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "GameConfig.h"
#include "TestSupport.h"

namespace LocalSaveHelperTestCases {

namespace {

using HalvornGame::LocalSaveHelper;

// Version 8; tutorial done; music off, sound on; slide option on; visual effects off; operating
// option off; locate hint not seen; hall guide pending; 3 runs; the item-bought guide flag (the
// tenth of the eleven); statistic: 4 calls, highest 2; reserved; no forced invite; the invite
// asked; tips index 2; two seen activities 7 and 0x0102; reserved byte; the pet page seen; list
// versions 5, 6, 7; the match page opened 9 times.
std::string HandBuilt() {
    const unsigned char bytes[] = {
        0x08, 0x00, 0x00, 0x00,                                                 // 0 version
        0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01,                         // 4..11 flags
        0x03, 0x00, 0x00, 0x00,                                                 // 12 play count
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,       // 16..26 guides
        0x04, 0x00, 0x00, 0x00,                                                 // 27 statistic calls
        0x02, 0x00, 0x00, 0x00,                                                 // 31 highest level
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // 35, 39 reserved
        0x00, 0x01,                                                             // 43, 44
        0x02, 0x00, 0x00, 0x00,                                                 // 45 tips index
        0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x01,                         // 49 seen activities
        0x00,                                                                   // reserved
        0x00, 0x00, 0x01,                                                       // role, mount, pet pages
        0x05, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, // list versions
        0x09, 0x00, 0x00, 0x00,                                                 // match page count
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// A fresh device's file by the layout's offsets, with the seen activities given.
std::string Defaults(const std::vector<uint16_t>& seen = {}) {
    std::string file(49, '\0');
    file[0] = 8;                             // version
    file[5] = file[6] = 1;                   // music and sound
    file[8] = file[9] = 1;                   // visual effects, operating option
    file[11] = 1;                            // hall guide pending
    file.replace(31, 4, "\xff\xff\xff\xff"); // no highest level yet
    file += static_cast<char>(seen.size());
    file += std::string(3, '\0');
    for (const uint16_t id : seen) {
        file += static_cast<char>(id & 0xff);
        file += static_cast<char>(id >> 8);
    }
    return file + std::string(1 + 3 + 12 + 4, '\0');
}

class LocalSaveHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zudad::Singleton<HalvornGame::GameConfig>::Create();
        options = std::make_unique<LocalSaveHelper>();
    }
    void TearDown() override {
        options.reset();
        Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance();
    }
    void WriteFile(const std::string& bytes) {
        files.Home().Write(std::string("Library/Caches/") + LocalSaveHelper::OPTION_INFO_FILENAME, bytes);
    }
    std::string ReadFile() const {
        std::ifstream in(options->GetFullPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::FileSandbox files;
    std::unique_ptr<LocalSaveHelper> options;
};

TEST_F(LocalSaveHelperTest, AFreshDeviceSavesTheDefaults) {
    EXPECT_FALSE(options->LoadLocalInfo());
    options->SetTutorialDone(true);
    options->SaveLocalInfo();
    std::string expected(73, '\0');
    expected[0] = 8;
    expected[4] = 1;                             // tutorial done
    expected[5] = expected[6] = 1;               // music and sound
    expected[8] = expected[9] = 1;               // visual effects, operating option
    expected[11] = 1;                            // hall guide pending
    expected.replace(31, 4, "\xff\xff\xff\xff"); // no highest level yet
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_EQ(options->GetSaveCount(), 1u);
}

TEST_F(LocalSaveHelperTest, TheGuideFlagsAndTheHallGuideAreKeptAtTheirPlaces) {
    const struct {
        const char* name;
        LocalSaveHelper::GuideFlag flag;
        size_t offset;
    } flags[] = {
        {"heart received", LocalSaveHelper::GUIDE_HEART_RECEIVED, 16},
        {"go-to-mail guide", LocalSaveHelper::GUIDE_GOTO_MAIL_SHOWN, 18},
        {"give-heart guide", LocalSaveHelper::GUIDE_GIVE_HEART_SHOWN, 19},
        {"heart sent", LocalSaveHelper::GUIDE_HEART_SENT, 20},
        {"invite guide", LocalSaveHelper::GUIDE_INVITE_SHOWN, 21},
        {"start-flight button used", LocalSaveHelper::GUIDE_START_FLIGHT_USED, 26},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        options = std::make_unique<LocalSaveHelper>();
        EXPECT_FALSE(options->GetGuideFlag(f.flag));
        options->SetGuideFlag(f.flag, true);
        EXPECT_TRUE(options->GetGuideFlag(f.flag));
        options->SaveLocalInfo();
        std::string expected = Defaults();
        expected[f.offset] = 1;
        EXPECT_EQ(ReadFile(), expected);
    }
    options = std::make_unique<LocalSaveHelper>();
    EXPECT_TRUE(options->IsHallGuidePending());
    options->SetHallGuidePending(false);
    options->SaveLocalInfo();
    std::string expected = Defaults();
    expected[11] = 0;
    EXPECT_EQ(ReadFile(), expected);
    // A place outside the guide block is neither read nor written.
    const auto outside = static_cast<LocalSaveHelper::GuideFlag>(LocalSaveHelper::GUIDE_FLAG_COUNT);
    options->SetGuideFlag(outside, true);
    EXPECT_FALSE(options->GetGuideFlag(outside));
    options->SaveLocalInfo();
    EXPECT_EQ(ReadFile(), expected);
}

TEST_F(LocalSaveHelperTest, AFileIsReadFieldByFieldAndWrittenBackTheSame) {
    HalvornGame::GameConfig::self->GetLocalActIds() = {0x0102, 7};
    WriteFile(HandBuilt());
    ASSERT_TRUE(options->LoadLocalInfo());
    const LocalSaveHelper::Record& r = options->GetRecord();
    EXPECT_TRUE(options->GetTutorialDone());
    EXPECT_FALSE(r.musicOn);
    EXPECT_TRUE(r.soundOn);
    EXPECT_FALSE(r.visualEffect);
    EXPECT_EQ(options->GetPlayCount(), 3u);
    EXPECT_TRUE(r.guides[9]);
    EXPECT_EQ(r.statisticCalls, 4u);
    EXPECT_EQ(r.statisticHighest, 2);
    EXPECT_TRUE(options->IsReqInviteWhenGameEnd());
    EXPECT_EQ(options->GetCurTipsTextIndex(), 2);
    EXPECT_EQ(r.seenActivities, (std::vector<uint16_t>{7, 0x0102}));
    EXPECT_TRUE(r.pageSeen[2]);
    EXPECT_EQ(r.listVersions[1], 6u);
    EXPECT_EQ(r.matchPageCount, 9u);
    // The switches reach the game: jump side swapped, visual effects off, no touch areas.
    EXPECT_TRUE(HalvornGame::GameConfig::self->IsJumpAreaLeft());
    EXPECT_FALSE(HalvornGame::GameConfig::self->IsVisualEffect());
    EXPECT_FALSE(HalvornGame::GameConfig::self->IsOperationAreaShown());
    // Saved again (no audio to take switches from), the file is what it was.
    options->SaveLocalInfo();
    EXPECT_EQ(ReadFile(), HandBuilt());
}

TEST_F(LocalSaveHelperTest, FilesThatAreNotWholeChangeNothingButTheDefaultsApplied) {
    const std::string whole = HandBuilt();
    std::string otherVersion = whole;
    otherVersion[0] = 7;
    // Each file dropped says why; an empty one is what clearing the options leaves.
    const struct {
        const char* name;
        std::string bytes;
        const char* log;
    } cases[] = {
        {"empty", "", nullptr},
        {"shorter than the version", whole.substr(0, 3),
         "OptionInfo.dat is 3 bytes, too short for its version; ignored"},
        {"another version", otherVersion, "OptionInfo.dat is of version 7, not 8; ignored"},
        {"cut in the activities", whole.substr(0, 55), "OptionInfo.dat is malformed; ignored"},
        {"a count larger than the file", whole.substr(0, 49) + std::string("\xff\xff\xff\x0f", 4),
         "OptionInfo.dat is malformed; ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options = std::make_unique<LocalSaveHelper>();
        HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
        config.UseVisualEffect(false);
        config.SetJumpAreaLeft(true);
        config.SetOperationAreaShown(false);
        WriteFile(c.bytes);
        testsupport::LogCapture log;
        EXPECT_TRUE(options->LoadLocalInfo());
        if (c.log != nullptr) {
            EXPECT_TRUE(log.Contains(c.log)) << ::testing::PrintToString(log.Lines());
        } else {
            EXPECT_FALSE(log.Contains("OptionInfo.dat")) << ::testing::PrintToString(log.Lines());
        }
        EXPECT_FALSE(options->GetTutorialDone());
        EXPECT_EQ(options->GetPlayCount(), 0u);
        EXPECT_TRUE(options->GetRecord().seenActivities.empty());
        EXPECT_TRUE(config.IsVisualEffect()) << "the defaults are applied";
        EXPECT_FALSE(config.IsJumpAreaLeft());
        EXPECT_TRUE(config.IsOperationAreaShown());
        options->SaveLocalInfo();
        EXPECT_EQ(ReadFile(), Defaults()) << "the next save writes version 8";
    }
}

// The activity badge counts the local activities less those the options file has seen; without
// the options nothing is counted.
TEST_F(LocalSaveHelperTest, TheUnseenActivitiesAreTheActivitiesLessTheSeenOnes) {
    HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
    config.GetLocalActIds() = {7, 0x0102, 9, 11, 12};
    EXPECT_EQ(config.GetUnshownLocalActCount(), 0u) << "no options";

    WriteFile(HandBuilt());
    LocalSaveHelper::Create();
    ASSERT_TRUE(LocalSaveHelper::self->LoadLocalInfo());
    EXPECT_EQ(config.GetUnshownLocalActCount(), 3u);

    // An edited file that sees a listed id twice leaves no badge; the count never wraps.
    config.GetLocalActIds() = {5, 9};
    WriteFile(Defaults({5, 9, 9}));
    ASSERT_TRUE(LocalSaveHelper::self->LoadLocalInfo());
    ASSERT_EQ(LocalSaveHelper::self->GetRecord().seenActivities.size(), 3u);
    EXPECT_EQ(config.GetUnshownLocalActCount(), 0u);
    LocalSaveHelper::DestroyInstance();
}

TEST_F(LocalSaveHelperTest, TheDefaultFileAndOneWithTwoSeenActivitiesFollowTheLayout) {
    options->SaveLocalInfo();
    EXPECT_EQ(ReadFile().size(), 73u);
    EXPECT_EQ(ReadFile(), Defaults());

    HalvornGame::GameConfig::self->GetLocalActIds() = {3, 5, 9};
    WriteFile(Defaults({5, 9}));
    ASSERT_TRUE(options->LoadLocalInfo());
    EXPECT_EQ(options->GetRecord().seenActivities, (std::vector<uint16_t>{5, 9}));
    options->SaveLocalInfo();
    EXPECT_EQ(ReadFile().size(), 77u);
    EXPECT_EQ(ReadFile(), Defaults({5, 9}));
}

// The seen activities are kept whole or emptied: at load, and whenever checked again.
TEST_F(LocalSaveHelperTest, OneSeenActivityNoLongerListedEmptiesTheList) {
    const struct {
        const char* name;
        std::vector<uint16_t> listedAtLoad;
        std::vector<uint16_t> listedAtCheck;
        bool checked;
        bool kept;
    } cases[] = {
        {"all listed", {9, 5, 4}, {4, 9, 5}, true, true},
        {"one unknown at the check", {5, 9}, {5}, false, false},
        {"none listed at the check", {5, 9}, {}, false, false},
        {"one unknown at load: nothing left to check", {9, 11}, {9, 11}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options = std::make_unique<LocalSaveHelper>();
        HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
        config.GetLocalActIds() = c.listedAtLoad;
        WriteFile(Defaults({5, 9}));
        ASSERT_TRUE(options->LoadLocalInfo());
        config.GetLocalActIds() = c.listedAtCheck;
        EXPECT_EQ(options->CheckActAdvInfo(), c.checked);
        const std::vector<uint16_t> expected = c.kept ? std::vector<uint16_t>{5, 9} : std::vector<uint16_t>{};
        EXPECT_EQ(options->GetRecord().seenActivities, expected);
    }
    // Nothing seen is always in order.
    options = std::make_unique<LocalSaveHelper>();
    HalvornGame::GameConfig::self->GetLocalActIds().clear();
    EXPECT_TRUE(options->CheckActAdvInfo());
}

// Five calls report the highest graphics-saving level taken among them, then the count starts
// over; the other calls report 0.
TEST_F(LocalSaveHelperTest, EveryFifthStatisticCallReportsTheHighestLevelOfItsFive) {
    // Each call's level as the game configuration reports it (-1 none) and the call's result.
    const struct {
        int32_t level;
        int32_t reported;
    } calls[] = {
        {2, 0},  {3, 0},  {-1, 0}, {1, 0},  {2, 3},   // the fifth reports the highest
        {1, 0},                                       // the sixth starts over
        {-1, 0}, {-1, 0}, {-1, 0}, {-1, 1},           // the tenth: only the sixth's level
        {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, -1}, // nothing taken in five calls
    };
    HalvornGame::GameConfig& config = *HalvornGame::GameConfig::self;
    int call = 0;
    for (const auto& c : calls) {
        SCOPED_TRACE(++call);
        for (int level = 0; level < 3; ++level) {
            config.SetOptimizationFlag(level, level + 1 == c.level);
        }
        ASSERT_EQ(config.GetCurMaxOptimizationLevel(), c.level);
        EXPECT_EQ(options->GetOLRStatistic(), c.reported);
    }
}

// The two invite flags are saved at once when they change, and only then.
TEST_F(LocalSaveHelperTest, TheInviteFlagsAreSavedWhenTheyChange) {
    const struct {
        const char* name;
        void (LocalSaveHelper::*set)(bool);
        size_t offset;
    } flags[] = {
        {"force invite today", &LocalSaveHelper::SetForceInviteFriendToday, 43},
        {"ask to invite at game end", &LocalSaveHelper::SetReqInviteWhenGameEnd, 44},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        options = std::make_unique<LocalSaveHelper>();
        (options.get()->*f.set)(false);
        EXPECT_EQ(options->GetSaveCount(), 0u) << "unchanged";
        (options.get()->*f.set)(true);
        EXPECT_EQ(options->GetSaveCount(), 1u);
        EXPECT_EQ(ReadFile().at(f.offset), 1);
        (options.get()->*f.set)(true);
        EXPECT_EQ(options->GetSaveCount(), 1u) << "unchanged";
        (options.get()->*f.set)(false);
        EXPECT_EQ(options->GetSaveCount(), 2u);
        EXPECT_EQ(ReadFile(), Defaults());
    }
}

} // namespace

} // namespace LocalSaveHelperTestCases
