/*
 * Tests the id allocator by replaying short text scripts against a fresh instance, which keeps
 * each rule on one table line. Allocation hands out the lowest free id and gives -1 when none is
 * left. A second test fills a large table and queries single ids.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "NPIDAllocator.h"

namespace NPIDAllocatorTestCases {

namespace {

// A script of operations on a fresh allocator: "A<n>" allocates and expects n, "F<n>" frees n,
// "T<n>" takes n.
struct AllocCase {
    const char* name;
    uint32_t count;
    const char* script;
};

class NPIDAllocatorScriptTest : public ::testing::TestWithParam<AllocCase> {};

TEST_P(NPIDAllocatorScriptTest, Runs) {
    const AllocCase& c = GetParam();
    NPIDAllocator ids(c.count);
    std::istringstream ops(c.script);
    std::string op;
    int step = 0;
    while (ops >> op) {
        // The number follows the letter and may be negative: "A-1" expects the allocation to fail.
        const int32_t n = std::stoi(op.substr(1));
        if (op[0] == 'A') {
            EXPECT_EQ(ids.AllocID(), n) << "step " << step << " (" << op << ")";
        } else if (op[0] == 'T') {
            ids.TakeID(n);
        } else {
            ids.FreeID(n);
        }
        ++step;
    }
}

// In LowestFreeWins, 2 is freed before 0, yet 0 comes back first: the order of freeing has no
// influence. Freeing 1 twice in FreeingAFreeIdChangesNothing still hands it out once.
INSTANTIATE_TEST_SUITE_P(
    Scripts, NPIDAllocatorScriptTest,
    ::testing::Values(AllocCase{"FillThenFull", 3, "A0 A1 A2 A-1 A-1"},
                      AllocCase{"FreedIdComesBackFirst", 3, "A0 A1 A2 F1 A1 A-1"},
                      AllocCase{"LowestFreeWins", 4, "A0 A1 A2 A3 F2 F0 A0 A2 A-1"},
                      AllocCase{"FreeingAFreeIdChangesNothing", 3, "A0 F1 F1 A1 A2 A-1"},
                      AllocCase{"OutOfRangeFreesAreIgnored", 2, "A0 A1 F-1 F2 F100 A-1"},
                      AllocCase{"EmptyTableIsAlwaysFull", 0, "A-1 F0 A-1"},
                      AllocCase{"TakenIdsAreSkipped", 4, "T0 T2 A1 A3 A-1"},
                      AllocCase{"OutOfRangeTakesAreIgnored", 2, "T-1 T2 T100 A0 A1 A-1"}),
    [](const ::testing::TestParamInfo<AllocCase>& info) { return std::string(info.param.name); });

TEST(NPIDAllocatorTest, ReportsTakenIds) {
    NPIDAllocator ids(1024);
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(ids.AllocID(), i);
    }
    EXPECT_EQ(ids.AllocID(), -1);
    ids.FreeID(513);
    EXPECT_FALSE(ids.IsTaken(513));
    EXPECT_TRUE(ids.IsTaken(512));
    // Ids outside 0 to 1023 count as not taken instead of being an error.
    EXPECT_FALSE(ids.IsTaken(-1));
    EXPECT_FALSE(ids.IsTaken(1024));
    EXPECT_EQ(ids.AllocID(), 513);
}

} // namespace

} // namespace NPIDAllocatorTestCases
