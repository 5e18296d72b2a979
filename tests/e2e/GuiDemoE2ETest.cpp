// Whole-program test of the demo stage's welcome window: loaded from its layout file (or from the
// binary twins the content build writes) onto the desktop, it shows its frames, colours and texts
// where the layout puts them, in the language the configuration selects. The configuration is
// switched the way a downloaded update would: a copy of NPEngine.npConfig in the update folder,
// named in Upgrade.list.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace GuiDemoE2ETestCases {

namespace {

// The layout draws with the palette: the panel frame's cream border and night fill, the coral title
// bar, the sun-coloured coin.
using e2e::kCoral;
using e2e::kCream;
using e2e::kNight;
using e2e::kSun;
using e2e::Near;
using e2e::Rgb;
constexpr Rgb kBlack{0, 0, 0};

Rgb At(const e2e::Png& png, int x, int y) {
    return e2e::PixelAt(png, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

std::string Show(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The cores of the cream glyphs: no fill, frame or bar colour of the window is this bright in
// every channel.
bool TextPixel(const Rgb& c) {
    return std::min({c.r, c.g, c.b}) > 200;
}

struct Box {
    int x0, y0, x1, y1;
};

// Where the layout (Layout/Demo.npLayout) puts things on the 960 x 640 screen: the window is
// 320 x 304 at (16, 84) with a 4-pixel frame border, the title bar 312 x 52 inside it, two cards of
// 288 x 100 with a 4-pixel border, a coin and a text each.
constexpr Box kTitleText{20, 88, 332, 140};
constexpr Box kRunText{92, 164, 308, 248};
constexpr Box kCoinText{92, 280, 308, 364};

struct Text {
    int count = 0;
    int top = -1;
    int bottom = -1;
};

Text Measure(const e2e::Png& png, const Box& box) {
    Text text;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            if (TextPixel(At(png, x, y))) {
                ++text.count;
                text.top = text.top < 0 ? y : text.top;
                text.bottom = y;
            }
        }
    }
    return text;
}

// Text pixels in one picture and not the other, or the other way round.
int MaskDifference(const e2e::Png& a, const e2e::Png& b, const Box& box) {
    int differing = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            differing += TextPixel(At(a, x, y)) != TextPixel(At(b, x, y)) ? 1 : 0;
        }
    }
    return differing;
}

// The window's frames and colours, whatever the language.
void ExpectWindowLook(const e2e::Png& png, const std::string& run) {
    struct Probe {
        int x, y;
        Rgb color;
        const char* what;
    };
    const Probe probes[] = {
        {12, 200, kBlack, "left of the window"},
        {17, 200, kCream, "the window's frame border"},
        {24, 148, kNight, "the window's fill below the title bar"},
        {24, 136, kCoral, "the title bar"},
        {33, 200, kCream, "the first card's border"},
        {38, 240, kNight, "the first card's fill"},
        {64, 206, kSun, "the first card's coin"},
        {33, 320, kCream, "the second card's border"},
        {64, 322, kSun, "the second card's coin"},
        {300, 380, kNight, "the window's fill below the cards"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(At(png, p.x, p.y), p.color))
            << run << ": " << p.what << " at (" << p.x << ", " << p.y << ") is " << Show(At(png, p.x, p.y));
    }
    for (const Box& box : {kTitleText, kRunText, kCoinText}) {
        EXPECT_GT(Measure(png, box).count, 150) << run << ": no text at (" << box.x0 << ", " << box.y0 << ")";
    }
}

// halvorn headless on a fixed step, with the build's content and, when config is not empty, that
// engine configuration laid over the shipped one through the update folder; the screenshot of
// frame 20 (fonts and textures long settled).
e2e::Png Shoot(const testsupport::TempDir& dir, const std::string& config, std::string& err) {
    if (!config.empty()) {
        dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig", config);
        dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    }
    const std::string shot = dir.Path() + "/shot.png";
    const std::string script = dir.Write("script.txt", "20 screenshot " + shot + "\n21 quit\n");
    e2e::RunResult run = e2e::RunHalvorn(
        dir,
        e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames", "60", "--script", script}),
        {e2e::kDemoStageEnv});
    EXPECT_EQ(run.status, 0) << run.err;
    err = run.err;
    return e2e::ReadPng(shot);
}

using e2e::ShippedConfigWith;

TEST(GuiDemoE2ETest, TheWelcomeWindowShowsInTheConfiguredLanguage) {
    testsupport::TempDir englishDir;
    testsupport::TempDir chineseDir;
    std::string err;
    const e2e::Png english = Shoot(englishDir, "", err);
    ASSERT_TRUE(english.ok);
    ASSERT_EQ(english.width, 960u);
    EXPECT_EQ(err.find("DemoStage:"), std::string::npos) << "a demo file did not load:\n" << err;
    const e2e::Png chinese = Shoot(chineseDir, ShippedConfigWith("GlobalLang", "1"), err);
    ASSERT_TRUE(chinese.ok);
    EXPECT_NE(err.find("language 1"), std::string::npos) << "the overlaid configuration was not read:\n"
                                                         << err;

    ExpectWindowLook(english, "English");
    ExpectWindowLook(chinese, "Chinese");
    // "Collect coins on the way" wraps onto a second line; its six Chinese characters fit one.
    const Text englishCoins = Measure(english, kCoinText);
    const Text chineseCoins = Measure(chinese, kCoinText);
    EXPECT_GT(englishCoins.bottom - englishCoins.top, 30) << "English coin text on one line";
    EXPECT_LT(chineseCoins.bottom - chineseCoins.top, 26) << "Chinese coin text on two lines";
    EXPECT_GT(MaskDifference(english, chinese, kTitleText), 200) << "the title did not change language";
    EXPECT_GT(MaskDifference(english, chinese, kRunText), 200) << "the first card did not change language";
}

// With binary loading on, the window comes from the layout's twin, the template file and the
// language table's twin, and looks exactly as from the text files.
TEST(GuiDemoE2ETest, TheWindowFromTheBinaryTwinsLooksTheSame) {
    testsupport::TempDir textDir;
    testsupport::TempDir binaryDir;
    std::string err;
    const e2e::Png text = Shoot(textDir, "", err);
    ASSERT_TRUE(text.ok);
    const e2e::Png binary = Shoot(binaryDir, ShippedConfigWith("BinaryLoad", "True"), err);
    ASSERT_TRUE(binary.ok);
    EXPECT_NE(err.find("binary load on"), std::string::npos) << err;
    EXPECT_EQ(err.find("DemoStage: Layout/"), std::string::npos) << err;

    ExpectWindowLook(binary, "binary");
    for (const Box& box : {kTitleText, kRunText, kCoinText}) {
        EXPECT_EQ(MaskDifference(text, binary, box), 0) << "text at (" << box.x0 << ", " << box.y0 << ")";
    }
}

// The window only informs: nothing in it takes touches, so a tap on it still reaches the game.
TEST(GuiDemoE2ETest, ATapOnTheWindowReachesTheGame) {
    testsupport::TempDir dir;
    const std::string script =
        dir.Write("script.txt", "2 touch-down 1 100 200\n3 touch-up 1 100 200\n5 quit\n");
    e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--script", script}), {e2e::kDemoStageEnv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("IAManager: click id 1 at 100,200"), std::string::npos) << run.err;
}

} // namespace

} // namespace GuiDemoE2ETestCases
