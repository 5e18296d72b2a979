/*
 * Loads a DemoStage from a sandboxed bundle folder and checks what it makes of the files found
 * there. The fixture starts the frame, actor and scene file managers before a stage loads and
 * stops them afterwards. The tests cover missing files, the actors of a loaded scene, and a window
 * whose life is tied to both the stage and the GUI desktop. The window test starts and stops the
 * GUI library itself, because it changes the language and the order of destruction.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DemoStage.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneFileMgr.h"
#include "NP2DSSceneLayer.h"
#include "NPConfig.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIWindow.h"
#include "TestSupport.h"

namespace DemoStageLoadTestCases {

namespace {

// Counts lines, not occurrences: a line that holds the fragment twice still adds 1.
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
    // The tests write their scene and layout as XML text, so binary loading is switched off. The
    // flag is static and shared with other tests, so its old value is kept for TearDown.
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        NPConfig::mBinaryLoad = false;
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSSceneFileMgr::Init();
    }
    // Shuts the managers down in the reverse of their start order, then puts the flag back.
    void TearDown() override {
        NP2DSSceneFileMgr::ShutDown();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NPConfig::mBinaryLoad = mSavedBinary;
    }

    // As a member, the sandbox exists before SetUp and until after TearDown, so the managers run
    // wholly within its life.
    testsupport::FileSandbox mSandbox;
    bool mSavedBinary = false;
};

TEST_F(DemoStageLoadTest, MissingFilesAreLoggedOnceAndSkipped) {
    testsupport::LogCapture log;
    HalvornGame::DemoStage stage;
    stage.Load();
    // Several frames follow the load so that a file looked for again in each frame would push the
    // counts below past 1.
    for (int i = 0; i < 3; ++i) {
        stage.Update(0.016f);
        stage.Render();
    }
    EXPECT_EQ(stage.GetScene(), nullptr);
    EXPECT_EQ(stage.GetEffectCount(), 0u);
    EXPECT_EQ(Count(log.Lines(), "DemoStage: Scene/Demo.npScene"), 1u);
    EXPECT_EQ(Count(log.Lines(), "DemoStage: Particle/DemoTrail.particle"), 1u);
    EXPECT_EQ(stage.GetWindow(), nullptr);
    EXPECT_EQ(Count(log.Lines(), "DemoStage: Layout/Demo.npLayout"), 1u);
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
    // The logic reference between the two actors counts as a child, which puts the actors at 0 and
    // 2.
    ASSERT_EQ(layer->GetChildCount(), 3u);
    EXPECT_TRUE(NPDynamicCast<NP2DSActorRef>(layer->GetChild(0))->mPlaying);
    EXPECT_TRUE(NPDynamicCast<NP2DSActorRef>(layer->GetChild(2))->mPlaying);
    stage.Update(0.016f);
}

TEST_F(DemoStageLoadTest, TheWindowOpensOnTheDesktopInTheConfiguredLanguageAndGoesWithTheStage) {
    mSandbox.Bundle().Write("GUI/Language.csv", "Key,Number,English,Chinese\nDemo_Title,1,Welcome,欢迎\n");
    mSandbox.Bundle().Write("Layout/Demo.npLayout",
                            "<Window Name='DemoWindow'><HeadCtrl>Title</HeadCtrl><Children>"
                            "<NPGUILabel Name='Title'><TextKey>Demo_Title</TextKey></NPGUILabel>"
                            "</Children></Window>");
    const std::string savedPath = NPConfig::mGUILanguagePath;
    const uint16_t savedLang = NPConfig::mGlobalLang;
    // The folder and the language are both set before NPGUILib::Init, and the library is restarted
    // for each language. Language 0 picks the English column and 1 the Chinese one.
    NPConfig::mGUILanguagePath = "GUI/";
    for (uint16_t lang : {0, 1}) {
        NPConfig::mGlobalLang = lang;
        NPGUILib::Init();
        NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
        {
            // The inner scope destroys the stage while the desktop still lives, so the check after
            // it sees whether the window left the desktop too.
            HalvornGame::DemoStage stage;
            stage.Load();
            NPGUIWindow* window = stage.GetWindow();
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(desktop->GetChildren().size(), 1u);
            EXPECT_EQ(desktop->GetChildren().front(), window);
            ASSERT_NE(window->GetHeadCtrl(), nullptr);
            EXPECT_EQ(window->GetHeadCtrl()->GetTextA(), lang == 0 ? "Welcome" : "欢迎");
        }
        EXPECT_TRUE(desktop->GetChildren().empty());
        NPGUILib::ShutDown();
    }
    // A desktop that went first took the window with it; the stage leaves it alone.
    NPGUILib::Init();
    // Held by pointer so that the stage can be destroyed at a chosen moment: after its desktop is
    // gone and a new one has started. The stage must not touch its old window then, even though a
    // desktop exists again.
    auto stage = std::make_unique<HalvornGame::DemoStage>();
    stage->Load();
    ASSERT_NE(stage->GetWindow(), nullptr);
    NPGUILib::ShutDown();
    NPGUILib::Init();
    stage.reset();
    NPGUILib::ShutDown();
    NPConfig::mGUILanguagePath = savedPath;
    NPConfig::mGlobalLang = savedLang;
}

} // namespace

} // namespace DemoStageLoadTestCases
