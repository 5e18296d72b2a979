/*
 * Checks the render pool, which records drawing operations as elements and later replays them into
 * the batcher, as often as wanted. Elements come from one store shared by the pools, growing by
 * whole blocks and reusing what pools give back. A recording can also be rotated about a pivot,
 * which moves its vertices onto a perspective plane. The replay test needs the batcher of the
 * fixture; the others look only at the pool and its store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "NP2DSRenderPool.h"
#include "NP2DSTestScene.h"
#include "NPVector2.h"
#include "NPVector3.h"

namespace NP2DSRenderPoolTestCases {

namespace {

using namespace batchtest;

Vertex MakeVertex(float x, float y) {
    // The depth of 7 is a marker: a vertex that still has it was not rotated, since rotation
    // replaces it with a value around -2048.
    return Vertex{x, y, 7, 0, 0, 255, 255, 255, 255};
}

// Every kind once, on the screen, with recognisable texture ids.
void RecordAllKinds(NP2DSRenderPool& pool) {
    // The kinds share one vertex array: lines take its first two corners, triangles three and
    // quads four.
    const Quad quad(8, 8, 24, 24);
    const Vertex* v = quad.v;
    pool.AddElement(NP2DSRenderPool::kOpaqueLine, v, 2, NP2DSRenderStep::kNoTexture, 4, 0, 0, 0);
    pool.AddElement(NP2DSRenderPool::kBlendedLine, v, 2, NP2DSRenderStep::kNoTexture, 4, 0, 0, 0);
    pool.AddElement(NP2DSRenderPool::kOpaqueQuad, v, 4, 10, 1, 0, 0, 0);
    pool.AddElement(NP2DSRenderPool::kBlendedQuad, v, 4, 11, 1, 1, 3, 10);
    pool.AddElement(NP2DSRenderPool::kOpaqueTriangle, v, 3, 12, 1, 0, 0, 0);
    pool.AddElement(NP2DSRenderPool::kBlendedTriangle, v, 3, 13, 1, 0, 1, 1);
}

// Replaying queues each element into the batcher as the operation of its kind, in order, and
// leaves the recording as it was.
TEST_F(BatchFixture, PoolReplaysEveryKindIntoTheBatcher) {
    NP2DSRenderPool empty;
    empty.AddElementToMgr();
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 0);

    NP2DSRenderPool pool;
    RecordAllKinds(pool);
    pool.AddElementToMgr();
    // The queue counts vertices, not elements: two lines, two quads and two triangles make 18.
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 2 + 2 + 4 + 4 + 3 + 3);
    // Opaque and blended packs are kept in separate lists, each in recording order. The quad
    // recorded second among the blended kinds is therefore blended pack 1, not 3.
    ASSERT_EQ(mStep->GetOpaquePackCount(), 3);
    EXPECT_EQ(mStep->GetOpaquePack(0).kind, NP2DSRenderStep::KindLine);
    EXPECT_EQ(mStep->GetOpaquePack(1).kind, NP2DSRenderStep::KindQuad);
    EXPECT_EQ(mStep->GetOpaquePack(1).texID, 10u);
    EXPECT_EQ(mStep->GetOpaquePack(2).kind, NP2DSRenderStep::KindTriangle);
    ASSERT_EQ(mStep->GetBlendedPackCount(), 3);
    EXPECT_EQ(mStep->GetBlendedPack(0).kind, NP2DSRenderStep::KindLine);
    const NP2DSRenderStep::Pack& blendedQuad = mStep->GetBlendedPack(1);
    EXPECT_EQ(blendedQuad.kind, NP2DSRenderStep::KindQuad);
    EXPECT_EQ(blendedQuad.texID, 11u);
    EXPECT_EQ(blendedQuad.filter, 1u);
    EXPECT_EQ(blendedQuad.srcABM, 3u);
    EXPECT_EQ(blendedQuad.dstABM, 10u);
    EXPECT_EQ(mStep->GetBlendedPack(2).texID, 13u);
    // Drawing empties the batcher's queue. Without it, the second replay below would count 36
    // vertices rather than 18.
    mStep->RenderImmediate();

    EXPECT_EQ(pool.GetElementCount(), 6u);
    pool.AddElementToMgr();
    EXPECT_EQ(mStep->GetQueuedVertexCount(), 18);
    mStep->RenderImmediate();
}

TEST(NP2DSRenderPool, StoreGrowsInBlocksAndRecyclesElements) {
    // Other pools in the process may already have used the shared store, so the counts below are
    // compared with its present state, not with zero.
    NP2DSRenderPool::ElemPool& store = NP2DSRenderPool::MemPool();
    const Vertex v[4] = {MakeVertex(0, 0), MakeVertex(1, 0), MakeVertex(1, 1), MakeVertex(0, 1)};
    // One more element than the store has free makes it add exactly one block of 16.
    const uint32_t allocated = store.GetAllocatedCount();
    // With 16 allocated and 3 in use, for example, 13 are free and 14 are wanted: the last one
    // finds none free and brings the store to 32.
    const uint32_t wanted = allocated - store.GetUsedCount() + 1;
    std::vector<std::unique_ptr<NP2DSRenderPool>> pools;
    for (uint32_t i = 0; i < wanted; ++i) {
        if (i % 5 == 0) {
            pools.emplace_back(new NP2DSRenderPool());
        }
        pools.back()->AddElement(NP2DSRenderPool::kOpaqueQuad, v, 4, 1, 1, 0, 0, 0);
    }
    EXPECT_EQ(store.GetAllocatedCount(), allocated + NP2DSRenderPool::kStoreBlockSize);

    const uint32_t grown = store.GetAllocatedCount();
    const uint32_t used = store.GetUsedCount();
    for (auto& pool : pools) {
        pool->DelElement();
    }
    // The count in used was taken after the additions, so subtracting wanted gives the level
    // before this test.
    EXPECT_EQ(store.GetUsedCount(), used - wanted);
    for (auto& pool : pools) {
        // Refilling five per pool may take up to four more elements than before: 14 elements
        // needed three pools, which now hold 15. The 15 left free in the new block cover that, so
        // the store must not grow.
        for (int i = 0; i < 5; ++i) {
            pool->AddElement(NP2DSRenderPool::kBlendedQuad, v, 4, 1, 1, 0, 0, 0);
        }
    }
    EXPECT_EQ(store.GetAllocatedCount(), grown);
    // Destroying a pool gives its elements back.
    pools.clear();
    EXPECT_EQ(store.GetUsedCount(), used - wanted);
}

TEST(NP2DSRenderPool, RecordsAtMostFourVerticesAndClearsInvalid) {
    NP2DSRenderPool pool;
    pool.SetInvalid(true);
    // Besides dropping the elements, this resets the flag set just before.
    pool.DelElement();
    EXPECT_FALSE(pool.WasInvalid());

    const Vertex v[5] = {MakeVertex(1, 2), MakeVertex(3, 4), MakeVertex(5, 6), MakeVertex(7, 8),
                         MakeVertex(9, 10)};
    pool.AddElement(NP2DSRenderPool::kOpaqueLine, v, 2, NP2DSRenderStep::kNoTexture, 4, 0, 0, 0);
    // Five vertices are offered but an element has room for four. The last one kept is (7, 8),
    // whose y is checked below.
    pool.AddElement(NP2DSRenderPool::kOpaqueQuad, v, 5, 3, 1, 0, 0, 0);
    const NP2DSRenderPool::RenderElem& line = pool.GetElement(0);
    EXPECT_EQ(line.vertices[1].x, 3.0f);
    EXPECT_EQ(line.vertices[2].x, 0.0f); // unused slots hold nothing of the caller's
    EXPECT_EQ(pool.GetElement(1).vertices[3].y, 8.0f);
}

struct AngleCase {
    const char* name;
    // Angles are in degrees, one for each axis.
    NPVector3 angle;
    NPVector2 point; // relative to the pivot
    NPVector3 want;  // relative to the pivot, z on the perspective plane
};

class PoolAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(PoolAngle, RotatesAboutOneAxis) {
    const AngleCase& c = GetParam();
    // A pivot away from the origin shows that it is subtracted and not added back: the point (10,
    // 0) is recorded at (110, 50), yet a quarter turn about z leaves it at (0, 10).
    const NPVector2 pivot(100, 50);
    NP2DSRenderPool pool;
    const Vertex v[4] = {MakeVertex(pivot.x + c.point.x, pivot.y + c.point.y), MakeVertex(pivot.x, pivot.y),
                         MakeVertex(pivot.x, pivot.y), MakeVertex(pivot.x, pivot.y)};
    pool.AddElement(NP2DSRenderPool::kOpaqueQuad, v, 4, 1, 1, 0, 0, 0);
    pool.SetElementAngle(c.angle, pivot);
    const NP2DSRenderPool::RenderElem& e = pool.GetElement(0);
    EXPECT_NEAR(e.vertices[0].x, c.want.x, 1e-4);
    EXPECT_NEAR(e.vertices[0].y, c.want.y, 1e-4);
    // The tolerance is wider for z because neighbouring floats from 2048 up are about 0.00024
    // apart, more than the 0.0001 allowed for x and y.
    EXPECT_NEAR(e.vertices[0].z, c.want.z, 1e-3);
    // The pivot itself stays at the origin of the plane; a rotated pool is filtered linearly.
    EXPECT_NEAR(e.vertices[1].x, 0.0f, 1e-5);
    EXPECT_NEAR(e.vertices[1].z, -2048.0f, 1e-3);
    // The quad was recorded with filter 0, so this value comes from the rotation.
    EXPECT_EQ(e.filter, 1u);
}

const float kCos30 = std::cos(3.14159265f / 6);

// Turning about x by 30 degrees takes y = 20 to 20 * cos 30, about 17.32, and z to 20 * sin 30 =
// 10, then 10 - 2048. The unchanged x shows that the 45 about y was dropped. A quarter turn about
// y moves x = 10 into z = -10.
INSTANTIATE_TEST_SUITE_P(
    Angles, PoolAngle,
    ::testing::Values(AngleCase{"QuarterTurnAboutZ", {0, 0, 90}, {10, 0}, {0, 10, -2048}},
                      // x wins over y: only the x rotation applies.
                      AngleCase{"XBeforeY", {30, 45, 0}, {10, 20}, {10, 20 * kCos30, 10 - 2048}},
                      AngleCase{"AboutY", {0, 90, 0}, {10, 20}, {0, 20, -10 - 2048}}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST(NP2DSRenderPool, ZeroAngleLeavesTheRecording) {
    NP2DSRenderPool pool;
    const Vertex v[4] = {MakeVertex(1, 2), MakeVertex(3, 4), MakeVertex(5, 6), MakeVertex(7, 8)};
    pool.AddElement(NP2DSRenderPool::kOpaqueQuad, v, 4, 1, 1, 0, 0, 0);
    // A zero angle skips the whole conversion, not just the turn: the pivot isn't subtracted, the
    // depth stays 7 and the filter stays 0.
    pool.SetElementAngle(NPVector3(0, 0, 0), NPVector2(1, 1));
    EXPECT_EQ(pool.GetElement(0).vertices[0].x, 1.0f);
    EXPECT_EQ(pool.GetElement(0).vertices[0].z, 7.0f);
    EXPECT_EQ(pool.GetElement(0).filter, 0u);
}

} // namespace

} // namespace NP2DSRenderPoolTestCases
