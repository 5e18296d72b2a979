// The profile's own work: what a settled run leaves in the account and the player's rank entry,
// the invitation limit, blocked friends, and a logout that leaves nothing of the account behind.

#include "ProfileManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MailHeaderInfo.h"
#include "PkgCS.h"
#include "TPlatformObserver.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"

namespace ProfileManagerTestCases {

namespace {

using HalvornGame::PageRank;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;

// The score goes into the slot of one rank type and into curScore; other types keep their
// defaults. The best-score record is a separate value that this does not set. The type indexes the
// array unchecked, so callers must pass a valid one.
RankData Entry(const std::string& account, uint32_t score, int32_t type = 0) {
    RankData entry;
    entry.openId = account;
    entry.score[type] = score;
    entry.curScore = score;
    return entry;
}

// Each test gets a profile of its own. The file sandbox is a member, so it is constructed before
// SetUp and destroyed after TearDown, and the profile reads and writes inside it for its whole
// life.
class ProfileManagerTest : public ::testing::Test {
protected:
    // Some tests call SetUp and TearDown themselves to get a new profile. The table test below
    // does so for each case, so Create can meet a profile that is already there and
    // DestroyInstance one that is already gone.
    void SetUp() override { ProfileManager::Create(); }
    void TearDown() override { ProfileManager::DestroyInstance(); }

    // Valid just between SetUp and TearDown, since it dereferences the singleton's pointer
    // unchecked.
    static ProfileManager& Profile() { return *ProfileManager::self; }
    // The reference points into the current profile's model, so it must be fetched again once the
    // profile has been remade.
    static PageRank& List(int32_t type) { return Profile().GetRankModel().GetPageRank(type); }

    // A run of the rank type whose final score (12 points a metre offline) and run time are given.
    static void Run(int32_t type, uint32_t metres, uint32_t runTime) {
        // A run can be settled once, so each call starts its own. The distance, mode and time are
        // written into the started run's data, and settling then works out the score from them: 20
        // metres give 20 * 12 = 240.
        Profile().StartNewGame();
        HalvornGame::GameData& run = Profile().GetGameData();
        run.gameMode = static_cast<uint32_t>(type);
        run.distance = metres;
        run.runTime = runTime;
        Profile().SettleGame();
    }

    testsupport::FileSandbox files; // the run's recovery file is emptied in its home
};

// Scores, records and distances rise and never fall, each judged by itself, while the play time
// adds up. Every case runs for both rank types on a fresh profile, with the player's entry next to
// a friend's.
TEST_F(ProfileManagerTest, ASettledRunRaisesTheBestScoreThePlayTimeAndTheOwnEntry) {
    // The entry's score, best-score record, distance and second distance, before and after.
    struct Entry4 {
        uint32_t score;
        uint32_t record;
        uint32_t distance;
        uint32_t distance2;
    };
    struct Case {
        const char* name;
        uint32_t metres;
        // Whole seconds are kept and the rest dropped: 123456 gives 12, 10000 gives 1 and 9999
        // gives 0.
        uint32_t runTime; // 1/10000 s
        // The account's own best score, which is held apart from the rank entry and can be higher
        // than it.
        uint32_t bestScore;
        Entry4 entry;
        uint32_t expectBest;
        uint32_t expectSeconds;
        Entry4 expectEntry;
        // Follows the entry's score, not the account's best and not the entry's record. An equal
        // score is no new record.
        bool expectRecord;
    };
    // In "a worse run, a longer way" 10 metres score 120, far below 500, but 10 beats the old
    // distance of 5, so both distances rise. In the last case 240 stays under the score of 300 yet
    // passes the record of 200, and 20 metres pass the second distance of 10 but not the first of
    // 30. So each field has to be compared with its own old value, and newRecord stays false
    // because the score did not move.
    const Case cases[] = {
        {"a better run", 20, 123456, 100, {100, 100, 10, 10}, 240, 12, {240, 240, 20, 20}, true},
        {"the best score again", 20, 9999, 240, {240, 240, 30, 30}, 240, 0, {240, 240, 30, 30}, false},
        {"the shortest run time", 20, 1, 240, {240, 240, 30, 30}, 240, 0, {240, 240, 30, 30}, false},
        {"a worse run, a longer way", 10, 10000, 500, {500, 500, 5, 5}, 500, 1, {500, 500, 10, 10}, false},
        {"a record only in the list", 20, 0, 500, {100, 100, 50, 50}, 500, 0, {240, 240, 50, 50}, true},
        {"the entry's fields apart", 20, 0, 500, {300, 200, 30, 10}, 500, 0, {300, 240, 30, 20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t type : {0, 1}) {
            SCOPED_TRACE(type);
            // Without a new profile the entries, best score and settled run of the previous case
            // would carry over into this one.
            SetUp();
            HalvornGame::PlayerData& player = Profile().GetPlayerData();
            // The account id is what marks the entry with the same openId as the player's own.
            Profile().SetAccountId("me-0001");
            player.SetBestScore(c.bestScore);
            player.SetTotalPlaySeconds(0);
            RankData own = Entry("me-0001", c.entry.score, type);
            // Goes through the setter because type 0 keeps its record in a different place from
            // the other types.
            own.SetMaxScoreRecord(type, c.entry.record);
            own.distance[type] = c.entry.distance;
            own.distance2[type] = c.entry.distance2;
            // The list holds copies, so the result has to be read from the list and not from the
            // local entry. The friend's 200 lies between some old scores and the new 240, which is
            // why the entry is looked up afterwards and not taken by index.
            List(type).entries = {Entry("friend-0001", 200, type), own};
            Run(type, c.metres, c.runTime);
            EXPECT_EQ(player.GetBestScore(), c.expectBest);
            EXPECT_EQ(player.GetTotalPlaySeconds(), c.expectSeconds);
            const RankData* entry = Profile().GetPlayerRankData(type);
            // Stops the test when the entry is missing, as the following lines dereference it. The
            // fixture's TearDown still runs.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->score[type], c.expectEntry.score);
            EXPECT_EQ(entry->GetMaxScoreRecord(type), c.expectEntry.record);
            EXPECT_EQ(entry->distance[type], c.expectEntry.distance);
            EXPECT_EQ(entry->distance2[type], c.expectEntry.distance2);
            EXPECT_EQ(Profile().GetGameData().newRecord, c.expectRecord);
            // The other list's entry is not touched.
            EXPECT_EQ(Profile().GetPlayerRankData(1 - type), nullptr);
            TearDown();
        }
    }
}

// Type 0 is stored in attributes[8] and leaves maxScoreRecord[0] at 0; types 1 and 2 use
// maxScoreRecord at their own index. Code that reads the array directly would miss the record of
// type 0.
TEST(RankDataRecords, TheClassicBestScoreRecordIsTheEighthAttribute) {
    RankData entry;
    entry.SetMaxScoreRecord(0, 7);
    entry.SetMaxScoreRecord(1, 8);
    entry.SetMaxScoreRecord(2, 9);
    // Types outside 0 to 2 are ignored on writing and read back as 0, so neither call reaches
    // outside the arrays.
    entry.SetMaxScoreRecord(-1, 10);
    entry.SetMaxScoreRecord(3, 11);
    EXPECT_EQ(entry.attributes[8], 7u);
    EXPECT_EQ(entry.maxScoreRecord[0], 0u);
    EXPECT_EQ(entry.maxScoreRecord[1], 8u);
    EXPECT_EQ(entry.maxScoreRecord[2], 9u);
    // Shifted by one because the loop starts at -1: index 0 is type -1 and index 4 is type 3.
    const uint32_t expect[] = {0, 7, 8, 9, 0};
    for (int32_t type = -1; type <= 3; ++type) {
        EXPECT_EQ(entry.GetMaxScoreRecord(type), expect[type + 1]) << type;
    }
}

// The run scores 30 * 12 = 360 and raises the account's best. With no entry of the player in the
// list there is nothing else to raise, so the friend's 10 stays and no new record is flagged.
TEST_F(ProfileManagerTest, WithoutAnOwnEntryOnlyTheAccountGrows) {
    Profile().SetAccountId("me-0001");
    List(0).entries = {Entry("friend-0001", 10)};
    Run(0, 30, 0);
    EXPECT_EQ(Profile().GetPlayerData().GetBestScore(), 360u);
    EXPECT_FALSE(Profile().GetGameData().newRecord);
    EXPECT_EQ(List(0).entries[0].score[0], 10u);
    // Settled once: a second end of the same run changes nothing.
    Profile().GetPlayerData().SetBestScore(0);
    // The best score was set to 0 just before, so a second settling would show by bringing 360
    // back.
    Profile().SettleGame();
    EXPECT_EQ(Profile().GetPlayerData().GetBestScore(), 0u);
    EXPECT_EQ(Profile().GetSettledRuns(), 1u);
}

// Real friends are the total less the player and less the system entries. Below five of them the
// limit is 50 invitations a day, from five on it is 2, and the count so far must be under the
// limit. A total of 6 with one system entry leaves 4 friends, so 49 invitations still allow
// another; a total of 7 with one leaves 5, and 2 are already enough.
TEST_F(ProfileManagerTest, InvitationsFollowTheLimitOfTheFriendCount) {
    struct Case {
        const char* name;
        int32_t total; // entries the server reports, the player's own among them
        bool systemEntry;
        uint32_t invitedToday;
        bool allowed;
    };
    const Case cases[] = {
        {"nobody", 0, false, 49, true},
        {"nobody, small limit reached", 0, false, 50, false},
        {"four friends", 5, false, 49, true},
        {"five friends: the large limit", 6, false, 2, false},
        {"five friends, one invited", 6, false, 1, true},
        {"a system entry is no friend", 6, true, 49, true},
        {"five friends and a system entry", 7, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one profile. Each sets the system count, the total and the counter anew,
        // so none depends on the one before.
        PageRank& list = List(0);
        list.npcCount = c.systemEntry ? 1 : 0;
        list.total = c.total;
        Profile().GetPlayerData().SetShareCounters(0, c.invitedToday);
        EXPECT_EQ(Profile().CanInvite(), c.allowed);
    }
}

// Masking works on the lists of both rank types in one call, and each list keeps its own focus and
// count.
TEST_F(ProfileManagerTest, AMaskedFriendLeavesBothListsAndTheirCounts) {
    for (int32_t type : {0, 1}) {
        List(type).entries = {Entry("friend-0001", 50, type), Entry("friend-0002", 30, type)};
        List(type).total = 2;
    }
    // The first list has its focus on the friend to be removed and the second on the one who
    // stays, so one focus has to move and the other must not.
    List(0).focusAccount = "friend-0001";
    List(1).focusAccount = "friend-0002";
    Profile().MaskFriend("friend-0001");
    for (int32_t type : {0, 1}) {
        ASSERT_EQ(List(type).entries.size(), 1u);
        EXPECT_EQ(List(type).entries[0].openId, "friend-0002");
        EXPECT_EQ(List(type).total, 1);
    }
    EXPECT_EQ(List(0).focusAccount, "friend-0002") << "the focus moves to the next entry";
    EXPECT_EQ(List(1).focusAccount, "friend-0002");
    // An account in neither list, and a list whose count is already 0.
    List(0).total = 0;
    Profile().MaskFriend("friend-0009");
    // The second list counts down from 1 to 0. The first was set to 0 while still holding an
    // entry, and must stay at 0 and not go to -1.
    Profile().MaskFriend("friend-0002");
    EXPECT_TRUE(List(0).entries.empty());
    EXPECT_EQ(List(0).focusAccount, "") << "the last entry had the focus";
    EXPECT_EQ(List(0).total, 0);
    EXPECT_EQ(List(1).total, 0);
}

// Every value is first given something other than its default, so that a field the logout forgets
// would show up under the next account.
TEST_F(ProfileManagerTest, LogoutLeavesNothingOfTheAccountForTheNextOne) {
    ProfileManager& profile = Profile();
    HalvornGame::PlayerData& player = profile.GetPlayerData();
    profile.SetAccountId("A1");
    player.SetCoin(1500);
    player.SetCrystal(30);
    player.SetPvpPoints(70);
    player.SetPendingPointItemType(5);
    player.SetActivePoints(40);
    player.SetActiveRewardState(2);
    player.SetBestScore(12000);
    player.SetLoginDays(4);
    player.SetSwing(3);
    player.GetReportInfo().elements.emplace_back();
    // Puts the report on disk as well as in memory, because the logout has to clear both. The test
    // stops if saving fails, as the later load would then prove nothing.
    ASSERT_TRUE(player.SaveReportInfo());
    player.GetWeekRank(0).received = true;
    profile.SetShowWeekRank(true);
    profile.SetAccidentOccur(true);
    List(0).entries = {Entry("A1", 100)};
    auto mail = std::make_unique<HalvornGame::MailHeaderInfo>();
    mail->mailType = 2;
    // Ownership of the mail passes to the mail data, and the local pointer is empty afterwards.
    profile.GetMailData().AddMail(std::move(mail));
    profile.GetMailData().SetTotals(1, 1);
    // Leaves a run open, so the logout also has to end it.
    profile.StartNewGame();

    // With false the platform stays logged in; here just the account goes.
    profile.Logout(false);
    // The next account is set before anything is checked, so the checks see what that account
    // would find.
    profile.SetAccountId("B2");

    // Gives the starting crystal count without writing the number down here, where it would have
    // to follow every change of the default.
    const HalvornGame::PlayerData fresh;
    EXPECT_FALSE(profile.IsInRun());
    EXPECT_EQ(player.GetAccountId(), "B2");
    EXPECT_EQ(player.GetCoin(), 0u);
    EXPECT_EQ(player.GetCrystal(), fresh.GetCrystal());
    EXPECT_EQ(player.GetPvpPoints(), 0u);
    // None is -1 here and not 0.
    EXPECT_EQ(player.GetPendingPointItemType(), -1) << "no exchange of the old account is pending";
    EXPECT_EQ(player.GetActivePoints(), 0u);
    EXPECT_EQ(player.GetActiveRewardState(), 0u);
    EXPECT_EQ(player.GetBestScore(), 0u);
    EXPECT_EQ(player.GetLoginDays(), 0u);
    EXPECT_EQ(player.GetSwing(), 0u);
    EXPECT_TRUE(player.GetReportInfo().elements.empty());
    // Memory was already found empty, so the report is loaded again to look at the file. Loading
    // succeeds because the logout empties the file and does not delete it.
    EXPECT_TRUE(player.LoadReportInfo()) << "the emptied file is still there";
    EXPECT_TRUE(player.GetReportInfo().elements.empty()) << "nothing of the old report is on the device";
    EXPECT_FALSE(player.GetWeekRank(0).received);
    EXPECT_FALSE(profile.IsShowWeekRank());
    EXPECT_FALSE(profile.GetAccidentOccur());
    EXPECT_TRUE(List(0).entries.empty());
    EXPECT_EQ(profile.GetPlayerRankData(0), nullptr);
    EXPECT_TRUE(profile.GetMailData().GetAllMails().empty());
    EXPECT_EQ(profile.GetMailData().GetTotalCount(), 0u);
}

// What the crash report's listener reads when it is told of an account change: the account and
// the login platform as they stand then.
struct AccountSeen {
    std::string account;
    int32_t platform;
};
// A global, because the listener is a plain function and cannot carry a pointer to the test's own
// data. It is cleared before each use.
std::vector<AccountSeen> gAccountsSeen;

void RecordAccountSeen() {
    // Runs inside the logout, so it copies the values as they stand at that moment. Looking after
    // the logout would not show whether the call came too early.
    gAccountsSeen.push_back(
        {ProfileManager::self->GetAccountId(), HalvornGame::TPlatformUtil::GetIns()->GetLoginPlatform()});
}

// A logout tells the crash report once, after both the account and the platform are gone: a
// report written after it names neither (a platform logout), or still the platform only when the
// platform stays logged in.
TEST_F(ProfileManagerTest, LogoutTellsTheCrashReportWhenAccountAndPlatformAreGone) {
    using HalvornGame::TPlatformUtil;
    for (const bool platform : {true, false}) {
        LoginRet zimo;
        zimo.platform = TPlatformUtil::kPlatformZimo;
        zimo.open_id = "Z1";
        HalvornGame::TPlatformObserver* observer = TPlatformUtil::GetIns()->GetObserver();
        // A login result is expected first, then reported, and takes effect at the next Update.
        // Without that Update the login platform would not be set yet.
        observer->WaitLoginBack(zimo.platform);
        observer->OnLoginNotify(zimo);
        TPlatformUtil::GetIns()->Update(0.016f);
        ASSERT_EQ(TPlatformUtil::GetIns()->GetLoginPlatform(), TPlatformUtil::kPlatformZimo);
        Profile().SetAccountId("A1");

        // Cleared after the login and the account change above, so what is recorded comes from the
        // logout alone.
        gAccountsSeen.clear();
        ProfileManager::SetAccountListener(&RecordAccountSeen);
        Profile().Logout(platform);
        // Taken off at once, since the listener is set on the class and would outlast this profile
        // and be told of later account changes.
        ProfileManager::SetAccountListener(nullptr);

        // A second call would be as wrong as none, and the lines below need the element to exist.
        ASSERT_EQ(gAccountsSeen.size(), 1u) << "platform logout " << platform;
        EXPECT_EQ(gAccountsSeen[0].account, "") << "platform logout " << platform;
        EXPECT_EQ(gAccountsSeen[0].platform,
                  platform ? TPlatformUtil::kPlatformNone : TPlatformUtil::kPlatformZimo)
            << "platform logout " << platform;
    }
    // The second pass leaves the platform logged in on purpose. Without this call the state guard
    // would name a changed login platform.
    TPlatformUtil::GetIns()->LogoutPlatform();
}

TEST_F(ProfileManagerTest, TheRoleListSetsTheMetreLengthOfAtLeastOnePixel) {
    // Before any reply the stock length measures the course.
    float metres = 690.0f;
    // Converts in place, from pixels to metres. 690 becoming 10 means a stock length of 69 pixels
    // a metre.
    ProfileManager::CalPixelToDistance(metres);
    EXPECT_FLOAT_EQ(metres, 10.0f);
    // A length of 0 would divide by zero, so 1 is the least. 0xFFFFFFFF, which is -1 when read as
    // signed, also ends up as 1. With 80, the 720 pixels below make 9 metres.
    const struct {
        uint32_t value4;
        uint32_t pixels;
    } cases[] = {{80, 80}, {1, 1}, {0, 1}, {0xFFFFFFFFu, 1}};
    for (const auto& c : cases) {
        PkgCS::GameVitalConfig config;
        config.construct();
        // Set after construct, so nothing construct writes can replace it.
        config.value4 = c.value4;
        Profile().RefreshStatisticScoreParam(config);
        EXPECT_EQ(Profile().GetPixelsPerMeter(), c.pixels) << c.value4;
        // Set again in each round, because the conversion overwrote it with metres.
        metres = 720.0f;
        ProfileManager::CalPixelToDistance(metres);
        EXPECT_FLOAT_EQ(metres, 720.0f / static_cast<float>(c.pixels)) << c.value4;
    }
    // Without a profile, the stock length.
    TearDown();
    // The last reply set 1 pixel a metre, and that went with the profile: the static function
    // falls back to 69.
    metres = 690.0f;
    ProfileManager::CalPixelToDistance(metres);
    EXPECT_FLOAT_EQ(metres, 10.0f);
    // Gives the fixture's TearDown a profile to destroy again.
    SetUp();
}

// Codes without a name, such as 10004 and -16, give an empty string.
TEST_F(ProfileManagerTest, AccidentsHaveTheirNamesAndTheAccidentFileIsEmptiedAtStart) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "Normal"},
                 {10000, "Crash"},
                 {10001, "Time_Out"},
                 {10002, "Network_Error"},
                 {10003, "Not_Connect"},
                 {10004, ""},
                 {-16, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Profile().GetAccidentName(c.code), c.name) << c.code;
    }
    const std::string file = std::string("Library/Caches/") + ProfileManager::ACCIDENT_LOG_NAME;
    // SetUp has already made the profile, so the file must be there before the test touches it.
    EXPECT_TRUE(std::filesystem::exists(files.Home().Path() + "/" + file)) << "made at start";
    // Stands for what an earlier start left behind. The flag goes with the old profile, but the
    // file outlives it, so the new profile has to empty it.
    files.Home().Write(file, "Crash");
    Profile().SetAccidentOccur(true);
    TearDown();
    SetUp();
    EXPECT_EQ(files.Home().Read(file), "");
    EXPECT_FALSE(Profile().GetAccidentOccur());
}

} // namespace

} // namespace ProfileManagerTestCases
