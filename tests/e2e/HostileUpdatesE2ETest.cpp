// Whole-program tests of what a hostile update or server costs the game: damaged, cut and
// oversized files in the update folder give way to the shipped ones, a flood of frames the game
// cannot use costs a line a kind, and an update package is weighed against the free space before it
// is fetched and not fetched again once refused. The game starts and plays with each, and its log
// says what it refused.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace HostileUpdatesE2ETestCases {

namespace {

using e2e::RunResult;

std::string Shipped(const std::string& name) {
    return e2e::ShippedContent(name);
}

// The shipped text up to and with the end of the first element named, so that what is left is
// well-formed up to there and stops at an element boundary.
std::string CutAfter(const std::string& text, const std::string& end) {
    const size_t at = text.find(end);
    return at == std::string::npos ? text : text.substr(0, at + end.size()) + "\n";
}

// Garbage of the same size as the shipped file.
std::string Damaged(const std::string& name) {
    std::string bytes = Shipped(name);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    }
    return bytes;
}

// The shipped PNG with the width and height of its header chunk replaced (its check value no
// longer matches: nothing may be read past the header).
std::string PngAnnouncing(const std::string& name, uint32_t side) {
    std::string bytes = Shipped(name);
    for (size_t at : {size_t{16}, size_t{20}}) {
        bytes[at] = static_cast<char>(side >> 24);
        bytes[at + 1] = static_cast<char>(side >> 16);
        bytes[at + 2] = static_cast<char>(side >> 8);
        bytes[at + 3] = static_cast<char>(side);
    }
    return bytes;
}

// What shows that the shipped file served rather than the update folder's copy.
struct Served {
    bool loginPage;     // the login page has its buttons, its title and its buttons' texts
    const char* logged; // a line the shipped copy's values give; null for none
    const char* absent; // a line that would show the file was not read at all; null for none
    // The update server cannot be reached, so a box over the login page asks to try again: its
    // panel is drawn, and its text (from the game's text table when olderLanguageTable lays a
    // language table without that key over the shipped one) logged.
    bool box = false;
    bool olderLanguageTable = false;
};

struct HostileCopy {
    const char* name;
    const char* file; // below the update folder
    std::function<std::string()> bytes;
    const char* refusal; // what the refusal line gives as the reason
    Served served;
};

void PrintTo(const HostileCopy& c, std::ostream* os) {
    *os << c.name;
}

using e2e::ExpectTheLoginPageWithItsTexts;

class HostileUpdateCopy : public ::testing::TestWithParam<HostileCopy> {};

// The login page is looked at once it has faded in (frame 201); the debug button is then pressed,
// and the debug start page starts an offline run by itself: the run's world (8) is built near frame
// 320.
// With the box, its cancel button is pressed first (frame 230), the debug button after it (260).
TEST_P(HostileUpdateCopy, TheShippedFileServesAndTheGamePlays) {
    const HostileCopy& c = GetParam();
    testsupport::TempDir dir;
    dir.Write(std::string("home/Library/Caches/Upgrade/") + c.file, c.bytes());
    std::string list = std::string(c.file) + "\n";
    if (c.served.olderLanguageTable) {
        std::string table = Shipped("GUI/Language.csv");
        const size_t line = table.find("\nTEXT_Get_UpdateInfo_Failure,");
        ASSERT_NE(line, std::string::npos);
        table.erase(line + 1, table.find('\n', line + 1) - line);
        dir.Write("home/Library/Caches/Upgrade/GUI/Language.csv", table);
        list += "GUI/Language.csv\n";
    }
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", list);
    const std::string shot = dir.Path() + "/login.png";
    std::string script = "201 screenshot " + shot + "\n";
    if (c.served.box) {
        script += "230 touch-down 1 580 445\n233 touch-up 1 580 445\n260 touch-down 1 160 540\n263 touch-up "
                  "1 160 540\n";
    } else {
        script += "205 touch-down 1 160 540\n207 touch-up 1 160 540\n";
    }
    testpeers::ClosedLoopbackPort closed;
    std::vector<std::string> args = {"--headless",   "--debug-login",
                                     "--fixed-step", "16",
                                     "--seed",       "1",
                                     "--frames",     c.served.box ? "460" : "420",
                                     "--script",     dir.Write("script.txt", script)};
    if (c.served.box) {
        args.insert(args.end(), {"--update-server", "127.0.0.1:" + std::to_string(closed.Port())});
    }
    const RunResult run = e2e::RunHalvorn(dir, e2e::With(args), {"HALVORN_AUTO_LOGIN="});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("WorldLoader: building world 8"), std::string::npos) << run.err;
    const size_t refused = run.err.find(std::string("the update folder's ") + c.file + " is refused (");
    ASSERT_NE(refused, std::string::npos) << run.err;
    EXPECT_NE(run.err.substr(refused, run.err.find('\n', refused) - refused).find(c.refusal),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("install the game again"), std::string::npos) << run.err;
    if (c.served.loginPage) {
        ExpectTheLoginPageWithItsTexts(shot);
    }
    if (c.served.logged != nullptr) {
        EXPECT_EQ(e2e::CountLines(run.err, c.served.logged), 1u) << run.err;
    }
    if (c.served.absent != nullptr) {
        EXPECT_EQ(run.err.find(c.served.absent), std::string::npos) << run.err;
    }
    if (c.served.box) {
        const e2e::Png png = e2e::ReadPng(shot);
        ASSERT_TRUE(png.ok);
        e2e::ExpectSpots(png, {{"title band", 230, 170, e2e::kNight}, {"body", 240, 260, e2e::kCream}},
                         "box");
        EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: Could not check for updates. Try again?"), 1u)
            << run.err;
    }
}

// A language table of random lines: no key of the game's is in it.
std::string RandomLanguageTable() {
    std::string table = "Key,Number,English,Chinese\n";
    uint32_t state = 12345;
    for (int line = 0; line < 2000; ++line) {
        for (int field = 0; field < 4; ++field) {
            for (int i = 0; i < 6; ++i) {
                state = state * 1103515245u + 12345u;
                table += static_cast<char>('a' + (state >> 16) % 26);
            }
            table += field < 3 ? ',' : '\n';
        }
    }
    return table;
}

// The shipped engine configuration with its system fonts replaced by one that is nowhere.
std::string ConfigWithAMissingFont() {
    std::string config = Shipped("NPEngine.npConfig");
    const size_t from = config.find("<SysFontList>");
    const size_t to = config.find("</SysFontList>");
    return config.substr(0, from) + "<SysFontList><Font Name=\"Font/Nowhere.ttf\"/>" + config.substr(to);
}

const Served kLoginPage{true, nullptr, nullptr};
const Served kTextTable{false, nullptr, nullptr, true, true};
const Served kBoxPanel{false, nullptr, nullptr, true, false};

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileUpdateCopy,
    ::testing::Values(
        HostileCopy{"DamagedLayout", "Layout/Splash.npLayout",
                    [] { return Damaged("Layout/Splash.npLayout"); }, "not readable as XML", kLoginPage},
        HostileCopy{"LayoutCutAtAnElement", "Layout/Splash.npLayout",
                    [] { return CutAfter(Shipped("Layout/Splash.npLayout"), "</BackFrameRoot>"); },
                    "not readable as XML", kLoginPage},
        HostileCopy{"ConfigCutBeforeItsFonts",
                    "NPEngine.npConfig",
                    [] { return CutAfter(Shipped("NPEngine.npConfig"), "</BinaryLoad>"); },
                    "it names no system font",
                    {true, "NPConfig: system fonts Font/wqy-microhei.ttc, Font/DejaVuSans.ttf;", nullptr}},
        HostileCopy{"ConfigNamingAMissingResourceList",
                    "NPEngine.npConfig",
                    [] { return e2e::ShippedConfigWith("ResourceMeta", "Nowhere/"); },
                    "its sprite resource list Nowhere/2DSResource.meta is missing",
                    {true, "NPConfig: resource meta \"Sprite/\"", nullptr}},
        HostileCopy{"ConfigWhoseOnlyFontDoesNotOpen",
                    "NPEngine.npConfig",
                    ConfigWithAMissingFont,
                    "its system font Font/Nowhere.ttf does not open",
                    {true, "NPConfig: system fonts Font/wqy-microhei.ttc, Font/DejaVuSans.ttf;", nullptr}},
        HostileCopy{
            "EmptySpriteList", "Sprite/2DSResource.meta",
            [] { return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Module/>\n<Sprite/>\n"); },
            "it lists no sprite file", kLoginPage},
        HostileCopy{"RandomLanguageTable", "GUI/Language.csv", RandomLanguageTable,
                    "texts of the shipped table", kLoginPage},
        HostileCopy{"DamagedTable", "Config/TextInfo.bin", [] { return Damaged("Config/TextInfo.bin"); },
                    "not a table its integrity list vouches for", kTextTable},
        HostileCopy{"TableCutInHalf", "Config/TextInfo.bin",
                    [] {
                        const std::string table = Shipped("Config/TextInfo.bin");
                        return table.substr(0, table.size() / 2);
                    },
                    "not a table its integrity list vouches for", kTextTable},
        HostileCopy{"DamagedTexture", "Texture/GUI/PopUpPanel.png",
                    [] { return Damaged("Texture/GUI/PopUpPanel.png"); }, "not a readable image", kBoxPanel},
        HostileCopy{"TextureCutAfterItsHeader", "Texture/GUI/PopUpPanel.png",
                    [] { return Shipped("Texture/GUI/PopUpPanel.png").substr(0, 8 + 25); },
                    "not a readable image", kBoxPanel},
        HostileCopy{"TextureOf8192Squared", "Texture/GUI/PopUpPanel.png",
                    [] { return PngAnnouncing("Texture/GUI/PopUpPanel.png", 8192); },
                    "8192 x 8192 pixels, over the 4096 x 4096 bound of downloaded textures", kBoxPanel},
        HostileCopy{"XmlOf5MiB",
                    "Config/GameCore_Config.xml",
                    [] {
                        // Well-formed: the shipped document with a design width no number holds (which
                        // a read of it would log) and a comment of 5 MiB after it.
                        std::string copy = Shipped("Config/GameCore_Config.xml");
                        const std::string width = "Width=\"960\"";
                        copy.replace(copy.find(width), width.size(), "Width=\"99999999999\"");
                        return copy + "<!--" + std::string(5u << 20, ' ') + "-->\n";
                    },
                    "-byte bound of its kind",
                    {true, nullptr, "is beyond 32 bits"}}),
    [](const ::testing::TestParamInfo<HostileCopy>& info) { return info.param.name; });

// A start that stays on the login page (nothing pressed) to frame 201, when it is shot into page.
RunResult RunToTheLoginPage(const testsupport::TempDir& dir, const std::string& page) {
    return e2e::RunHalvorn(dir,
                           e2e::With({"--headless", "--debug-login", "--fixed-step", "16", "--seed", "1",
                                      "--frames", "201", "--screenshot", page}),
                           {"HALVORN_AUTO_LOGIN="});
}

// A language table between the old 1 MiB bound of the table reader and the update folder's 4 MiB
// is read whole: the shipped texts with blank lines after them leave the login page its texts,
// and nothing is refused.
TEST(HostileUpdatesE2ETest, ALanguageTableOf2MiBIsRead) {
    testsupport::TempDir dir;
    dir.Write("home/Library/Caches/Upgrade/GUI/Language.csv",
              Shipped("GUI/Language.csv") + std::string(2u << 20, '\n'));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "GUI/Language.csv\n");
    const std::string page = dir.Path() + "/page.png";
    const RunResult run = RunToTheLoginPage(dir, page);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("is refused"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Language.csv is larger than"), std::string::npos) << run.err;
    ExpectTheLoginPageWithItsTexts(page);
}

// A damaged login layout in the update folder no longer leaves the login page black: the shipped
// layout's buttons are there.
TEST(HostileUpdatesE2ETest, ADamagedLoginLayoutLeavesThePageItsButtons) {
    testsupport::TempDir dir;
    dir.Write("home/Library/Caches/Upgrade/Layout/Splash.npLayout", Damaged("Layout/Splash.npLayout"));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "Layout/Splash.npLayout\n");
    const std::string page = dir.Path() + "/page.png";
    const RunResult run = RunToTheLoginPage(dir, page);
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png png = e2e::ReadPng(page);
    ASSERT_TRUE(png.ok);
    EXPECT_FALSE(e2e::AllBlack(png));
    e2e::ExpectSpots(png, {{"debug", 160, 540, e2e::kCoral}, {"guest", 380, 540, e2e::kCoral}}, "page");
}

// Fifty thousand notifications of a command nothing handles and five thousand replies to a request
// that is not open: one line for the first of each kind, one with the count when the link closes
// (at the end of the run).
TEST(HostileUpdatesE2ETest, AFloodOfUnusableFramesCostsTwoLinesAKind) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    e2e::Started started = e2e::StartHalvorn(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()), "--server-login",
                   "runner", "--fixed-step", "16", "--seed", "1", "--frames", "100000"}));
    ASSERT_TRUE(e2e::WaitForOutput(started, "WorldLoader: building world 3"));
    peer.Flood(9999, 0, 50000);
    peer.Flood(9998, 77, 5000);
    const bool told = e2e::WaitForOutput(started, "dropped a reply of command 9998");
    // The frames are read in the loop's frames; a run's world being built comes long after.
    const bool played = e2e::WaitForOutput(started, "WorldLoader: building world 8");
    e2e::SignalHalvorn(started, SIGTERM);
    const RunResult run = e2e::WaitHalvorn(started);
    peer.Stop();
    ASSERT_TRUE(told) << run.err;
    EXPECT_TRUE(played) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "dropped a notification of command 9999"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "dropped a reply of command 9998 to request 77, which is not open"),
              1u);
    EXPECT_EQ(
        e2e::CountLines(run.err, "50000 frames dropped on this connection: notifications of command 9999"),
        1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "5000 frames dropped on this connection: replies of command 9998"), 1u)
        << run.err;
}

// One start against an update server offering one silent package served at /pkg by the HTTP peer;
// the start goes on to the main menu's world whatever becomes of the package.
RunResult StartWithOffer(const testsupport::TempDir& dir, const testpeers::UpdateServerPeer& updates,
                         const std::vector<std::string>& env) {
    e2e::Started started = e2e::StartHalvorn(
        dir,
        e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                   "--fixed-step", "16", "--seed", "1", "--frames", "100000"}),
        env);
    const bool movedOn = e2e::WaitForOutput(started, "WorldLoader: building world 3");
    e2e::SignalHalvorn(started, SIGTERM);
    RunResult run = e2e::WaitHalvorn(started);
    EXPECT_TRUE(movedOn) << run.err;
    return run;
}

// A package of 200 MiB offered with 95 MiB free is not fetched, and the log says why.
TEST(HostileUpdatesE2ETest, APackageLargerThanTheFreeSpaceIsNotFetched) {
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    testpeers::UpdatePeerPackage package = e2e::SilentPackage("never served", http.Url("/pkg"));
    package.size = 200u << 20;
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(testpeers::UpdatePeerAnswer::Offer({package}));
    ASSERT_TRUE(updates.StartThread());
    testsupport::TempDir dir;
    const RunResult run = StartWithOffer(dir, updates, {"HALVORN_UPDATE_FREE_MIB=95"});
    updates.Stop();
    http.Stop();
    EXPECT_NE(run.err.find("the package 0.1.1.0 is not fetched: it has 200 MiB and 95 MiB are free"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(http.Requests("/pkg"), 0u);
}

// A package that does not unpack is refused once: the next start does not fetch it again and says
// so.
TEST(HostileUpdatesE2ETest, ARefusedPackageIsNotFetchedAtTheNextStart) {
    const std::string junk = "this is no archive";
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    http.SetBody("/pkg", junk);
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(
        testpeers::UpdatePeerAnswer::Offer({e2e::SilentPackage(junk, http.Url("/pkg"))}));
    ASSERT_TRUE(updates.StartThread());
    testsupport::TempDir dir;
    const RunResult first = StartWithOffer(dir, updates, {});
    EXPECT_EQ(http.Requests("/pkg"), 1u) << first.err;
    const RunResult second = StartWithOffer(dir, updates, {});
    updates.Stop();
    http.Stop();
    EXPECT_EQ(http.Requests("/pkg"), 1u) << second.err;
    EXPECT_NE(second.err.find("the package 0.1.1.0 (digest " + e2e::Md5Hex(junk) +
                              ") was refused before (it did not unpack); it is not fetched again"),
              std::string::npos)
        << second.err;
}

} // namespace

} // namespace HostileUpdatesE2ETestCases
