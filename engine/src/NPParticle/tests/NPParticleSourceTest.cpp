/*
 * Checks how a particle source spawns, ages, repeats and stops when its effect is stepped by hand,
 * plus how the effect reads its own angle. Most tests build an effect with one sprite source, set
 * the source up through a raw pointer, call Active and then step Update with fixed time steps,
 * comparing live counts or particle state. The effect owns the source, so that pointer is good
 * only while the effect lives. The expected numbers rest on the first Update after Active counting
 * as a zero time step, whatever value is passed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "NPMathWrap.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleTestSupport.h"
#include "NPQuaternion.h"

namespace NPParticleSourceTestCases {

using namespace particletest;

namespace {

// Live counts after each of a run of equal frames.
std::vector<uint32_t> LiveCounts(NPParticleSFX& effect, const NPParticleCommonSRC& source, float dt,
                                 int frames) {
    // Entry i is the count after update i + 1, so straight after Active entry 0 belongs to the
    // zero-step frame. The effect stays advanced afterwards, and callers go on to check its end
    // state.
    std::vector<uint32_t> counts;
    for (int i = 0; i < frames; ++i) {
        effect.Update(dt);
        counts.push_back(source.GetLiveCount());
    }
    return counts;
}

} // namespace

TEST(ParticleSourceTest, RateSpawnsNothingOnFirstFrameThenByWholeIntervals) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(4.0f); // interval 0.25 s
    effect->Active();
    // Frame 1 has a zero time step; frame 2 leaves the accumulator exactly at the interval, and the
    // comparison is strict.
    EXPECT_EQ(LiveCounts(*effect, *source, 0.5f, 5), (std::vector<uint32_t>{0, 1, 3, 5, 7}));
    // Each later frame adds 0.5 s and pays for two particles of 0.25 s, so the same 0.25 s is left
    // over every time: 0.75 - 2 x 0.25 = 0.25.
    EXPECT_FLOAT_EQ(source->GetSpawnAccumulator(), 0.25f);
}

TEST(ParticleSourceTest, BurstsOnlyWithZeroRateOverRepeatedCycles) {
    std::srand(99);
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(0.0f);
    // Equal bounds give exactly that many particles, which makes the counts below exact.
    source->SetExtraBurst(5, 5);
    source->SetDuration(1.0f);
    source->SetRepeatTimes(2);
    source->Attach(Lifetime(0.5f), -1);
    effect->Active();
    // Cycle 1: burst at once, dead at 0.5 s, the window closes at 1.0 s and cycle 2 starts; the
    // restart frame spawns nothing, the next frame (time step 0) bursts again.
    EXPECT_EQ(LiveCounts(*effect, *source, 0.25f, 10), (std::vector<uint32_t>{5, 5, 0, 0, 0, 5, 5, 0, 0, 0}));
    EXPECT_FALSE(effect->IsActive());
    EXPECT_EQ(source->GetCycle(), 2u);
}

TEST(ParticleSourceTest, BurstSizeStaysWithinBoundsBelowTheMaximum) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        NPParticleSpriteSRC* source = nullptr;
        auto effect = OneSourceEffect(&source);
        source->SetSpawnRate(0.0f);
        // The upper bound is exclusive when the two differ: 3 and 6 give 3, 4 or 5. One draw could
        // miss a wrong bound, hence the 40 seeds.
        source->SetExtraBurst(3, 6);
        effect->Active();
        effect->Update(0.1f);
        EXPECT_GE(source->GetLiveCount(), 3u) << seed;
        EXPECT_LE(source->GetLiveCount(), 5u) << seed;
    }
}

TEST(ParticleSourceTest, InitDelayHoldsBackTheFirstCycle) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(0.0f);
    source->SetExtraBurst(2, 2);
    source->SetInitDelayTime(1.0f);
    effect->Active();
    // Source time reads 0, 0.5 and 1.0 s over the first three frames, so the burst comes on the
    // third, as the delay is reached exactly.
    EXPECT_EQ(LiveCounts(*effect, *source, 0.5f, 4), (std::vector<uint32_t>{0, 0, 2, 2}));
}

TEST(ParticleSourceTest, EndlessRepeatsRunUntilSoftFinishThenDrainLiveParticles) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(0.0f);
    source->SetExtraBurst(1, 1);
    source->SetDuration(0.2f);
    // Zero means repeat without end, not never run.
    source->SetRepeatTimes(0);
    source->Attach(Lifetime(0.1f), -1);
    effect->Active();
    // 20 s of frames against a 0.2 s duration, far more than a limited repeat count would last.
    for (int i = 0; i < 200; ++i) {
        effect->Update(0.1f);
    }
    EXPECT_TRUE(effect->IsActive());
    EXPECT_GE(source->GetCycle(), 2u);

    // Soft finish while a particle lives: it is kept until it dies, then the effect turns idle.
    while (source->GetLiveCount() == 0) {
        effect->Update(0.1f);
    }
    effect->Finish(false);
    EXPECT_TRUE(effect->IsActive());
    EXPECT_TRUE(effect->IsFinishing());
    // The particle lives 0.1 s, so two steps of 0.1 s cover both its death and the effect turning
    // idle.
    effect->Update(0.1f);
    effect->Update(0.1f);
    EXPECT_FALSE(effect->IsActive());
}

TEST(ParticleSourceTest, ImmediateFinishDropsEveryParticle) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(10.0f);
    effect->Active();
    LiveCounts(*effect, *source, 0.5f, 3);
    // Without live particles here the zero count after Finish would prove nothing.
    ASSERT_GT(source->GetLiveCount(), 0u);
    effect->Finish(true);
    EXPECT_FALSE(effect->IsActive());
    EXPECT_FALSE(source->IsActive());
    EXPECT_EQ(source->GetLiveCount(), 0u);
}

TEST(ParticleSourceTest, AccumulatorDoesNotPileUpWhileThePoolIsFull) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(10.0f);
    source->SetMaxAmount(3);
    effect->Active();
    for (int i = 0; i < 100; ++i) {
        effect->Update(0.5f);
    }
    EXPECT_EQ(source->GetLiveCount(), 3u);
    // Otherwise 50 s of owed particles would burst out as soon as room appears.
    EXPECT_LE(source->GetSpawnAccumulator(), 0.1f);
}

TEST(ParticleSourceTest, MaxAmountZeroNeverStartsAndHugeAmountsAreCapped) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetMaxAmount(0);
    effect->Active();
    EXPECT_FALSE(source->IsActive());
    effect->Update(0.1f);
    // A source that never started does not keep its effect alive: one Update turns the effect
    // idle.
    EXPECT_FALSE(effect->IsActive());

    source->SetMaxAmount(0xFFFFFFFFu);
    EXPECT_EQ(source->GetMaxAmount(), NPParticleCommonSRC::kMaxAmountLimit);
}

TEST(ParticleSourceTest, WorldModeParticlesStayWhereTheyWereBorn) {
    for (uint32_t mode : {0u, 1u}) {
        NPParticleSpriteSRC* source = nullptr;
        auto effect = OneSourceEffect(&source);
        source->SetSpawnRate(0.0f);
        source->SetExtraBurst(1, 1);
        source->SetXFormMode(mode);
        // Placed before Active, because the spawn position depends on where the effect is at
        // birth: mode 1 stores (100, 50), mode 0 stores the origin.
        effect->GetLocalTransform().SetTranslation(NPVector3(100.0f, 50.0f, 0.0f));
        effect->Active();
        effect->Update(0.1f);
        ASSERT_EQ(source->GetLiveCount(), 1u);
        const NPVector2 born = source->GetLiveParticle(0)->position;
        if (mode == 1) {
            EXPECT_EQ(born, NPVector2(100.0f, 50.0f));
        } else {
            EXPECT_EQ(born, NPVector2(0.0f, 0.0f));
        }
        effect->GetLocalTransform().SetTranslation(NPVector3(300.0f, 0.0f, 0.0f));
        effect->Update(0.1f);
        EXPECT_EQ(source->GetLiveParticle(0)->position, born) << "particles never follow by position";
    }
}

TEST(ParticleSourceTest, AutoUpDirFacesTheDirectionOfMotion) {
    NPCommonParticle particle;
    // Negative y is the zero angle, and the result is signed degrees: motion along +x gives 90,
    // along -x gives -90 rather than 270.
    particle.velocity = NPVector2(0.0f, -5.0f);
    NPParticleCommonSRC::ComputeParticleDirUp(&particle);
    EXPECT_NEAR(particle.rotation, 0.0f, 1e-3f);
    particle.velocity = NPVector2(3.0f, 0.0f);
    NPParticleCommonSRC::ComputeParticleDirUp(&particle);
    EXPECT_NEAR(particle.rotation, 90.0f, 1e-3f);
    particle.velocity = NPVector2(-3.0f, 0.0f);
    NPParticleCommonSRC::ComputeParticleDirUp(&particle);
    EXPECT_NEAR(particle.rotation, -90.0f, 1e-3f);
    particle.velocity = NPVector2(0.0f, 0.0f); // no direction: rotation kept
    NPParticleCommonSRC::ComputeParticleDirUp(&particle);
    EXPECT_NEAR(particle.rotation, -90.0f, 1e-3f);
}

TEST(ParticleSourceTest, ParticlesMoveByTheirVelocity) {
    NPParticleSpriteSRC* source = nullptr;
    auto effect = OneSourceEffect(&source);
    source->SetSpawnRate(0.0f);
    source->SetExtraBurst(1, 1);
    auto velocity = std::make_unique<NPParticleSeedVelocityMOD>(); // (0, -100) per second
    source->Attach(std::move(velocity), -1);
    source->Attach(Lifetime(10.0f), -1);
    effect->Active();
    effect->Update(0.5f); // time step 0: born at the origin
    effect->Update(0.5f);
    ASSERT_EQ(source->GetLiveCount(), 1u);
    EXPECT_FLOAT_EQ(source->GetLiveParticle(0)->position.y, -50.0f);
    // Age is a fraction of the lifetime, not seconds: 0.5 s of 10 s is 0.05.
    EXPECT_FLOAT_EQ(source->GetLiveParticle(0)->age, 0.05f);
}

// ---- effect angle ----

class EffectAngleTest : public ::testing::TestWithParam<float> {};

TEST_P(EffectAngleTest, FollowsTheRotationAboutZ) {
    NPParticleSFX effect;
    NPQuaternion rotation;
    // The quaternion takes radians while GetEffectAngle answers in degrees.
    rotation.FmAxisAngle(0.0f, 0.0f, 1.0f, GetParam() * NPMathWrap::PI / 180.0f);
    effect.GetLocalTransform().SetRotation(rotation);
    // The effect is never activated here; a zero-length Update is enough for the angle to match
    // the rotation.
    effect.Update(0.0f);
    EXPECT_NEAR(effect.GetEffectAngle(), GetParam(), 1e-3f);
}

// Angles come back signed, so -150 must not return as 210, and 179 sits just short of the half
// turn where the sign would flip.
INSTANTIATE_TEST_SUITE_P(Angles, EffectAngleTest, ::testing::Values(30.0f, -30.0f, 90.0f, -150.0f, 179.0f));

} // namespace NPParticleSourceTestCases
