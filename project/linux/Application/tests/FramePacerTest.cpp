#include "FramePacer.h"

#include <gtest/gtest.h>

namespace FramePacerTestCases {

namespace {

// Idle work that has `jobs` jobs to do, one a call, and counts the calls.
struct IdleJobs {
    int jobs = 0;
    int calls = 0;
    bool operator()() {
        ++calls;
        if (jobs == 0) {
            return false;
        }
        --jobs;
        return true;
    }
};

// An unpaced loop never waits: its idle work runs to the end within the step, whatever it costs.
TEST(FramePacer, UnpacedStepRunsAllIdleWork) {
    shell::FramePacer pacer(shell::FramePacer::Mode::Unpaced);
    IdleJobs idle{5000};
    pacer.EndStep(false, std::ref(idle));
    EXPECT_EQ(idle.jobs, 0);
    EXPECT_EQ(idle.calls, 5001) << "one last call finds nothing to do";
    pacer.EndStep(false, std::ref(idle));
    EXPECT_EQ(idle.calls, 5002);
}

// A timed step gives idle work only the step's time: endless work still lets the step end, on
// the first step as on later ones; work that is done is not asked again in the same step.
TEST(FramePacer, TimedStepGivesIdleWorkOnlyTheStepsTime) {
    shell::FramePacer pacer(shell::FramePacer::Mode::Timer);
    IdleJobs endless{1 << 30};
    pacer.EndStep(false, std::ref(endless));
    pacer.EndStep(false, std::ref(endless));
    EXPECT_GE(endless.calls, 1);
    EXPECT_GT(endless.jobs, 0);

    IdleJobs none;
    pacer.EndStep(false, std::ref(none));
    EXPECT_LE(none.calls, 1);
    pacer.EndStep(false, nullptr);
}

// A timed step whose frame is due at once gives idle work none of the refresh's time; without a
// due frame the same endless work gets the step's time.
TEST(FramePacer, TimedStepEndsWhenTheFrameFallsDue) {
    shell::FramePacer pacer(shell::FramePacer::Mode::Timer);
    pacer.EndStep(false, nullptr);
    IdleJobs endless{1 << 30};
    pacer.EndStep(false, std::ref(endless), 0);
    EXPECT_EQ(endless.calls, 0);
    pacer.EndStep(false, std::ref(endless));
    EXPECT_GE(endless.calls, 1);
}

// With vsync a step that presented already waited in the present: no idle time to give.
TEST(FramePacer, PresentedVSyncStepHasNoIdleTime) {
    shell::FramePacer pacer(shell::FramePacer::Mode::VSync);
    IdleJobs idle{3};
    pacer.EndStep(true, std::ref(idle));
    EXPECT_EQ(idle.calls, 0);
}

} // namespace

} // namespace FramePacerTestCases
