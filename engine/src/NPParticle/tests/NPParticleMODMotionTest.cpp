/*
 * Checks how particle modules place particles and change their motion, with expected numbers
 * worked out by hand. Each test sets a module's fields directly, makes a particle and a
 * stand-alone source, calls Born or Tick and reads the particle back. Tick also receives an
 * acceleration by reference, which modules may add to, clear or leave alone, so several tests
 * check it beside the particle. Where a module draws random numbers, the test either fetches the
 * same draws beforehand or sets minimum and maximum equal. In these tests y grows downwards, so a
 * negative y means up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "NPMathWrap.h"
#include "NPParticleAttractAccelMOD.h"
#include "NPParticleAttractVelocityMOD.h"
#include "NPParticleCircleSpawnMOD.h"
#include "NPParticleDampingAccelMOD.h"
#include "NPParticleEllipseSpawnMod.h"
#include "NPParticleHorizontalStopMOD.h"
#include "NPParticleMODTestSupport.h"
#include "NPParticleOrbitLocationMOD.h"
#include "NPParticleSeedAccelMOD.h"
#include "NPParticleSeedLocationMOD.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleSineAccelMOD.h"

namespace NPParticleMODMotionTestCases {

namespace {

using modtest::NewParticle;
// Used where sines, square roots or curve sampling leave small errors. EXPECT_FLOAT_EQ scales its
// tolerance with the value, so it would reject a tiny remainder where 0 is expected.
constexpr float kTol = 1e-3f;

// The order of the draws is part of what is checked: X takes the first, Y the second and the
// velocity multiplier the third. Swapping them in a module would give other particles for the same
// seed.
TEST(ParticleModSeed, LocationVelocityAccelDrawInOrderAndScale) {
    modtest::SpriteSource source;
    {
        NPParticleSeedLocationMOD m;
        m.mMinBaseLocationX = -10.0f;
        m.mMaxBaseLocationX = 10.0f;
        m.mMinBaseLocationY = 5.0f;
        m.mMaxBaseLocationY = 25.0f;
        m.mMaxBaseLocationZ = 1000.0f; // no third axis
        NPSpriteParticle p = NewParticle(2.0f);
        p.position = NPVector2(1.0f, 1.0f);
        // The draws in u must be the ones Born takes next, so no other random call may come
        // between the two.
        const auto u = modtest::DrawsAfterSeed(11, 2);
        m.Born(&p, &source);
        // The offset is scaled and then added to the position the particle already had. A draw of
        // 0.5 gives 1 + 0 x 2 = 1 for x, and 1 + 15 x 2 = 31 for y on the next line.
        EXPECT_FLOAT_EQ(p.position.x, 1.0f + (-10.0f + 20.0f * u[0]) * 2.0f);
        EXPECT_FLOAT_EQ(p.position.y, 1.0f + (5.0f + 20.0f * u[1]) * 2.0f);
    }
    {
        NPParticleSeedVelocityMOD m;
        m.mMinBaseVelocityX = -10.0f;
        m.mMaxBaseVelocityX = 10.0f;
        m.mMinBaseVelocityY = -100.0f;
        m.mMaxBaseVelocityY = -50.0f;
        m.mMinMultiplier = 1.0f;
        m.mMaxMultiplier = 3.0f;
        NPSpriteParticle p = NewParticle(2.0f);
        p.velocity = NPVector2(1.0f, 0.0f);
        const auto u = modtest::DrawsAfterSeed(12, 3);
        m.Born(&p, &source);
        // Both axes share a single multiplier draw, so it changes the speed but not the direction.
        // With u[2] at 0.5 it is 2 x (1 + 1) = 4.
        const float mult = 2.0f * (1.0f + 2.0f * u[2]);
        EXPECT_FLOAT_EQ(p.velocity.x, 1.0f + (-10.0f + 20.0f * u[0]) * mult);
        EXPECT_FLOAT_EQ(p.velocity.y, (-100.0f + 50.0f * u[1]) * mult);
    }
    {
        NPParticleSeedVelocityMOD m; // default: straight up at 100 per second
        NPSpriteParticle p = NewParticle();
        m.Born(&p, &source);
        EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, -100.0f);
    }
    {
        // No fields are set, so this also pins the default range of -100 to 100 on both axes,
        // which a scale of 0.5 halves.
        NPParticleSeedAccelMOD m;
        NPSpriteParticle p = NewParticle(0.5f);
        const auto u = modtest::DrawsAfterSeed(13, 2);
        m.Born(&p, &source);
        EXPECT_FLOAT_EQ(p.acceleration.x, (-100.0f + 200.0f * u[0]) * 0.5f);
        EXPECT_FLOAT_EQ(p.acceleration.y, (-100.0f + 200.0f * u[1]) * 0.5f);
    }
}

// A starting position with the polar form that Born must store for it, measured from the centre
// (10, 20) set in the test.
struct OrbitBornCase {
    NPVector2 position;
    float radius;
    float angle;
};

class OrbitBornTest : public ::testing::TestWithParam<OrbitBornCase> {};

TEST_P(OrbitBornTest, RadiusAndAngleFromCentre) {
    modtest::SpriteSource source;
    NPParticleOrbitLocationMOD m;
    m.mOrbitX = 10.0f;
    m.mOrbitY = 20.0f;
    NPSpriteParticle p = NewParticle();
    p.position = GetParam().position;
    m.Born(&p, &source);
    EXPECT_NEAR(p.orbitRadius, GetParam().radius, kTol);
    EXPECT_NEAR(p.orbitAngle, GetParam().angle, kTol);
}

// Angles grow from right through below, as y points down. The point to the left must give -180 and
// not 180, and a particle on the centre must give 0 for both values.
INSTANTIATE_TEST_SUITE_P(Cases, OrbitBornTest,
                         ::testing::Values(OrbitBornCase{NPVector2(20.0f, 20.0f), 10.0f,
                                                         0.0f}, // right, y equal
                                           OrbitBornCase{NPVector2(10.0f, 30.0f), 10.0f, 90.0f},  // below
                                           OrbitBornCase{NPVector2(10.0f, 10.0f), 10.0f, -90.0f}, // above
                                           OrbitBornCase{NPVector2(0.0f, 20.0f), 10.0f, -180.0f},
                                           OrbitBornCase{NPVector2(10.0f, 20.0f), 0.0f, 0.0f})); // on centre

TEST(ParticleModOrbit, TickTurnsAndShrinks) {
    modtest::SpriteSource source;
    source.SetDeltaTime(0.5f);
    NPParticleOrbitLocationMOD m;
    m.mOrbitX = 100.0f;
    m.mOrbitY = 0.0f;
    m.mOrbitRate = 90.0f;
    m.mOrbitOffset = 2.0f;
    NPSpriteParticle p = NewParticle();
    p.position = NPVector2(110.0f, 0.0f);
    // Born has to run before Tick, because it stores the radius and angle that Tick moves on: here
    // 10 and 0.
    m.Born(&p, &source);
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    // Rate and offset are both per second: 90 x 0.5 = 45 degrees of turn, and the radius shrinks
    // by 2 x 0.5 from 10 to 9.
    EXPECT_FLOAT_EQ(p.orbitAngle, 45.0f);
    EXPECT_FLOAT_EQ(p.orbitRadius, 9.0f);
    // The table has two entries per degree, so 45 degrees is index 90. Reading the same table as
    // the expected value allows the tight comparison.
    EXPECT_FLOAT_EQ(p.position.x, 100.0f + 9.0f * NPMathWrap::mCosLUT[90]);
    EXPECT_FLOAT_EQ(p.position.y, 9.0f * NPMathWrap::mSinLUT[90]);
}

// The angle a spawn module must hold after a birth, and where that particle must land. The circle
// and ellipse tests share it.
struct SpawnStep {
    float angle;
    NPVector2 position;
};

TEST(ParticleModCircleSpawn, StepsRoundTheArcAndRestartsOnReset) {
    modtest::SpriteSource source;
    NPParticleCircleSpawnMOD m;
    m.mAngleDelta = 90.0f;
    // The angle advances before the particle is placed, so the first one lands at 90 and not at 0.
    // On the circle 0 is left, 90 above, 180 right and 270 below, and 270 + 90 wraps to 0.
    const std::vector<SpawnStep> steps = {{90.0f, NPVector2(0.0f, -150.0f)},
                                          {180.0f, NPVector2(150.0f, 0.0f)},
                                          {270.0f, NPVector2(0.0f, 150.0f)},
                                          {0.0f, NPVector2(-150.0f, 0.0f)}};
    for (int round = 0; round < 2; ++round) {
        m.Reset();
        for (const SpawnStep& step : steps) {
            NPSpriteParticle p = NewParticle();
            m.Born(&p, &source);
            EXPECT_FLOAT_EQ(m.mSpawnAngle, step.angle);
            EXPECT_NEAR(p.position.x, step.position.x, kTol);
            EXPECT_NEAR(p.position.y, step.position.y, kTol);
            // radial velocity 100 outwards
            EXPECT_NEAR(p.velocity.x, step.position.x / 1.5f, kTol);
            EXPECT_NEAR(p.velocity.y, step.position.y / 1.5f, kTol);
        }
    }
}

TEST(ParticleModCircleSpawn, AccelerationsRadialAndTangentialWithAutoUpDir) {
    modtest::SpriteSource source;
    source.SetAutoUpDir(true);
    NPParticleCircleSpawnMOD m;
    m.mAngleDelta = 90.0f;
    m.mInitialAngle = 90.0f; // the first particle is placed at 180: to the right of the origin
    // Reset comes after mInitialAngle is set, so that mSpawnAngle starts at 90 and the first step
    // reaches 90 + 90 = 180.
    m.Reset();
    // Equal minimum and maximum leave the random draw no effect, so the results below are fixed
    // without a seed.
    m.mMinRadialAccel = m.mMaxRadialAccel = 10.0f;
    m.mMinTangentAccel = m.mMaxTangentAccel = 4.0f;
    NPSpriteParticle p = NewParticle(2.0f);
    m.Born(&p, &source);
    // The particle's scale applies to the radius as well: 150 x 2 = 300.
    EXPECT_NEAR(p.position.x, 300.0f, kTol);
    EXPECT_NEAR(p.acceleration.x, 20.0f, kTol); // radial (1, 0) x 10 x 2
    EXPECT_NEAR(p.acceleration.y, 8.0f, kTol);  // tangent (0, 1) x 4 x 2
    // The sum stays at 450 and is not wrapped into one turn.
    EXPECT_FLOAT_EQ(p.rotation, 180.0f + 270.0f);
}

TEST(ParticleModCircleSpawn, DistributionBeyondTheRadiusPlacesAtOriginWithoutPush) {
    modtest::SpriteSource source;
    NPParticleCircleSpawnMOD m;
    m.mDistributeDelta = 1e9f;
    m.mMinRadialAccel = m.mMaxRadialAccel = 10.0f;
    const auto u = modtest::DrawsAfterSeed(21, 2);
    // Guards the setup: the second draw sets how far the particle moves inwards, and it must
    // exceed the radius of 150 or the test would not reach the case it is about.
    ASSERT_GT(u[1] * 1e9f, 150.0f);
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    EXPECT_EQ(p.position, NPVector2(0.0f, 0.0f));
    // At the origin there is no outward direction, so the default radial velocity must not apply,
    // nor the radial acceleration of 10 set above.
    EXPECT_EQ(p.velocity, NPVector2(0.0f, 0.0f));
    EXPECT_EQ(p.acceleration, NPVector2(0.0f, 0.0f));
}

TEST(ParticleModEllipseSpawn, AxesAreDiametersAndAngleZeroIsAbove) {
    modtest::SpriteSource source;
    NPParticleEllipseSpawnMod m;
    m.mAngleDelta = 90.0f;
    // The ellipse turns the other way from the circle: 0 is above, 90 left, 180 below and 270
    // right. The default shape reaches 100 sideways and 50 up or down.
    const std::vector<SpawnStep> steps = {{90.0f, NPVector2(-100.0f, 0.0f)},
                                          {180.0f, NPVector2(0.0f, 50.0f)},
                                          {270.0f, NPVector2(100.0f, 0.0f)},
                                          {0.0f, NPVector2(0.0f, -50.0f)}};
    for (const SpawnStep& step : steps) {
        NPSpriteParticle p = NewParticle();
        m.Born(&p, &source);
        EXPECT_FLOAT_EQ(m.mSpawnAngle, step.angle);
        EXPECT_NEAR(p.position.x, step.position.x, kTol);
        EXPECT_NEAR(p.position.y, step.position.y, kTol);
    }
    auto copy = m.Clone();
    EXPECT_FLOAT_EQ(static_cast<NPParticleEllipseSpawnMod*>(copy.get())->mSpawnAngle, 0.0f);
}

TEST(ParticleModSpawn, RandomAngleWithinArc) {
    modtest::SpriteSource source;
    NPParticleCircleSpawnMOD m;
    m.mMinArcAngle = 30.0f;
    m.mMaxArcAngle = 60.0f;
    const auto u = modtest::DrawsAfterSeed(5, 1);
    NPSpriteParticle p = NewParticle();
    m.Born(&p, &source);
    // mAngleDelta keeps its default here, so the angle is drawn from the arc instead of stepped. A
    // draw of 0.5 would give 45.
    EXPECT_FLOAT_EQ(m.mSpawnAngle, 30.0f + 30.0f * u[0]);
}

TEST(ParticleModAttractVelocity, ReplacesVelocityWithCurvePull) {
    modtest::SpriteSource source;
    NPParticleAttractVelocityMOD m;
    m.mAttractLocationX = 3.0f;
    m.mAttractLocationY = 4.0f;
    NPSpriteParticle p = NewParticle(2.0f);
    p.velocity = NPVector2(7.0f, 7.0f);
    NPVector2 accel;
    m.Tick(&p, &source, accel); // default curve: no pull, velocity still replaced
    EXPECT_EQ(p.velocity, NPVector2(0.0f, 0.0f));

    NPCurveControlPoint a;
    a.key = 0.0f;
    a.value = 0.0f;
    NPCurveControlPoint b;
    b.key = 1.0f;
    b.value = 100.0f;
    // The default curve has to be emptied first, or its points would mix with the two appended
    // here.
    m.mCurveAttractPower.Delete();
    m.mCurveAttractPower.Append(a);
    m.mCurveAttractPower.Append(b);
    p.age = 0.5f;
    m.Tick(&p, &source, accel);
    // From the origin to (3, 4) is a distance of 5, so the direction is (0.6, 0.8). The curve
    // gives 50 halfway between 0 and 100, and the scale of 2 makes the velocity (60, 80).
    EXPECT_NEAR(p.velocity.x, 0.6f * 50.0f * 2.0f, kTol);
    EXPECT_NEAR(p.velocity.y, 0.8f * 50.0f * 2.0f, kTol);

    p.position = NPVector2(3.0f, 4.0f); // at the point: no direction
    m.Tick(&p, &source, accel);
    // With no distance there is no direction to divide out, and the result must be a plain zero.
    // The 60 and 80 from the previous tick must not remain either.
    EXPECT_EQ(p.velocity, NPVector2(0.0f, 0.0f));
    EXPECT_EQ(accel, NPVector2(0.0f, 0.0f));
}

struct StopCase {
    float y;
    bool stops;
};

class HorizontalStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(HorizontalStopTest, HaltsAtTheThreshold) {
    modtest::SpriteSource source;
    NPParticleHorizontalStopMOD m;
    // Equal limits fix the threshold at 300 for any draw.
    m.mMinStopThreshold = m.mMaxStopThreshold = 300.0f;
    NPSpriteParticle p = NewParticle();
    p.position.y = GetParam().y;
    p.velocity = NPVector2(1.0f, 50.0f);
    p.acceleration = NPVector2(0.0f, 98.0f);
    p.spin = 30.0f;
    NPVector2 accel(0.0f, 98.0f);
    m.Tick(&p, &source, accel);
    if (GetParam().stops) {
        EXPECT_EQ(p.velocity, NPVector2(0.0f, 0.0f));
        EXPECT_EQ(p.acceleration, NPVector2(0.0f, 0.0f));
        // The acceleration passed in has to be cleared as well as the particle's own, otherwise
        // the 98 would still be handed back to the caller.
        EXPECT_EQ(accel, NPVector2(0.0f, 0.0f));
        EXPECT_EQ(p.spin, 0.0f);
    } else {
        EXPECT_EQ(p.velocity, NPVector2(1.0f, 50.0f));
        EXPECT_EQ(accel, NPVector2(0.0f, 98.0f));
        EXPECT_EQ(p.spin, 30.0f);
    }
}

// The threshold itself counts as reached, and a particle already far past it stops as well.
INSTANTIATE_TEST_SUITE_P(Cases, HorizontalStopTest,
                         ::testing::Values(StopCase{299.9f, false}, StopCase{300.0f, true},
                                           StopCase{420.0f, true}));

struct AttractAccelCase {
    NPVector2 position;
    bool killed;
};

class AttractAccelTest : public ::testing::TestWithParam<AttractAccelCase> {};

TEST_P(AttractAccelTest, PullsOrEndsInKillZone) {
    modtest::SpriteSource source;
    NPParticleAttractAccelMOD m;
    m.mAttractPower = 10.0f;
    m.mAttractKillZone = 5.0f;
    NPSpriteParticle p = NewParticle(2.0f);
    p.age = 0.25f;
    p.position = GetParam().position;
    NPVector2 accel(1.0f, 1.0f);
    m.Tick(&p, &source, accel);
    if (GetParam().killed) {
        // In the kill zone the age jumps from 0.25 to 1 and the module adds no pull.
        EXPECT_EQ(p.age, 1.0f);
        EXPECT_EQ(accel, NPVector2(1.0f, 1.0f));
    } else {
        const float len = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        EXPECT_EQ(p.age, 0.25f);
        // The pull points at the default attract point, the origin, with strength 10 x scale 2 =
        // 20. For (-30, 40) the length is 50, so x becomes 1 + 12 = 13 and y becomes 1 - 16 = -15.
        EXPECT_NEAR(accel.x, 1.0f - p.position.x / len * 20.0f, kTol);
        EXPECT_NEAR(accel.y, 1.0f - p.position.y / len * 20.0f, kTol);
    }
}

// (3, 4) is exactly 5 away and is still killed. (3, 4.5) is about 5.41 away and survives at scale
// 2, so the kill zone does not grow with the scale.
INSTANTIATE_TEST_SUITE_P(Cases, AttractAccelTest,
                         ::testing::Values(AttractAccelCase{NPVector2(3.0f, 4.0f), true}, // on the edge
                                           AttractAccelCase{NPVector2(0.0f, 0.0f), true},
                                           AttractAccelCase{NPVector2(3.0f, 4.5f), false},
                                           AttractAccelCase{NPVector2(-30.0f, 40.0f), false}));

struct SineCase {
    float scale;
    float cycle;
    float ageRate;
    float age;
    float factor; // expected cosine
};

class SineAccelTest : public ::testing::TestWithParam<SineCase> {};

// The factor is a cosine of the time since birth, where time is age divided by ageRate and one
// period is scale x Cycle. A time of 1 with a period of 2 is half a swing, so the factor is -1.
TEST_P(SineAccelTest, SwingsWithTimeSinceBirth) {
    const SineCase& c = GetParam();
    modtest::SpriteSource source;
    NPParticleSineAccelMOD m;
    m.mBaseAccelX = -100.0f;
    m.mBaseAccelY = 50.0f;
    m.mCycle = c.cycle;
    NPSpriteParticle p = NewParticle(c.scale);
    p.ageRate = c.ageRate;
    p.age = c.age;
    NPVector2 accel;
    m.Tick(&p, &source, accel);
    EXPECT_NEAR(accel.x, -100.0f * c.scale * c.factor, kTol);
    EXPECT_NEAR(accel.y, 50.0f * c.scale * c.factor, kTol);
}

// In the fourth row the scale stretches the period to 4, so a time of 1 is a quarter swing and
// gives 0. The last three rows would divide by zero, and the module must still return a finite
// result, because a NaN fails EXPECT_NEAR.
INSTANTIATE_TEST_SUITE_P(Cases, SineAccelTest,
                         ::testing::Values(SineCase{1.0f, 2.0f, 1.0f, 0.0f, 1.0f},
                                           SineCase{1.0f, 2.0f, 1.0f, 0.5f, 0.0f},
                                           SineCase{1.0f, 2.0f, 1.0f, 1.0f, -1.0f},
                                           SineCase{2.0f, 2.0f, 1.0f, 1.0f, 0.0f},   // period s x Cycle
                                           SineCase{1.0f, 2.0f, 0.5f, 0.5f, -1.0f},  // T = age / rate = 1
                                           SineCase{1.0f, 0.0f, 1.0f, 0.5f, 1.0f},   // no period
                                           SineCase{0.0f, 2.0f, 1.0f, 0.5f, 1.0f},   // zero scale
                                           SineCase{1.0f, 2.0f, 0.0f, 0.0f, 1.0f})); // never ages

TEST(ParticleModDamping, BrakesAgainstVelocity) {
    modtest::SpriteSource source;
    NPParticleDampingAccelMOD m;
    m.mDampingSize = 0.5f;
    NPSpriteParticle p = NewParticle();
    p.velocity = NPVector2(10.0f, -20.0f);
    NPVector2 accel(1.0f, 1.0f);
    m.Tick(&p, &source, accel);
    // Velocity times 0.5 is subtracted from the acceleration passed in: 1 - 5 = -4 and 1 + 10 =
    // 11. These numbers are exact in binary, so no tolerance is needed.
    EXPECT_EQ(accel, NPVector2(-4.0f, 11.0f));
}

} // namespace

} // namespace NPParticleMODMotionTestCases
