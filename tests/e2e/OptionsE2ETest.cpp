// Whole-program tests of the options page online, against the game-server peer's demo account: the
// hall's setup button opens it over the hall; music switched off and the page closed stays off
// after a restart; the logout leads back to the login page's buttons with the saved platform login
// gone and no second login; the page's screenshot is checked against the layout's places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OptionsE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// The hall has settled well before the setup button is pressed; each later step has its own frames.
constexpr int kSetupFrame = 420;
constexpr int kShotFrame = 460;
constexpr int kSwitchFrame = 480;
constexpr int kCloseFrame = 520;
constexpr int kFrames = 560;
// Up to where the game holds until the peer has caught up, and how often.
constexpr int kLastHold = 400;
constexpr int kHoldEvery = 4;
static_assert(kLastHold < kSetupFrame, "the holds come before the script's own lines");

constexpr e2e::Rgb kSky{0x5B, 0xC0, 0xEB};
constexpr e2e::Rgb kSilver{0xD8, 0xDC, 0xE4};
constexpr e2e::Rgb kWhite{0xFF, 0xFF, 0xFF};

// The plate at (130, 84); the settings' switches (100 x 40) at (240, 72 + 58 n) in it: music
// (n = 0), sound effects (1), fewer effects (2), touch areas (3), friends (5). The on fill of a
// switch is sun from the track's left to the knob's centre, so only a switch that is on has sun in
// the right half of its track.
struct Box {
    uint32_t x0, y0, x1, y1;
};
Box SwitchBox(int n) {
    const uint32_t left = 130 + 240;
    const uint32_t top = 84 + 72 + 58 * static_cast<uint32_t>(n);
    return {left + 50, top, left + 100, top + 40};
}
size_t SunIn(const e2e::Png& png, const Box& box) {
    return e2e::PixelsNear(png, e2e::kSun, box.x0, box.y0, box.x1, box.y1, 12);
}

// A home that has seen the tutorial, the hall's guide and the mail hint: nothing comes over the
// hall before the script presses its setup button.
void WriteOptions(const testsupport::TempDir& dir) {
    e2e::WriteTutorialDone(dir, {false, true});
}

std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// A saved Zimo login of "runner" without tokens: the flag, the text, the platform, the open id,
// no tokens, the user id, pf and pf key (each a counted field).
std::string SavedZimoLogin() {
    const auto text = [](const std::string& s) { return Le32(static_cast<uint32_t>(s.size())) + s; };
    return Le32(4) + Le32(0) + text("") + Le32(4) + Le32(2) + text("runner") + Le32(4) + Le32(0) + text("") +
           text("") + text("");
}

struct OptionsRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    e2e::Png shot;
    std::string options; // the options file after the run
    bool loginRecord = false;
    int holdLines = 0; // the script's hold lines, all before its own lines
};

// A run on the home in dir, logged in to peer, with the script's lines; the screenshot at kShotFrame.
OptionsRun RunOptions(GameServerPeer& peer, const testsupport::TempDir& dir, const std::string& lines,
                      int frames = kFrames) {
    static int runs = 0; // names each run's hold files apart from those of the runs before in dir
    OptionsRun result;
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return result;
    }
    const std::string shot = dir.Path() + "/options.png";
    // The login, the account's data and the hall's requests are a chain of answers that come in real
    // time: up to the setup button the game holds every few frames until the peer has answered all
    // it was sent, so that the hall has settled at the same frame however slow the peer's thread.
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = e2e::CaughtUpHolds(
        dir, "caught-up" + std::to_string(++runs), started, peer.Port(), [&peer] { peer.Commands(); }, 2,
        kLastHold, kHoldEvery);
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds(std::to_string(kSetupFrame) + " click SetupButton\n" +
                                         std::to_string(kShotFrame) + " screenshot " + shot + "\n" + lines,
                                     holds));
    started = e2e::StartHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_AUTO_LOGIN="});
    result.run = e2e::WaitHalvornReleasing(started, holds);
    result.holdLines = static_cast<int>(holds.size());
    // What the run sent last may still wait in the peer's socket.
    EXPECT_TRUE(e2e::WaitUntil([&peer] { return e2e::LoopbackDrained(peer.Port()); }));
    peer.Stop();
    result.trace = e2e::ParseTrace(dir.Read("events.txt"));
    result.shot = e2e::ReadPng(shot);
    result.options = dir.Read("home/Library/Caches/OptionInfo.dat");
    result.loginRecord = !dir.Read("home/Documents/NuboSDKAuth.dat").empty();
    return result;
}

GameServerPeer& DemoPeer(GameServerPeer& peer) {
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    // The login notices hold the hall: none, so that its Options button takes the tap.
    peer.SetNotices({});
    return peer;
}

TEST(OptionsE2ETest, MusicSwitchedOffAndClosedStaysOffAfterARestart) {
    testsupport::TempDir dir;
    WriteOptions(dir);
    dir.Write("home/Documents/NuboSDKAuth.dat", SavedZimoLogin());
    {
        GameServerPeer peer;
        const OptionsRun run = RunOptions(DemoPeer(peer), dir,
                                          std::to_string(kSwitchFrame) + " click Switch_Music\n" +
                                              std::to_string(kCloseFrame) + " click Btn_Close\n");
        ASSERT_EQ(run.run.status, 0) << run.run.err;
        // The setup button opened the page, the close button popped it.
        const int shown = e2e::FirstFrame(run.trace, "10/40", "OptionUI");
        EXPECT_GE(shown, kSetupFrame) << run.run.err;
        EXPECT_GE(e2e::FirstFrame(run.trace, "10/41", "OptionUI"), kCloseFrame) << run.run.err;
        ASSERT_TRUE(run.shot.ok) << run.run.err;
        EXPECT_GT(SunIn(run.shot, SwitchBox(0)), 300u) << "music shows on before the click";
        ASSERT_EQ(run.options.size(), 73u);
        EXPECT_EQ(run.options[5], '\x00') << "music off in the file";
        EXPECT_EQ(run.options[6], '\x01') << "sound effects on in the file";
        EXPECT_TRUE(run.loginRecord) << "the saved login stays without a logout";
    }
    {
        GameServerPeer peer;
        const OptionsRun run = RunOptions(DemoPeer(peer), dir, "");
        ASSERT_EQ(run.run.status, 0) << run.run.err;
        ASSERT_TRUE(run.shot.ok) << run.run.err;
        EXPECT_LT(SunIn(run.shot, SwitchBox(0)), 30u) << "music shows off after the restart";
        EXPECT_GT(SunIn(run.shot, SwitchBox(1)), 300u) << "sound effects still on";
        ASSERT_EQ(run.options.size(), 73u);
        EXPECT_EQ(run.options[5], '\x00');
    }
}

TEST(OptionsE2ETest, LogoutLeadsToTheLoginButtonsWithoutLoggingInAgain) {
    testsupport::TempDir dir;
    WriteOptions(dir);
    dir.Write("home/Documents/NuboSDKAuth.dat", SavedZimoLogin());
    GameServerPeer peer;
    // The login page is back well before its Zimo button (the one shown without the other app) is
    // looked for, on the run's last frame: the press has no time to lead anywhere.
    const int last = kSwitchFrame + 200;
    const OptionsRun run = RunOptions(DemoPeer(peer), dir,
                                      std::to_string(kSwitchFrame) + " click Btn_Logout\n" +
                                          std::to_string(last) + " click ZimoLogin_Btn2\n",
                                      last + 1);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    // The script's lines after the holds: setup, screenshot, logout, the Zimo button.
    const int logoutLine = run.holdLines + 3;
    const int buttonLine = run.holdLines + 4;
    const std::string& err = run.run.err;
    const size_t hall = err.find("WorldLoader: building world 3");
    ASSERT_NE(hall, std::string::npos) << err;
    EXPECT_NE(err.find("WorldLoader: building world 2", hall), std::string::npos) << err;
    EXPECT_NE(err.find("Script line " + std::to_string(logoutLine) + ": click Btn_Logout at"),
              std::string::npos)
        << err;
    // The login buttons are shown: the click by name found the Zimo button on screen.
    EXPECT_NE(err.find("Script line " + std::to_string(buttonLine) + ": click ZimoLogin_Btn2 at"),
              std::string::npos)
        << err;
    EXPECT_FALSE(run.loginRecord) << "the saved platform login is gone";
    // One login to the game server: the logout replayed none.
    size_t logins = 0;
    for (const testpeers::GameServerPeerFrame& frame : peer.Frames()) {
        logins += frame.loginRead ? 1 : 0;
    }
    EXPECT_EQ(logins, 1u);
    // The options were saved at the logout.
    EXPECT_EQ(run.options.size(), 73u);
}

TEST(OptionsE2ETest, ThePageShowsItsLayoutOverTheHall) {
    testsupport::TempDir dir;
    WriteOptions(dir);
    GameServerPeer peer;
    const OptionsRun run = RunOptions(DemoPeer(peer), dir, "", kShotFrame + 10);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_TRUE(run.shot.ok) << run.run.err;
    const e2e::Png& png = run.shot;
    e2e::ExpectSpots(png,
                     {{"the title band's top", 136, 85, kSky},
                      {"the plate's foot", 140, 610, kSilver},
                      {"the close button", 714, 96, e2e::kCoral},
                      {"the logout button", 409, 528, e2e::kCoral},
                      {"the music row", 161, 190, kWhite},
                      {"the friends row", 161, 480, kWhite}},
                     "options");
    // Music, sound effects and touch areas on, fewer effects off; the demo player receives wings.
    EXPECT_GT(SunIn(png, SwitchBox(0)), 300u) << "music";
    EXPECT_GT(SunIn(png, SwitchBox(1)), 300u) << "sound effects";
    EXPECT_LT(SunIn(png, SwitchBox(2)), 30u) << "fewer effects";
    EXPECT_GT(SunIn(png, SwitchBox(3)), 300u) << "touch areas";
}

} // namespace

} // namespace OptionsE2ETestCases
