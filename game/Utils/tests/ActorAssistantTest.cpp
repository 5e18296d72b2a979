/*
 * Exercises the ActorAssistant helpers that create, retarget, play, stop and query actor
 * references, using small XML resources written into a sandbox. The fixture brings up the image,
 * frame and actor managers and keeps the file ids they hand back. Each test then builds a
 * reference to "Idle" and checks what a helper returned or changed in it, with null references and
 * unknown names among the inputs. The managers are reached through static instances, so set-up and
 * tear-down have to stay paired.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorAssistant.h"
#include "NP2DSActor.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NPGUIActorRef.h"
#include "NPGUIFrameRef.h"
#include "TestSupport.h"

namespace ActorAssistantTestCases {

// The actor helpers on a frame file (Guid 60) and an actor file (Guid 61) written by the test.

namespace {

using HalvornGame::ActorAssistant;

// Frame "Hit" carries two collision rectangles, "Plain" none.
const char* kFrames = R"(<FrameList>
<Frame ID="0" Name="Plain"/>
<Frame ID="1" Name="Hit"><ColliderList><Collider LT="10" TP="20" RT="30" BM="40"/>
<Collider LT="-4" TP="-5" RT="6" BM="7"/></ColliderList></Frame>
</FrameList>)";

// "Idle": layers "Body" (first key Hit, a later key Plain), "WingNOL", "Shadow", "NOLTail".
const char* kActors = R"(<ActorList><Actor ID="0" Name="Idle"><LayerList>
<Layer Name="Body"><FrameRef Resfile="60" Frameid="1"><Time>0</Time></FrameRef>
<FrameRef Resfile="60" Frameid="0"><Time>4</Time></FrameRef></Layer>
<Layer Name="WingNOL"><FrameRef Resfile="60" Frameid="0"><Time>0</Time></FrameRef></Layer>
<Layer Name="Shadow"><FrameRef Resfile="60" Frameid="0"><Time>0</Time></FrameRef></Layer>
<Layer Name="NOLTail"><FrameRef Resfile="60" Frameid="0"><Time>0</Time></FrameRef></Layer>
</LayerList></Actor>
<Actor ID="1" Name="Bare"><LayerList><Layer Name="Body"><FrameRef Resfile="60" Frameid="0"><Time>0</Time></FrameRef></Layer></LayerList></Actor>
</ActorList>)";

class ActorAssistantTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedBinary = NPConfig::mBinaryLoad;
        // The resources above are XML text, so binary loading is switched off while they are read.
        // The flag is static and would outlive the test, hence the saved value that TearDown puts
        // back.
        NPConfig::mBinaryLoad = false;
        mSandbox = std::make_unique<testsupport::FileSandbox>();
        mSandbox->Bundle().Write("Sprite/A.npSprite", kFrames);
        mSandbox->Bundle().Write("Action/A.npAction", kActors);
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        // The id has to be 60 because the FrameRef entries in kActors name their frame file by
        // that number.
        mFrameFile = NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "A.npSprite");
        mActorFile = NP2DSActorFileMgr::sInstance->AddFile(61, "Action/", "A.npAction");
    }
    void TearDown() override {
        // Shut down in the reverse order of SetUp, with the sandbox released only after the
        // managers that were given its files.
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        mSandbox.reset();
        NPConfig::mBinaryLoad = mSavedBinary;
    }
    // CreateActorRef returns a raw pointer that the caller owns, so it is wrapped at once. Each
    // call makes a separate reference.
    std::unique_ptr<NP2DSActorRef> Idle() {
        return std::unique_ptr<NP2DSActorRef>(
            ActorAssistant::CreateActorRef("Action/", "A.npAction", "Idle"));
    }

    std::unique_ptr<testsupport::FileSandbox> mSandbox;
    // Ids as AddFile returned them; the tests compare against these and not against the 60 and 61
    // passed in.
    uint32_t mFrameFile = 0;
    uint32_t mActorFile = 0;
    bool mSavedBinary = false;
};

TEST_F(ActorAssistantTest, CreatesReferencesByFileAndName) {
    auto idle = Idle();
    EXPECT_EQ(idle->GetActorFileID(), mActorFile);
    EXPECT_EQ(idle->GetActorID(), 0u);
    EXPECT_FALSE(idle->mPlaying);
    std::unique_ptr<NP2DSActorRef> bare(ActorAssistant::CreateActorRef(mActorFile, "Bare"));
    EXPECT_EQ(bare->GetActorID(), 1u);
    // An unregistered file still gives a reference object, but one whose GetActor() is null, so
    // callers must check the actor and not just the pointer.
    std::unique_ptr<NP2DSActorRef> unknown(
        ActorAssistant::CreateActorRef("Action/", "None.npAction", "Idle"));
    EXPECT_EQ(unknown->GetActor(), nullptr);

    // SetActorRef retargets the existing object, here from entry 0 to 1 by path and back to 0 by
    // file id.
    ActorAssistant::SetActorRef(idle.get(), "Action/", "A.npAction", "Bare");
    EXPECT_EQ(idle->GetActorID(), 1u);
    ActorAssistant::SetActorRef(idle.get(), mActorFile, "Idle");
    EXPECT_EQ(idle->GetActorID(), 0u);
    // Carries no expectation: the call only has to return when there is no reference to change.
    ActorAssistant::SetActorRef(nullptr, mActorFile, "Idle");
    EXPECT_TRUE(ActorAssistant::HasActor("Action/", "A.npAction", "Bare"));
    // Two ways to miss: a known file without that name, then a file that was never registered.
    EXPECT_FALSE(ActorAssistant::HasActor("Action/", "A.npAction", "Normal"));
    EXPECT_FALSE(ActorAssistant::HasActor("Action/", "None.npAction", "Idle"));

    std::unique_ptr<NP2DSFrameRef> frame(ActorAssistant::CreateFrameRef("Sprite/", "A.npSprite", "Hit"));
    EXPECT_EQ(frame->GetFrameFileID(), mFrameFile);
    EXPECT_EQ(frame->GetFrameID(), 1u);
    std::unique_ptr<NPGUIFrameRef> gui(ActorAssistant::CreateGUIFrameRef("Sprite/", "A.npSprite", "Hit"));
    EXPECT_EQ(gui->GetFileID(), mFrameFile);
    EXPECT_EQ(gui->GetFrameID(), 1u);
    std::unique_ptr<NPGUIActorRef> fire(
        ActorAssistant::CreateGUIActorRef("Action/", "A.npAction", "Bare", 7, true));
    EXPECT_EQ(fire->GetActorID(), 1u);
    EXPECT_EQ(fire->GetFireEvent(), 7u);
    EXPECT_TRUE(fire->GetDrawFrame());
}

TEST_F(ActorAssistantTest, PlayAndStopFollowTheirRefusals) {
    EXPECT_FALSE(ActorAssistant::PlayActorAnim(nullptr, true));
    EXPECT_FALSE(ActorAssistant::StopActorAnim(nullptr, true));
    // The file is known but the name matches no entry, so there is no actor to play.
    std::unique_ptr<NP2DSActorRef> empty(ActorAssistant::CreateActorRef(mActorFile, "NoSuchName"));
    EXPECT_FALSE(ActorAssistant::PlayActorAnim(empty.get(), true));

    auto idle = Idle();
    // Hidden and with its clock at 70, so that the checks below can tell that playing shows the
    // reference and rewinds it to 0.
    idle->SetVisible(false);
    idle->SetClock(70);
    ASSERT_TRUE(ActorAssistant::PlayActorAnim(idle.get(), true));
    EXPECT_TRUE(idle->mPlaying);
    EXPECT_TRUE(idle->IsVisible());
    EXPECT_EQ(idle->GetClock(), 0u);
    // The loop flag sits on the actor, not on the reference that was played.
    EXPECT_TRUE(idle->GetActor()->GetLoop());
    // Already playing: refused, the loop flag left alone.
    EXPECT_FALSE(ActorAssistant::PlayActorAnim(idle.get(), false));
    EXPECT_TRUE(idle->GetActor()->GetLoop());

    // Stopped with false, the reference ends up hidden as well as no longer playing.
    EXPECT_TRUE(ActorAssistant::StopActorAnim(idle.get(), false));
    EXPECT_FALSE(idle->mPlaying);
    EXPECT_FALSE(idle->IsVisible());
}

TEST_F(ActorAssistantTest, CollisionRectanglesOfTheFirstKey) {
    auto idle = Idle();
    struct Case {
        const char* layer;
        int32_t index;
        NPRect want;
    };
    // "Body" starts on frame "Hit", so indexes 0 and 1 give its two rectangles, while 2 and -1
    // fall outside the list. Its later key shows "Plain", which has none, so a non-empty result
    // proves that the first key was read. "Shadow" has a frame without rectangles and "Missing" is
    // no layer; both give Empty.
    const Case cases[] = {
        {"Body", 0, {10, 20, 30, 40}}, {"Body", 1, {-4, -5, 6, 7}},  {"Body", 2, NPRect::Empty},
        {"Body", -1, NPRect::Empty},   {"Shadow", 0, NPRect::Empty}, {"Missing", 0, NPRect::Empty},
    };
    for (const Case& c : cases) {
        const NPRect got = ActorAssistant::GetActorCollisionNPRect(idle.get(), c.layer, c.index);
        EXPECT_TRUE(got.left == c.want.left && got.top == c.want.top && got.right == c.want.right &&
                    got.bottom == c.want.bottom)
            << c.layer << " " << c.index;
        // The float variant must agree with the integer one corner by corner, also for the empty
        // results.
        const Zudad::ORect<float> f = ActorAssistant::GetActorCollisionRect(idle.get(), c.layer, c.index);
        EXPECT_EQ(f,
                  Zudad::ORect<float>(static_cast<float>(c.want.left), static_cast<float>(c.want.top),
                                      static_cast<float>(c.want.right), static_cast<float>(c.want.bottom)));
    }
    EXPECT_EQ(ActorAssistant::GetActorCollisionRect(nullptr, "Body", 0), Zudad::ORect<float>());
}

TEST_F(ActorAssistantTest, LayersByPartOfTheirName) {
    auto idle = Idle();
    // One entry per layer, in layer order, which is what makes the index patterns below readable.
    ASSERT_EQ(idle->mLayerNoOutline.size(), 4u);
    // The text may stand anywhere in the name: "WingNOL" (1) ends with it and "NOLTail" (3) begins
    // with it, so both are marked.
    ActorAssistant::InitActorLayerWithNOL(idle.get());
    EXPECT_EQ(idle->mLayerNoOutline, (std::vector<uint32_t>{0, 1, 0, 1}));

    ActorAssistant::ShowActorLayer(idle.get(), "NOL", false);
    EXPECT_EQ(idle->mLayerVisible, (std::vector<bool>{true, false, true, false}));
    // Only layer 1 contains "Wing". Layer 3 stays hidden from the call before, since layers that
    // do not match keep their state.
    ActorAssistant::ShowActorLayer(idle.get(), "Wing", true);
    EXPECT_EQ(idle->mLayerVisible, (std::vector<bool>{true, true, true, false}));
    ActorAssistant::ShowActorLayer(nullptr, "Wing", true);
    ActorAssistant::InitActorLayerWithNOL(nullptr);
}

} // namespace

} // namespace ActorAssistantTestCases
