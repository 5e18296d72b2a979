#include <gtest/gtest.h>

#include <memory>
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
#include "NPParticleSFX.h"

// The actor player's clock, key crossing, interpolation, lead layers and sparks, on actors read
// from text. Frame file Guid 40 holds frames 0 and 1 (no images: the player's keys only need to
// name a frame).

namespace {

const char* kFrames = R"(<FrameList><Frame ID="0" Name="f0"/><Frame ID="1" Name="f1"/></FrameList>)";

std::string Key(int time, const std::string& extra = "", int frame = 0) {
    return "<FrameRef Resfile=\"40\" Frameid=\"" + std::to_string(frame) + "\"><Time>" +
           std::to_string(time) + "</Time>" + extra + "</FrameRef>";
}
std::string Event(const std::string& name) {
    return "<Event>" + name + "</Event>";
}
std::string Layer(const std::string& keys, const std::string& attributes = "") {
    return "<Layer" + attributes + ">" + keys + "</Layer>";
}
std::string Actor(int id, const std::string& layers, const std::string& values = "") {
    return "<Actor ID=\"" + std::to_string(id) + "\">" + values + "<LayerList>" + layers +
           "</LayerList></Actor>";
}

// Actors of the test file:
//  0 ten frames, not looping: keys 0 "start", 2 "two", 10 "end".
//  1 the same, looping from frame 2.
//  2 smooth key 0 at x 0 toward key 4 at x 40; a second layer whose only key is at frame 3.
//  3 a hidden-able event layer and a lead layer moving the node by (10, 0).
//  4 two layers whose keys at frame 0 name one effect file.
//  5 a key with a sound; 6 no keys at all.
std::string ActorsXml() {
    return "<ActorList>" +
           Actor(0, Layer(Key(0, Event("start")) + Key(2, Event("two")) + Key(10, Event("end")))) +
           Actor(1, Layer(Key(0, Event("start")) + Key(2, Event("two")) + Key(10, Event("end"))),
                 "<Loop>True</Loop><LoopStart>2</LoopStart>") +
           Actor(2, Layer(Key(0, "<Smooth>True</Smooth><WorldTrans>0,0,0</WorldTrans>") +
                          Key(4, "<WorldTrans>40,0,0</WorldTrans>", 1)) +
                        Layer(Key(3, "", 1))) +
           Actor(3, Layer(Key(0, Event("shown"))) +
                        Layer(Key(0, Event("lead") + "<WorldTrans>10,0,0</WorldTrans>"), " Lead=\"True\"")) +
           Actor(4, Layer(Key(0, "<Gfxfile>Particle/Puff.particle</Gfxfile>")) +
                        Layer(Key(0, "<Gfxfile>Particle/Puff.particle</Gfxfile>") + Key(5))) +
           Actor(5, Layer(Key(0, "<Sound>Sound/step.wav</Sound>") + Key(3))) + Actor(6, Layer("")) +
           "</ActorList>";
}

class ActorRefTest : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        mSavedActionTime = NPConfig::mActionTime;
        NPConfig::mActionTime = 60;
        SpriteFiles::SetUp();
        NP2DSActorFileMgr::Init();
        Write("Sprite/A.npSprite", kFrames);
        Frames().AddFile(40, "Sprite/", "A.npSprite");
        // An effect with no sources still loads, so keys naming it hold a template.
        Write("Particle/Puff.particle", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        Write("Action/Test.npAction", ActorsXml());
        mFile = NP2DSActorFileMgr::sInstance->AddFile(600, "Action/", "Test.npAction");
        ASSERT_NE(NP2DSActorFileMgr::sInstance->GetFile(mFile), nullptr);
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        SpriteFiles::TearDown();
        NPConfig::mActionTime = mSavedActionTime;
    }

    std::unique_ptr<NP2DSActorRef> Player(uint32_t actor) {
        auto player = std::make_unique<NP2DSActorRef>(mFile, actor, nullptr);
        player->mPlaying = true;
        return player;
    }

    uint32_t mFile = 0;
    uint16_t mSavedActionTime = 60;
};

TEST_F(ActorRefTest, ClockCountsWholeMillisecondsAndFramesFromThem) {
    auto player = Player(0);
    EXPECT_EQ(player->GetFrameDuration(), 60);
    const uint32_t clocks[] = {16, 32, 48, 64};
    for (uint32_t want : clocks) {
        player->Update(0.016f);
        EXPECT_EQ(player->GetClock(), want);
        EXPECT_EQ(player->GetFrameTime(), want >= 60 ? 1 : 0);
    }
    player->Update(0.0166f);
    EXPECT_EQ(player->GetClock(), 80u);
    EXPECT_EQ(player->GetPrevClock(), 64u);
}

TEST_F(ActorRefTest, ZeroFrameDurationCountsAsOneMillisecond) {
    NPConfig::mActionTime = 0;
    auto player = Player(0);
    EXPECT_EQ(player->GetFrameDuration(), 1);
    player->Update(0.005f);
    EXPECT_EQ(player->GetFrameTime(), 5);
    player->SetFrameDuration(0);
    EXPECT_EQ(player->GetFrameDuration(), 1);
}

TEST_F(ActorRefTest, NonLoopingActorStopsAfterItsLastFrameWithTheLastKeyFired) {
    auto player = Player(0);
    std::vector<std::string> fired;
    while (player->mPlaying && player->GetClock() < 2000) {
        ASSERT_FALSE(player->WasPlayOver());
        player->Update(0.05f);
        fired.insert(fired.end(), player->mEvents.begin(), player->mEvents.end());
    }
    // 650 ms is still frame 10; 700 ms is frame 11, past the total of 10.
    EXPECT_EQ(player->GetClock(), 700u);
    EXPECT_EQ(player->GetFrameTime(), 11);
    EXPECT_TRUE(player->WasPlayOver());
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "two", "end"}));
}

TEST_F(ActorRefTest, LoopingActorResumesAtLoopStartAndFiresThatKeyAgain) {
    auto player = Player(1);
    player->SetClock(600);
    player->Update(0.06f);
    EXPECT_TRUE(player->mPlaying);
    EXPECT_EQ(player->GetFrameTime(), 2);
    EXPECT_EQ(player->GetClock(), 120u);
    EXPECT_EQ(player->mEvents, (std::vector<std::string>{"end"}));
    player->Update(0.016f);
    EXPECT_EQ(player->mEvents, (std::vector<std::string>{"two"}));
    EXPECT_FALSE(player->WasPlayOver());
}

TEST_F(ActorRefTest, StoppedPlayerEmptiesItsListsAndKeepsItsClock) {
    auto player = Player(5);
    player->Update(0.016f);
    EXPECT_EQ(player->GetSounds(), (std::vector<std::string>{"Sound/step.wav"}));
    player->mPlaying = false;
    player->Update(0.016f);
    EXPECT_TRUE(player->GetSounds().empty());
    EXPECT_TRUE(player->mEvents.empty());
    EXPECT_EQ(player->GetClock(), 16u);
    // Reset rewinds; the key at 0 fires again on the next playing step.
    player->Reset();
    player->mPlaying = true;
    player->Update(0.016f);
    EXPECT_EQ(player->GetSounds().size(), 1u);
}

TEST_F(ActorRefTest, SmoothKeyInterpolatesByWholeFrames) {
    auto player = Player(2);
    NP2DSFrameRef* key = player->GetFrameRef(0);
    ASSERT_NE(key, nullptr);
    player->Update(0.03f); // 30 ms: still frame 0
    EXPECT_EQ(key->GetWorldTrans().x, 0.0f);
    player->Update(0.04f); // 70 ms: frame 1 of 4
    EXPECT_FLOAT_EQ(key->GetWorldTrans().x, 10.0f);
    EXPECT_EQ(key->GetFrameID(), 0u);
    player->Update(0.03f); // 100 ms: still frame 1
    EXPECT_FLOAT_EQ(key->GetWorldTrans().x, 10.0f);
    player->SetClock(240);
    player->Update(0.0f); // frame 4: the next key itself
    EXPECT_FLOAT_EQ(key->GetWorldTrans().x, 40.0f);
    EXPECT_EQ(key->GetFrameID(), 1u);
}

TEST_F(ActorRefTest, LayerShowsNothingBeforeItsFirstKeyAndAgainAfterALoop) {
    auto player = Player(2);
    NP2DSActorFileMgr::sInstance->GetFile(mFile)->GetActor(2)->SetLoop(true);
    NP2DSFrameRef* late = player->GetFrameRef(1);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(late->GetFrameFileID(), NP2DSFrameRef::kNone) << "frame " << player->GetFrameTime();
        player->Update(0.06f);
    }
    EXPECT_EQ(player->GetFrameTime(), 3);
    EXPECT_NE(late->GetFrameFileID(), NP2DSFrameRef::kNone);
    EXPECT_EQ(late->GetFrameID(), 1u);
    // Past the end (frame 4): back to frame 0, where the layer is empty, then at 3 shown again.
    player->SetClock(420);
    player->Update(0.0f);
    EXPECT_EQ(player->GetFrameTime(), 0);
    player->Update(0.0f);
    EXPECT_EQ(late->GetFrameFileID(), NP2DSFrameRef::kNone);
    player->Update(0.18f);
    EXPECT_EQ(player->GetFrameTime(), 3);
    EXPECT_EQ(late->GetFrameID(), 1u);
    EXPECT_NE(late->GetFrameFileID(), NP2DSFrameRef::kNone);
}

TEST_F(ActorRefTest, HiddenLayerFiresNothingButItsLeadStillMovesTheNode) {
    auto player = Player(3);
    player->Update(0.016f);
    EXPECT_EQ(player->mEvents, (std::vector<std::string>{"shown", "lead"}));
    EXPECT_EQ(player->GetLocalTrans().x, 10.0f);

    player->Reset();
    player->SetLocalTrans(NPVector3(0, 0, 0));
    player->mLayerVisible[1] = false;
    player->Update(0.016f);
    EXPECT_EQ(player->mEvents, (std::vector<std::string>{"shown"}));
    EXPECT_EQ(player->GetLocalTrans().x, 10.0f);
}

TEST_F(ActorRefTest, TwoKeysNamingOneEffectStartOneSpark) {
    auto player = Player(4);
    ASSERT_NE(NP2DSActorFileMgr::sInstance->GetFile(mFile)->GetActor(4)->GetLayerAt(0)->GetKey(0)->GetSpark(),
              nullptr);
    player->Update(0.016f);
    ASSERT_EQ(player->GetSparkCount(), 1u);
    EXPECT_EQ(player->GetSpark(0)->GetFileName(), "Particle/Puff.particle");
    // The key copies a player makes carry no template of their own.
    EXPECT_EQ(player->GetFrameRef(0)->GetSpark(), nullptr);
    player->Reset();
    player->Update(0.016f);
    EXPECT_EQ(player->GetSparkCount(), 1u);
    // Another actor drops the sparks.
    player->SetActor(mFile, 0);
    EXPECT_EQ(player->GetSparkCount(), 0u);
}

TEST_F(ActorRefTest, SetActorKeepsTheClockAndResetsTheNodesOwnPlacement) {
    auto player = Player(0);
    player->Update(0.13f);
    player->SetLocalTrans(NPVector3(5, 5, 0));
    player->mLayerVisible[0] = false;
    player->SetActor(mFile, 2);
    EXPECT_EQ(player->GetClock(), 130u);
    EXPECT_EQ(player->GetFrameTime(), 2);
    EXPECT_TRUE(player->mPlaying);
    EXPECT_EQ(player->GetLocalTrans().x, 0.0f);
    ASSERT_EQ(player->GetLayerCount(), 2u);
    // The first layer's flag stays with the first entry; the added layer is shown.
    EXPECT_FALSE(player->mLayerVisible[0]);
    EXPECT_TRUE(player->mLayerVisible[1]);
    // The new actor's layers are already at the current time.
    EXPECT_NE(player->GetFrameRef(0)->GetWorldTrans().x, 0.0f);
}

TEST_F(ActorRefTest, WithoutAnActorNothingPlays) {
    NP2DSActorRef player(nullptr);
    player.mPlaying = true;
    player.Update(0.1f);
    EXPECT_EQ(player.GetClock(), 0u);
    EXPECT_FALSE(player.WasPlayOver());
    EXPECT_EQ(player.GetLayerCount(), 0u);
    NP2DSActorRef unknown(mFile, 99, nullptr);
    EXPECT_EQ(unknown.GetActor(), nullptr);
    // An actor without keys is over as soon as it stops.
    auto empty = Player(6);
    EXPECT_EQ(empty->GetActor()->GetTimeTotal(), 0);
    empty->Update(0.1f);
    EXPECT_FALSE(empty->mPlaying);
    EXPECT_TRUE(empty->WasPlayOver());
}

TEST_F(ActorRefTest, CloneTakesTheActorButNotThePlayback) {
    auto source = Player(2);
    source->Update(0.2f);
    NP2DSActorRef copy(nullptr);
    copy.Clone(source.get());
    EXPECT_EQ(copy.GetActorID(), 2u);
    EXPECT_EQ(copy.GetLayerCount(), 2u);
    EXPECT_FALSE(copy.mPlaying);
    EXPECT_EQ(copy.GetClock(), 0u);
}

} // namespace
