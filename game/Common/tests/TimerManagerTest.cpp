#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TimerManager.h"

namespace TimerManagerTestCases {

namespace {

using HalvornGame::TimerManager;

// Records each firing; an optional action runs inside the slot call. Counts its deletion.
class RecordingSlot : public NPSlotBase1<unsigned int> {
public:
    RecordingSlot(std::vector<unsigned int>& fired, int& deleted,
                  std::function<void(unsigned int)> action = {})
        : mFired(fired), mDeleted(deleted), mAction(std::move(action)) {}
    ~RecordingSlot() override { ++mDeleted; }
    void Invoke(unsigned int id) override {
        mFired.push_back(id);
        if (mAction) {
            mAction(id);
        }
    }
    void* GetThis() const override { return nullptr; }

private:
    std::vector<unsigned int>& mFired;
    int& mDeleted;
    std::function<void(unsigned int)> mAction;
};

class TimerManagerTest : public ::testing::Test {
protected:
    RecordingSlot* Slot(std::function<void(unsigned int)> action = {}) {
        return new RecordingSlot(fired, deleted, std::move(action));
    }

    TimerManager timers;
    std::vector<unsigned int> fired;
    int deleted = 0;
};

TEST_F(TimerManagerTest, FiresOnlyOnceTheTimeIsStrictlyGreater) {
    const unsigned int id = timers.RegisterTimer(Slot(), 1.0f, false);
    EXPECT_EQ(id, 1u);
    timers.Update(0.5f);
    timers.Update(0.5f); // 1.0 is not greater than 1.0
    EXPECT_TRUE(fired.empty());
    timers.Update(0.5f);
    EXPECT_EQ(fired, std::vector<unsigned int>{id});
    // A one-shot timer's slot goes on the update after it fired, and it never fires again.
    EXPECT_EQ(deleted, 0);
    timers.Update(5.0f);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(timers.GetTimerCount(), 0u);
}

TEST_F(TimerManagerTest, ARepeatingTimerFiresOncePerUpdateAndLosesTheOvershoot) {
    const unsigned int id = timers.RegisterTimer(Slot(), 0.1f, true);
    timers.Update(1.0f);
    EXPECT_EQ(fired, std::vector<unsigned int>{id}); // once, not ten times
    timers.Update(0.1f);                             // restarted at 0: 0.1 is not greater
    EXPECT_EQ(fired.size(), 1u);
    timers.Update(0.05f);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(deleted, 0);
}

TEST_F(TimerManagerTest, IdsAreNeverReused) {
    const unsigned int first = timers.RegisterTimer(Slot(), 1.0f, false);
    timers.UnRegisterTimer(first);
    const unsigned int second = timers.RegisterTimer(Slot(), 1.0f, false);
    EXPECT_EQ(second, first + 1);
    timers.Update(2.0f);
    EXPECT_EQ(fired, std::vector<unsigned int>{second}); // the unregistered one never fires
    EXPECT_EQ(deleted, 1);
    timers.UnRegisterTimer(first); // already swept: nothing changes
    timers.UnRegisterTimer(999);
    timers.Update(0.0f);
    EXPECT_EQ(deleted, 2); // only the fired one-shot
    EXPECT_EQ(timers.RegisterTimer(Slot(), 1.0f, false), second + 1);
}

TEST_F(TimerManagerTest, SlotsThatRegisterOrUnregisterDuringAnUpdate) {
    unsigned int inner = 0;
    unsigned int victim = 0;
    // Fires first and registers a timer that is ticked in the same update, with this dt counted.
    timers.RegisterTimer(Slot([&](unsigned int) { inner = timers.RegisterTimer(Slot(), 0.2f, false); }), 0.1f,
                         false);
    // Fires second and unregisters the third, which then does not fire although it is due.
    timers.RegisterTimer(Slot([&](unsigned int) { timers.UnRegisterTimer(victim); }), 0.1f, false);
    victim = timers.RegisterTimer(Slot(), 0.1f, false);
    // Unregisters itself while repeating: never fires again.
    const unsigned int self =
        timers.RegisterTimer(Slot([&](unsigned int id) { timers.UnRegisterTimer(id); }), 0.1f, true);

    timers.Update(0.3f);
    EXPECT_EQ(fired, (std::vector<unsigned int>{1, 2, self, inner}));
    timers.Update(1.0f);
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_EQ(deleted, 5);
}

TEST_F(TimerManagerTest, DeletingTheManagerDeletesEverySlot) {
    {
        TimerManager local;
        local.RegisterTimer(Slot(), 1.0f, true);
        local.RegisterTimer(Slot(), 1.0f, false);
    }
    EXPECT_EQ(deleted, 2);
}

} // namespace

} // namespace TimerManagerTestCases
