/*
 * Checks matrix products, projections, inverses, rectangle mapping and view matrices against
 * values worked out by hand. Elements are stored column by column, so a translation sits in
 * elements 12 to 14 and the sixteen constructor arguments list one column after another. Small
 * helpers build the inputs. Comparisons are exact where the arithmetic is exact, and use a
 * tolerance where rounding enters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NPMatrix4x4.h"
#include "NPQuaternion.h"
#include "NPTransform.h"

namespace NPMatrix4x4TestCases {

namespace {

// Compares element by element so that a failure names the storage index that differs; EXPECT_NEAR
// carries on after a mismatch.
void ExpectNear(const NPMatrix4x4& actual, const NPMatrix4x4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

// Only the last column is set; the rest relies on a default-constructed matrix being the identity.
NPMatrix4x4 Translation(float x, float y, float z) {
    NPMatrix4x4 t;
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

NPMatrix4x4 Scale(float x, float y, float z) {
    NPMatrix4x4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

TEST(NPMatrix4x4Test, ProductMatchesHandComputedValues) {
    // A has elements 1..16 and B elements 17..32 in storage order; the expected product was worked
    // out by hand as C(c, r) = sum over k of A(k, r) * B(c, k).
    NPMatrix4x4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    NPMatrix4x4 b(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    // The first element is A's row 0 times B's column 0: 1 * 17 + 5 * 18 + 9 * 19 + 13 * 20 = 538.
    NPMatrix4x4 expected(538, 612, 686, 760, 650, 740, 830, 920, 762, 868, 974, 1080, 874, 996, 1118, 1240);
    EXPECT_EQ(a * b, expected);
}

TEST(NPMatrix4x4Test, RightFactorActsFirstOnPoints) {
    const NPVector3 p(1, 1, 1);
    // Scaling first gives x = 1 * 2 + 10 = 12; in the swapped product below the translation comes
    // first, giving (1 + 10) * 2 = 22.
    EXPECT_EQ((Translation(10, 20, 30) * Scale(2, 3, 4)) * p, NPVector3(12, 23, 34));
    EXPECT_EQ((Scale(2, 3, 4) * Translation(10, 20, 30)) * p, NPVector3(22, 63, 124));
}

struct PixelCase {
    float px, py, clipX, clipY;
};

class NPMatrix4x4Ortho2DTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(NPMatrix4x4Ortho2DTest, MapsPixelsYDownToClipSpace) {
    NPMatrix4x4 ortho;
    ortho.Ortho2D(480, 320, -1, 1);
    const NPVector3 clip = ortho * NPVector3(GetParam().px, GetParam().py, 0);
    EXPECT_FLOAT_EQ(clip.x, GetParam().clipX);
    EXPECT_FLOAT_EQ(clip.y, GetParam().clipY);
}

// Pixel (120, 240) on the 480 by 320 area gives x = 2 * 120 / 480 - 1 = -0.5 and y = 1 - 2 * 240 /
// 320 = -0.5. The top edge maps to +1 because pixel y grows downwards.
INSTANTIATE_TEST_SUITE_P(Corners, NPMatrix4x4Ortho2DTest,
                         ::testing::Values(PixelCase{0, 0, -1, 1}, PixelCase{480, 320, 1, -1},
                                           PixelCase{480, 0, 1, 1}, PixelCase{0, 320, -1, -1},
                                           PixelCase{240, 160, 0, 0}, PixelCase{120, 240, -0.5f, -0.5f}));

TEST(NPMatrix4x4Test, Ortho2DDepthAndElements) {
    NPMatrix4x4 ortho = NPMatrix4x4::Zero;
    ortho.m[3] = 9; // every element is written, none kept from before
    ortho.Ortho2D(960, 640, 0, 100);
    // The depth terms -0.02 and -1 take z = 0 to -1 and z = -100 to -0.02 * -100 - 1 = 1.
    ExpectNear(ortho, NPMatrix4x4(2.0f / 960, 0, 0, 0, 0, -2.0f / 640, 0, 0, 0, 0, -0.02f, 0, -1, 1, -1, 1),
               1e-7f);
}

TEST(NPMatrix4x4Test, Persp2DMapsNearAndFarToZeroAndOne) {
    NPMatrix4x4 persp;
    // The last two arguments are half of 960 and 640, which leaves m[8] and m[9] at zero; passing
    // 0, 0 further down shifts them to 1 and -1.
    persp.Persp2D(960, 640, 1, 100, 480, 320);
    EXPECT_FLOAT_EQ(persp.m[8], 0);
    EXPECT_FLOAT_EQ(persp.m[9], 0);
    EXPECT_FLOAT_EQ(persp.m[15], 0);
    // The view looks along negative z, so the near distance 1 and the far distance 100 lie at z =
    // -1 and z = -100. Depth is the value after the divide by w.
    for (float z : {-1.0f, -100.0f}) {
        const float clipZ = persp.m[10] * z + persp.m[14];
        const float clipW = persp.m[11] * z + persp.m[15];
        EXPECT_NEAR(clipZ / clipW, z == -1.0f ? 0.0f : 1.0f, 1e-6f) << "z " << z;
    }
    persp.Persp2D(960, 640, 1, 100, 0, 0);
    EXPECT_FLOAT_EQ(persp.m[8], 1);
    EXPECT_FLOAT_EQ(persp.m[9], -1);
}

class NPMatrix4x4InvertTest : public ::testing::TestWithParam<NPMatrix4x4> {};

// Both orders are checked because matrix multiplication does not commute.
TEST_P(NPMatrix4x4InvertTest, InverseUndoesTheMatrixBothWays) {
    const NPMatrix4x4& m = GetParam();
    const NPMatrix4x4 inv = m.GetInvert();
    ExpectNear(m * inv, NPMatrix4x4::Identity, 1e-4f);
    ExpectNear(inv * m, NPMatrix4x4::Identity, 1e-4f);
}

NPMatrix4x4 Rotated() {
    NPQuaternion q;
    // The axis has length sqrt(0.36 + 0.64) = 1, as it must: FmAxisAngle does not normalise it,
    // and another length would not give a pure rotation.
    q.FmAxisAngle(0.6f, 0.0f, 0.8f, 1.1f);
    NPMatrix4x4 r;
    q.ToRotationMatrix(r);
    return Translation(3, -4, 5) * r * Scale(2, 0.5f, 3);
}

// The last matrix has a bottom row of 3, 1, 2, 1, so an inverse that assumed the usual 0, 0, 0, 1
// would fail on it.
INSTANTIATE_TEST_SUITE_P(Matrices, NPMatrix4x4InvertTest,
                         ::testing::Values(NPMatrix4x4::Identity, Translation(10, -20, 30), Scale(2, 4, 8),
                                           Rotated(),
                                           NPMatrix4x4(2, 1, 0, 3, 0, 1, 4, 1, 5, 0, 1, 2, 1, 3, 2, 1)));

TEST(NPMatrix4x4Test, InverseOfSimpleMatricesIsExact) {
    EXPECT_EQ(Translation(10, 20, 30).GetInvert(), Translation(-10, -20, -30));
    // Powers of two have exact float reciprocals, which makes the exact comparison valid.
    EXPECT_EQ(Scale(2, 4, 8).GetInvert(), Scale(0.5f, 0.25f, 0.125f));
    // Hand-computed: the general matrix above has determinant -114.
    EXPECT_FLOAT_EQ(NPMatrix4x4(2, 1, 0, 3, 0, 1, 4, 1, 5, 0, 1, 2, 1, 3, 2, 1).GetDeterminant(), -114);
}

// A zero row or column makes the determinant zero; the expected result is then the identity
// instead of a division by zero.
TEST(NPMatrix4x4Test, SingularMatricesInvertToIdentity) {
    NPMatrix4x4 zeroRow;
    // With column-by-column storage, the elements of one row lie four apart.
    zeroRow.m[1] = zeroRow.m[5] = zeroRow.m[9] = zeroRow.m[13] = 0; // row 1
    NPMatrix4x4 zeroColumn = Translation(1, 2, 3);
    zeroColumn.m[8] = zeroColumn.m[9] = zeroColumn.m[10] = zeroColumn.m[11] = 0; // column 2
    for (const NPMatrix4x4& m : {zeroRow, zeroColumn, NPMatrix4x4::Zero}) {
        EXPECT_EQ(m.GetInvert(), NPMatrix4x4::Identity);
    }
}

struct RectCase {
    const char* name;
    NPMatrix4x4 matrix;
    NPRect rect;
    NPRect expected;
};

class NPMatrix4x4RectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(NPMatrix4x4RectTest, BoundsTheTransformedCorners) {
    EXPECT_EQ(GetParam().matrix * GetParam().rect, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NPMatrix4x4RectTest,
    ::testing::Values(
        // (x, y) -> (-y, x): the corners (10, 20) .. (30, 40) land on x -40..-20 and y 10..30.
        RectCase{"Rotate90", NPMatrix4x4(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
                 NPRect(10, 20, 30, 40), NPRect(-40, 10, -20, 30)},
        // Halving gives -1.5 and 2.5; truncation goes toward zero, not down.
        RectCase{"TruncatesTowardZero", Scale(0.5f, 0.5f, 1), NPRect(-3, -3, 3, 5), NPRect(-1, -1, 1, 2)},
        RectCase{"MirrorSwapsEdges", Scale(-1, 1, 1), NPRect(2, 0, 5, 1), NPRect(-5, 0, -2, 1)},
        RectCase{"Translates", Translation(7.9f, -2.5f, 100), NPRect(0, 0, 10, 10), NPRect(7, -2, 17, 7)}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

TEST(NPMatrix4x4Test, LookAtBuildsAViewMatrix) {
    NPMatrix4x4 view;
    view.LookAt(NPVector3(0, 0, 10), NPVector3::Zero, NPVector3::PositiveUnitY);
    // An eye at z = 10 facing the origin needs no turn, only a shift that brings it to zero.
    EXPECT_EQ(view, Translation(0, 0, -10));
    view.LookAt(NPVector3(5, 0, 0), NPVector3::Zero, NPVector3::PositiveUnitY);
    const NPVector3 origin = view * NPVector3::Zero;
    EXPECT_NEAR(origin.z, -5, 1e-6f); // the target lies straight ahead, 5 units away
    view.LookAt(NPVector3(1, 1, 1), NPVector3(1, 1, 1), NPVector3::PositiveUnitY);
    for (float e : view.m) {
        EXPECT_FALSE(std::isnan(e)); // a zero-length view direction normalises to zero, not NaN
    }
}

TEST(NPMatrix4x4Test, TimesTransformUsesItsMatrix) {
    NPTransform t(NPVector3(2, 2, 2), NPQuaternion::Identity, NPVector3(1, 0, 0));
    EXPECT_EQ(Translation(0, 5, 0) * t, Translation(0, 5, 0) * t.GetMatrix());
    // The transform acts first: (1, 1, 1) doubles to (2, 2, 2) and moves to (3, 2, 2), then the
    // left factor adds 5 to y.
    EXPECT_EQ((Translation(0, 5, 0) * t) * NPVector3(1, 1, 1), NPVector3(3, 7, 2));
}

} // namespace

} // namespace NPMatrix4x4TestCases
