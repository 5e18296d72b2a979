// Whole-program tests of the player's language: the language column the engine configuration
// chooses ("GlobalLang", laid over the shipped configuration through the update folder) decides the
// words of the boxes that the start-up's update check and the game server's kick-off bring.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlayerLanguageE2ETestCases {

namespace {

struct LanguageCase {
    const char* column;
    const char* updateCheckFailed;
    const char* kickedOff;
};

const LanguageCase kLanguages[] = {
    {"0", "Could not check for updates. Try again?", "Your account was logged in on another device.(-3)"},
    {"1",
     "\xE6\xA3\x80\xE6\x9F\xA5\xE6\x9B\xB4\xE6\x96\xB0\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x8C\xE6\x98\xAF\xE5"
     "\x90"
     "\xA6\xE9\x87\x8D\xE8\xAF\x95\xEF\xBC\x9F",
     "\xE4\xBD\xA0\xE7\x9A\x84\xE8\xB4\xA6\xE5\x8F\xB7\xE5\xB7\xB2\xE5\x9C\xA8\xE5\x88\xAB\xE5\xA4\x84\xE7"
     "\x99\xBB"
     "\xE5\xBD\x95(-3)"},
};

void UseLanguage(const testsupport::TempDir& dir, const std::string& column) {
    dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig", e2e::ShippedConfigWith("GlobalLang", column));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
}

// The update server drops the check's connection: the start-up asks whether to try again.
TEST(PlayerLanguageE2ETest, TheFailedUpdateCheckAsksInThePlayersLanguage) {
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.column);
        testpeers::UpdateServerPeer updates;
        updates.SetDefaultAnswer(testpeers::UpdatePeerAnswer::Close());
        ASSERT_TRUE(updates.StartThread());
        testsupport::TempDir dir;
        UseLanguage(dir, language.column);
        // The check goes out as the logo's world starts; the run holds until it has been dropped.
        const std::vector<e2e::HoldRelease> holds = {
            {200, dir.Path() + "/dropped", [&updates] { return updates.RequestCount() >= 1; }}};
        const e2e::RunResult run = e2e::RunReleasing(
            dir,
            e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                       "--fixed-step", "16", "--seed", "1", "--frames", "240", "--script",
                       dir.Write("script.txt", e2e::WithHolds("", holds))}),
            {}, holds);
        updates.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> shown = e2e::DialogMessages(run.err);
        ASSERT_FALSE(shown.empty()) << run.err;
        EXPECT_EQ(shown[0], language.updateCheckFailed);
    }
}

// The game server logs the account out right after its login (another device took it).
TEST(PlayerLanguageE2ETest, TheKickOffSpeaksThePlayersLanguage) {
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.column);
        testpeers::GameServerPeer server;
        server.UseDemoAccount();
        server.KickOffAfter(100, 1, -3);
        ASSERT_TRUE(server.StartThread());
        testsupport::TempDir dir;
        UseLanguage(dir, language.column);
        // The kick-off follows the login's answer: the run holds until both are in.
        const std::vector<e2e::HoldRelease> holds = {
            e2e::AnsweredSentHold(dir, "logged-in", 200, e2e::kLoginSentLine, server, {{100, 1}})};
        const e2e::RunResult run = e2e::RunReleasing(
            dir,
            e2e::With(e2e::OnlineRunArgs(server.Port(), 300, dir.Path() + "/events.txt",
                                         dir.Write("script.txt", e2e::WithHolds("", holds)))),
            {}, holds);
        server.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(e2e::DialogMessages(run.err), std::vector<std::string>{language.kickedOff}) << run.err;
    }
}

} // namespace

} // namespace PlayerLanguageE2ETestCases
