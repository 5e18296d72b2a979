// Whole-program test of what holds the hall, online against the game-server peer's demo account: a
// login notice (the picture notice, which comes first, or the web notice alone) and the daily
// report's card are modal over a dimmed screen, the top bar included. A tap on the hall's Classic under them opens no preparation
// page, the top bar's Home is dimmed and takes no tap (the notice is not closed by it and comes
// back no other way), and the notice or the card is still up after both taps.
//
// The notice and the card come after the account's data: the run holds until the peer has taken
// the requests they wait for, so that their answers are in the game's socket and what follows
// comes at the same frames however busy the machine.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerNotices.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace NoticeModalityE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerNotices;

// The requests the hall's queued pages wait for: the login notices and the role list (whose
// answer lets the hall come), both sent together after the login.
constexpr uint32_t kNoticeListCmd = 601;
constexpr uint32_t kRoleListCmd = 120;

// After the hall usually shows (about frame 210): by then the requests went out.
constexpr int kHoldFrame = 300;

// The frames at which a page's owner was asked to show it (10/40, or its own event).
std::vector<int> ShownAt(const std::vector<e2e::TraceLine>& trace, const std::string& owner,
                         const std::string& event = "10/40") {
    std::vector<int> frames;
    for (const e2e::TraceLine& line : trace) {
        if (line.event == event && line.receiver == owner) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// The top bar's Home button (16..104 x 20..60), lit: its coral face undimmed.
size_t HomeLit(const e2e::Png& png) {
    return e2e::PixelsWhere(png, 16, 20, 104, 60, [](const e2e::Rgb& c) {
        return c.r >= 200 && c.g >= 60 && c.g <= 130 && c.b <= 100;
    });
}

// What holds the hall.
enum class Holder { PictureNotice, WebNotice, DailyReport };

struct Case {
    const char* name;
    Holder holder;
    const char* owner;   // the page owner that holds the hall
    const char* shown;   // the event that shows it
    const char* caption; // a label of the holder, still shown at the end (a tap on it does nothing)
};

// The demo's login notices of one display kind alone.
std::vector<testpeers::PeerNotice> LoginNotices(uint32_t display) {
    std::vector<testpeers::PeerNotice> notices;
    for (const testpeers::PeerNotice& notice : GameServerPeerNotices::DemoNotices("")) {
        if (notice.noticeType == GameServerPeerNotices::kLogin && notice.value7 == display) {
            notices.push_back(notice);
        }
    }
    return notices;
}

TEST(NoticeModalityE2ETest, ALoginNoticeAndTheDailyReportHoldTheHallWithTheTopBarDimmed) {
    const Case cases[] = {{"picture notice", Holder::PictureNotice, "BroadCast", "10/40", "lab_title"},
                          {"web notice", Holder::WebNotice, "BroadCast", "10/40", "lab_title"},
                          {"daily report", Holder::DailyReport, "DailyReport", "10/143", "Lab_Title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetLoginDays(0);
        if (c.holder == Holder::WebNotice) {
            peer.SetNotices(LoginNotices(GameServerPeerNotices::kShowWeb));
        } else if (c.holder == Holder::DailyReport) {
            peer.SetNotices({});
            peer.SetDailyReport(true);
        }
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir, {false, true});
        // The login's answers, then (once the hall is up) the requests the holder waits for.
        const std::vector<uint32_t> awaited = c.holder != Holder::DailyReport
                                                  ? std::vector<uint32_t>{kNoticeListCmd, kRoleListCmd}
                                                  : std::vector<uint32_t>{kRoleListCmd};
        const std::vector<e2e::HoldRelease> holds =
            e2e::AndHolds(e2e::AccountHolds(dir, peer, e2e::HallHoldFrames()[0]), {e2e::PeerHold(peer, dir, kHoldFrame, awaited)});
        constexpr int kUp = kHoldFrame + 100;
        std::string script = std::to_string(kUp) + " screenshot " + e2e::ShotPath(dir, "up") + "\n";
        script += std::to_string(kUp + 2) + " click ClassicButton\n";
        script += std::to_string(kUp + 40) + " click Home_Button\n";
        script += std::to_string(kUp + 80) + " screenshot " + e2e::ShotPath(dir, "after") + "\n";
        // The holder's caption is still there to be found.
        script += std::to_string(kUp + 82) + " click " + c.caption + "\n";
        const int lastLine = 5 + static_cast<int>(holds.size());
        const std::vector<std::string> args =
            e2e::OnlineRunArgs(peer.Port(), kUp + 90, dir.Path() + "/events.txt", dir.Write("script.txt", script));
        const e2e::RunResult run = e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, holds);
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

        const std::vector<int> held = ShownAt(trace, c.owner, c.shown);
        ASSERT_FALSE(held.empty()) << run.err;
        ASSERT_LT(held.front(), kUp) << "not up before the taps";
        EXPECT_TRUE(ShownAt(trace, "PurchaseMenu").empty()) << "the hall's Classic was taken through it";
        EXPECT_TRUE(e2e::ScriptClickFound(run.err, lastLine)) << "Home took it away\n" << run.err;
        if (c.holder != Holder::DailyReport) {
            EXPECT_TRUE(peer.ShownNotices().empty()) << "Home closed the notice and brought the next";
        }
        for (const char* shot : {"up", "after"}) {
            SCOPED_TRACE(shot);
            const e2e::Png png = e2e::ReadPng(e2e::ShotPath(dir, shot));
            ASSERT_TRUE(png.ok) << run.err;
            EXPECT_EQ(HomeLit(png), 0u) << "the top bar's Home shows undimmed";
        }
    }
}

} // namespace

} // namespace NoticeModalityE2ETestCases
