#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "NPInput.h"
#include "NPTouchManager.h"
#include "TestSupport.h"

namespace NPTouchManagerTestCases {

namespace {

struct Touch {
    char kind; // 'd' down, 'm' move, 'u' up
    int32_t identity;
    int16_t x = 0;
    int16_t y = 0;
};

// One frame: the touches that arrive before it, then what the frame's Update should leave: the
// queue as "d0 m1 u0" (type and point id of each record, resting fingers included) and the
// gesture state.
struct Frame {
    std::vector<Touch> touches;
    std::string queue;
    uint16_t state;
};

struct TouchCase {
    const char* name;
    std::vector<Frame> frames;
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

int16_t TypeOf(char kind) {
    return kind == 'd' ? NPTouchManager::kTouchDown
                       : (kind == 'm' ? NPTouchManager::kTouchMove : NPTouchManager::kTouchUp);
}

std::string Describe(const std::vector<TouchInfo>& queue) {
    std::string out;
    for (const TouchInfo& info : queue) {
        if (!out.empty()) {
            out += ' ';
        }
        out += "dmu"[info.type];
        out += std::to_string(info.pointId);
    }
    return out;
}

class TouchManagerTest : public ::testing::Test {
protected:
    void SetUp() override { NPInput::Init(); }
    void TearDown() override {
        NPInput::ShutDown();
        EXPECT_EQ(NPTouchManager::sInstance, nullptr);
    }

    // Feeds the touches, runs Update and returns the queue it left; PostUpdate ends the frame.
    std::string RunFrame(const std::vector<Touch>& touches, uint16_t* state = nullptr) {
        NPTouchManager* tm = NPTouchManager::sInstance;
        for (const Touch& t : touches) {
            tm->OnEvent(TypeOf(t.kind), t.identity, t.x, t.y);
        }
        tm->Update(1.0f / 60.0f);
        const std::string queue = Describe(tm->GetCurQueue());
        if (state != nullptr) {
            *state = tm->GetGestureState();
        }
        tm->PostUpdate(1.0f / 60.0f);
        return queue;
    }
};

class TouchFramesTest : public TouchManagerTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchFramesTest, QueueAndGestureStatePerFrame) {
    const std::vector<Frame>& frames = GetParam().frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        uint16_t state = 0;
        EXPECT_EQ(RunFrame(frames[i].touches, &state), frames[i].queue) << "frame " << i;
        EXPECT_EQ(state, frames[i].state) << "frame " << i;
    }
}

// Identities are deliberately large and unordered: point ids must not follow them.
constexpr int32_t A = 70001, B = -5, C = 123456789, D = 42;

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchFramesTest,
    // Resting fingers are appended in identity order: B, D, A, C.
    ::testing::Values(TouchCase{"Idle", {{{}, "", 7}, {{}, "", 7}}},
                      TouchCase{"OneFingerDownRestUp",
                                {{{{'d', A}}, "d0", 0}, {{}, "m0", 3}, {{{'u', A}}, "u0", 7}, {{}, "", 7}}},
                      // The walk stops at the down; the up still frees the id at the end of the frame.
                      TouchCase{"TapInOneFrame", {{{{'d', A}, {'u', A}}, "d0 u0", 0}, {{{'d', B}}, "d0", 0}}},
                      TouchCase{"TwoDownInOneFrameTakeZeroAndOne",
                                {{{{'d', A}, {'d', B}}, "d0 d1", 1}, {{}, "m1 m0", 4}}},
                      // The lowest free id is reused, and only after the frame in which its touch ended. No
                      // walk reaches a move before a down here, so no finger id is set and the ups change
                      // nothing.
                      TouchCase{"IdsReusedLowestFirst",
                                {{{{'d', A}, {'d', B}}, "d0 d1", 1},
                                 {{{'u', A}, {'d', C}}, "u0 d2 m1", 2},
                                 {{{'d', D}}, "d0 m1 m2", 2},
                                 {{{'u', B}, {'u', C}, {'u', D}}, "u1 u2 u0", 2},
                                 {{{'d', A}}, "d0", 0}}},
                      TouchCase{"TwoFingersLiftFirst",
                                {{{{'d', A}}, "d0", 0},
                                 {{{'d', B}}, "d1 m0", 1},
                                 {{}, "m1 m0", 4},
                                 {{{'u', A}}, "u0 m1", 0},
                                 {{}, "m1", 3},
                                 {{{'u', B}}, "u1", 7},
                                 {{}, "", 7}}},
                      TouchCase{"ThreeFingersLiftOne",
                                {{{{'d', A}, {'d', B}}, "d0 d1", 1},
                                 {{{'d', C}}, "d2 m1 m0", 2},
                                 {{}, "m1 m0 m2", 5},
                                 {{{'u', B}}, "u1 m0 m2", 1},
                                 {{}, "m0 m2", 4}}},
                      TouchCase{"FourFingersKeepTheState",
                                {{{{'d', A}, {'d', B}, {'d', C}}, "d0 d1 d2", 2},
                                 {{}, "m1 m0 m2", 5},
                                 {{{'d', D}}, "d3 m1 m0 m2", 5}}}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(TouchManagerTest, RestingFingerRepeatsItsLastPosition) {
    RunFrame({{'d', A, 10, 20}});
    RunFrame({{'m', A, 30, 40}, {'m', A, 31, 41}});
    for (int frame = 0; frame < 3; ++frame) {
        RunFrame({});
        const std::vector<TouchInfo>& prev = NPTouchManager::sInstance->GetPrevQueue();
        ASSERT_EQ(prev.size(), 1u);
        EXPECT_EQ(prev[0].type, NPTouchManager::kTouchMove);
        EXPECT_EQ(prev[0].x, 31.0f);
        EXPECT_EQ(prev[0].y, 41.0f);
    }
    EXPECT_EQ(NPTouchManager::sInstance->GetFirstFingerId(), 0);
}

TEST_F(TouchManagerTest, NoLiveTouchEmptiesBothQueues) {
    RunFrame({{'d', A}, {'u', A}});
    NPTouchManager* tm = NPTouchManager::sInstance;
    EXPECT_EQ(tm->GetPrevQueue().size(), 2u);
    EXPECT_EQ(tm->GetPointId(A), -1);
    tm->Update(0.0f);
    EXPECT_EQ(tm->GetGestureState(), NPTouchManager::kIdle);
    EXPECT_TRUE(tm->GetCurQueue().empty());
    EXPECT_TRUE(tm->GetPrevQueue().empty());
}

TEST_F(TouchManagerTest, DownTimesComeFromTheEngineClock) {
    testsupport::VirtualClock clock(5000);
    RunFrame({{'d', A}});
    clock.Advance(100);
    RunFrame({{'d', B}});
    clock.Advance(100);
    RunFrame({{'d', C}});
    NPTouchManager* tm = NPTouchManager::sInstance;
    EXPECT_EQ(tm->GetOneFingerDownTime(), 5000u);
    EXPECT_EQ(tm->GetTwoFingerDownTime(), 5100u);
    EXPECT_EQ(tm->GetThreeFingerDownTime(), 5200u);
    EXPECT_EQ(tm->GetPrevGestureState(), NPTouchManager::kTwoDown);
}

TEST_F(TouchManagerTest, CountsDistinctPointIdsInTheQueue) {
    NPTouchManager* tm = NPTouchManager::sInstance;
    EXPECT_EQ(tm->GetTouchCountInCurQueue(), 0u);
    tm->OnEvent(0, A, 1, 1);
    tm->OnEvent(1, A, 2, 2);
    tm->OnEvent(0, B, 3, 3);
    EXPECT_EQ(tm->GetTouchCountInCurQueue(), 2u);
}

// A run's taps and a few fingers held at once, frame after frame: the manager's room is taken when
// it is made, so none of these frames touches the heap.
TEST_F(TouchManagerTest, TapsAndHeldFingersAllocateNothing) {
    // The frames' touch lists are made before counting; only the manager's work is counted.
    std::vector<std::vector<std::vector<Touch>>> rounds;
    for (int32_t round = 0; round < 20; ++round) {
        const int32_t tap = 1000 + round;
        rounds.push_back({{{'d', tap, 5, 5}},
                          {{'d', A, 1, 1}, {'d', B, 2, 2}, {'m', tap, 6, 6}},
                          {{'d', C, 3, 3}, {'u', tap, 6, 6}},
                          {},
                          {{'u', B, 2, 2}, {'m', A, 4, 4}},
                          {{'u', A, 4, 4}, {'u', C, 3, 3}},
                          {}});
    }
    NPTouchManager* tm = NPTouchManager::sInstance;
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (const auto& frames : rounds) {
        for (const std::vector<Touch>& touches : frames) {
            for (const Touch& t : touches) {
                tm->OnEvent(TypeOf(t.kind), t.identity, t.x, t.y);
            }
            tm->Update(1.0f / 60.0f);
            tm->PostUpdate(1.0f / 60.0f);
        }
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    EXPECT_EQ(tm->GetLiveTouchCount(), 0u);
}

// Far more fingers than the room taken up front: the lists grow, and ids stay the lowest free.
TEST_F(TouchManagerTest, ManyFingersGrowTheListsAndReuseLowIds) {
    NPTouchManager* tm = NPTouchManager::sInstance;
    std::vector<Touch> downs;
    for (int32_t i = 0; i < 40; ++i) {
        downs.push_back({'d', 100 + i});
    }
    RunFrame(downs);
    EXPECT_EQ(tm->GetPointId(139), 39);
    RunFrame({{'u', 105}, {'u', 120}, {'u', 139}});
    EXPECT_EQ(tm->GetPointId(105), -1);
    tm->Update(0.0f);
    // 37 fingers rest, each once, under their own ids.
    EXPECT_EQ(tm->GetCurQueue().size(), 37u);
    tm->PostUpdate(0.0f);
    RunFrame({{'d', 500}, {'d', 501}, {'d', 502}});
    EXPECT_EQ(tm->GetPointId(500), 5);
    EXPECT_EQ(tm->GetPointId(501), 20);
    EXPECT_EQ(tm->GetPointId(502), 39);
}

TEST(TouchManagerLifeTest, InitKeepsTheInstanceAndShutDownIsRepeatable) {
    NPInput::Init();
    NPTouchManager* first = NPTouchManager::sInstance;
    ASSERT_NE(first, nullptr);
    NPInput::Init();
    EXPECT_EQ(NPTouchManager::sInstance, first);
    NPInput::ShutDown();
    EXPECT_EQ(NPTouchManager::sInstance, nullptr);
    NPInput::ShutDown();
}

} // namespace

} // namespace NPTouchManagerTestCases
