/*
 * Checks the trail's points and the quads it draws by moving a parent node and reading the results
 * back. MoveTo places the parent and updates it, and that update reaches the attached streak, so
 * one call stands for one frame with a chosen time step. A step of 0 moves the head without fading
 * anything, which keeps the expected positions and lives exact. The render fixture adds the sprite
 * batch: it empties the batch around each test and copies the staged quads out for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MotionStreak.h"
#include "NP2DSRenderStep.h"
#include "NPNode.h"
#include "NPVector3.h"
#include "NuboVisualManager.h"

namespace MotionStreakTestCases {

namespace {

using Vertex = NP2DSRenderStep::Vertex;

// A parent node that moves the streak's head; it owns the streak.
class MotionStreakTest : public ::testing::Test {
protected:
    // The raw pointer is only borrowed: the parent owns the streak after AddChild, so tests must
    // not delete it.
    MotionStreak* Attach(float fade, uint32_t capacity, float halfWidth, float segment) {
        auto* streak = new MotionStreak(fade, capacity, halfWidth, segment);
        mParent.AddChild(streak);
        return streak;
    }
    // The position is set before the update, because the streak takes its head from the parent's
    // transform during it.
    void MoveTo(float x, float y, float dt) {
        mParent.GetWorldTransform().SetTranslation(NPVector3(x, y, 0.0f));
        mParent.Update(dt);
    }

    NPNode mParent;
};

TEST_F(MotionStreakTest, AJumpOfTheHeadLaysPointsAtTheSegmentSpacing) {
    MotionStreak* streak = Attach(2.0f, 30, 40.0f, 20.0f);
    MoveTo(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(streak->GetPointCount(), 1u);
    // 100 pixels at a spacing of 20 add five points to the one at the start, the last exactly on
    // the head.
    MoveTo(100.0f, 0.0f, 0.016f);
    ASSERT_EQ(streak->GetPointCount(), 6u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(streak->GetPoint(i).x, 20.0f * i, 1e-4f) << i;
        EXPECT_FLOAT_EQ(streak->GetPoint(i).y, 0.0f);
        EXPECT_FLOAT_EQ(streak->GetScreenPoint(i).x, streak->GetPoint(i).x);
    }
    // Old points fade before new ones are laid: the first loses 0.016 x 2 and drops to 0.968,
    // while the newest keeps a full life of 1.
    EXPECT_FLOAT_EQ(streak->GetPoint(0).life, 1.0f - 0.016f * 2.0f);
    EXPECT_FLOAT_EQ(streak->GetPoint(5).life, 1.0f);

    // A diagonal move lays the points along the way to the head; 15 pixels short is no segment.
    MoveTo(130.0f, 40.0f, 0.0f);
    ASSERT_EQ(streak->GetPointCount(), 8u);
    EXPECT_NEAR(streak->GetPoint(6).x, 112.0f, 1e-4f);
    EXPECT_NEAR(streak->GetPoint(6).y, 16.0f, 1e-4f);
    EXPECT_NEAR(streak->GetPoint(7).x, 124.0f, 1e-4f);
    EXPECT_NEAR(streak->GetPoint(7).y, 32.0f, 1e-4f);
}

TEST_F(MotionStreakTest, TheCapacityBoundsThePoints) {
    MotionStreak* streak = Attach(2.0f, 4, 40.0f, 20.0f);
    MoveTo(0.0f, 0.0f, 0.0f);
    // The jump has room for six points, but a full streak lays no more: the four kept are the
    // oldest, at 0, 20, 40 and 60.
    MoveTo(100.0f, 0.0f, 0.0f);
    EXPECT_EQ(streak->GetPointCount(), 4u);
    EXPECT_NEAR(streak->GetPoint(3).x, 60.0f, 1e-4f);
}

TEST_F(MotionStreakTest, AStillStreakFadesOutThenRestartsFromTheHead) {
    MotionStreak* streak = Attach(2.0f, 30, 40.0f, 20.0f);
    MoveTo(0.0f, 0.0f, 0.0f);
    // The jump is about 60.8 long, so the last of its points stops just short of the head.
    MoveTo(60.0f, 10.0f, 0.0f);
    ASSERT_GT(streak->GetPointCount(), 1u);
    // A life of 1 at 2 per second lasts half a second.
    MoveTo(60.0f, 10.0f, 0.25f);
    EXPECT_GT(streak->GetPointCount(), 1u);
    EXPECT_FLOAT_EQ(streak->GetPoint(0).life, 0.5f);
    // 0.3 s takes another 0.6 from lives of 0.5, so all of them fall below 0 and are removed. The
    // emptied trail then begins again with one full-life point exactly on the head.
    MoveTo(60.0f, 10.0f, 0.3f);
    ASSERT_EQ(streak->GetPointCount(), 1u);
    EXPECT_FLOAT_EQ(streak->GetPoint(0).x, 60.0f);
    EXPECT_FLOAT_EQ(streak->GetPoint(0).y, 10.0f);
    EXPECT_FLOAT_EQ(streak->GetPoint(0).life, 1.0f);
}

TEST_F(MotionStreakTest, TheHeadIsTheParentsPositionPlusTheStreaksOwnOffset) {
    MotionStreak* streak = Attach(2.0f, 30, 40.0f, 20.0f);
    streak->GetLocalTransform().SetTranslation(NPVector3(-12.0f, 6.0f, 0.0f));
    // 50 - 12 gives 38 and 70 + 6 gives 76.
    MoveTo(50.0f, 70.0f, 0.0f);
    ASSERT_TRUE(streak->HasHead());
    EXPECT_FLOAT_EQ(streak->GetHeadX(), 38.0f);
    EXPECT_FLOAT_EQ(streak->GetHeadY(), 76.0f);
    // The points are already absolute, so a matrix carrying the parent's translation would shift
    // the ribbon twice.
    EXPECT_EQ(streak->GetFinalMatrix(), NPMatrix4x4::Identity);

    // Hidden, it stands still.
    streak->SetVisible(false);
    MoveTo(150.0f, 70.0f, 0.1f);
    EXPECT_EQ(streak->GetPointCount(), 1u);
    EXPECT_FLOAT_EQ(streak->GetHeadX(), 38.0f);
}

TEST_F(MotionStreakTest, ScreenPointsAreThePointsMinusTheCameraOffset) {
    using HalvornGame::NuboVisualManager;
    // The other tests expect world and screen to coincide, which holds only while no manager
    // supplies a camera offset.
    ASSERT_EQ(NuboVisualManager::self, nullptr);
    Zudad::Singleton<NuboVisualManager>::Create();
    NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(300.0f, -20.0f));
    MotionStreak* streak = Attach(2.0f, 30, 40.0f, 20.0f);
    // The parent's matrix is on the screen (under the camera layer); the points are in the world.
    MoveTo(100.0f, 120.0f, 0.0f);
    MoveTo(140.0f, 120.0f, 0.0f);
    // Destroyed before the checks, since a failed ASSERT leaves the test at once and would keep
    // the camera offset alive for later tests.
    Zudad::Singleton<NuboVisualManager>::DestroyInstance();
    ASSERT_EQ(streak->GetPointCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(streak->GetPoint(i).x, 400.0f + 20.0f * i);
        EXPECT_FLOAT_EQ(streak->GetPoint(i).y, 100.0f);
        EXPECT_FLOAT_EQ(streak->GetScreenPoint(i).x, 100.0f + 20.0f * i);
        EXPECT_FLOAT_EQ(streak->GetScreenPoint(i).y, 120.0f);
    }
}

// A runner standing still on the screen while the camera follows it lays a trail behind it.
TEST_F(MotionStreakTest, ARunnerStillOnTheScreenLeavesATrailAsTheCameraMoves) {
    using HalvornGame::NuboVisualManager;
    Zudad::Singleton<NuboVisualManager>::Create();
    MotionStreak* streak = Attach(2.0f, 30, 40.0f, 20.0f);
    // The parent never moves, but each 20 pixels of camera travel shift its world position by one
    // segment, from 200 to 300 over six frames.
    for (int i = 0; i <= 5; ++i) {
        NuboVisualManager::self->SetCameraOffset(Zudad::Vec2D<float>(20.0f * i, 0.0f));
        MoveTo(200.0f, 300.0f, 0.0f);
    }
    Zudad::Singleton<NuboVisualManager>::DestroyInstance();
    ASSERT_EQ(streak->GetPointCount(), 6u);
    // The screen points use the latest offset of 100: the oldest point, at world 200, is now at
    // 100, and the newest, at 300, is under the runner at 200.
    EXPECT_FLOAT_EQ(streak->GetScreenPoint(0).x, 100.0f);
    EXPECT_FLOAT_EQ(streak->GetScreenPoint(5).x, 200.0f);
}

TEST(MotionStreakAloneTest, WithoutParentOrHeadNothingHappens) {
    MotionStreak streak(2.0f, 30, 40.0f, 20.0f);
    streak.Update(0.1f);
    EXPECT_FALSE(streak.HasHead());
    EXPECT_EQ(streak.GetPointCount(), 0u);
    NPNode parent;
    // With a capacity of 0 not even the first point at the head may be laid.
    parent.AddChild(new MotionStreak(2.0f, 0, 40.0f, 20.0f));
    parent.Update(0.1f);
    EXPECT_EQ(static_cast<MotionStreak*>(parent.GetChild(0))->GetPointCount(), 0u);
}

// The ribbon's quads as the batch holds them.
class MotionStreakRenderTest : public MotionStreakTest {
protected:
    // Creates the batch only if none exists and remembers that, so TearDown shuts down only what
    // this fixture made. Flushing first keeps earlier sprites out of the quads counted here.
    void SetUp() override {
        if (NP2DSRenderStep::sInstance == nullptr) {
            NP2DSRenderStep::Init();
            mOwnsStep = true;
        }
        ASSERT_NE(NP2DSRenderStep::sInstance, nullptr);
        NP2DSRenderStep::sInstance->RenderImmediate();
    }
    void TearDown() override {
        if (NP2DSRenderStep::sInstance != nullptr) {
            NP2DSRenderStep::sInstance->RenderImmediate();
        }
        if (mOwnsStep) {
            NP2DSRenderStep::ShutDown();
        }
    }

    // Copies the vertices, four per quad, in pack order, so the result does not depend on the
    // batch's storage. Only the blended packs are read.
    std::vector<std::vector<Vertex>> Quads() const {
        std::vector<std::vector<Vertex>> quads;
        const NP2DSRenderStep& step = *NP2DSRenderStep::sInstance;
        for (uint16_t p = 0; p < step.GetBlendedPackCount(); ++p) {
            const NP2DSRenderStep::Pack& pack = step.GetBlendedPack(p);
            for (uint16_t k = 0; k < pack.primCount; ++k) {
                const Vertex* v = step.GetStagedVertices(pack.prims[k]);
                quads.emplace_back(v, v + 4);
            }
        }
        return quads;
    }

    bool mOwnsStep = false;
};

void ExpectCorner(const Vertex& v, float x, float y, float u, float tv, uint8_t a) {
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, tv);
    EXPECT_EQ(v.a, a);
}

// Truncates instead of rounding, as the expected colours do: 0.5 gives 127, not 128.
uint8_t Alpha(float life) {
    return static_cast<uint8_t>(life * 255.0f);
}

TEST_F(MotionStreakRenderTest, AStraightPathGivesAStripOfQuadsEndingAtTheHead) {
    MotionStreak* streak = Attach(2.0f, 30, 10.0f, 20.0f);
    streak->mColor[0] = 1.0f;
    streak->mColor[1] = 0.5f;
    streak->mColor[2] = 0.0f;
    MoveTo(0.0f, 100.0f, 0.0f);
    // The last 10 pixels are too short for a point, yet the ribbon still reaches the head: three
    // points give two quads between them and a third from x 40 to 50.
    MoveTo(50.0f, 100.0f, 0.1f); // points at x 0, 20, 40; head at 50
    ASSERT_EQ(streak->GetPointCount(), 3u);
    const uint8_t first = Alpha(streak->GetPoint(0).life);
    streak->Render();

    const std::vector<std::vector<Vertex>> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // Corners: from + side, to - side, from - side, to + side; each quad runs u 0 to 1.
    const float xs[] = {0.0f, 20.0f, 40.0f, 50.0f};
    // Only the first point was there to fade during the 0.1 s. The two new points and the head are
    // opaque.
    const uint8_t alphas[] = {first, 255, 255, 255};
    for (size_t q = 0; q < quads.size(); ++q) {
        SCOPED_TRACE(q);
        // The path runs along x, so the side is (0, 1) times the half width of 10: y 110 and 90
        // around 100.
        ExpectCorner(quads[q][0], xs[q], 110.0f, 0.0f, 1.0f, alphas[q]);
        ExpectCorner(quads[q][1], xs[q + 1], 90.0f, 1.0f, 0.0f, alphas[q + 1]);
        ExpectCorner(quads[q][2], xs[q], 90.0f, 0.0f, 0.0f, alphas[q]);
        ExpectCorner(quads[q][3], xs[q + 1], 110.0f, 1.0f, 1.0f, alphas[q + 1]);
        EXPECT_EQ(quads[q][0].r, 255);
        EXPECT_EQ(quads[q][0].g, 127);
        EXPECT_EQ(quads[q][0].b, 0);
    }
}

TEST_F(MotionStreakRenderTest, ABendWidensByAlphaAndTheTextureRunsAlong) {
    MotionStreak* streak = Attach(2.0f, 30, 10.0f, 20.0f);
    streak->mWidthByAlpha = true;
    streak->mAlphaByLife = false;
    streak->mTextureAlong = true;
    streak->mColor[3] = 0.5f;
    MoveTo(0.0f, 0.0f, 0.0f);
    MoveTo(20.0f, 0.0f, 0.0f);
    MoveTo(20.0f, 30.0f, 0.0f); // points (0, 0), (20, 0), (20, 20); head (20, 30)
    ASSERT_EQ(streak->GetPointCount(), 3u);
    streak->Render();
    const std::vector<std::vector<Vertex>> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // Half width 10 x alpha 0.5. At the right-angle bend the side is the bisector of the two
    // neighbours, (-1, 1) / sqrt 2.
    const float d = 5.0f / std::sqrt(2.0f);
    // The texture advances by a third per quad, not by length: the quads are 20, 20 and 10 long,
    // yet u goes 1/3, 2/3, 1.
    ExpectCorner(quads[0][0], 0.0f, 5.0f, 0.0f, 1.0f, 127);
    ExpectCorner(quads[0][3], 20.0f - d, d, 1.0f / 3.0f, 1.0f, 127);
    ExpectCorner(quads[0][1], 20.0f + d, -d, 1.0f / 3.0f, 0.0f, 127);
    // Straight on after the bend: the side is perpendicular to the path, (-1, 0).
    ExpectCorner(quads[1][3], 15.0f, 20.0f, 2.0f / 3.0f, 1.0f, 127);
    ExpectCorner(quads[2][3], 15.0f, 30.0f, 1.0f, 1.0f, 127);
    ExpectCorner(quads[2][1], 25.0f, 30.0f, 1.0f, 0.0f, 127);
}

TEST_F(MotionStreakRenderTest, FewerThanTwoPointsOrHiddenDrawsNothing) {
    MotionStreak* streak = Attach(2.0f, 30, 10.0f, 20.0f);
    MoveTo(0.0f, 0.0f, 0.0f);
    streak->Render();
    EXPECT_TRUE(Quads().empty());
    // This lays two more points while visible, so the empty result below comes from the hiding
    // alone.
    MoveTo(40.0f, 0.0f, 0.0f);
    streak->SetVisible(false);
    streak->Render();
    EXPECT_TRUE(Quads().empty());
}

} // namespace

} // namespace MotionStreakTestCases
