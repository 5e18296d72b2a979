// Whole-program tests of what follows an online run: the settlement goes through the game-server
// peer and its answer opens the settlement page, which counts up and leads back to the hall; friends
// the run passed are walked on the rank change page first; a share to friends after a messaging-app
// login reaches the app as a JPEG of the render size. Controls are clicked by name, so the scripts
// follow the layouts.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "MessagingAppPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace SettlementE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerFrame;
using testpeers::PeerOvertaken;

// The coin bonus the server grants every settlement, in percent.
constexpr uint32_t kSettleCoinBonus = 25;
// Seed 1 with 16 ms steps and no taps: the run is accepted near frame 370 and its main part starts
// near frame 620. How long a runner left alone lasts follows the role's level records; the script
// ends the run as a fall at kSettleEndRun instead, and the relay runner that takes over as soon as
// it plays (an end-run while nobody plays is only logged). Once the revive offer has counted down,
// the settlement page opens near frame 1385 and counts up. The clicks below repeat over windows
// from well after that (the first one lands); a click on a name nothing shows is only logged. The
// runs stop a few hundred frames after the last click. The frames the tests name are those of a
// run ended from frame 1000 on; the script ends it kSettleEarlier frames sooner, once its main part
// is under way, and every later line and the run's end come as much sooner.
constexpr int kSettleEarlier = 300;
constexpr int kSettleEndRun = 1000;
constexpr int kSettleEndRunLast = 1200;
constexpr int kSettleFirstClick = 1500;
// How often the run holds for the peer to catch up with what it was sent.
constexpr int kSettleCaughtUpEvery = 20;
// The frames over which the start-up presses a messaging app's login (near frame 125 on an idle
// machine), later on a busy one.
constexpr int kSettleAppFirstHold = 110;
constexpr int kSettleAppLastHold = 330;
// How many frames before the run's end it holds for the app's answer to a share.
constexpr int kSettleShareHeldBefore = 40;

// The friends of the demo account the runs pass: both are known players of its rank lists.
const std::vector<PeerOvertaken>& SettlePassedFriends() {
    static const std::vector<PeerOvertaken> friends = {
        {"friend02", 38000, 2000, "http://127.0.0.1:9/friend02.png", "Runner 2"},
        {"friend05", 35000, 5000, "http://127.0.0.1:9/friend05.png", "Runner 5"}};
    return friends;
}

// An input script of clicks by name and screenshots, kept in frame order.
class SettleScript {
public:
    SettleScript() {
        for (int frame = kSettleEndRun; frame <= kSettleEndRunLast; frame += 10) {
            mLines.emplace_back(frame - kSettleEarlier, "end-run");
        }
    }
    // Clicks name at from, from + step, ... up to to.
    SettleScript& Clicks(const std::string& name, int from, int to, int step) {
        for (int frame = from; frame <= to; frame += step) {
            mLines.emplace_back(frame - kSettleEarlier, "click " + name);
        }
        return *this;
    }
    // Takes a screenshot at frame.
    SettleScript& Screenshot(int frame, const std::string& path) {
        mLines.emplace_back(frame - kSettleEarlier, "screenshot " + path);
        return *this;
    }
    std::string Text() {
        std::stable_sort(mLines.begin(), mLines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& [frame, line] : mLines) {
            text += std::to_string(frame) + " " + line + "\n";
        }
        return text;
    }
    // The frames of the clicks on name that met a shown control, in order (the log names them by
    // script line), as the run took them.
    std::vector<int> Landed(const std::string& err, const std::string& name) const {
        std::vector<int> frames;
        for (size_t line = 1; line <= mLines.size(); ++line) {
            const int held = e2e::HeldLine(static_cast<int>(line), mLines[line - 1].first, holdFrames);
            if (mLines[line - 1].second == "click " + name &&
                err.find("Script line " + std::to_string(held) + ": click " + name + " at") !=
                    std::string::npos) {
                frames.push_back(mLines[line - 1].first);
            }
        }
        return frames;
    }
    // The frames of the hold lines the run put in, which move the script's own lines on.
    std::vector<int> holdFrames;

private:
    // Frame and the line's verb with its argument.
    std::vector<std::pair<int, std::string>> mLines;
};

struct SettleScenario {
    bool zimoLogin = false;
    // A Zimo login saved in the home logs in without the app, which is never started: the game's
    // URL registry names no Zimo app.
    bool savedZimoLogin = false;
    bool ostrellLogin = false; // the login and the share go to the Ostrell app instead
    // The Zimo app answers shares with this error (nullopt: it accepts them); an old app has no
    // message interface.
    std::optional<int32_t> zimoShareError;
    bool zimoOld = false;
    std::vector<PeerOvertaken> passed;
    std::optional<uint32_t> ownBest; // the player's own best score, to make the run's mark
    bool fifthRun = false;           // four runs settled before: the share is offered
    int frames = 2000;
    int deviceClass = 0; // the screen class; 0 leaves the run's default
};

struct SettleOutcome {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    std::vector<GameServerPeerFrame> frames;
    std::vector<testpeers::SharedPicture> pictures;
    std::vector<std::string> appReceived;
    std::vector<std::string> serverLog;
    std::vector<std::string> pasteboardItems; // the files left in the pasteboard folder, by path
};

// The URL-handler and pasteboard folders of the test: the messaging-app peer (in this process) and
// the game (through its environment) meet there.
using SettleAppFolders = e2e::MessagingAppFolders;

SettleOutcome RunSettlement(const SettleScenario& scenario, SettleScript& script) {
    testsupport::TempDir dir;
    SettleAppFolders folders(dir);
    GameServerPeer server;
    std::vector<std::string> serverLog;
    std::mutex serverLogMutex;
    server.SetLineSink([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(serverLogMutex);
        serverLog.push_back(line);
    });
    server.UseDemoAccount();
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoCatalogue();
    config.common.value14 = 0;
    server.SetConfig(config);
    server.SetCoinBonus(kSettleCoinBonus);
    server.SetOvertakenFriends(scenario.passed);
    if (scenario.ownBest) {
        server.SetOwnBestScore(*scenario.ownBest);
    }
    EXPECT_TRUE(server.StartThread());
    testpeers::MessagingAppPeer app(scenario.ostrellLogin ? testpeers::MessagingApp::Ostrell
                                                          : testpeers::MessagingApp::Zimo,
                                    scenario.zimoOld);
    app.SetRecordFolder(dir.Path());
    testpeers::MessagingAnswer answer;
    answer.zimoShareCode = scenario.zimoShareError;
    app.SetAnswer(answer);
    if (scenario.zimoLogin || scenario.ostrellLogin) {
        EXPECT_TRUE(app.Start());
    }
    if (scenario.ostrellLogin) {
        // An app's code names no player: the server's answer gives the account its open id.
        server.SetLoginReplyOpenId("runner");
    }
    e2e::WriteTutorialDone(dir);
    if (scenario.savedZimoLogin) {
        dir.Write("home/Documents/NuboSDKAuth.dat", e2e::SavedZimoLogin("runner"));
    }
    if (scenario.fifthRun) {
        // The settled-run counter follows the version and the eight flags.
        std::string options = dir.Read("home/Library/Caches/OptionInfo.dat");
        options[12] = '\x04';
        dir.Write("home/Library/Caches/OptionInfo.dat", options);
    }
    const std::string scriptPath = dir.Write("script.txt", script.Text());
    const std::string tracePath = dir.Path() + "/events.txt";
    std::vector<std::string> args =
        e2e::OnlineRunArgs(server.Port(), scenario.frames - kSettleEarlier, tracePath, scriptPath);
    if (scenario.zimoLogin || scenario.ostrellLogin) {
        // The app's login replaces the start-up login name.
        const auto login = std::find(args.begin(), args.end(), "--server-login");
        args.erase(login, login + 2);
        args.insert(args.end(), {"--platform-login", scenario.ostrellLogin ? "ostrell" : "zimo"});
    }
    if (scenario.deviceClass != 0) {
        args.insert(args.end(), {"--device-class", std::to_string(scenario.deviceClass)});
    }
    std::vector<std::string> env = folders.Env();
    if (scenario.savedZimoLogin) {
        // The saved login is taken at start-up; no login button is pressed.
        const auto login = std::find(args.begin(), args.end(), "--server-login");
        args.erase(login, login + 2);
        env.push_back("HALVORN_AUTO_LOGIN=");
    }
    // The login, the hall's lists, the run's start and the settlement are a chain of answers that
    // come in real time: the run holds every kSettleCaughtUpEvery frames until the peer has answered
    // all it was sent, so that each page opens well before the clicks that need it.
    e2e::Started started;
    std::vector<e2e::HoldRelease> holds;
    if (scenario.zimoLogin || scenario.ostrellLogin) {
        // The app's login answer comes in real time too, and the start-up presses the app's login
        // at a frame that follows real time: once the press is logged (the app was opened in its
        // step), the run holds until the app has answered.
        const std::string pressed = scenario.ostrellLogin
                                        ? "SplashUIComp: the start-up setting presses the Ostrell login"
                                        : "SplashUIComp: the start-up setting presses the Zimo login";
        for (int frame = kSettleAppFirstHold; frame <= kSettleAppLastHold; frame += kSettleCaughtUpEvery) {
            holds.push_back(e2e::SentHold(dir, "app-answered-" + std::to_string(frame), frame, pressed,
                                          [&app] { return !app.Answered().empty(); }));
        }
    }
    if ((scenario.zimoLogin || scenario.ostrellLogin) && !scenario.zimoOld) {
        // The app answers a share in real time: once a share target was clicked, the run holds
        // near its end until the app has answered (after the login's answer), so that the share's
        // result is in before the run stops.
        const std::string target = scenario.ostrellLogin ? "btn_OstrellFriend" : "btn_ZimoFriend";
        holds.push_back(
            e2e::SentHold(dir, "share-answered", scenario.frames - kSettleEarlier - kSettleShareHeldBefore,
                          "click " + target + " at", [&app] { return app.Answered().size() >= 2; }));
    }
    holds = e2e::AndHolds(holds,
                          e2e::CaughtUpHolds(
                              dir, "caught-up", started, server.Port(), [&server] { server.Frames(); },
                              kSettleCaughtUpEvery, scenario.frames - kSettleEarlier - kSettleCaughtUpEvery,
                              kSettleCaughtUpEvery));
    for (const e2e::HoldRelease& hold : holds) {
        script.holdFrames.push_back(hold.frame);
    }
    dir.Write("script.txt", e2e::WithHolds(script.Text(), holds));
    SettleOutcome outcome;
    started = e2e::StartHalvorn(dir, e2e::With(args), env);
    outcome.run = e2e::WaitHalvornReleasing(started, holds);
    outcome.trace = e2e::ParseTrace(dir.Read("events.txt"));
    std::error_code walkError;
    for (auto it = std::filesystem::recursive_directory_iterator(dir.Path() + "/pasteboards", walkError);
         !walkError && it != std::filesystem::recursive_directory_iterator(); it.increment(walkError)) {
        if (it->is_regular_file()) {
            outcome.pasteboardItems.push_back(it->path().string());
        }
    }
    server.Stop();
    app.Stop();
    outcome.frames = server.Frames();
    outcome.pictures = app.Pictures();
    outcome.appReceived = app.Received();
    std::lock_guard<std::mutex> lock(serverLogMutex);
    outcome.serverLog = serverLog;
    return outcome;
}

// The settlements of a run (114 that are not a report of an unsettled run's items).
std::vector<GameServerPeerFrame> SettleFrames(const SettleOutcome& outcome) {
    std::vector<GameServerPeerFrame> settlements;
    for (const GameServerPeerFrame& frame : outcome.frames) {
        if (frame.head.cmdId == 114 &&
            GameServerPeer::Describe(frame).find(" settle distance=") != std::string::npos) {
            settlements.push_back(frame);
        }
    }
    return settlements;
}

// Where text is found after the first run ended; npos when not.
size_t SettleAfterRun(const std::string& err, const std::string& text) {
    const size_t over = err.find("GameAIComp: run over:");
    return over == std::string::npos ? std::string::npos : err.find(text, over);
}

struct SettleJpeg {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    e2e::Png pixels; // the decoded picture, as a screenshot
};

struct SettleJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void SettleJpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<SettleJpegError*>(info->err)->jump, 1);
}

// Decodes the whole picture, so that a truncated or damaged one fails.
SettleJpeg DecodeSettleJpeg(const std::vector<uint8_t>& bytes) {
    SettleJpeg result;
    jpeg_decompress_struct info{};
    SettleJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = SettleJpegFail;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return SettleJpeg{};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(static_cast<size_t>(info.output_width) * info.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) {
        jpeg_read_scanlines(&info, rows, 1);
        result.pixels.rgb.insert(result.pixels.rgb.end(), row.begin(), row.end());
    }
    result.pixels.width = info.output_width;
    result.pixels.height = info.output_height;
    result.pixels.ok = info.output_components == 3;
    result.width = info.output_width;
    result.height = info.output_height;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.ok = true;
    return result;
}

// An online run settles through the server (114, answered with the coin bonus; 10/215 to the run),
// the settlement page counts up with its counting sound (10/203 on the frames of its first two
// steps) and "ReturnBtn" leaves for the hall (10/64, then the main menu's world).
TEST(SettlementE2ETest, AnOnlineRunSettlesCountsUpAndReturnsToTheHall) {
    SettleScript script;
    script.Clicks("ReturnBtn", kSettleFirstClick, 1700, 50);
    SettleScenario scenario;
    scenario.frames = 1800;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    for (const GameServerPeerFrame& frame : outcome.frames) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
    }
    const std::vector<GameServerPeerFrame> settlements = SettleFrames(outcome);
    ASSERT_GE(settlements.size(), 1u) << err;

    const int settled = e2e::FirstFrame(outcome.trace, "10/215", "Game");
    ASSERT_GT(settled, 0) << err;
    std::vector<int> counting;
    for (const e2e::TraceLine& line : outcome.trace) {
        if (line.event == "10/203" && line.frame > settled) {
            counting.push_back(line.frame);
        }
    }
    EXPECT_GE(counting.size(), 2u) << "the page counts up with its sound";

    const std::vector<int> returned = script.Landed(err, "ReturnBtn");
    ASSERT_FALSE(returned.empty()) << err;
    EXPECT_GT(returned[0], settled);
    if (!counting.empty()) {
        EXPECT_GT(returned[0], counting.front());
    }
    const int left = e2e::FirstFrame(outcome.trace, "10/64", "Game");
    EXPECT_GE(left, returned[0]) << err;
    EXPECT_EQ(e2e::Count(outcome.trace, "10/63", "Game"), 0u) << "no friend was passed: no rank change page";
    EXPECT_NE(SettleAfterRun(err, "WorldLoader: building world 3"), std::string::npos) << err;
}

// Two friends passed (318 before the settlement's answer): leaving the settlement page shows the
// rank change page (10/109), whose "btn_close" shows the second friend and then closes (10/63, once),
// and the way on is the hall.
TEST(SettlementE2ETest, PassedFriendsAreWalkedOnTheRankChangePageBeforeTheHall) {
    SettleScript script;
    script.Clicks("ReturnBtn", kSettleFirstClick, 1650, 50)
        .Clicks("btn_close", kSettleFirstClick + 25, 1775, 50);
    SettleScenario scenario;
    scenario.passed = SettlePassedFriends();
    scenario.frames = 1900;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_GE(SettleFrames(outcome).size(), 1u) << err;
    const auto sent = [&](const std::string& what) {
        return std::any_of(outcome.serverLog.begin(), outcome.serverLog.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(sent("push before the answer on connection 1: cmd=318")) << "the friends passed";
    EXPECT_TRUE(sent("run push on connection 1: cmd=319")) << "the friends the run can pass";

    const std::vector<int> returned = script.Landed(err, "ReturnBtn");
    ASSERT_FALSE(returned.empty()) << err;
    // The run's pages are shown through 10/109: the settlement page first, then the rank change page.
    int rankPage = -1;
    for (int frame : e2e::Frames(outcome.trace, "10/109", "MainSceneGUIMgr")) {
        if (frame >= returned[0]) {
            rankPage = frame;
            break;
        }
    }
    ASSERT_GE(rankPage, returned[0]) << err;
    EXPECT_EQ(e2e::Count(outcome.trace, "10/63", "Game"), 1u) << err;
    const int closed = e2e::FirstFrame(outcome.trace, "10/63", "Game");
    ASSERT_GT(closed, rankPage) << err;
    std::vector<int> walked;
    for (int frame : script.Landed(err, "btn_close")) {
        if (frame > rankPage && frame <= closed) {
            walked.push_back(frame);
        }
    }
    EXPECT_EQ(walked.size(), scenario.passed.size()) << "one click per friend, the last one closes";
    const size_t hall = SettleAfterRun(err, "WorldLoader: building world 3");
    ASSERT_NE(hall, std::string::npos) << err;
}

// After a Zimo login, a run that makes its mark (the own best is 1) as the fifth settled run offers
// the share; "btn_share" opens the share layout and "btn_ZimoFriend" sends the photo of the page to
// the app's friends (scene 2): the app finds a JPEG that decodes whole at the render size.
TEST(SettlementE2ETest, AShareToZimoFriendsReachesTheAppAsAJpegOfTheRenderSize) {
    SettleScript script;
    script.Clicks("btn_share", kSettleFirstClick, 1800, 100)
        .Clicks("btn_ZimoFriend", kSettleFirstClick + 50, 1850, 100);
    SettleScenario scenario;
    scenario.zimoLogin = true;
    scenario.ownBest = 1;
    scenario.fifthRun = true;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_GE(SettleFrames(outcome).size(), 1u) << err;
    ASSERT_FALSE(script.Landed(err, "btn_share").empty()) << err;
    ASSERT_FALSE(script.Landed(err, "btn_ZimoFriend").empty()) << err;
    ASSERT_FALSE(outcome.pictures.empty()) << "no share reached the app";
    const testpeers::SharedPicture& picture = outcome.pictures.front();
    EXPECT_EQ(picture.scene, "2");
    ASSERT_FALSE(picture.jpeg.empty()) << "the share came without its picture";
    const SettleJpeg decoded = DecodeSettleJpeg(picture.jpeg);
    ASSERT_TRUE(decoded.ok);
    // Device class 2 renders at 960 x 640, within the capture's 1024 limit: the photo keeps it.
    EXPECT_EQ(decoded.width, 960u);
    EXPECT_EQ(decoded.height, 640u);
}

// On a 4:3 and a 16:9 screen the shared photo is the whole screen with the logo strip along its
// bottom from its left edge: the strip's badge (a sun disc at its left end) is whole in the photo's
// bottom left corner, not cut off below it or moved right with the centred page.
TEST(SettlementE2ETest, ThePhotoOfAnotherScreenShapeHasTheLogoStripAlongItsBottom) {
    const struct {
        int deviceClass;
        uint32_t width, height;
        uint32_t badgeTop, badgeBottom; // the badge's rows: 8 to 59 pixels into the 68-pixel strip
    } screens[] = {{3, 1024, 768, 712, 755}, {5, 1136, 640, 584, 627}};
    for (const auto& screen : screens) {
        SCOPED_TRACE("device class " + std::to_string(screen.deviceClass));
        SettleScript script;
        script.Clicks("btn_share", kSettleFirstClick, 1800, 100)
            .Clicks("btn_ZimoFriend", kSettleFirstClick + 50, 1850, 100);
        SettleScenario scenario;
        scenario.zimoLogin = true;
        scenario.ownBest = 1;
        scenario.fifthRun = true;
        scenario.deviceClass = screen.deviceClass;
        const SettleOutcome outcome = RunSettlement(scenario, script);
        const std::string& err = outcome.run.err;
        ASSERT_EQ(outcome.run.status, 0) << err;
        ASSERT_FALSE(outcome.pictures.empty()) << "no share reached the app\n" << err;
        const SettleJpeg decoded = DecodeSettleJpeg(outcome.pictures.front().jpeg);
        ASSERT_TRUE(decoded.ok);
        // The photo is at most 1024 wide: the 16:9 screen's is scaled down by 1024 / 1136.
        const float scale = std::min(1.0f, 1024.0f / static_cast<float>(screen.width));
        ASSERT_EQ(decoded.width, static_cast<uint32_t>(static_cast<float>(screen.width) * scale));
        const auto at = [&](uint32_t v) { return static_cast<uint32_t>(static_cast<float>(v) * scale); };
        EXPECT_GT(e2e::PixelsNear(decoded.pixels, e2e::kSun, at(22), at(screen.badgeTop), at(64),
                                  at(screen.badgeBottom), 48),
                  at(20) * at(20))
            << "the strip's badge in the photo's bottom left corner";
    }
}

// After an Ostrell login the same page shares to the Ostrell app: "btn_OstrellFriend" sends the
// photo to the app's friends (scene 0) as a picture exchange whose picture the app decodes whole at
// the render size, with a thumbnail whose longer side is 200 points.
TEST(SettlementE2ETest, AShareToOstrellFriendsReachesTheAppWithItsThumbnail) {
    SettleScript script;
    script.Clicks("btn_share", kSettleFirstClick, 1800, 100)
        .Clicks("btn_OstrellFriend", kSettleFirstClick + 50, 1850, 100);
    SettleScenario scenario;
    scenario.ostrellLogin = true;
    scenario.ownBest = 1;
    scenario.fifthRun = true;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_FALSE(script.Landed(err, "btn_OstrellFriend").empty()) << err;
    ASSERT_FALSE(outcome.pictures.empty()) << "no share reached the app";
    const testpeers::SharedPicture& picture = outcome.pictures.front();
    EXPECT_EQ(picture.scene, "0");
    const SettleJpeg decoded = DecodeSettleJpeg(picture.jpeg);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 960u);
    EXPECT_EQ(decoded.height, 640u);
    const SettleJpeg thumb = DecodeSettleJpeg(picture.thumb);
    ASSERT_TRUE(thumb.ok);
    EXPECT_EQ(thumb.width, 200u);
    EXPECT_EQ(thumb.height, 133u);
}

// The Zimo app's answer to the photo share becomes the share result: 10/213 sent, 10/214 refused;
// an app without the message interface is a failure at once, and no share reaches it.
void CheckZimoShareAnswer(std::optional<int32_t> error, bool old, const char* expected) {
    SettleScript script;
    script.Clicks("btn_share", kSettleFirstClick, 1800, 100)
        .Clicks("btn_ZimoFriend", kSettleFirstClick + 50, 1850, 100);
    SettleScenario scenario;
    scenario.zimoLogin = true;
    scenario.zimoShareError = error;
    scenario.zimoOld = old;
    // Time for the app's answer to come back before the run stops.
    scenario.frames = 2400;
    scenario.ownBest = 1;
    scenario.fifthRun = true;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_FALSE(script.Landed(err, "btn_ZimoFriend").empty()) << err;
    bool result = false;
    for (const e2e::TraceLine& line : outcome.trace) {
        result = result || line.event == expected;
    }
    EXPECT_TRUE(result) << "no " << expected;
    std::vector<std::string> shares;
    for (const std::string& url : outcome.appReceived) {
        if (url.rfind("mzimoapi://", 0) == 0) {
            shares.push_back(url);
        }
    }
    if (old) {
        EXPECT_TRUE(shares.empty());
        return;
    }
    // Back in the game, the script's later clicks may share again: the first share is the one.
    ASSERT_GE(shares.size(), 1u);
    EXPECT_EQ(shares[0].rfind("mzimoapi://share/to_fri?src_type=app&version=1&callback_type=scheme"
                              "&callback_name=Zimo000F4241&",
                              0),
              0u)
        << shares[0];
    EXPECT_NE(shares[0].find("&file_type=img&objectlocation=pasteboard"), std::string::npos) << shares[0];
    EXPECT_NE(shares[0].find("&cflag=2"), std::string::npos) << shares[0];
}

TEST(SettlementE2ETest, AZimoShareTheAppSentIsASuccess) {
    CheckZimoShareAnswer(std::nullopt, false, "10/213");
}

TEST(SettlementE2ETest, AZimoShareTheAppCancelledIsAFailure) {
    CheckZimoShareAnswer(-4, false, "10/214");
}

TEST(SettlementE2ETest, AZimoShareToAnAppWithoutTheMessageInterfaceFailsAtOnce) {
    CheckZimoShareAnswer(std::nullopt, true, "10/214");
}

// A Zimo login taken from the saved record while the Zimo app is not installed (the URL registry
// names none): the share panel still offers Zimo friends, but the share fails at once as the app
// missing (1004, the share failure 10/214) and nothing is sent to any app.
TEST(SettlementE2ETest, AZimoShareWithTheAppMissingFailsAndSendsNothing) {
    SettleScript script;
    script.Clicks("btn_share", kSettleFirstClick, 1800, 100)
        .Clicks("btn_ZimoFriend", kSettleFirstClick + 50, 1850, 100);
    SettleScenario scenario;
    scenario.savedZimoLogin = true;
    scenario.ownBest = 1;
    scenario.fifthRun = true;
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_GE(SettleFrames(outcome).size(), 1u) << err;
    ASSERT_FALSE(script.Landed(err, "btn_ZimoFriend").empty()) << "the page showed no Zimo target\n" << err;
    size_t failed = 0;
    for (const e2e::TraceLine& line : outcome.trace) {
        EXPECT_NE(line.event, "10/213") << "a share reported sent";
        failed += line.event == "10/214" ? 1 : 0;
    }
    EXPECT_GE(failed, 1u) << err;
    // Send code 1: the app is not installed.
    EXPECT_NE(err.find("ZimoInterface: the share was not sent (1)"), std::string::npos) << err;
    EXPECT_TRUE(outcome.appReceived.empty());
    EXPECT_TRUE(outcome.pictures.empty());
    // Start-up's registrations may be there; no share's large data is.
    for (const std::string& item : outcome.pasteboardItems) {
        EXPECT_EQ(item.find("com.corvane.mzimo.api.apiLargeData"), std::string::npos) << item;
        EXPECT_EQ(item.find("/pasteboards/general/"), std::string::npos) << item;
    }
}

// How far apart two pictures are in the box [x0, x1) x [y0, y1): the mean difference per channel.
double SettleMeanDiff(const e2e::Png& a, const e2e::Png& b, uint32_t x0, uint32_t y0, uint32_t x1,
                      uint32_t y1) {
    double sum = 0.0;
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            const e2e::Rgb p = e2e::PixelAt(a, x, y);
            const e2e::Rgb q = e2e::PixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// After a Zimo login, a run that passed friends: the rank change page's "btn_share" brings up the
// share panel over it (camera flash, then the targets), and "btn_ZimoFriend" sends the app's
// friends a picture of the whole screen taken without the targets: in its lower left corner the
// logo strip (night), where the targets were, the rank change page as it looked before the panel.
TEST(SettlementE2ETest, TheRankChangeShareOpensThePanelAndItsPictureHasTheLogoButNotTheTargets) {
    SettleScript script;
    script.Clicks("ReturnBtn", kSettleFirstClick, 1650, 50)
        .Clicks("btn_share", 1700, 1700, 100)
        .Clicks("btn_ZimoFriend", 1780, 2000, 40);
    SettleScenario scenario;
    scenario.zimoLogin = true;
    scenario.passed = SettlePassedFriends();
    scenario.frames = 2100;
    testsupport::TempDir shots;
    const std::string before = shots.Path() + "/before.png";
    const std::string panel = shots.Path() + "/panel.png";
    script.Screenshot(1690, before).Screenshot(1770, panel);
    const SettleOutcome outcome = RunSettlement(scenario, script);
    const std::string& err = outcome.run.err;
    ASSERT_EQ(outcome.run.status, 0) << err;
    ASSERT_FALSE(script.Landed(err, "btn_share").empty()) << err;
    ASSERT_FALSE(script.Landed(err, "btn_ZimoFriend").empty()) << "the panel showed no Zimo targets\n" << err;
    EXPECT_GE(e2e::Count(outcome.trace, "10/428", "Share"), 1u) << "the share request reached the panel";
    ASSERT_FALSE(outcome.pictures.empty()) << "no share reached the app";
    const SettleJpeg decoded = DecodeSettleJpeg(outcome.pictures.front().jpeg);
    ASSERT_TRUE(decoded.ok && decoded.pixels.ok);
    ASSERT_EQ(decoded.width, 960u);
    ASSERT_EQ(decoded.height, 640u);
    const e2e::Png page = e2e::ReadPng(before);
    ASSERT_TRUE(page.ok && page.width == 960u && page.height == 640u);
    // The logo plate: 448 x 64 at the bottom left, night with the names on it.
    const size_t night = e2e::PixelsNear(decoded.pixels, e2e::kNight, 8, 584, 440, 636, 24);
    EXPECT_GT(night, static_cast<size_t>(432 * 52 / 2)) << "the logo's corner is not the logo";
    EXPECT_GT(SettleMeanDiff(decoded.pixels, page, 8, 584, 440, 636), 8.0) << "the logo is missing";
    // On screen the open panel shows its targets there; in the picture the page underneath shows.
    const e2e::Png open = e2e::ReadPng(panel);
    ASSERT_TRUE(open.ok && open.width == 960u && open.height == 640u);
    EXPECT_GT(SettleMeanDiff(open, page, 600, 560, 950, 636), 12.0) << "the panel showed no targets";
    EXPECT_LT(SettleMeanDiff(decoded.pixels, page, 600, 560, 950, 636), 6.0)
        << "the targets are in the picture";
}

} // namespace

} // namespace SettlementE2ETestCases
