#include "m3ethread.h"
#include "r3aDeviceCap.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include "HostDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>

namespace {

TEST(Log, CutsAt511CharactersAndWritesOneLine) {
    testsupport::LogCapture log;
    std::string long600(600, 'm');
    r3aLog("%s", long600.c_str());
    r3aDebug("%d-%s", 7, "x");
    r3aLog("trailing newline\n");
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(511, 'm'));
    EXPECT_EQ(lines[1], "7-x");
    EXPECT_EQ(lines[2], "trailing newline");
}

TEST(Timer, SystemClockIsTheTimeOfDayInMilliseconds) {
    ASSERT_FALSE(r3a::TimerIsVirtual());
    timeval before{};
    gettimeofday(&before, nullptr);
    int64_t now = r3aTimerGetUST();
    timeval after{};
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, static_cast<int64_t>(before.tv_sec) * 1000 + before.tv_usec / 1000);
    EXPECT_LE(now, static_cast<int64_t>(after.tv_sec) * 1000 + after.tv_usec / 1000);
}

TEST(DeviceTier, IsTwoUnlessTheFactsRateTheDeviceLower) {
    host::ClearDeviceOverrides();
    EXPECT_EQ(r3aGetDeviceCap(), 2);
    for (int32_t tier : {0, 1, 2}) {
        host::DeviceFacts facts = host::GetDeviceFacts();
        facts.capabilityTier = tier;
        host::SetDeviceFactsOverride(facts);
        EXPECT_EQ(r3aGetDeviceCap(), tier);
    }
    host::DeviceFacts facts = host::GetDeviceFacts();
    facts.capabilityTier = 7; // out of range: treated as an ordinary device
    host::SetDeviceFactsOverride(facts);
    EXPECT_EQ(r3aGetDeviceCap(), 2);
    host::ClearDeviceOverrides();
}

TEST(DeviceFacts, ComeFromTheSystemUnlessOverridden) {
    host::ClearDeviceOverrides();
    host::DeviceFacts real = host::GetDeviceFacts();
    EXPECT_FALSE(real.model.empty());
    EXPECT_EQ(real.systemName, "Linux");
    EXPECT_FALSE(real.systemVersion.empty());
    EXPECT_GT(real.memoryBytes, 0u);
    EXPECT_GE(real.processors, 1u);
    EXPECT_EQ(r3aGetDeviceCap(), 2);

    host::DeviceFacts fake;
    fake.model = "test-board";
    fake.systemVersion = "9.9";
    fake.memoryBytes = 256u << 20;
    fake.processors = 1;
    host::SetDeviceFactsOverride(fake);
    EXPECT_EQ(host::GetDeviceFacts().systemVersion, "9.9");
    EXPECT_EQ(host::GetDeviceFacts().model, "test-board");
    host::SetDeviceModelOverride("other-board"); // the model override wins over the facts
    EXPECT_EQ(host::GetDeviceFacts().model, "other-board");
    host::ClearDeviceOverrides();
    EXPECT_EQ(host::GetDeviceFacts().model, real.model);
}

TEST(Thread, StartsTheRoutineWithItsArgument) {
    int value = 0;
    pthread_t thread{};
    ASSERT_EQ(m3ethread_create(
                  &thread, nullptr,
                  [](void* arg) -> void* {
                      *static_cast<int*>(arg) = 42;
                      return arg;
                  },
                  &value),
              0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    EXPECT_EQ(result, &value);
    EXPECT_EQ(value, 42);
}

} // namespace
