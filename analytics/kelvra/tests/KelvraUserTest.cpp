#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "AnaWallClock.h"
#include "KelvraEventTestSupport.h"
#include "KelvraUser.h"

namespace KelvraUserTestCases {

using kelvraevents::KelvraEventFixture;

// Noon of a local date, in seconds since 1970.
time_t LocalNoon(int year, int month, int day) {
    struct tm date {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    return mktime(&date);
}

// The user table as the store keeps it: one record, made on the first load with the
// environment's id and version and the time of that load; every save is counted.
class UserTable {
public:
    KelvraHelper::UserStore Store() {
        return {[this] {
                    std::lock_guard<std::mutex> lock(mLock);
                    ++loads;
                    if (!available) {
                        return std::shared_ptr<KelvraUser>();
                    }
                    if (!mStored) {
                        const KelvraEnv& env = KelvraHelper::getInstance().getEnv();
                        mStored = std::make_shared<KelvraUser>();
                        mStored->setUid(env.deviceid());
                        mStored->setAppVer(env.app_version());
                        mStored->setTagTime(KelvraEvent::now());
                    }
                    return std::make_shared<KelvraUser>(*mStored);
                },
                [this](std::shared_ptr<const KelvraUser> user) {
                    std::lock_guard<std::mutex> lock(mLock);
                    mStored = std::make_shared<KelvraUser>(*user);
                    saves.push_back(*user);
                }};
    }

    // Back to an empty table.
    void Clear() {
        std::lock_guard<std::mutex> lock(mLock);
        mStored.reset();
        saves.clear();
        loads = 0;
    }

    bool available = true;
    int loads = 0;
    std::vector<KelvraUser> saves;

private:
    std::mutex mLock;
    std::shared_ptr<KelvraUser> mStored;
};

class KelvraUserTest : public KelvraEventFixture {
protected:
    void SetUp() override {
        KelvraEventFixture::SetUp();
        KelvraHelper::getInstance().setUserStore(mTable.Store());
    }

    static void At(time_t when, int hour = 12) {
        AnaWallClock::setStartForTesting((static_cast<int64_t>(when) + (hour - 12) * 3600) * 1000);
    }
    // A new launch: a fresh helper over the same table, with the application at version.
    void Relaunch(const std::string& version) {
        KelvraHelper::ResetForTesting();
        KelvraEnv env = kelvraevents::TestEnv();
        env.setApp_version(version);
        KelvraHelper::getInstance().setEnvForTesting(env);
        KelvraHelper::getInstance().setUserStore(mTable.Store());
    }
    static int32_t Type() {
        std::shared_ptr<KelvraUser> user = KelvraHelper::getInstance().getUser();
        EXPECT_NE(user, nullptr);
        return user ? user->userType() : -1;
    }

    UserTable mTable;
};

TEST_F(KelvraUserTest, TypeFollowsDaysAndUpdates) {
    // Each step: the day (days after the first start), the version running, the type expected.
    struct Step {
        int day;
        const char* version;
        int32_t type;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"new, then returning", {{0, "2.4.1", 0}, {0, "2.4.1", 0}, {1, "2.4.1", 1}, {9, "2.4.1", 1}}},
        {"an update on a later day, then the day after",
         {{0, "2.4.1", 0}, {3, "2.4.1", 1}, {5, "2.5.0", 3}, {5, "2.5.0", 3}, {6, "2.5.0", 1}}},
        {"an update on the first day", {{0, "2.4.1", 0}, {0, "2.5.0", 2}, {0, "2.5.0", 2}, {1, "2.5.0", 1}}},
        {"the same date a year later is another day", {{0, "2.4.1", 0}, {365, "2.4.1", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTable.Clear();
        std::string running = "2.4.1";
        Relaunch(running);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.day);
            At(LocalNoon(2025, 3, 1) + static_cast<time_t>(step.day) * 86400);
            if (running != step.version) {
                running = step.version;
                Relaunch(running);
            }
            EXPECT_EQ(Type(), step.type);
        }
    }
}

TEST_F(KelvraUserTest, SameCalendarDayOneYearLaterCountsAsAnotherDay) {
    // Same month and day a year apart: the same day of the year, yet another date.
    At(LocalNoon(2025, 1, 20));
    EXPECT_EQ(Type(), 0);
    At(LocalNoon(2026, 1, 20));
    EXPECT_EQ(Type(), 1);
    EXPECT_FALSE(KelvraHelper::isSameLocalDay(LocalNoon(2025, 1, 20), LocalNoon(2026, 1, 20)));
    EXPECT_TRUE(KelvraHelper::isSameLocalDay(LocalNoon(2025, 1, 20) - 11 * 3600, LocalNoon(2025, 1, 20) + 11 * 3600));
}

TEST_F(KelvraUserTest, AChangeIsSavedWithItsTimeAndNothingElseIs) {
    const time_t first = LocalNoon(2025, 6, 1);
    At(first);
    EXPECT_EQ(Type(), 0);
    EXPECT_EQ(Type(), 0);
    EXPECT_TRUE(mTable.saves.empty());
    EXPECT_EQ(mTable.loads, 1);

    At(first + 86400 + 60);
    EXPECT_EQ(Type(), 1);
    ASSERT_EQ(mTable.saves.size(), 1u);
    EXPECT_EQ(mTable.saves[0].userType(), 1);
    EXPECT_EQ(mTable.saves[0].tagTime(), static_cast<uint32_t>(first + 86400 + 60));
    EXPECT_EQ(mTable.saves[0].uid(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(Type(), 1);
    EXPECT_EQ(mTable.saves.size(), 1u);
}

TEST_F(KelvraUserTest, AClockSetBackChangesNothing) {
    const time_t first = LocalNoon(2025, 6, 10);
    At(first);
    EXPECT_EQ(Type(), 0);
    At(first - 5 * 86400);
    EXPECT_EQ(Type(), 0);
    EXPECT_TRUE(mTable.saves.empty());
}

TEST_F(KelvraUserTest, WithoutARecordThereIsNoUserAndTheLoadIsTriedAgain) {
    mTable.available = false;
    EXPECT_EQ(KelvraHelper::getInstance().getUser(), nullptr);
    EXPECT_EQ(KelvraHelper::getInstance().getUser(), nullptr);
    EXPECT_EQ(mTable.loads, 2);
    mTable.available = true;
    EXPECT_NE(KelvraHelper::getInstance().getUser(), nullptr);
    EXPECT_NE(KelvraHelper::getInstance().getUser(), nullptr);
    EXPECT_EQ(mTable.loads, 3);

    KelvraHelper::getInstance().setUserStore({});
    EXPECT_NE(KelvraHelper::getInstance().getUser(), nullptr) << "a loaded record is kept";
}

TEST_F(KelvraUserTest, TheLoaderMayAskForTheUserItself) {
    // The store's queue can be turning the first session event into JSON while the facade's
    // queue loads the user: the load runs without the helper's lock held.
    KelvraHelper& helper = KelvraHelper::getInstance();
    auto inner = std::make_shared<std::shared_ptr<KelvraUser>>();
    auto store = mTable.Store();
    helper.setUserStore({[&helper, inner, store] {
                             helper.setUserStore(store);
                             *inner = helper.getUser();
                             return store.loadUser();
                         },
                         nullptr});
    EXPECT_NE(helper.getUser(), nullptr);
    EXPECT_NE(*inner, nullptr);
}

} // namespace KelvraUserTestCases
