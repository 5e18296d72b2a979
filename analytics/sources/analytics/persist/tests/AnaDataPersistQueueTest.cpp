/*
 * Checks a size-limited record queue by adding small hand-made records and reading back what it
 * holds. Admit turns a list of priorities into records named by arrival, so the names that come
 * back show which were kept, evicted or dropped. Priorities 0 and 1 go to the head list, 2 and 3
 * to the tail list, and the head list is read first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnaDataPersistQueue.h"
#include "AnaPersistTestSupport.h"

namespace AnaDataPersistQueueTestCases {

using persisttest::kTestType;
using persisttest::MakeRecord;
using persisttest::TestRecord;

// Records named by arrival ("a0", "a1", ...) with the given priorities, into a queue of size 4.
std::vector<std::string> Admit(AnaDataPersistQueue& queue, const std::vector<int32_t>& priorities) {
    for (size_t i = 0; i < priorities.size(); ++i) {
        queue.addObject(MakeRecord(kTestType, "a" + std::to_string(i), 0, priorities[i]));
    }
    std::vector<std::string> texts;
    for (const auto& record : queue.getAllObjects()) {
        texts.push_back(static_cast<TestRecord&>(*record).text);
    }
    return texts;
}

TEST(AnaDataPersistQueueTest, AdmitsEvictsAndDropsByPriority) {
    struct Case {
        const char* name;
        std::vector<int32_t> priorities;
        std::vector<std::string> held; // head list, then tail list
        int32_t currSize;
        bool full;
    };
    // With four low records held, a4 at priority 1 pushes out a3. In the fourth case a4 and a5
    // push out a1 and then a0, so a6 finds only high records and is dropped.
    const Case cases[] = {
        {"head before tail", {2, 0, 3, 1}, {"a1", "a3", "a0", "a2"}, 4, false},
        {"a fifth low one is dropped", {2, 2, 2, 2, 3}, {"a0", "a1", "a2", "a3"}, 4, false},
        {"a high one evicts the newest low one", {2, 2, 2, 2, 1}, {"a4", "a0", "a1", "a2"}, 4, false},
        {"until only high ones are left", {2, 2, 1, 1, 1, 1, 0}, {"a2", "a3", "a4", "a5"}, 4, true},
        {"other priorities are never held", {4, -1, 2}, {"a2"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnaDataPersistQueue queue;
        queue.setMaxSize(4);
        EXPECT_EQ(Admit(queue, c.priorities), c.held);
        EXPECT_EQ(queue.getCurrSize(), c.currSize);
        // Four held records alone do not make the queue full: while a low one can still be
        // evicted, isFUll stays false.
        EXPECT_EQ(queue.isFUll(), c.full);
    }
}

TEST(AnaDataPersistQueueTest, FetchingEmptiesAndResizingKeepsEveryRecord) {
    AnaDataPersistQueue queue;
    queue.setMaxSize(4);
    Admit(queue, {2, 1, 2, 0});
    // Shrinking below the four records already held must not discard two of them.
    queue.setMaxSize(2);
    EXPECT_EQ(queue.getAllObjects().size(), 4u);
    EXPECT_EQ(queue.getCurrSize(), 4);
    auto found = queue.findObjBySelector(
        [](const AnalyticsPersistObject& r) { return static_cast<const TestRecord&>(r).text; }, "a2");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->priority(), 2);
    EXPECT_EQ(queue.fetchAllObjectsAndClean().size(), 4u);
    EXPECT_EQ(queue.getCurrSize(), 0);
    EXPECT_TRUE(queue.getAllObjects().empty());
    // A null record is ignored and not counted.
    queue.addObject(nullptr);
    EXPECT_EQ(queue.getCurrSize(), 0);
}

} // namespace AnaDataPersistQueueTestCases
