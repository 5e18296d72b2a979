// Whole-program test of the login reward week online, against the game-server peer's demo account
// (four login days): after login the week comes over the hall with days 1 to 3 received and day 4
// today, each day showing its gift from the shipped table; its close ends the queued page and the
// hall is left on its own. The screenshots are checked against the layout's places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace LoginRewardWeekE2ETestCases {

namespace {

using testpeers::GameServerPeer;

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
// Parts of a day panel: the received tick, today's ribbon, the gift icon.
WeekBox Tick(int day) { return DayPart(day, 43, 46, 64, 64); }
WeekBox Ribbon(int day) { return DayPart(day, 15, 148, 120, 28); }
WeekBox Icon(int day) { return DayPart(day, 39, 40, 72, 72); }

constexpr e2e::Rgb kWeekGreen{0x9B, 0xC5, 0x3D};

size_t WeekPixels(const e2e::Png& png, const e2e::Rgb& colour, const WeekBox& box) {
    return e2e::PixelsNear(png, colour, box.x0, box.y0, box.x1, box.y1, 12);
}

TEST(LoginRewardWeekE2ETest, TheWeekComesAfterLoginAndItsCloseLeavesTheHall) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The week is up well before frame 300; the close is clicked by name at 320.
    const std::string script = dir.Write("script.txt", "300 screenshot " + dir.Path() + "/week.png\n" +
                                                           "320 click btn_close\n" +
                                                           "360 screenshot " + dir.Path() + "/hall.png\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 380, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    const e2e::Png week = e2e::ReadPng(dir.Path() + "/week.png");
    ASSERT_TRUE(week.ok) << run.err;
    for (int day = 1; day <= 7; ++day) {
        const std::string what = "day " + std::to_string(day);
        if (day < 4) {
            EXPECT_GT(WeekPixels(week, kWeekGreen, Tick(day)), 1000u) << what << " is received";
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
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const e2e::TraceLine& line) {
        return line.event == "9/48" && line.frame >= 320;
    })) << run.err;
    const e2e::Png hall = e2e::ReadPng(dir.Path() + "/hall.png");
    ASSERT_TRUE(hall.ok) << run.err;
    EXPECT_LT(WeekPixels(hall, e2e::kCoral, Ribbon(4)), 300u) << "today's ribbon is gone";
}

} // namespace

} // namespace LoginRewardWeekE2ETestCases
