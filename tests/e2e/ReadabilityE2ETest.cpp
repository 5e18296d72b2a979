// Whole-program test of the run's readability at night: with a backdrop alternation of night
// pictures only, laid through the update folder, the runner shows its cream rim against the night,
// the pause button its cream border, and a power-up's ring around the runner leaves the runner's own
// colour in sight.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace ReadabilityE2ETestCases {

namespace {

// The sea at night from the start of the run: the shipped pictures of the sea's night.
const char* const kNightAlternation = R"(<?xml version="1.0" encoding="UTF-8"?>
<Data>
    <Alternation>
        <Background BGFileName="BG_Sea.npSprite" ChangeCount="1" GameType="0"/>
        <LowLevel><CycleSprite><AdaptationInfo StopActor="0" Level="0" CanHide="0"/>
            <SpeedInfo Speed="0.0" SpeedProportion="0.02" Loop="1"/>
            <SpriteInfo><Res Name="Sea_Sky_Night" Move="1" Visible="1"/></SpriteInfo></CycleSprite></LowLevel>
        <MiddleLevel><CycleSprite><AdaptationInfo StopActor="0" Level="1" CanHide="1"/>
            <SpeedInfo Speed="0.0" SpeedProportion="0.06" Loop="1"/>
            <SpriteInfo><Res Name="Sea_Isles_Night" Move="1" Visible="1"/></SpriteInfo></CycleSprite></MiddleLevel>
        <FlashLevel/>
        <TopLevel><CycleSprite><AdaptationInfo StopActor="0" Level="3" CanHide="1"/>
            <SpeedInfo Speed="0.0" SpeedProportion="0.3" Loop="1"/>
            <SpriteInfo><Res Name="Sea_Trees_Night" Move="1" Visible="1"/></SpriteInfo></CycleSprite></TopLevel>
        <ToperLevel/>
        <HighterLevel/>
        <HightestLevel/>
    </Alternation>
</Data>
)";

// Where the runner runs on the 960 x 640 screen (its column is fixed; the rows cover a jump), left of
// it the "Slide" label, which is cream too.
constexpr uint32_t kRunnerLeft = 155;
constexpr uint32_t kRunnerRight = 240;
constexpr uint32_t kRunnerTop = 300;
constexpr uint32_t kRunnerBottom = 510;

bool IsBody(const e2e::Rgb& c) {
    return e2e::Near(c, e2e::kNight, 4);
}

bool IsSunTinted(const e2e::Rgb& c) {
    return c.r > 120 && c.g > 120 && c.b < 110;
}

// Pixels of the runner's box whose place passes.
size_t CountInRunnerBox(const std::function<bool(uint32_t, uint32_t)>& wanted) {
    size_t n = 0;
    for (uint32_t y = kRunnerTop; y < kRunnerBottom; ++y) {
        for (uint32_t x = kRunnerLeft; x < kRunnerRight; ++x) {
            n += wanted(x, y) ? 1 : 0;
        }
    }
    return n;
}

// Whether a pixel of the row within reach of x (either side) passes.
bool Beside(const e2e::Png& png, uint32_t x, uint32_t y, uint32_t reach, bool (*wanted)(const e2e::Rgb&)) {
    for (uint32_t d = 1; d <= reach; ++d) {
        if (wanted(e2e::PixelAt(png, x - d, y)) || wanted(e2e::PixelAt(png, x + d, y))) {
            return true;
        }
    }
    return false;
}

// Seed 1: the runner is in place near frame 403 and runs untouched past frame 463. The shell
// (10/182, the free one) puts its sun ring around the runner. The night-blue runner is role 1, which
// the debug start page takes only when told (its own choice is another role).
TEST(ReadabilityE2ETest, AtNightTheRunnerAndThePauseButtonStandOutAndARingLeavesTheRunnerInSight) {
    testsupport::TempDir dir;
    dir.Write("home/Library/Caches/Upgrade/Config/AlternateBG_Config.xml", kNightAlternation);
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "Config/AlternateBG_Config.xml\n");
    const std::string plain = dir.Path() + "/night.png";
    const std::string ringed = dir.Path() + "/ring.png";
    const std::string script =
        dir.Write("script.txt", "423 screenshot " + plain + "\n" + "428 post 10/182\n" + "463 screenshot " +
                                    ringed + "\n" + "464 quit\n");
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed",
                                                               "1", "--role", "1", "--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png night = e2e::ReadPng(plain);
    const e2e::Png ring = e2e::ReadPng(ringed);
    ASSERT_TRUE(night.ok && ring.ok);

    // The night picture is up: a dark sky across the screen.
    const e2e::Band sky = e2e::BandAt(night, 150);
    EXPECT_GE(sky.share, e2e::kBandSamples * 3 / 4);
    EXPECT_LT((sky.colour.r + sky.colour.g + sky.colour.b) / 3, 100);

    // The night-blue runner is there, and cream pixels lie right beside its body: the rim that
    // keeps a night-blue figure readable on a night sky.
    const size_t body =
        CountInRunnerBox([&](uint32_t x, uint32_t y) { return IsBody(e2e::PixelAt(night, x, y)); });
    EXPECT_GE(body, 500u);
    const size_t rim = CountInRunnerBox([&](uint32_t x, uint32_t y) {
        return e2e::Near(e2e::PixelAt(night, x, y), e2e::kCream, 12) && Beside(night, x, y, 3, IsBody);
    });
    EXPECT_GE(rim, 150u);

    // The pause button (876..943, 16..83) wears a cream border on each side, and the sky just
    // outside it is no cream.
    for (const auto& [x, y] :
         {std::pair{878u, 50u}, std::pair{941u, 50u}, std::pair{910u, 18u}, std::pair{930u, 81u}}) {
        EXPECT_TRUE(e2e::Near(e2e::PixelAt(night, x, y), e2e::kCream, 12)) << "at " << x << ", " << y;
    }
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(night, 872, 50), e2e::kCream, 60));

    // With the ring on, the runner's own colour still shows, over the ring's band as well.
    EXPECT_GE(CountInRunnerBox([&](uint32_t x, uint32_t y) { return IsSunTinted(e2e::PixelAt(ring, x, y)); }),
              500u);
    EXPECT_GE(CountInRunnerBox([&](uint32_t x, uint32_t y) { return IsBody(e2e::PixelAt(ring, x, y)); }),
              body / 2);
    EXPECT_GE(CountInRunnerBox([&](uint32_t x, uint32_t y) {
                  return IsBody(e2e::PixelAt(ring, x, y)) && Beside(ring, x, y, 6, IsSunTinted);
              }),
              20u);
}

} // namespace

} // namespace ReadabilityE2ETestCases
