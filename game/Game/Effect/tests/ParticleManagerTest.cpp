/*
 * Runs the effect pools against particle files written into a sandbox, from readying a pool to
 * starting, updating, finishing and clearing its effects. The manager reads its files in its
 * constructor, so a test writes them first and only then creates it. Two effects cover the two
 * ways a case becomes free: one plays until it is told to finish, the other burns out by itself.
 * Most checks compare case addresses and pool sizes, which show whether a case was reused or
 * added.
 */
#include <gtest/gtest.h>

#include <string>

#include "NP2DSTextureCache.h"
#include "NPParticleSFX.h"
#include "ParticleManager.h"
#include "TestSupport.h"

namespace ParticleManagerTestCases {

namespace {

using HalvornGame::ParticleCase;
using HalvornGame::ParticleManager;

constexpr int32_t kType = HalvornGame::PARTICLE_EFFECT_LIGHTSHINE;
constexpr int32_t kScene = HalvornGame::PARTICLE_LAYER_SCENE;
constexpr int32_t kDisplay = HalvornGame::PARTICLE_LAYER_DISPLAY;

// An effect that emits until it is finished: its instances stay busy.
const char* const kEndless = R"(<NPParticleSpriteSRC Name="Glow">
    <SpawnRate>20</SpawnRate>
    <MaxAmount>8</MaxAmount>
    <BaseTexel>Texture/Particle/Glow.png</BaseTexel>
</NPParticleSpriteSRC>)";

// One burst that dies within 0.2 s: the effect ends by itself.
const char* const kBurst = R"(<NPParticleSpriteSRC Name="Flash">
    <SpawnRate>0</SpawnRate>
    <MaxAmount>4</MaxAmount>
    <Duration>0.05</Duration>
    <MinExtraBrust>4</MinExtraBrust>
    <MaxExtraBrust>4</MaxExtraBrust>
    <MOD Type="NPParticleSeedLifetimeMOD" Hash="340216573">
        <MinBaseLifetime>0.1</MinBaseLifetime>
        <MaxBaseLifetime>0.2</MaxBaseLifetime>
    </MOD>
    <BaseTexel>Texture/Particle/Glow.png</BaseTexel>
</NPParticleSpriteSRC>)";

class ParticleManagerTest : public ::testing::Test {
protected:
    // The sprite sources take their texture slots from the 2D texture table.
    void SetUp() override {
        // Another user may have set up the table already; only a table created here is shut down
        // again. The managers are locals of the test bodies, so they are gone before TearDown
        // runs.
        if (NP2DSTextureCache::sInstance == nullptr) {
            NP2DSTextureCache::Init();
            mOwnsTextures = true;
        }
    }
    void TearDown() override {
        if (mOwnsTextures) {
            NP2DSTextureCache::ShutDown();
        }
    }

    // Must come before the manager is constructed, since templates are loaded there and not looked
    // up again later.
    void WriteTemplate(const char* text) {
        mSandbox.Bundle().Write(ParticleManager::LIGHTSHINE_FILENAME, text);
    }

    // Gives 0 for a missing pool as well as an empty one; tests that care about the difference ask
    // GetPool for null.
    size_t PoolSize(const ParticleManager& manager, int32_t layer) const {
        const ParticleManager::Pool* pool = manager.GetPool(kType, layer);
        return pool == nullptr ? 0u : pool->size();
    }

    testsupport::FileSandbox mSandbox;
    bool mOwnsTextures = false;
};

// A pool grows up to the count asked for and never beyond it when it already holds enough.
TEST_F(ParticleManagerTest, ReadyingAPoolGrowsItOnlyToTheCount) {
    WriteTemplate(kEndless);
    ParticleManager manager;
    struct Step {
        int32_t count;
        size_t expected;
    };
    // Run in order on the same pool: asking for 2 or 1 after 3 removes nothing, 5 adds two cases,
    // and 0 leaves all five.
    const Step steps[] = {{3, 3}, {3, 3}, {2, 3}, {1, 3}, {5, 5}, {0, 5}};
    for (const Step& step : steps) {
        ASSERT_TRUE(manager.TryReadyCase(kType, step.count, kDisplay));
        EXPECT_EQ(PoolSize(manager, kDisplay), step.expected) << "after readying " << step.count;
    }
    // Pools are kept per layer, so readying the display layer creates none for the scene.
    EXPECT_EQ(manager.GetPool(kType, kScene), nullptr);
}

TEST_F(ParticleManagerTest, ABusyPoolGrowsByTheCaseItHandsOut) {
    WriteTemplate(kEndless);
    ParticleManager manager;
    ASSERT_TRUE(manager.TryReadyCase(kType, 3, kScene));
    ParticleCase* cases[4] = {};
    // Three starts use up the ready cases, and since the endless effect keeps them busy, the
    // fourth makes the pool append one. The earlier pointers stay valid because the pool is a
    // list.
    for (int i = 0; i < 4; ++i) {
        cases[i] = manager.CreateParticleCase(kType, Zudad::Vec2D<float>(10.0f * i, 5.0f), kScene);
        ASSERT_NE(cases[i], nullptr);
        EXPECT_TRUE(cases[i]->mInstance->IsActive());
        EXPECT_TRUE(cases[i]->mInstance->IsVisible());
    }
    EXPECT_EQ(PoolSize(manager, kScene), 4u);
    EXPECT_EQ(cases[3], &manager.GetPool(kType, kScene)->back());
    ASSERT_EQ(manager.GetActiveCases(kScene).size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(manager.GetActiveCases(kScene)[i], cases[i]);
    }

    // The update carries each case's position to its instance.
    cases[2]->mPos = Zudad::Vec2D<float>(70.0f, -3.0f);
    manager.Update(kScene, 0.016f);
    const NPVector3& placed = cases[2]->mInstance->GetWorldTransform().GetTranslation();
    EXPECT_FLOAT_EQ(placed.x, 70.0f);
    EXPECT_FLOAT_EQ(placed.y, -3.0f);
    EXPECT_FLOAT_EQ(placed.z, 0.0f);
    manager.Render(kScene);

    // Finishing stops and hides the effects but keeps the cases, which is why the pointers can
    // still be read below.
    manager.FinishLayerParticle(kScene);
    EXPECT_TRUE(manager.GetActiveCases(kScene).empty());
    for (ParticleCase* item : cases) {
        EXPECT_FALSE(item->mInstance->IsActive());
        EXPECT_FALSE(item->mInstance->IsVisible());
    }
    // Every case is free again: the next effect takes the first one.
    EXPECT_EQ(manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kScene), cases[0]);
    EXPECT_EQ(PoolSize(manager, kScene), 4u);
}

TEST_F(ParticleManagerTest, AnEffectThatEndsLeavesTheActiveListAndFreesItsCase) {
    WriteTemplate(kBurst);
    ParticleManager manager;
    ASSERT_TRUE(manager.TryReadyCase(kType, 1, kDisplay));
    ParticleCase* first = manager.CreateParticleCase(kType, Zudad::Vec2D<float>(1.0f, 2.0f), kDisplay);
    ASSERT_NE(first, nullptr);
    // At 0.02 s a frame the limit allows 1.2 s, far more than the 0.05 s of emission plus 0.2 s of
    // life. It turns an effect that never ends into a failed check instead of a hang.
    for (int frame = 0; frame < 60 && first->mInstance->IsActive(); ++frame) {
        manager.Update(kDisplay, 0.02f);
    }
    ASSERT_FALSE(first->mInstance->IsActive());
    // The update in which the effect ends still keeps it listed, because the manager tests for the
    // end before advancing. One more pass drops and hides it.
    manager.Update(kDisplay, 0.02f);
    EXPECT_TRUE(manager.GetActiveCases(kDisplay).empty());
    EXPECT_FALSE(first->mInstance->IsVisible());
    EXPECT_EQ(manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kDisplay), first);
    EXPECT_EQ(PoolSize(manager, kDisplay), 1u);
}

// A case whose effect ended after the last update is free, yet still listed until the next one:
// starting it again lists it once, so it is updated and drawn once a frame.
TEST_F(ParticleManagerTest, RestartingACaseBeforeTheUpdateListsItOnce) {
    WriteTemplate(kBurst);
    ParticleManager manager;
    ASSERT_TRUE(manager.TryReadyCase(kType, 1, kScene));
    ParticleCase* item = manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kScene);
    ASSERT_NE(item, nullptr);
    // Finishes the instance directly, behind the manager's back, so the case is free while the
    // active list still holds it.
    item->mInstance->Finish(true);
    ASSERT_FALSE(item->mInstance->IsActive());
    EXPECT_EQ(manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kScene), item);
    EXPECT_EQ(manager.GetActiveCases(kScene).size(), 1u);
}

TEST_F(ParticleManagerTest, NoPoolNoEffect) {
    WriteTemplate(kEndless);
    ParticleManager manager;
    // Starting an effect never creates a pool, even with the template loaded: only TryReadyCase
    // does.
    EXPECT_EQ(manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kScene), nullptr);
    EXPECT_EQ(manager.ReqUnactiveCase(kType, kScene), nullptr);
    EXPECT_TRUE(manager.GetActiveCases(kScene).empty());

    testsupport::LogCapture log;
    // The values just outside each range: 2 is the layer count and 1 the effect count, with -1
    // below both.
    const int32_t bad[][2] = {{kType, 2}, {kType, -1}, {1, kScene}, {-1, kScene}};
    for (const auto& typeAndLayer : bad) {
        EXPECT_FALSE(manager.TryReadyCase(typeAndLayer[0], 1, typeAndLayer[1]));
        EXPECT_EQ(
            manager.CreateParticleCase(typeAndLayer[0], Zudad::Vec2D<float>(0.0f, 0.0f), typeAndLayer[1]),
            nullptr);
    }
    EXPECT_TRUE(log.Contains("out of range"));
    // A bad layer is ignored here; reaching the layer array with 7 or -3 would read outside it.
    manager.Update(7, 0.016f);
    manager.Render(-3);

    ASSERT_TRUE(manager.TryReadyCase(kType, 2, kScene));
    // The returned pointer is dropped on purpose, as clearing the layer deletes the case it points
    // to.
    manager.CreateParticleCase(kType, Zudad::Vec2D<float>(0.0f, 0.0f), kScene);
    manager.ClearLayerParticle(kScene);
    EXPECT_EQ(manager.GetPool(kType, kScene), nullptr);
    EXPECT_TRUE(manager.GetActiveCases(kScene).empty());
}

TEST_F(ParticleManagerTest, AMissingTemplateIsLoggedAndPoolsNothing) {
    // The capture has to start before the manager is built, because both messages checked below
    // come from its constructor.
    testsupport::LogCapture log;
    ParticleManager manager;
    EXPECT_FALSE(manager.TryReadyCase(kType, 2, kScene));
    // The template is checked before the map is touched, so a refused request leaves no empty pool
    // behind.
    EXPECT_EQ(manager.GetPool(kType, kScene), nullptr);
    EXPECT_TRUE(log.Contains("lightshine_b.particle"));
    EXPECT_TRUE(log.Contains(ParticleManager::PARTICLE_IN2D_FILENAME));
    EXPECT_TRUE(manager.GetPreloaded().empty());
}

TEST_F(ParticleManagerTest, ThePreloadListKeepsEveryEffectThatLoads) {
    WriteTemplate(kEndless);
    mSandbox.Bundle().Write("Particle/A.particle", kEndless);
    mSandbox.Bundle().Write("Particle/B.particle", kBurst);
    // Of the four entries two are bad, one without a file name and one naming a missing file. They
    // sit between the good ones to show that loading goes on after each failure and keeps the
    // list's order.
    mSandbox.Bundle().Write(ParticleManager::PARTICLE_IN2D_FILENAME, R"(<?xml version="1.0"?>
<Particles>
    <Particle FileStr="Particle/A.particle"/>
    <Particle/>
    <Particle FileStr="Particle/Missing.particle"/>
    <Particle FileStr="Particle/B.particle"/>
</Particles>)");
    testsupport::LogCapture log;
    ParticleManager manager;
    // Stops the test on a wrong size, as the lines below index the vector unchecked.
    ASSERT_EQ(manager.GetPreloaded().size(), 2u);
    EXPECT_EQ(manager.GetPreloaded()[0]->GetFileName(), "Particle/A.particle");
    EXPECT_EQ(manager.GetPreloaded()[1]->GetFileName(), "Particle/B.particle");
    EXPECT_TRUE(log.Contains("without FileStr"));
    EXPECT_TRUE(log.Contains("Particle/Missing.particle could not be loaded"));
    // Reading the list again adds to what is held: the two loadable files come in a second time,
    // making four.
    EXPECT_TRUE(manager.Init2DUseList());
    EXPECT_EQ(manager.GetPreloaded().size(), 4u);
}

} // namespace

} // namespace ParticleManagerTestCases
