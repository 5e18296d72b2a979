// The run's reseeding of the C random generator: the --seed value when given, else the clock.

#include "RunRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "TestSupport.h"
#include "r3aFrameWork.h"

namespace RunRandomTestCases {

namespace {

std::vector<int> Draws() {
    return {rand(), rand(), rand()};
}

std::vector<int> DrawsAfterSeed(unsigned seed) {
    srand(seed);
    return Draws();
}

TEST(RunRandomTest, ReseedsFromTheClockSecondOrFromTheGivenSeed) {
    testsupport::VirtualClock clock(5000999);
    uint32_t unused = 0;
    ASSERT_FALSE(r3aFrameWorkGetSeed(&unused));
    HalvornGame::ReseedRandomByTime();
    const std::vector<int> fromClock = Draws();
    EXPECT_EQ(fromClock, DrawsAfterSeed(5000));

    r3aFrameWorkSetSeed(42);
    HalvornGame::ReseedRandomByTime();
    const std::vector<int> seeded = Draws();
    EXPECT_EQ(seeded, DrawsAfterSeed(42));
    // A seeded run repeats whatever the clock says.
    clock.Advance(3600 * 1000);
    HalvornGame::ReseedRandomByTime();
    const std::vector<int> again = Draws();
    EXPECT_EQ(again, seeded);
    r3aFrameWorkDone();
    EXPECT_FALSE(r3aFrameWorkGetSeed(&unused));
}

} // namespace

} // namespace RunRandomTestCases
