#include <gtest/gtest.h>

#include "DemoStage.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSSceneLayer.h"
#include "NPConfig.h"
#include "TestSupport.h"

namespace {

size_t Count(const std::vector<std::string>& lines, const std::string& fragment) {
    size_t count = 0;
    for (const std::string& line : lines) {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The registries the stage reads from, over a bundle folder that holds only what a test writes.
class DemoStageLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSSceneFileMgr::Init();
    }
    void TearDown() override {
        NP2DSSceneFileMgr::ShutDown();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    testsupport::FileSandbox mSandbox;
    bool mSavedBinary = false;
};

TEST_F(DemoStageLoadTest, MissingFilesAreLoggedOnceAndSkipped) {
    testsupport::LogCapture log;
    HalvornGame::DemoStage stage;
    stage.Load();
    for (int i = 0; i < 3; ++i) {
        stage.Update(0.016f);
        stage.Render();
    }
    EXPECT_EQ(stage.GetScene(), nullptr);
    EXPECT_EQ(stage.GetEffectCount(), 0u);
    EXPECT_EQ(Count(log.Lines(), "DemoStage: Scene/Demo.npScene"), 1u);
    EXPECT_EQ(Count(log.Lines(), "DemoStage: Particle/DemoTrail.particle"), 1u);
}

TEST_F(DemoStageLoadTest, ActorPlayersOfTheSceneAreStarted) {
    mSandbox.Bundle().Write("Scene/Demo.npScene",
                            "<SceneLayerList><SceneLayer CellW=\"64\" CellH=\"32\">"
                            "<NP2DSActorRef Name=\"a\"/><NP2DSLogicRef/><NP2DSActorRef Name=\"b\"/>"
                            "</SceneLayer></SceneLayerList>");
    HalvornGame::DemoStage stage;
    stage.Load();
    NP2DSSceneFile* scene = stage.GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetLayerCount(), 1u);
    NP2DSSceneLayer* layer = scene->GetLayer(0);
    ASSERT_EQ(layer->GetChildCount(), 3u);
    EXPECT_TRUE(NPDynamicCast<NP2DSActorRef>(layer->GetChild(0))->mPlaying);
    EXPECT_TRUE(NPDynamicCast<NP2DSActorRef>(layer->GetChild(2))->mPlaying);
    stage.Update(0.016f);
}

} // namespace
