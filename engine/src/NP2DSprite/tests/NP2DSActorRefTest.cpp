#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "NP2DSActor.h"
#include "NP2DSActorFile.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImageRef.h"
#include "NP2DSLayer.h"
#include "NP2DSSpriteFixture.h"
#include "NPAudio.h"
#include "NPAudioChannel.h"
#include "NPAudioChannelCache.h"
#include "NPAudioManager.h"
#include "NPConfig.h"
#include "NPParticleSFX.h"
#include "NPSFXManagerNew.h"
#include "TestSupport.h"
#include "r3aSound.h"

namespace NP2DSActorRefTestCases {

// The actor player's clock, key crossing, interpolation, lead layers and sparks, on actors read
// from text. Frame file Guid 40 holds frames 0 and 1 (no images: the player's keys only need to
// name a frame).

namespace {

// Frames 2 and 3 each hold one warped placement (no image) whose corners a morph blends; frames 4
// and 5 carry authored bounds.
const char* kFrames = R"(<FrameList><Frame ID="0" Name="f0"/><Frame ID="1" Name="f1"/>
<Frame ID="2"><ImageRefList><ImageRef><Freedom>True</Freedom><PolyVtx0 x="0" y="0"/>
  <PolyVtx1 x="8" y="8"/><PolyVtx2 x="0" y="8"/><PolyVtx3 x="8" y="0"/></ImageRef></ImageRefList></Frame>
<Frame ID="3"><ImageRefList><ImageRef><Freedom>True</Freedom><PolyVtx0 x="4" y="0"/>
  <PolyVtx1 x="40" y="16"/><PolyVtx2 x="0" y="16"/><PolyVtx3 x="40" y="4"/></ImageRef></ImageRefList></Frame>
<Frame ID="4"><Bounding LT="0" TP="0" RT="10" BM="10"/><BoundCustom>True</BoundCustom></Frame>
<Frame ID="5"><Bounding LT="0" TP="0" RT="4" BM="30"/><BoundCustom>True</BoundCustom></Frame>
</FrameList>)";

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
//  7 a smooth lead layer from frame 2 at frame 0 toward frame 3 at frame 4, turning, growing, moving
//    and fading the node; its flips come from the current key alone.
//  8 two layers whose keys place frames 4 and 5 apart.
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
           Actor(7, Layer(Key(0,
                              "<Smooth>True</Smooth><WorldAngle>0</WorldAngle><WorldScale>1,1,1</WorldScale>"
                              "<WorldTrans>0,0,0</WorldTrans><WorldFlips>1</WorldFlips>"
                              "<BColor A=\"1\" R=\"1\" G=\"1\" B=\"1\"/>",
                              2) +
                              Key(4,
                                  "<WorldAngle>40</WorldAngle><WorldScale>3,5,1</WorldScale>"
                                  "<WorldTrans>8,4,0</WorldTrans><WorldFlips>2</WorldFlips>"
                                  "<BColor A=\"0\" R=\"0\" G=\"0.5\" B=\"1\"/>",
                                  3),
                          " Lead=\"True\"")) +
           Actor(8, Layer(Key(0, "<WorldTrans>20,5,0</WorldTrans><WorldScale>2,1,1</WorldScale>", 4)) +
                        Layer(Key(0, "<WorldTrans>-3,2,0</WorldTrans>", 5))) +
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

// A smooth lead key blends toward the next key by whole frames: the node takes the blended angle,
// scale, translation and colour and the current key's flips, and the key's warped placement is
// blended corner by corner.
struct BlendRow {
    uint32_t clock;
    float angle;
    NPVector3 scale;
    NPVector3 trans;
    NPColor color; // R, G, B, A
    NPVector2 corners[4];
};

TEST_F(ActorRefTest, SmoothLeadKeyBlendsTheNodeAndWarpsItsPlacementAtAQuarterAndThreeQuarters) {
    const BlendRow rows[] = {
        {60,
         10.0f,
         NPVector3(1.5f, 2.0f, 1.0f),
         NPVector3(2.0f, 1.0f, 0.0f),
         NPColor(0.75f, 0.875f, 1.0f, 0.75f),
         {NPVector2(1, 0), NPVector2(16, 10), NPVector2(0, 10), NPVector2(16, 1)}},
        {180,
         30.0f,
         NPVector3(2.5f, 4.0f, 1.0f),
         NPVector3(6.0f, 3.0f, 0.0f),
         NPColor(0.25f, 0.625f, 1.0f, 0.25f),
         {NPVector2(3, 0), NPVector2(32, 14), NPVector2(0, 14), NPVector2(32, 3)}},
    };
    for (const BlendRow& row : rows) {
        SCOPED_TRACE(row.clock);
        auto player = Player(7);
        player->SetClock(row.clock);
        player->Update(0.0f);
        EXPECT_FLOAT_EQ(player->GetLocalAngle(), row.angle);
        EXPECT_FLOAT_EQ(player->GetLocalScale().x, row.scale.x);
        EXPECT_FLOAT_EQ(player->GetLocalScale().y, row.scale.y);
        EXPECT_FLOAT_EQ(player->GetLocalTrans().x, row.trans.x);
        EXPECT_FLOAT_EQ(player->GetLocalTrans().y, row.trans.y);
        EXPECT_EQ(player->GetLocalFlips(), 1);
        const NPColor color = player->GetBColor();
        EXPECT_FLOAT_EQ(color.R, row.color.R);
        EXPECT_FLOAT_EQ(color.G, row.color.G);
        EXPECT_FLOAT_EQ(color.B, row.color.B);
        EXPECT_FLOAT_EQ(color.A, row.color.A);

        const NP2DSFrameRef* key = player->GetFrameRef(0);
        EXPECT_EQ(key->GetFrameID(), 2u);
        ASSERT_NE(key->GetImageRef(0), nullptr);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(key->GetImageRef(0)->GetPolyVtx(k).x, row.corners[k].x) << "corner " << k;
            EXPECT_FLOAT_EQ(key->GetImageRef(0)->GetPolyVtx(k).y, row.corners[k].y) << "corner " << k;
        }
    }
}

TEST_F(ActorRefTest, BoundsAreTheUnionOfTheLayersPlacedKeys) {
    auto player = Player(8);
    // Frame 4 (10 x 10) stretched twice as wide at (20, 5); frame 5 (4 x 30) at (-3, 2).
    EXPECT_EQ(player->GetFrameRef(0)->GetWorldBounding(), NPRect(20, 5, 40, 15));
    EXPECT_EQ(player->GetFrameRef(1)->GetWorldBounding(), NPRect(-3, 2, 1, 32));
    EXPECT_EQ(player->GetOrignBounding(), NPRect(-3, 2, 40, 32));
    // A hidden layer still counts: the bounds are of what the actor holds, not of what is drawn.
    player->mLayerVisible[1] = false;
    EXPECT_EQ(player->GetOrignBounding(), NPRect(-3, 2, 40, 32));
}

TEST_F(ActorRefTest, SparksFollowTheNodeWhereverItIsDrawn) {
    auto player = Player(4);
    player->SetWorldTrans(NPVector3(30, 40, 0));
    player->SetWorldScale(NPVector3(2, 2, 1));
    player->SetWorldAngle(90.0f);
    player->Update(0.016f);
    ASSERT_EQ(player->GetSparkCount(), 1u);
    const NPTransform& spark = player->GetSpark(0)->GetWorldTransform();

    const NPVector3 places[] = {NPVector3(30, 40, 0), NPVector3(-12, 7, 0)};
    for (const NPVector3& place : places) {
        player->SetWorldTrans(place);
        player->Render();
        EXPECT_FLOAT_EQ(spark.GetTranslation().x, place.x);
        EXPECT_FLOAT_EQ(spark.GetTranslation().y, place.y);
        EXPECT_FLOAT_EQ(spark.GetScale().x, 2.0f);
        EXPECT_FLOAT_EQ(spark.GetScale().y, 2.0f);
        const NPQuaternion& turn = player->GetFinalRotation();
        EXPECT_FLOAT_EQ(spark.GetRotation().w, turn.w);
        EXPECT_FLOAT_EQ(spark.GetRotation().z, turn.z);
        EXPECT_NE(turn.z, 0.0f) << "the node is turned, so is the spark";
    }
}

// ---- Sound keys, heard -------------------------------------------------------------------------

constexpr uint32_t kRate = 22050;
constexpr uint32_t kToneFrames = kRate / 5; // 0.2 s
constexpr double kToneHz = 1000.0;

std::string Le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    }
    return out;
}

// A mono 16-bit PCM WAV file of a 1 kHz tone at half level, spelled out from the format.
std::string ToneWav() {
    std::string pcm;
    for (uint32_t i = 0; i < kToneFrames; ++i) {
        const double v = std::sin(2.0 * 3.14159265358979323846 * kToneHz * i / kRate) * 16000.0;
        pcm += Le(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
    const std::string fmt =
        "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(kRate, 4) + Le(kRate * 2, 4) + Le(2, 2) + Le(16, 2);
    const std::string data = "data" + Le(static_cast<uint32_t>(pcm.size()), 4) + pcm;
    return "RIFF" + Le(static_cast<uint32_t>(4 + fmt.size() + data.size()), 4) + "WAVE" + fmt + data;
}

// Runs in a child process, since the audio library picks its output once per process: the player
// crosses the key naming the sound, and the effect it starts plays into the wave file.
void PlayKeySoundIntoWaveFile(NP2DSActorRef& player, const std::string& conf) {
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    NPAudio::SetNoDevice(false);
    NPAudio::Init();
    if (!r3a::SoundIsInitialized() || NPAudioManager::sInstance == nullptr) {
        exit(3);
    }
    player.Update(0.016f);
    const NPAudioChannelCache* channels = NPAudioManager::sInstance->GetSFXManager()->GetChannelCache();
    auto playing = [channels] {
        for (int32_t i = 0; channels != nullptr && i < channels->GetPoolSize(); ++i) {
            const NPAudioChannel* channel = channels->GetPoolChannel(i);
            if (channel != nullptr && channel->GetCurrentEntry() > 0 &&
                channel->GetState() == R3A_SOUND_STATE_PLAYING) {
                return true;
            }
        }
        return false;
    };
    if (!playing()) {
        exit(4);
    }
    // The wave output runs at the rate of real playback.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (playing()) {
        if (std::chrono::steady_clock::now() > deadline) {
            exit(5);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    NPAudio::ShutDown();
    exit(0);
}

using ActorRefSoundDeathTest = ActorRefTest;

TEST_F(ActorRefSoundDeathTest, SoundKeyPlaysThroughTheEffectManager) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again up to EXPECT_EXIT and finds the parent's folder in its
    // environment.
    const testsupport::ChildSharedDir folder("HALVORN_ACTOR_WAVE_DIR");
    const std::string out = folder.Path() + "/out.wav";
    const std::string conf = folder.Path() + "/alsoft.conf";
    std::ofstream(conf)
        << "[general]\nfrequency = 22050\nchannels = mono\nsample-type = int16\n[wave]\nfile = " << out
        << "\n";
    Write("Sound/step.wav", ToneWav());
    auto player = Player(5);
    EXPECT_EXIT(PlayKeySoundIntoWaveFile(*player, conf), ::testing::ExitedWithCode(0), "");

    std::ifstream in(out, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string wav = bytes.str();
    // The output was asked for as mono 16-bit; the samples follow the "data" chunk's header.
    const size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos) << wav.size() << " bytes written";
    const size_t first = data + 8;
    std::vector<int> samples;
    for (size_t at = first; at + 1 < wav.size(); at += 2) {
        samples.push_back(static_cast<int16_t>(
            static_cast<uint16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8)));
    }
    size_t start = samples.size();
    size_t end = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 2000) {
            start = std::min(start, i);
            end = i;
        }
    }
    ASSERT_LT(start, end) << "silence in " << samples.size() << " samples";
    size_t crossings = 0;
    for (size_t i = start + 1; i <= end; ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    const double seconds = static_cast<double>(end - start) / kRate;
    EXPECT_NEAR(seconds, static_cast<double>(kToneFrames) / kRate, 0.05);
    EXPECT_NEAR(crossings / 2.0 / seconds, kToneHz, kToneHz * 0.05);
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

// A pooled object switches among a few looks all run long: once room is made for each, the
// switches reuse the layer and picture nodes, and each look still shows its own layers and
// pictures.
TEST_F(ActorRefTest, SwitchingAmongReservedActorsReusesTheirNodes) {
    auto player = Player(0);
    for (uint32_t actor : {0u, 2u, 7u}) {
        player->ReserveFor(mFile, actor);
    }
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (int round = 0; round < 5; ++round) {
        player->SetActor(mFile, 2);
        ASSERT_EQ(player->GetLayerCount(), 2u);
        player->SetActor(mFile, 7);
        ASSERT_EQ(player->GetLayerCount(), 1u);
        // Frame 2, one warped placement.
        ASSERT_EQ(player->GetFrameRef(0)->GetImageRefCount(), 1u);
        player->SetActor(mFile, 0);
        ASSERT_EQ(player->GetLayerCount(), 1u);
        EXPECT_EQ(player->GetFrameRef(0)->GetImageRefCount(), 0u);
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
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

} // namespace NP2DSActorRefTestCases
