// The maps by entity id that course objects leave and rejoin all the time reuse their nodes:
// once a map has held as many entries as it holds again, erasing and inserting allocate nothing,
// and they still mean what erase and insert mean.

#include "MapNodeReuse.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace MapNodeReuseTestCases {

namespace {

struct Counted {
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int& alive;
};

TEST(MapNodeReuseTest, ErasedNodesAreReusedWithoutAllocating) {
    std::map<uint32_t, int> map;
    Zudad::MapNodeReuse<std::map<uint32_t, int>> nodes;
    for (uint32_t id = 1; id <= 8; ++id) {
        nodes.Assign(map, id, static_cast<int>(id));
    }
    for (uint32_t id = 1; id <= 8; ++id) {
        nodes.Erase(map, map.find(id));
    }
    ASSERT_TRUE(map.empty());
    const uint64_t before = testsupport::AllocationCount();
    // Other ids, in another order: each reused node is linked where its new key belongs.
    for (uint32_t id : {40u, 10u, 30u, 20u, 50u}) {
        nodes.Assign(map, id, static_cast<int>(id) + 1);
    }
    nodes.Erase(map, map.find(30));
    nodes.Assign(map, 35, 36);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    const std::map<uint32_t, int> expected{{10, 11}, {20, 21}, {35, 36}, {40, 41}, {50, 51}};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(nodes.SpareCount(), 3u);
}

TEST(MapNodeReuseTest, ReservedRoomTakesNewEntriesAndTheirErasingWithoutAllocating) {
    std::map<uint32_t, std::unique_ptr<Counted>> map;
    Zudad::MapNodeReuse<std::map<uint32_t, std::unique_ptr<Counted>>> nodes;
    int alive = 0;
    nodes.Assign(map, 7, std::make_unique<Counted>(alive));
    nodes.Reserve(map, 6);
    EXPECT_EQ(nodes.SpareCount(), 6u);
    EXPECT_EQ(alive, 1); // the made nodes hold nothing
    std::vector<std::unique_ptr<Counted>> values;
    for (int i = 0; i < 6; ++i) {
        values.push_back(std::make_unique<Counted>(alive));
    }

    const uint64_t before = testsupport::ThreadAllocationCount();
    for (uint32_t id = 1; id <= 6; ++id) {
        nodes.Assign(map, id * 10, std::move(values[id - 1]));
    }
    // Every entry erased, the one from before the reserve too.
    while (!map.empty()) {
        nodes.Erase(map, map.begin());
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(nodes.SpareCount(), 7u);

    // Asking again for no more than is spare makes nothing.
    nodes.Reserve(map, 3);
    EXPECT_EQ(nodes.SpareCount(), 7u);
}

TEST(MapNodeReuseTest, AssignReplacesAndEraseReleasesWhatTheEntryOwned) {
    int alive = 0;
    std::map<uint32_t, std::unique_ptr<Counted>> map;
    Zudad::MapNodeReuse<std::map<uint32_t, std::unique_ptr<Counted>>> nodes;
    nodes.Assign(map, 7, std::make_unique<Counted>(alive));
    nodes.Assign(map, 7, std::make_unique<Counted>(alive));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(alive, 1); // the replaced value went at once
    nodes.Erase(map, map.find(7));
    EXPECT_EQ(alive, 0); // not kept alive by the spare node
    EXPECT_TRUE(map.empty());
    // A released pointer (an entity its remover keeps) is not deleted by the erase.
    Counted* kept = new Counted(alive);
    nodes.Assign(map, 9, std::unique_ptr<Counted>(kept));
    map.find(9)->second.release();
    nodes.Erase(map, map.find(9));
    EXPECT_EQ(alive, 1);
    delete kept;
}

} // namespace

} // namespace MapNodeReuseTestCases
