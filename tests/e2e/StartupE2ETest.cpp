// Whole-program tests of the start: the frame the launch draws is the first one shown, the
// libraries of features a start does not use stay out of the process, and the first frames make
// the GL driver prepare no code of their own; the driver carries out the GL calls on its own thread.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace StartupE2ETestCases {

namespace {

TEST(StartupE2ETest, TheFirstFrameDrawnIsShownAtOnceAndNoHttpOrCryptoLibraryIsLoaded) {
    testsupport::TempDir dir;
    // On the real clock, as a player starts it: whether the launch's own update is due depends on
    // how long the start took, and the loop step of the first frame on how long the states drawn
    // ahead in the first waits took. The loader names every library it maps.
    e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--frames", "5"}),
                                         {"LD_DEBUG=files", "HALVORN_START_STAGES=1"});
    ASSERT_EQ(run.status, 0) << run.err;

    const size_t rendered = run.err.find("Shell: first frame rendered ");
    const size_t presented = run.err.find("Shell: first frame presented ");
    ASSERT_NE(rendered, std::string::npos) << run.err;
    ASSERT_NE(presented, std::string::npos) << run.err;
    EXPECT_LT(rendered, presented);
    EXPECT_NE(run.err.find("Start stage first present: "), std::string::npos);
    // A frame the launch draws is shown by the launch, before the loop's first step.
    const size_t active = run.err.find("Application did become active");
    ASSERT_NE(active, std::string::npos);
    if (rendered < active) {
        EXPECT_LT(presented, active);
    }

    // Nothing in a short offline start sends a request: libcurl is never opened. Nor does it check
    // a download or encipher a report: neither is libcrypto.
    EXPECT_NE(run.err.find("file=libSDL2-2.0.so.0"), std::string::npos) << "no loader log";
    EXPECT_EQ(run.err.find("libcurl"), std::string::npos);
    EXPECT_EQ(run.err.find("libcrypto"), std::string::npos);
    // The analytics stores open SQLite on their own threads when they first need it; the loader
    // never maps it before main.
    EXPECT_EQ(run.err.find("file=libsqlite3.so.0 [0];  needed by"), std::string::npos);
    // A headless start has no sound device: OpenAL is never opened.
    EXPECT_EQ(run.err.find("libopenal"), std::string::npos);
}

// On a fixed step the limiter's first frame comes at the third loop step. The start-up draws the
// first frame's list of states ahead once the frame clocks are set, a helper decodes its list of
// images before that frame, and the loop's wait for it parses the logo's layouts; the login page's
// own states are drawn ahead right after it. The logo and the login page (reached by frame 320 when
// nothing presses its buttons) draw only states of those two lists.
TEST(StartupE2ETest, TheStartDrawsItsPagesStatesBeforeTheFirstFrame) {
    testsupport::TempDir dir;
    const std::string drawn = dir.Path() + "/drawn.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "320"}),
                        {"HALVORN_DRAW_STATES_OUT=" + drawn, "HALVORN_AUTO_LOGIN="});
    ASSERT_EQ(run.status, 0) << run.err;

    const size_t rendered = run.err.find("Shell: first frame rendered ");
    ASSERT_NE(rendered, std::string::npos) << run.err;
    double ms = 0.0;
    unsigned fresh = 99;
    ASSERT_EQ(std::sscanf(run.err.c_str() + rendered,
                          "Shell: first frame rendered %lf ms after start, %u of its draw states", &ms,
                          &fresh),
              2)
        << run.err.substr(rendered, 120);
    EXPECT_EQ(fresh, 0u);
    const size_t ahead = run.err.find(" draw states of Shader/StartDrawStates.txt drawn ahead");
    ASSERT_NE(ahead, std::string::npos) << run.err;
    EXPECT_LT(ahead, rendered) << "the whole list is drawn before the first frame";
    // The images the start-up and the logo's first frame load are all decoded before it (by the
    // helper as far as it got, the rest by the frame), and every one is taken.
    const size_t decoded = run.err.find(" of the 15 images of Texture/StartImages.txt decoded ahead");
    ASSERT_NE(decoded, std::string::npos) << run.err;
    EXPECT_LT(decoded, rendered);
    EXPECT_EQ(run.err.find("not drawn by the first frame"), std::string::npos) << run.err;
    // So is the sound the logo registers.
    const size_t loaded = run.err.find(" of the 1 sounds of Sound/StartSounds.txt loaded ahead");
    ASSERT_NE(loaded, std::string::npos) << run.err;
    EXPECT_LT(loaded, rendered);
    EXPECT_EQ(run.err.find("not registered by the first frame"), std::string::npos) << run.err;
    // So are the documents the start-up and the logo read, and every one is read; the font's first
    // glyph page is made in the wait for that frame.
    const size_t parsed = run.err.find(" documents parsed ahead, the 25 of Config/StartDocuments.txt");
    ASSERT_NE(parsed, std::string::npos) << run.err;
    EXPECT_LT(parsed, rendered);
    EXPECT_EQ(run.err.find("not loaded by the first frame"), std::string::npos) << run.err;
    const size_t glyphs = run.err.find("r3aFrameWork: the system font's first glyph page made ahead");
    ASSERT_NE(glyphs, std::string::npos) << run.err;
    EXPECT_LT(glyphs, rendered);

    // The login page's own states are drawn ahead after the first frame.
    const size_t login = run.err.find(" draw states of Shader/LoginDrawStates.txt drawn ahead");
    ASSERT_NE(login, std::string::npos) << run.err;
    EXPECT_GT(login, rendered);

    std::set<std::string> listed;
    for (const char* list : {"/Shader/StartDrawStates.txt", "/Shader/LoginDrawStates.txt"}) {
        std::ifstream shippedFile(std::string(HALVORN_CONTENT) + list);
        std::ostringstream shipped;
        shipped << shippedFile.rdbuf();
        const std::set<std::string> lines = e2e::DrawStateLines(shipped.str());
        EXPECT_FALSE(lines.empty()) << list;
        listed.insert(lines.begin(), lines.end());
    }
    const std::set<std::string> states = e2e::DrawStateLines(dir.Read("drawn.txt"));
    // The states drawn are the lists', drawn ahead, and the pages' own: nothing the lists miss.
    EXPECT_EQ(states, listed);
}

// The driver carries out the GL calls on a thread of its own unless the player's environment says
// otherwise; either way the frames are the same, and the driver's notice of the request stays
// out of the game's log.
TEST(StartupE2ETest, TheGLCallsRunOnTheDriversThreadUnlessTheEnvironmentSaysOtherwise) {
    testsupport::TempDir dir;
    const auto args = e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames", "90"});
    std::vector<std::string> threaded = args;
    threaded.insert(threaded.end(), {"--screenshot", dir.Path() + "/threaded.png"});
    const e2e::RunResult onThread = e2e::RunHalvorn(dir, threaded, {});
    ASSERT_EQ(onThread.status, 0) << onThread.err;
    EXPECT_NE(onThread.err.find("GL: the driver carries out the calls on its own thread"), std::string::npos)
        << onThread.err;
    EXPECT_EQ(onThread.err.find("overridden by environment"), std::string::npos) << onThread.err;

    std::vector<std::string> direct = args;
    direct.insert(direct.end(), {"--screenshot", dir.Path() + "/direct.png"});
    const e2e::RunResult onMain = e2e::RunHalvorn(dir, direct, {"mesa_glthread=false"});
    ASSERT_EQ(onMain.status, 0) << onMain.err;
    EXPECT_NE(onMain.err.find("GL: the calls are carried out on the main thread"), std::string::npos)
        << onMain.err;

    const std::string threadedFrame = dir.Read("threaded.png");
    ASSERT_FALSE(threadedFrame.empty());
    EXPECT_TRUE(threadedFrame == dir.Read("direct.png")) << "the two runs' last frames differ";
}

} // namespace

} // namespace StartupE2ETestCases
