/*
 * Copies the demo's asset files into the test's own files, fills the image, frame and actor
 * registries from the resource list, and plays one animation in fixed steps while gathering its
 * events, its sounds and the furthest x the node reaches. One test checks the loaded structure and
 * what a play yields. The other plays from XML, saves the binary twin, rebuilds the registries so
 * that nothing loaded survives, and expects an identical second play. Registries and NPConfig are
 * process-wide, so setup and teardown mirror each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLayer.h"
#include "NP2DSSpriteFixture.h"
#include "NPConfig.h"
#include "NPXmlHelper.h"

namespace NP2DSActorDemoTestCases {

// The demo animation of the content folder (assets/Sprite/Demo/DemoRunner.npAction) read through
// the resource list, in its XML form and in the binary twin the engine's writer makes of it.

namespace {

const char* const kDemoFiles[] = {"Sprite/2DSResource.meta",
                                  "Sprite/Demo/DemoCoin.npModule",
                                  "Sprite/Demo/DemoPanel.npModule",
                                  "Sprite/Demo/DemoFlag.npModule",
                                  "Sprite/Demo/Demo.npSprite",
                                  "Sprite/Demo/DemoRunner.npAction",
                                  "Sound/sounds.csv",
                                  "Particle/DemoSpark.particle"};

class ActorDemoTest : public spritetest::SpriteFiles {
protected:
    // The environment variable wins; otherwise the root is what stands before the tests folder in
    // __FILE__, so /work/engine/src/NP2DSprite/tests/X.cpp gives /work. The path must contain that
    // folder with its leading slash, as erase throws on a position that was not found.
    static std::string AssetsFolder() {
        const char* source = std::getenv("HALVORN_SOURCE_DIR");
        std::string root = source != nullptr ? source : __FILE__;
        if (source == nullptr) {
            root.erase(root.rfind("/engine/src/NP2DSprite/tests/"));
        }
        return root + "/assets";
    }

    void SetUp() override {
        mSavedActionTime = NPConfig::mActionTime;
        NPConfig::mActionTime = 60;
        SpriteFiles::SetUp();
        NP2DSActorFileMgr::Init();
        for (const char* name : kDemoFiles) {
            std::ifstream in(AssetsFolder() + "/" + name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            std::ostringstream bytes;
            bytes << in.rdbuf();
            Write(name, bytes.str());
        }
        auto meta = NPXmlHelper::LoadDocument("Sprite/2DSResource.meta", nullptr);
        ASSERT_TRUE(meta);
        Images().LoadMeta(meta->FirstChildElement("Module"));
        Frames().LoadMeta(meta->FirstChildElement("Sprite"));
        Actors().LoadMeta(meta->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        SpriteFiles::TearDown();
        NPConfig::mActionTime = mSavedActionTime;
    }

    static NP2DSActorFileMgr& Actors() { return *NP2DSActorFileMgr::sInstance; }
    uint32_t Runner() { return Actors().GetFileID("Sprite/Demo/", "DemoRunner.npAction", true); }

    // Plays the runner for two passes in 16 ms steps: every event and sound, and how far the lead
    // layer carried the node.
    void Play(std::vector<std::string>& events, std::vector<std::string>& sounds, float& farthest,
              uint32_t* sparks = nullptr) {
        const uint32_t file = Runner();
        NP2DSActorFile* loaded = Actors().GetFile(file);
        // A failed ASSERT returns from Play alone; the caller carries on with empty lists, which
        // its own checks then have to catch.
        ASSERT_NE(loaded, nullptr);
        NP2DSActorRef player(file, loaded->GetAssetID("Run"), nullptr);
        ASSERT_NE(player.GetActor(), nullptr);
        player.mPlaying = true;
        farthest = 0.0f;
        // 120 steps of 16 ms make 1920 ms, or 32 frames of 60 ms. The event and sound lists hold
        // one step's worth, so they are gathered after each Update.
        for (int step = 0; step < 120; ++step) {
            player.Update(0.016f);
            events.insert(events.end(), player.mEvents.begin(), player.mEvents.end());
            sounds.insert(sounds.end(), player.GetSounds().begin(), player.GetSounds().end());
            // The maximum is kept because a loop takes the lead layer back to an earlier key.
            farthest = std::max(farthest, player.GetLocalTrans().x);
        }
        EXPECT_TRUE(player.mPlaying);
        if (sparks != nullptr) {
            *sparks = player.GetSparkCount();
        }
    }

    uint16_t mSavedActionTime = 60;
};

TEST_F(ActorDemoTest, RunnerLoadsWithItsFramesAndLoops) {
    NP2DSActorFile* file = Actors().GetFile(Runner());
    ASSERT_NE(file, nullptr);
    const NP2DSActor* run = file->GetActor(file->GetAssetID("Run"));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->GetLoop());
    EXPECT_GT(run->GetLoopStart(), 0);
    ASSERT_NE(run->GetLayer("Move"), nullptr);
    EXPECT_TRUE(run->GetLayer("Move")->GetLead());
    const uint32_t sprites = Frames().GetFileID("Sprite/Demo/", "Demo.npSprite", false);
    EXPECT_EQ(file->GetSubfileList(), (std::vector<uint32_t>{sprites}));
    EXPECT_NE(Frames().GetLoadedFile(sprites), nullptr);
    // Every key of a drawn layer shows a frame that exists.
    for (const char* name : {"Shadow", "Body"}) {
        const NP2DSLayer* layer = run->GetLayer(name);
        ASSERT_NE(layer, nullptr) << name;
        for (uint32_t k = 0; k < layer->GetKeyCount(); ++k) {
            EXPECT_NE(layer->GetKey(k)->GetFrame(), nullptr) << name << " key " << k;
        }
    }

    std::vector<std::string> events;
    std::vector<std::string> sounds;
    float farthest = 0.0f;
    uint32_t sparks = 0;
    Play(events, sounds, farthest, &sparks);
    // The key at the turn names the demo effect, which loads: one spark plays.
    const NP2DSFrameRef* turn = run->GetLayer("Body")->GetFrameRef(8);
    // GetFrameRef matches a key's Time, not its position, so this is null unless Body has a key at
    // exactly frame 8.
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->GetGfxfile(), "Particle/DemoSpark.particle");
    EXPECT_NE(turn->GetSpark(), nullptr);
    EXPECT_EQ(sparks, 1u);
    EXPECT_GE(std::count(events.begin(), events.end(), "step"), 3);
    ASSERT_FALSE(sounds.empty());
    EXPECT_GT(farthest, 40.0f);
    // The sound names an entry of the demo sound list.
    const std::string list = Read("Sound/sounds.csv");
    // The key's path starts with the folder, the list's entries do not. The newline and comma
    // around the entry in the search make it match a whole first field, not part of a longer name.
    const std::string entry = sounds.front().substr(std::string("Sound/").size());
    EXPECT_NE(list.find("\n" + entry + ","), std::string::npos) << sounds.front();
}

TEST_F(ActorDemoTest, BinaryTwinPlaysTheSame) {
    std::vector<std::string> events;
    std::vector<std::string> sounds;
    float farthest = 0.0f;
    Play(events, sounds, farthest);
    ASSERT_TRUE(Actors().GetFile(Runner())->SaveBin("Sprite/Demo/DemoRunner.npAction.bin"));

    // A file already loaded from XML would be handed out again, so every registry is emptied
    // before the binary form is asked for.
    NP2DSActorFileMgr::ShutDown();
    StopRegistries();
    StartRegistries();
    NP2DSActorFileMgr::Init();
    NPConfig::mBinaryLoad = true;
    auto meta = NPXmlHelper::LoadDocument("Sprite/2DSResource.meta", nullptr);
    ASSERT_TRUE(meta);
    Images().LoadMeta(meta->FirstChildElement("Module"));
    Frames().LoadMeta(meta->FirstChildElement("Sprite"));
    Actors().LoadMeta(meta->FirstChildElement(NP2DSActorFileMgr::kMetaSection));
    // Only the animation has a twin here; the frame files are read from their XML.
    NPConfig::mBinaryLoad = false;
    // Once loaded here the frame file stays resident, so the actor file finds it ready and no twin
    // of Demo.npSprite is needed.
    Frames().GetFile(Frames().GetFileID("Sprite/Demo/", "Demo.npSprite", true));
    NPConfig::mBinaryLoad = true;

    std::vector<std::string> twinEvents;
    std::vector<std::string> twinSounds;
    float twinFarthest = 0.0f;
    Play(twinEvents, twinSounds, twinFarthest);
    NPConfig::mBinaryLoad = false;
    EXPECT_EQ(twinEvents, events);
    EXPECT_EQ(twinSounds, sounds);
    EXPECT_EQ(twinFarthest, farthest);
    // Two plays that both failed would also compare equal; this shows that the twin really moved
    // the node.
    EXPECT_GT(twinFarthest, 40.0f);
}

} // namespace

} // namespace NP2DSActorDemoTestCases
