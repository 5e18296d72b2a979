/*
 * Checks three small core types: the singleton's create and destroy cycle, kind tests along a
 * chain of type records, and the initial state of an event. The singleton test counts constructor
 * and destructor runs in statics, so a second build or a double delete would show up in the
 * numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Event.h"
#include "RTTI.h"
#include "Singleton.h"

namespace SingletonTestCases {

namespace {

// Passes itself as the template argument, which gives it a self pointer of its own, separate from
// that of other singletons.
struct Counted : Zudad::Singleton<Counted> {
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    static int constructed;
    static int destroyed;
};
int Counted::constructed = 0;
int Counted::destroyed = 0;

TEST(SingletonTest, CreateBuildsOnceAndDestroyClears) {
    // Statics outlive a test, so the counts are reset in case the test runs more than once in a
    // process.
    Counted::constructed = 0;
    Counted::destroyed = 0;
    ASSERT_EQ(Counted::self, nullptr);

    Counted::Create();
    Counted* first = Counted::self;
    ASSERT_NE(first, nullptr);
    Counted::Create();
    EXPECT_EQ(Counted::self, first);
    EXPECT_EQ(Counted::constructed, 1);

    Counted::DestroyInstance();
    EXPECT_EQ(Counted::self, nullptr);
    EXPECT_EQ(Counted::destroyed, 1);
    // With self already null this does nothing, so the destroyed count stays at 1.
    Counted::DestroyInstance();
    EXPECT_EQ(Counted::destroyed, 1);

    // A singleton deleted by its owner can be created again.
    Counted::Create();
    EXPECT_NE(Counted::self, nullptr);
    EXPECT_EQ(Counted::constructed, 2);
    // Leaves self null again, which the assertion at the start of this test relies on when it is
    // repeated.
    Counted::DestroyInstance();
}

TEST(SingletonTest, RecordsWalkTheParentChain) {
    static const Zudad::RTTI root("Component", nullptr);
    static const Zudad::RTTI ai("AIComponent", &root);
    static const Zudad::RTTI spawner("SimpleSpawner", &ai);
    static const Zudad::RTTI other("GUIComponent", &root);

    EXPECT_TRUE(spawner.IsKindOf(&spawner));
    EXPECT_TRUE(spawner.IsKindOf(&ai));
    EXPECT_TRUE(spawner.IsKindOf(&root));
    // The relation runs upward only: a parent is not a kind of its child.
    EXPECT_FALSE(ai.IsKindOf(&spawner));
    // Sharing the root does not make two branches related, because the walk from spawner passes ai
    // and root but never other.
    EXPECT_FALSE(spawner.IsKindOf(&other));
    EXPECT_FALSE(spawner.IsKindOf(nullptr));
    EXPECT_STREQ(spawner.GetParent()->GetName(), "AIComponent");
}

TEST(SingletonTest, EventStartsWithBothFlagsSet) {
    int payload = 7;
    Zudad::Event ev(10, 379, &payload);
    EXPECT_EQ(ev.mCategory, 10);
    EXPECT_EQ(ev.mId, 379);
    EXPECT_TRUE(ev.mContinue);
    EXPECT_TRUE(ev.mSecond);
    EXPECT_EQ(ev.mData, &payload);
    EXPECT_EQ(ev.GetRTTI(), &Zudad::Event::TYPE);
    EXPECT_STREQ(ev.GetRTTI()->GetName(), "Event");
    EXPECT_EQ(ev.GetRTTI()->GetParent(), nullptr);
}

} // namespace

} // namespace SingletonTestCases
