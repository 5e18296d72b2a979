// Whole-program tests of the login reward week online, against the game-server peer's demo account
// (four login days): after login the week comes over the hall with days 1 to 3 received and day 4
// today, each day showing its gift; its close ends the queued page and the hall is left on its own.
// A gift the server grants at login comes first on its card, which leads to the week. The
// screenshots are checked against the layout's places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LoginRewardWeekE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::PeerPile;

// The week view at (130, 84); the day panels (150 x 180) of days 1-4 at (20 + 168 (n - 1), 56)
// in it, of days 5-7 at (107 + 168 (n - 5), 244).
struct WeekBox {
    uint32_t x0, y0, x1, y1;
};
WeekBox DayPart(int day, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const uint32_t left = 130 + (day <= 4 ? 20 + 168 * (day - 1) : 107 + 168 * (day - 5));
    const uint32_t top = 84 + (day <= 4 ? 56 : 244);
    return {left + x, top + y, left + x + w, top + y + h};
}
// Parts of a day panel: the received tick (right of the gift, which stays in view), today's
// ribbon, the gift icon.
WeekBox Tick(int day) { return DayPart(day, 112, 44, 32, 32); }
WeekBox Ribbon(int day) { return DayPart(day, 15, 148, 120, 28); }
WeekBox Icon(int day) { return DayPart(day, 39, 40, 72, 72); }

constexpr e2e::Rgb kWeekGreen{0x9B, 0xC5, 0x3D};

size_t WeekPixels(const e2e::Png& png, const e2e::Rgb& colour, const WeekBox& box) {
    return e2e::PixelsNear(png, colour, box.x0, box.y0, box.x1, box.y1, 12);
}

struct WeekRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    e2e::Png first;  // frame 300: the page is up well before
    e2e::Png second; // frame 360, after a click by name at 320
};

// A run logged in to peer that clicks the control named click at frame 320.
WeekRun RunWeek(GameServerPeer& peer, const std::string& click) {
    WeekRun week;
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return week;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The week comes with the account's data: the run holds until the login's answers are in.
    const std::vector<e2e::HoldRelease> holds = e2e::AccountHolds(dir, peer, e2e::HallHoldFrames()[0]);
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds("300 screenshot " + dir.Path() + "/first.png\n" + "320 click " + click +
                                         "\n" + "360 screenshot " + dir.Path() + "/second.png\n",
                                     holds));
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 380, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"});
    week.run = e2e::WaitHalvornReleasing(started, holds);
    peer.Stop();
    week.trace = e2e::ParseTrace(dir.Read("events.txt"));
    week.first = e2e::ReadPng(dir.Path() + "/first.png");
    week.second = e2e::ReadPng(dir.Path() + "/second.png");
    return week;
}

TEST(LoginRewardWeekE2ETest, TheWeekComesAfterLoginAndItsCloseLeavesTheHall) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    const WeekRun run = RunWeek(peer, "btn_close");
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const e2e::Png& week = run.first;
    ASSERT_TRUE(week.ok) << run.run.err;
    for (int day = 1; day <= 7; ++day) {
        const std::string what = "day " + std::to_string(day);
        if (day < 4) {
            EXPECT_GT(WeekPixels(week, kWeekGreen, Tick(day)), 300u) << what << " is received";
        } else {
            EXPECT_EQ(WeekPixels(week, kWeekGreen, Tick(day)), 0u) << what << " is not received";
        }
        EXPECT_EQ(WeekPixels(week, e2e::kCoral, Ribbon(day)) > 300u, day == 4) << what << ": only today's ribbon";
    }
    // Day 4's card is today's (its top corner), day 5's another day's; day 5 gives coins.
    e2e::ExpectSpots(week, {{"today's card", DayPart(4, 4, 4, 1, 1).x0, DayPart(4, 4, 4, 1, 1).y0, e2e::kSun},
                            {"another day's card", DayPart(5, 4, 4, 1, 1).x0, DayPart(5, 4, 4, 1, 1).y0,
                             e2e::kCream}},
                     "week");
    EXPECT_GT(WeekPixels(week, e2e::kSun, Icon(5)), 400u) << "day 5's coin";

    // The close ends the queued page; the week is gone from the hall.
    EXPECT_TRUE(std::any_of(run.trace.begin(), run.trace.end(), [](const e2e::TraceLine& line) {
        return line.event == "9/48" && line.frame >= 320;
    })) << run.run.err;
    ASSERT_TRUE(run.second.ok) << run.run.err;
    EXPECT_LT(WeekPixels(run.second, e2e::kCoral, Ribbon(4)), 300u) << "today's ribbon is gone";
}

// The card at (250, 140), 460 x 400: its icon (128 x 128) at (166, 88) in it, the collect button
// below.
TEST(LoginRewardWeekE2ETest, AGiftGrantedAtLoginComesOnItsCardBeforeTheWeek) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    // Attribute 2000 of the profile: 300 coins granted at this login.
    peer.PushAttributesAfter(110, 1, {PeerPile{20, {{2000, 300}}}});
    const WeekRun run = RunWeek(peer, "Receive_Button");
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_TRUE(run.first.ok) << run.run.err;
    EXPECT_GT(e2e::PixelsNear(run.first, e2e::kSun, 416, 228, 544, 356, 12), 1000u) << "the card's coin";
    EXPECT_EQ(WeekPixels(run.first, e2e::kCoral, Ribbon(4)), 0u) << "the week waits behind the card";
    e2e::ExpectSpots(run.first, {{"the card's plate", 270, 160, e2e::kCream}}, "card");

    // Collecting leads to the week, today's ribbon and all.
    ASSERT_TRUE(run.second.ok) << run.run.err;
    EXPECT_LT(e2e::PixelsNear(run.second, e2e::kSun, 416, 228, 544, 356, 12), 300u) << "the card is gone";
    EXPECT_GT(WeekPixels(run.second, e2e::kCoral, Ribbon(4)), 300u) << "today's ribbon";
}

} // namespace

} // namespace LoginRewardWeekE2ETestCases
