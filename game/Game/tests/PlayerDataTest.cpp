// The account data: revivals and web pages as the server's configuration leaves them, the wings'
// regeneration by the server clock, and what a reset keeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "GUIManager.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "TestSupport.h"

namespace PlayerDataTestCases {

namespace {

using HalvornGame::PlayerData;

// Sets up PlayerData objects through their setters and reads the results back through the getters.
// Revival costs are looked up first in the current role's list and then in the general one, wings
// are worked out from a start second and the time handed in, and reset, forget and undo are
// checked by what they leave behind. Each test builds its own player, so no account state passes
// between them; the wings test also makes a GUI manager to count events.
const std::vector<uint32_t> kNoRevive = {UINT32_MAX, UINT32_MAX};

// A revival list of value with count and, for cost i, the record {first + i, 100 + i}.
PkgCS::ReviveConfig Revive(uint32_t value, int32_t count, uint32_t first) {
    PkgCS::ReviveConfig revive{};
    revive.value = value;
    revive.count = count;
    // All ten records are filled whatever count says, so a list may claim 12 or -1 costs and the
    // limit has to come from the player.
    for (uint32_t i = 0; i < 10; ++i) {
        revive.consumes[i].value1 = first + i;
        revive.consumes[i].value2 = 100 + i;
    }
    return revive;
}

TEST(PlayerDataTest, RevivalsFollowTheRolesOwnListThenTheGeneralOne) {
    struct Case {
        const char* name;
        int32_t role;
        uint32_t max;
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> costs; // n -> cost record
    };
    PlayerData player;
    // The general list has the costs {1,100}, {2,101} and {3,102}. Its value 5 is the waiting time
    // read at the end, whereas in a role's list value is the role type.
    player.SetReviveConfig(Revive(5, 3, 1));
    player.AddRoleRevive(Revive(4, 1, 40));
    player.AddRoleRevive(Revive(1, 2, 10));
    // Lists that claim more costs than they hold, or fewer than none.
    player.AddRoleRevive(Revive(7, 12, 70));
    player.AddRoleRevive(Revive(8, -1, 80));
    // An index past the role's list goes on in the general list at the same index. Role 4 has one
    // cost, so n = 1 gives the general {2,101}, and n = 3 lies past both lists. The maximum counts
    // the role's own list alone, which is why role 4 has 1 and role 8, with its negative count,
    // has 0 although n = 0 still finds {1,100}.
    const Case cases[] = {
        {"own list", 4, 1, {{0, {40, 100}}, {1, {2, 101}}, {3, kNoRevive}}},
        {"no own list", 3, 3, {{2, {3, 102}}, {3, kNoRevive}}},
        {"no role counts as the first", 0, 2, {{1, {11, 101}}, {2, {3, 102}}}},
        {"a count past the list", 7, 10, {{9, {79, 109}}, {10, kNoRevive}, {UINT32_MAX, kNoRevive}}},
        {"a negative count", 8, 0, {{0, {1, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No role is owned here, yet the lookup follows the type that was set. Falling back to
        // role 1 would give role 3 a maximum of 2, not 3.
        player.SetCurrentRoleType(c.role);
        EXPECT_EQ(player.GetRebornMax(), c.max);
        for (const auto& [n, cost] : c.costs) {
            EXPECT_EQ(player.GetRebornReqInfo(n), cost) << "revive " << n;
        }
    }
    EXPECT_EQ(player.GetReviveWaitSeconds(), 5u);
}

TEST(PlayerDataTest, TheGeneralRevivalListKeepsAtMostTenCosts) {
    PlayerData player;
    // Offline, without the server's configuration, two revives for one and two crystals.
    EXPECT_EQ(player.GetRebornMax(), 2u);
    EXPECT_EQ(player.GetRebornReqInfo(1), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(player.GetRebornReqInfo(2), kNoRevive);
    // Eleven is one more than the records there are; the count is held at 10, so index 10 must not
    // read past them.
    player.SetReviveConfig(Revive(0, 11, 1));
    EXPECT_EQ(player.GetReviveCount(), 10);
    EXPECT_EQ(player.GetRebornMax(), 10u);
    EXPECT_EQ(player.GetRebornReqInfo(10), kNoRevive);
    // A negative count becomes 0 and does not turn into a huge unsigned maximum, and index 0 has
    // no cost although its record is filled.
    player.SetReviveConfig(Revive(0, -3, 1));
    EXPECT_EQ(player.GetRebornMax(), 0u);
    EXPECT_EQ(player.GetRebornReqInfo(0), kNoRevive);
}

TEST(PlayerDataTest, WebPagesStartWithTheFourDefaults) {
    PlayerData player;
    // The web type is the one default that starts with its flag off; the reset test expects it to
    // return to that.
    EXPECT_FALSE(player.GetURlConfig(HalvornGame::URLTypeWeb).flag);
    for (HalvornGame::URLType type :
         {HalvornGame::URLTypeAgreement, HalvornGame::URLTypeOfficialSite, HalvornGame::URLTypeForum}) {
        EXPECT_TRUE(player.GetURlConfig(type).flag) << type;
        EXPECT_FALSE(player.GetURlConfig(type).url.empty()) << type;
    }
    // A type never configured: no address, shown.
    const HalvornGame::URLConfig other = player.GetURlConfig(static_cast<HalvornGame::URLType>(9));
    EXPECT_TRUE(other.url.empty());
    EXPECT_TRUE(other.flag);
}

// Server times near the top of the 32-bit range, so that the clock wraps inside the cases.
constexpr int64_t kNow = 0x1'0000'0100;

TEST(PlayerDataTest, WingsRegenerateByWholePeriodsUpToTheMaximum) {
    struct Case {
        const char* name;
        uint32_t wings;
        int64_t startedAgo;
        uint32_t expectWings;
        bool expectRunning;
        int64_t expectStartAgo; // where the next period began
        uint32_t expectEvents;
    };
    // A period is 600 s, so 1250 s make two periods and leave 50. From 4 wings that stops at 5 and
    // ends the recovery; from 1 it gives 3. The starts 599 s and more back lie before the 32-bit
    // wrap and kNow after it. The start 30 s ahead must not be taken for an unsigned gap of
    // 4294967266 s.
    const Case cases[] = {
        {"two periods cap at the maximum", 4, 1250, 5, false, 50, 1},
        {"two periods, 50 s carried over", 1, 1250, 3, true, 50, 1},
        {"part of a period changes nothing", 1, 599, 1, true, 599, 0},
        {"exactly one period", 1, 600, 2, true, 0, 1},
        {"a start in the future changes nothing", 1, -30, 1, true, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case starts the event count at 0; two periods paid at once still
        // make one event.
        Zudad::GUIManager::Create();
        PlayerData player;
        player.SetSwing(c.wings);
        player.StartAutoUpdateSwing(static_cast<uint32_t>(kNow - c.startedAgo));
        player.UpdateAutoSwing(kNow);
        EXPECT_EQ(player.GetSwing(), c.expectWings);
        EXPECT_EQ(player.IsSwingRecovering(), c.expectRunning);
        EXPECT_EQ(player.GetSwingRecoverStart(), static_cast<uint32_t>(kNow - c.expectStartAgo));
        EXPECT_EQ(Zudad::GUIManager::self->GetEventCount(), c.expectEvents);
        // Nothing more happens within the same period.
        player.UpdateAutoSwing(kNow);
        // Had the start stayed 1250 s back, this second update would pay the same two periods
        // again.
        EXPECT_EQ(player.GetSwing(), c.expectWings);
        EXPECT_EQ(Zudad::GUIManager::self->GetEventCount(), c.expectEvents);
        Zudad::GUIManager::DestroyInstance();
    }
}

TEST(PlayerDataTest, TimeLeftForTheNextWing) {
    PlayerData player;
    player.SetSwing(1);
    // The start lies 590 s before kNow. The time left is 600 - 590 - 1 = 9, one below the plain
    // difference, and it stays at 0 once the period is over.
    const uint32_t start = static_cast<uint32_t>(kNow - 600 + 10);
    player.StartAutoUpdateSwing(start);
    EXPECT_EQ(player.GetTimeLeftForFreeSwing(kNow), 9u) << "10 s before the period ends";
    EXPECT_EQ(player.GetTimeLeftForFreeSwing(kNow - 589), 598u);
    EXPECT_EQ(player.GetTimeLeftForFreeSwing(kNow + 10), 0u) << "the period is over";
    EXPECT_EQ(player.GetTimeLeftForFreeSwing(kNow + 11), 0u);
    // Without a period nothing regenerates and nothing is left to wait for.
    player.SetSwingPeriod(0);
    player.UpdateAutoSwing(kNow + 5000);
    EXPECT_EQ(player.GetSwing(), 1u);
    EXPECT_EQ(player.GetTimeLeftForFreeSwing(kNow), 0u);
}

TEST(PlayerDataTest, ResetKeepsOnlyWhatTheNextLoginOverwritesAndForgettingClearsTheAccount) {
    testsupport::FileSandbox files; // the report's file is emptied in its home
    PlayerData player;
    player.SetCoin(1500);
    player.SetPvpPoints(70);
    player.SetActivePoints(40);
    player.SetActiveRewardState(2);
    player.SetAccountId("A1");
    player.GetReportInfo().elements.emplace_back();
    player.GetReportInfo().shown = false;
    player.SetConfigText("config");
    player.SetPvpConfig(0, 7);
    player.SetPvpConfig(1, 8);
    player.SetBestScore(12000);
    player.SetTotalPlaySeconds(99);
    player.SetLoginDays(4);
    player.SetCrystal(30);
    player.SetSwing(3);
    player.StartAutoUpdateSwing(100);
    player.SetSwingPeriod(480);
    player.SetAdvanceModeUnlocked(false);
    player.SetURLConfig(HalvornGame::URLTypeWeb, {"https://elsewhere.example/", true});
    player.SetReviveConfig(Revive(5, 3, 1));
    // This reference is read again after the reset, so the record has to be emptied in place.
    HalvornGame::WeekRankData& week = player.GetWeekRank(1);
    week.state = 2;
    week.value = 9;
    week.rank = 10000;
    week.flag = false;
    week.received = true;
    week.list.emplace_back();

    player.Reset();
    // An untouched player gives the expected crystals and web address, so the test need not repeat
    // those defaults.
    const PlayerData fresh;
    EXPECT_EQ(player.GetBestScore(), 0u);
    EXPECT_EQ(player.GetTotalPlaySeconds(), 0u);
    EXPECT_EQ(player.GetLoginDays(), 0u);
    EXPECT_EQ(player.GetCrystal(), fresh.GetCrystal());
    EXPECT_EQ(player.GetSwing(), 0u);
    EXPECT_FALSE(player.IsSwingRecovering());
    EXPECT_EQ(player.GetSwingPeriod(), 600u);
    EXPECT_TRUE(player.IsAdvanceModeUnlocked());
    EXPECT_FALSE(player.GetURlConfig(HalvornGame::URLTypeWeb).flag);
    EXPECT_EQ(player.GetURlConfig(HalvornGame::URLTypeWeb).url,
              fresh.GetURlConfig(HalvornGame::URLTypeWeb).url);
    EXPECT_EQ(week.state, 0u);
    EXPECT_EQ(week.value, 0u);
    EXPECT_TRUE(week.flag);
    EXPECT_FALSE(week.received);
    EXPECT_TRUE(week.list.empty());
    // Kept for the next login's replies to overwrite.
    EXPECT_EQ(player.GetConfigText(), "config");
    EXPECT_EQ(player.GetPvpConfig(0), 7u);
    // Of the two entries just the first survives the reset; the second goes from 8 to 100.
    EXPECT_EQ(player.GetPvpConfig(1), 100u);
    EXPECT_EQ(player.GetRebornMax(), 3u);
    EXPECT_EQ(player.GetCoin(), 1500u);
    EXPECT_EQ(player.GetReportInfo().elements.size(), 1u);

    // The coins and the report elements were still there after the reset, so it is this call that
    // clears them.
    player.ForgetAccount();
    EXPECT_EQ(player.GetCoin(), 0u);
    EXPECT_EQ(player.GetPvpPoints(), 0u);
    EXPECT_EQ(player.GetActivePoints(), 0u);
    EXPECT_EQ(player.GetActiveRewardState(), 0u);
    EXPECT_EQ(player.GetAccountId(), "");
    EXPECT_TRUE(player.GetReportInfo().elements.empty());
}

TEST(PlayerDataTest, LocalSettingsSpendAndUndo) {
    PlayerData player;
    player.SetItemCount(3002, 1);
    // A refused spend takes nothing: the one item is still there afterwards.
    EXPECT_FALSE(player.ConsumeProp(1, 2)) << "fewer owned than spent";
    EXPECT_EQ(player.GetLeftNumProp(1), 1u);
    EXPECT_FALSE(player.ConsumeProp(7, 0)) << "no item for the none kind";
    EXPECT_TRUE(player.ConsumeProp(1, 1));
    EXPECT_EQ(player.GetLeftNumProp(1), 0u);

    // Server data is not local: undoing changes nothing.
    player.SetItemCount(3003, 5);
    player.ResetSetting();
    EXPECT_EQ(player.GetItemCount(3003), 5u);

    HalvornGame::RoleData role;
    role.type = 4;
    // Selecting the role and enabling the prop are local changes: the role becomes current without
    // a server record, and the prop count goes from 0 to 1. Undoing takes both back.
    player.SelectRole(role);
    player.EnableProp(0);
    EXPECT_EQ(player.GetCurrentRoleData().type, 4);
    EXPECT_EQ(player.GetLeftNumProp(0), 1u);
    player.ResetSetting();
    EXPECT_EQ(player.GetCurrentRoleType(), 1) << "the role is no longer owned";
    EXPECT_EQ(player.GetLeftNumProp(0), 0u);
    EXPECT_FALSE(player.IsLocalSettingApplied());
}

} // namespace

} // namespace PlayerDataTestCases
