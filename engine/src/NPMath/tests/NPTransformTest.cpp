/*
 * Checks quaternion rotations and the cached matrix of NPTransform by applying them to simple
 * vectors. Quarter and half turns about Z are used because their results can be read off by hand.
 * The last test follows the dirty flag through equal and differing setter calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "NPMathWrap.h"
#include "NPMatrix4x4.h"
#include "NPQuaternion.h"
#include "NPTransform.h"

namespace NPTransformTestCases {

namespace {

// The tolerance is needed because a float PI is rounded, so the cosine of a quarter turn is not
// exactly zero.
void ExpectNear(const NPVector3& actual, const NPVector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

NPQuaternion AboutZ(float radians) {
    NPQuaternion q;
    q.FmAxisAngle(0, 0, 1, radians);
    return q;
}

TEST(NPQuaternionTest, AxisAngleUsesHalfAngleAndKeepsAxisLength) {
    const NPQuaternion q = AboutZ(NPMathWrap::PIHalf);
    EXPECT_FLOAT_EQ(q.w, std::cos(NPMathWrap::PIHalf / 2));
    EXPECT_FLOAT_EQ(q.z, std::sin(NPMathWrap::PIHalf / 2));
    NPQuaternion unnormalised;
    unnormalised.FmAxisAngle(0, 0, 2, NPMathWrap::PI);
    // The half angle is PI / 2 with sine 1, so z is the axis length 2 itself.
    EXPECT_FLOAT_EQ(unnormalised.z, 2.0f);
}

TEST(NPQuaternionTest, RotationMatrixTurnsAxesCounterClockwiseAboutZ) {
    // Starting from zero proves that ToRotationMatrix writes the last row too, including the 1 in
    // m[15].
    NPMatrix4x4 r = NPMatrix4x4::Zero;
    AboutZ(NPMathWrap::PIHalf).ToRotationMatrix(r);
    ExpectNear(r * NPVector3::PositiveUnitX, NPVector3::PositiveUnitY);
    ExpectNear(r * NPVector3::PositiveUnitY, NPVector3::NegativeUnitX);
    EXPECT_EQ(r.m[15], 1.0f);
    EXPECT_EQ(r.m[3], 0.0f);
    NPMatrix4x4 viaSetter;
    viaSetter.SetRotationQuat(AboutZ(NPMathWrap::PIHalf));
    EXPECT_EQ(viaSetter, r);
}

TEST(NPQuaternionTest, ProductComposesRotations) {
    NPMatrix4x4 r;
    (AboutZ(NPMathWrap::PIHalf) * AboutZ(NPMathWrap::PIHalf)).ToRotationMatrix(r);
    // Two quarter turns make a half turn, which negates x and y and leaves z alone.
    ExpectNear(r * NPVector3(1, 2, 3), NPVector3(-1, -2, 3));
    NPQuaternion aboutX;
    aboutX.FmAxisAngle(1, 0, 0, NPMathWrap::PIHalf);
    // Right factor first: about X (y -> z), then about Z (x -> y).
    (AboutZ(NPMathWrap::PIHalf) * aboutX).ToRotationMatrix(r);
    ExpectNear(r * NPVector3::PositiveUnitY, NPVector3::PositiveUnitZ);
    ExpectNear(r * NPVector3::PositiveUnitX, NPVector3::PositiveUnitY);
}

TEST(NPTransformTest, MatrixScalesThenRotatesThenTranslates) {
    NPTransform t(NPVector3(2, 3, 1), AboutZ(NPMathWrap::PIHalf), NPVector3(5, 6, 0));
    // (1, 0, 0) scales to (2, 0, 0), turns to (0, 2, 0) and moves to (5, 8, 0).
    ExpectNear(t.GetMatrix() * NPVector3(1, 0, 0), NPVector3(5, 8, 0));
    ExpectNear(t.GetMatrix() * NPVector3(0, 1, 0), NPVector3(2, 6, 0));
    EXPECT_EQ(NPTransform().GetMatrix(), NPMatrix4x4::Identity);
}

TEST(NPTransformTest, OnlyARealChangeRebuildsTheMatrix) {
    NPTransform t;
    // The first read clears the flag a new transform starts with, so the setters below are tested
    // from an up-to-date matrix.
    t.GetMatrix();
    EXPECT_FALSE(t.IsDirty());
    t.SetScale(NPVector3::PositiveOne);
    t.SetRotation(NPQuaternion::Identity);
    t.SetTranslation(NPVector3::Zero);
    EXPECT_FALSE(t.IsDirty());

    t.SetTranslation(NPVector3(4, 0, 0));
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(t.GetMatrix().m[12], 4.0f);
    EXPECT_FALSE(t.IsDirty());
    t.SetScale(NPVector3(2, 2, 2));
    EXPECT_EQ(t.GetMatrix().m[0], 2.0f);
    t.SetRotation(AboutZ(NPMathWrap::PI));
    // The half turn gives 2 * cos(PI) = -2; the scale must act on a fresh rotation, not on the
    // matrix already scaled before.
    EXPECT_NEAR(t.GetMatrix().m[0], -2.0f, 1e-6f);
}

} // namespace

} // namespace NPTransformTestCases
