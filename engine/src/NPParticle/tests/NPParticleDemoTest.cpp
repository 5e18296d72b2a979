// The demo effects of the content set load from the source tree's assets and play as the game
// uses them: the spark burst ends by itself, the trail runs until finished and carries its sparkle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "NPParticleTestSupport.h"
#include "r3aAppPath.h"

namespace NPParticleDemoTestCases {

using namespace particletest;

namespace {

// A set HALVORN_SOURCE_DIR wins. Otherwise the root is cut out of this file's own compile-time
// path: "/src/x/engine/src/NPParticle/tests/NPParticleDemoTest.cpp" becomes "/src/x". That needs a
// path which contains the marker with its leading slash, because with no match rfind returns npos
// and erase throws std::out_of_range.
std::string AssetsFolder() {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/engine/src/NPParticle/tests/"));
    }
    return root + "/assets/";
}

// Points the global application path at the content assets for one test. The old path is saved
// after the base set-up and put back before the base tear-down, so the base class gets back the
// path it left. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
class ParticleDemoTest : public ParticleFiles {
protected:
    void SetUp() override {
        ParticleFiles::SetUp();
        mSavedAppPath = g_AppPath;
        ASSERT_TRUE(r3a::SetAppPath(AssetsFolder().c_str()));
    }
    void TearDown() override {
        r3a::SetAppPath(mSavedAppPath.c_str());
        ParticleFiles::TearDown();
    }
    std::string mSavedAppPath;
};

// Sums the effect's own sources only; particles of child effects carried by its particles are not
// counted.
uint32_t LiveParticles(const NPParticleSFX& effect) {
    uint32_t live = 0;
    for (uint32_t i = 0; i < effect.GetSourceCount(); ++i) {
        live += effect.GetSource(i)->GetLiveCount();
    }
    return live;
}

} // namespace

TEST_F(ParticleDemoTest, SparkBurstsOnceAndEndsByItself) {
    NPParticleSFX proto;
    ASSERT_TRUE(proto.LoadFromXML("Particle/DemoSpark.particle"));
    ASSERT_EQ(proto.GetSourceCount(), 1u);
    EXPECT_EQ(proto.GetSource(0)->GetModuleCount(), 6u) << "every module class of the file is known";
    std::unique_ptr<NPParticleSFX> spark(proto.CreateInstance());
    spark->Active();
    spark->Update(1.0f / 30.0f);
    EXPECT_GE(LiveParticles(*spark), 12u);
    EXPECT_LE(LiveParticles(*spark), 18u);
    // The update above is frame 1. The cap of 300 frames, 10 s, turns a burst that never ends into
    // a failure instead of a hang.
    int frames = 1;
    while (spark->IsActive() && frames < 300) {
        spark->Update(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_LT(frames, 30) << "a short burst is over within a second";
}

TEST_F(ParticleDemoTest, TrailRunsUntilFinishedWithASparkleOnEveryPuff) {
    NPParticleSFX proto;
    ASSERT_TRUE(proto.LoadFromXML("Particle/DemoTrail.particle"));
    ASSERT_EQ(proto.GetSourceCount(), 1u);
    // The child prototype must already be there after loading, before any instance is made.
    const NPParticleSubSFX* sparkle = proto.GetSource(0)->GetChildPrototype();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetFileName(), "Particle/DemoSparkle.particle");
    EXPECT_EQ(proto.GetSource(0)->GetModuleCount(), 5u);
    EXPECT_EQ(sparkle->GetSource(0)->GetModuleCount(), 4u);

    std::unique_ptr<NPParticleSFX> trail(proto.CreateInstance());
    trail->Active();
    for (int i = 0; i < 90; ++i) {
        // The effect moves before each step, 4 units a frame, so the trail is 356 units long after
        // 90 steps or 3 s.
        trail->GetLocalTransform().SetTranslation(NPVector3(static_cast<float>(i * 4), 300.0f, 0.0f));
        trail->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(trail->IsActive());
    const NPParticleCommonSRC* puffs = trail->GetSource(0);
    ASSERT_GT(puffs->GetLiveCount(), 5u);
    uint32_t glinting = 0;
    for (uint32_t i = 0; i < puffs->GetLiveCount(); ++i) {
        const NPParticleSubSFX* child = puffs->GetLiveParticle(i)->childFx;
        ASSERT_NE(child, nullptr);
        // Every puff must own a child effect, but at any one moment a child may hold no live
        // particle, so one glinting puff is enough.
        glinting += child->GetSource(0)->GetLiveCount() > 0 ? 1u : 0u;
    }
    EXPECT_GT(glinting, 0u);

    trail->Finish(false);
    int frames = 0;
    while (trail->IsActive() && frames < 300) {
        trail->Update(1.0f / 30.0f);
        ++frames;
    }
    // Once spawning stops, the remaining puffs have 60 steps, 2 s, to die out.
    EXPECT_LT(frames, 60);
}

// The glow over a score mark: a handful of stars at once, then a steady rise for as long as the
// page keeps it, never more than its pool; finishing it lets the last stars fade out.
TEST_F(ParticleDemoTest, MarkGlowBurstsThenShinesUntilFinished) {
    NPParticleSFX proto;
    ASSERT_TRUE(proto.LoadFromXML("Particle/lightshine.particle"));
    ASSERT_EQ(proto.GetSourceCount(), 1u);
    EXPECT_EQ(proto.GetSource(0)->GetModuleCount(), 5u) << "every module class of the file is known";
    std::unique_ptr<NPParticleSFX> glow(proto.CreateInstance());
    glow->Active();
    glow->Update(1.0f / 30.0f);
    EXPECT_GE(LiveParticles(*glow), 6u);
    // Five seconds of steady spawning, with the limit checked after each step so that a brief
    // overshoot is caught too.
    for (int i = 0; i < 150; ++i) {
        glow->Update(1.0f / 30.0f);
        ASSERT_LE(LiveParticles(*glow), 20u);
    }
    EXPECT_TRUE(glow->IsActive());
    EXPECT_GT(LiveParticles(*glow), 0u);

    glow->Finish(false);
    int frames = 0;
    while (glow->IsActive() && frames < 300) {
        glow->Update(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_LT(frames, 60);
}

} // namespace NPParticleDemoTestCases
