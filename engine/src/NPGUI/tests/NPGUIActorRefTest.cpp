/*
 * Checks fire animations, which are references to sprite actors that a control starts when it
 * raises the matching event. The fixture writes a small frame file and actor file and builds a
 * window, panel and button whose events go to a shared log. Playback tests raise an event, step
 * time in 60 ms frames and count what the log received. The others compare the XML and binary
 * forms with expected text and bytes, clone a list, check where playing actors are placed, and
 * convert older show and hide records into key frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../NP2DSprite/tests/NP2DSSpriteFixture.h"
#include "NP2DSActorFileMgr.h"
#include "NPBinaryStream.h"
#include "NPGUIActorRef.h"
#include "NPGUIAnimTestSupport.h"
#include "NPGUIPanel.h"
#include "NPGUIControlTestSupport.h"
#include "NPXmlHelper.h"

namespace NPGUIActorRefTestCases {

using namespace npgui_test;
using spritetest::Bytes;

// Fire animations on sprite actors read from text: actor file Guid 600 holds actor 0 (keys at
// frames 0, firing "boom", and 2; it plays out on frame 3, 180 ms at 60 ms a frame) and actor 1
// (the same, looping); actor 2 has a lead layer moving the node by (10, 4). Frame file Guid 40 holds an empty
// frame for the keys to name.

namespace {

const char* const kFrames = R"(<FrameList><Frame ID="0"/></FrameList>)";
const char* const kActors =
    R"(<ActorList>)"
    R"(<Actor ID="0"><LayerList><Layer>)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>0</Time><Event>boom</Event></FrameRef>)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>2</Time></FrameRef></Layer></LayerList></Actor>)"
    R"(<Actor ID="1"><Loop>True</Loop><LayerList><Layer>)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>0</Time><Event>boom</Event></FrameRef>)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>2</Time></FrameRef></Layer></LayerList></Actor>)"
    R"(<Actor ID="2"><LayerList><Layer Lead="True">)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>0</Time><WorldTrans>10,4,0</WorldTrans></FrameRef>)"
    R"(<FrameRef Resfile="40" Frameid="0"><Time>5</Time></FrameRef></Layer></LayerList></Actor>)"
    R"(</ActorList>)";

// A recording control that also logs the AnimFire events it hears.
class FireWatching : public Control {
public:
    using Control::Control;
    void OnEventAnimFire(NPGUIEventArgs& args) override {
        // Stores the sender beside the receiver's own name, so an event raised by this control can
        // be told from one that reached it from elsewhere.
        log->push_back({GetName(), AnimFire, args.sender});
    }
    // Has to be set before the first AnimFire arrives, because the handler uses it without a
    // check; SetUp does this.
    Log* log = nullptr;
};

// Gives each test a fresh actor manager, the two files and a tree of window, panel and button.
// Later steps of SetUp need the earlier ones, and TearDown undoes them in reverse.
class FireAnimTest : public spritetest::SpriteFiles {
protected:
    void SetUp() override {
        SpriteFiles::SetUp();
        // Has to run before the AddFile call below, which goes through sInstance.
        NP2DSActorFileMgr::Init();
        Write("Sprite/Fire.npSprite", kFrames);
        // Registers the frames under Guid 40, the Resfile number the actor text uses for its keys.
        Frames().AddFile(40, "Sprite/", "Fire.npSprite");
        Write("Action/Fire.npAction", kActors);
        // What comes back is the manager's own id for the file, not the Guid 600. References hold
        // this id in memory, while both layout forms store the Guid.
        file = NP2DSActorFileMgr::sInstance->AddFile(600, "Action/", "Fire.npAction");
        // Stops the setup at once if the actor text could not be loaded, instead of letting every
        // later expectation fail for an unclear reason.
        ASSERT_NE(NP2DSActorFileMgr::sInstance->GetFile(file), nullptr);
        window.AddChild(panel);
        panel->AddChild(button);
        button->log = &log;
        // Drops whatever building the tree may have logged, so tests count from zero.
        log.clear();
    }
    void TearDown() override {
        // The controls go before the actor manager shuts down, since their animations refer to
        // actors in its files.
        window.DelChildren();
        NP2DSActorFileMgr::ShutDown();
        SpriteFiles::TearDown();
    }
    /// One 60 ms frame of the whole tree.
    void Frame() { window.Update(Ms(60)); }
    // Counts deliveries to one receiver. An event that bubbles is logged once for each control
    // that hears it, so the button's and the window's counts are separate.
    size_t Count(const std::string& receiver, uint32_t type) const {
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&](const Delivery& d) {
            return d.receiver == receiver && d.type == type;
        }));
    }

    // Conversion of old records turns pixel positions into fractions of this screen size.
    ScopedScreen screen{960.0f, 640.0f};
    uint32_t file = 0;
    Log log;
    // Declared after log because its constructor takes the log's address; members are built in
    // declaration order and destroyed in reverse, so the log also outlives the window.
    Window window{"window", &log};
    Panel* panel = new Panel("panel", &log);
    FireWatching* button = new FireWatching("button", &log);
};

} // namespace

TEST_F(FireAnimTest, AnEventStartsTheSendersAnimationWhichFiresAndStopsByItself) {
    // Both references name the same actor and trigger and differ in owner and draw flag. Only the
    // one on the control that sent the click may start.
    NPGUIActorRef* own = new NPGUIActorRef(file, 0, ButtonClick, false);
    NPGUIActorRef* panels = new NPGUIActorRef(file, 0, ButtonClick, true);
    button->AddFireAnim(own);
    panel->AddFireAnim(panels);
    NPGUIEventArgs click(button);
    button->HandleEvent(ButtonClick, click);
    EXPECT_TRUE(own->mPlaying);
    EXPECT_FALSE(panels->mPlaying);
    // While an animation with its draw flag off is playing, the control's own frames are not
    // drawn; they return when it ends.
    EXPECT_FALSE(button->GetDrawFrame());

    Frame(); // crosses the key at frame 0
    EXPECT_EQ(log.back(), (Delivery{"button", AnimFire, button}));
    // Remembered so that the idle frames further down can show that nothing fired again.
    const size_t fires = Count("button", AnimFire);
    Frame();
    // At 120 ms the actor is at frame 2, its last key, and still counts as playing.
    EXPECT_EQ(Count("button", AnimStop), 0u);
    Frame(); // 180 ms: frame 3, past the last key at 2
    EXPECT_FALSE(own->mPlaying);
    EXPECT_EQ(Count("button", AnimStop), 1u);
    // The stop event bubbles, so the window hears it once as well.
    EXPECT_EQ(Count("window", AnimStop), 1u);
    EXPECT_TRUE(button->GetDrawFrame());
    // Another 300 ms in which a finished animation must neither restart nor report its end a
    // second time.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(Count("button", AnimStop), 1u);
    EXPECT_EQ(Count("button", AnimFire), fires);

    // A click bubbling from a child starts nothing on its ancestors.
    auto* child = new Control("child", &log);
    button->AddChild(child);
    NPGUIEventArgs childClick(child);
    child->HandleEvent(ButtonClick, childClick);
    EXPECT_FALSE(own->mPlaying);
}

TEST_F(FireAnimTest, AHideAnimationKeepsTheControlVisibleUntilTheActorEnds) {
    NPGUIActorRef* anim = new NPGUIActorRef(file, 0, Hide, false);
    button->AddFireAnim(anim);
    button->Hide(true);
    // Looks at the control at 0 and 60 ms, then steps on to 120 ms. The actor is still running
    // then, so the Hide event has not been raised yet.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(button->GetVisible()) << i;
        EXPECT_FALSE(button->GetDrawFrame());
        Frame();
    }
    EXPECT_EQ(Count("button", Hide), 0u);
    // The third frame reaches 180 ms: the actor ends, and only now does the control become
    // invisible and report Hide, once.
    Frame();
    EXPECT_FALSE(button->GetVisible());
    EXPECT_TRUE(button->GetDrawFrame());
    EXPECT_EQ(Count("button", Hide), 1u);
    EXPECT_EQ(Count("button", AnimStop), 1u);
}

TEST_F(FireAnimTest, ALoopingActorNeverStopsAndAnActorNoFileHoldsNeverPlaysOver) {
    NPGUIActorRef* looping = new NPGUIActorRef(file, 1, ButtonClick, true);
    auto* missing = new NPGUIActorRef();
    // A new reference is triggered by Show, so the trigger has to be changed for the click below
    // to start it.
    missing->SetFireEvent(ButtonClick);
    // The second argument is the length of the text, 31 characters. The element has no FireEvent
    // attribute, so the trigger set just before stays in force.
    auto doc = NPXmlHelper::ParseDocument("<A Resfile=\"9999\" Actorid=\"0\"/>", 31);
    missing->LoadXml(doc->FirstChildElement());
    // Guid 9999 belongs to no registered file, and the reference then holds 0xFFFFFFFF as its file
    // id.
    EXPECT_EQ(missing->GetActorFileID(), 0xFFFFFFFFu);
    button->AddFireAnim(looping);
    button->AddFireAnim(missing);
    NPGUIEventArgs click(button);
    button->HandleEvent(ButtonClick, click);
    // Twelve frames make 720 ms, four times the 180 ms at which the non-looping actor plays out.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    EXPECT_TRUE(looping->mPlaying);
    // Without an actor nothing ever reaches an end, so the reference stays in the playing state
    // and raises no AnimStop.
    EXPECT_TRUE(missing->mPlaying);
    EXPECT_EQ(Count("button", AnimStop), 0u);
    // One firing comes from the first pass over frame 0; a second needs the actor to have wrapped
    // around and crossed that key again.
    EXPECT_GE(Count("button", AnimFire), 2u);
}

TEST_F(FireAnimTest, LoadedPropertiesStartTheShowAnimationsOfAVisibleControlOnly) {
    // Two references to the same actor, differing in trigger alone, so whichever starts was picked
    // by its trigger.
    NPGUIActorRef* shown = new NPGUIActorRef(file, 0, Show, true);
    NPGUIActorRef* clicked = new NPGUIActorRef(file, 0, ButtonClick, true);
    button->AddFireAnim(shown);
    button->AddFireAnim(clicked);
    NPGUIEventArgs args(button);
    button->SetVisible(false);
    // The handler is called directly with the button as sender. While the control is invisible
    // even the Show animation stays idle; the same call starts it once the control is visible.
    button->OnLoadProperty(args);
    EXPECT_FALSE(shown->mPlaying);
    button->SetVisible(true);
    button->OnLoadProperty(args);
    EXPECT_TRUE(shown->mPlaying);
    EXPECT_FALSE(clicked->mPlaying);
}

// ---- Layout forms -------------------------------------------------------------------------

namespace {

// Joins the attributes in document order as name=value, each followed by a space, so a single
// string comparison covers names, values and order.
std::string Attributes(const TiXmlElement* e) {
    std::string out;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
        out += std::string(a->Name()) + "=" + a->Value() + " ";
    }
    return out;
}

std::unique_ptr<TiXmlDocument> Parse(const std::string& xml) {
    auto doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    // EXPECT is used because this function returns a value, and ASSERT macros only work in
    // functions returning void.
    EXPECT_NE(doc, nullptr) << xml;
    return doc;
}

} // namespace

TEST_F(FireAnimTest, TheXmlFormIsFourAttributesWithTheActorFileAsItsGuid) {
    NPGUIActorRef anim(file, 1, ButtonClick, false);
    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* e = NPXmlHelper::ExportValue(doc.get(), "FireAnim");
    anim.SaveXml(e);
    // The file id is written as its Guid 600, and the trigger in decimal: 4353 is 0x1101,
    // ButtonClick.
    EXPECT_EQ(Attributes(e), "Resfile=600 Actorid=1 FireEvent=4353 DrawFrame=False ");
    EXPECT_EQ(e->FirstChildElement(), nullptr);

    NPGUIActorRef none;
    TiXmlElement* empty = NPXmlHelper::ExportValue(doc.get(), "FireAnim");
    none.SaveXml(empty);
    // The values of an untouched reference: 4294967295 is 0xFFFFFFFF, for no file and no actor,
    // and 329 is 0x149, Show.
    EXPECT_EQ(Attributes(empty), "Resfile=4294967295 Actorid=4294967295 FireEvent=329 DrawFrame=True ");
}

// One XML element and what a new reference should hold after reading it.
struct XmlCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* xml;
    // A flag instead of an id, because the table is built before SetUp has registered the file and
    // learned its id.
    bool knownFile; // the actor file resolved to the registered one (else none)
    uint32_t actor;
    uint32_t fireEvent;
    bool drawFrame;
};

class FireAnimXmlTest : public FireAnimTest, public ::testing::WithParamInterface<XmlCase> {};

TEST_P(FireAnimXmlTest, ReadsTheActorTriggerAndDrawFrame) {
    const XmlCase& c = GetParam();
    auto doc = Parse(c.xml);
    // Starts from a new reference, so whatever the element leaves out shows up as the default.
    NPGUIActorRef anim;
    anim.LoadXml(doc->FirstChildElement());
    EXPECT_EQ(anim.GetActorFileID(), c.knownFile ? file : 0xFFFFFFFFu);
    EXPECT_EQ(anim.GetActorID(), c.actor);
    EXPECT_EQ(anim.GetFireEvent(), c.fireEvent);
    EXPECT_EQ(anim.GetDrawFrame(), c.drawFrame);
}

// The element may name its actor by Resfile and Actorid or by Path, File and ID; given both, the
// first pair wins, so ID 1 with Actorid 0 yields actor 0. A FrameUse child element does the work
// of a missing DrawFrame attribute, and booleans are read in any letter case. When the file cannot
// be resolved, for an unknown Guid or a path that climbs out with "..", the file id becomes
// 0xFFFFFFFF but the actor number is still read. Triggers are decimal in the text: 769 is 0x301
// and 336 is 0x150.
INSTANTIATE_TEST_SUITE_P(
    Forms, FireAnimXmlTest,
    ::testing::Values(
        XmlCase{"Current", R"(<F Resfile="600" Actorid="1" FireEvent="4353" DrawFrame="false"/>)", true, 1,
                0x1101, false},
        XmlCase{"PathAndFile", R"(<F Path="Action/" File="Fire.npAction" ID="1" FireEvent="769"/>)", true, 1,
                0x301, true},
        XmlCase{"ResfileWinsOverPathAndFile",
                R"(<F Path="Action/" File="Nothing.npAction" ID="1" Resfile="600" Actorid="0"/>)", true, 0,
                0x149, true},
        XmlCase{"UnknownGuid", R"(<F Resfile="9999" Actorid="0" FireEvent="336" DrawFrame="TRUE"/>)", false,
                0, 0x150, true},
        XmlCase{"OlderFrameUse", R"(<F Resfile="600" Actorid="0"><FrameUse>False</FrameUse></F>)", true, 0,
                0x149, false},
        XmlCase{"NameLeavingTheBundle", R"(<F Path="../Action/" File="Fire.npAction" ID="1"/>)", false, 1,
                0x149, true},
        XmlCase{"NothingGiven", R"(<F/>)", false, 0xFFFFFFFFu, 0x149, true}),
    [](const ::testing::TestParamInfo<XmlCase>& info) { return std::string(info.param.name); });

TEST_F(FireAnimTest, TheBinaryFormIsTheGuidTheActorTheTriggerAndTheFlag) {
    const std::string expected = Bytes().U32(600).U32(1).U32(0x1101).Bool(false).s;
    NPBinaryStream out(64);
    ASSERT_TRUE(NPGUIActorRef(file, 1, ButtonClick, false).SaveBin(&out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), expected);

    std::string bytes = expected;
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUIActorRef anim;
    EXPECT_TRUE(anim.LoadBin(&in));
    // The Guid 600 in the bytes is turned back into the id the manager gave the file.
    EXPECT_EQ(anim.GetActorFileID(), file);
    EXPECT_EQ(anim.GetActorID(), 1u);
    EXPECT_EQ(anim.GetFireEvent(), 0x1101u);
    EXPECT_FALSE(anim.GetDrawFrame());
    // The actor can be reached right after loading, without the animation having been started.
    EXPECT_NE(anim.GetActor(), nullptr);

    // Losing one byte damages only the last field, the draw flag, yet the whole load reports
    // failure.
    std::string cut = expected.substr(0, expected.size() - 1);
    NPBinaryStream shortIn(static_cast<uint32_t>(cut.size()), cut.data());
    EXPECT_FALSE(NPGUIActorRef().LoadBin(&shortIn));
}

TEST_F(FireAnimTest, AControlsListIsOneElementPerAnimationAndACountInBinary) {
    // Two animations with different actors, triggers and flags, so that a swapped field or a
    // changed order would show.
    button->AddFireAnim(new NPGUIActorRef(file, 0, Show, true));
    button->AddFireAnim(new NPGUIActorRef(file, 1, Hide, false));
    auto doc = NPXmlHelper::NewDocument();
    TiXmlElement* element = NPXmlHelper::ExportValue(doc.get(), "NPGUIControl");
    button->SaveXmlFireAnimList(element);
    const TiXmlElement* list = element->FirstChildElement("FireAnimList");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    for (const TiXmlElement* e = list->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        items.push_back(std::string(e->Name()) + " " + Attributes(e));
    }
    EXPECT_EQ(items,
              (std::vector<std::string>{"FireAnim Resfile=600 Actorid=0 FireEvent=329 DrawFrame=True ",
                                        "FireAnim Resfile=600 Actorid=1 FireEvent=336 DrawFrame=False "}));
    // Reading appends, whatever the items are called.
    auto in = Parse(R"(<C><FireAnimList><X Resfile="600" Actorid="1" FireEvent="4353"/></FireAnimList></C>)");
    // Adds to the two animations already present, so the new one is at index 2. It gives no
    // DrawFrame, which therefore stays true, as the last flag in the binary form below shows.
    button->LoadXmlFireAnimList(in->FirstChildElement());
    ASSERT_EQ(button->GetFireAnimList().size(), 3u);
    EXPECT_EQ(button->GetFireAnimList()[2]->GetFireEvent(), 0x1101u);

    NPGUIControl empty;
    auto none = NPXmlHelper::NewDocument();
    empty.SaveXmlFireAnimList(NPXmlHelper::ExportValue(none.get(), "NPGUIControl"));
    // A control without animations writes no FireAnimList element at all, not even an empty one.
    EXPECT_EQ(none->FirstChildElement()->FirstChildElement(), nullptr);

    NPBinaryStream out(256);
    ASSERT_TRUE(button->SaveBinFireAnimList(&out));
    // The count 3 comes first, then Guid, actor, trigger and flag of each animation in list order,
    // with nothing between the records.
    const std::string expected = Bytes()
                                     .U32(3)
                                     .U32(600)
                                     .U32(0)
                                     .U32(Show)
                                     .Bool(true)
                                     .U32(600)
                                     .U32(1)
                                     .U32(Hide)
                                     .Bool(false)
                                     .U32(600)
                                     .U32(1)
                                     .U32(ButtonClick)
                                     .Bool(true)
                                     .s;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition()), expected);
}

// A count far beyond the bytes that follow yields the animations that are there, then stops.
TEST_F(FireAnimTest, ABinaryListEndsWithTheStreamWhateverItsCount) {
    // The count promises 4294967295 animations, but the bytes hold one complete record and a
    // second that breaks off after its actor number.
    std::string bytes = Bytes().U32(0xFFFFFFFFu).U32(600).U32(0).U32(Show).Bool(true).U32(600).U32(1).s;
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    NPGUIControl control;
    EXPECT_FALSE(control.LoadBinFireAnimList(&in));
    // The half-read second record is not kept, though the first stays in the list despite the
    // false result.
    ASSERT_EQ(control.GetFireAnimList().size(), 1u);
    EXPECT_EQ(control.GetFireAnimList()[0]->GetActorFileID(), file);
}

TEST_F(FireAnimTest, CloningCopiesKeyDataAndGivesIdleCopiesOfTheAnimations) {
    NPGUIControl source;
    source.SetAnimData(NPGUIControl::kRiseAnim, AlphaKeys({0, 4}, {1.0f, 0.5f}, true));
    auto* playing = new NPGUIActorRef(file, 1, ButtonClick, false);
    // Set by hand, to show that the playing state is not copied along with the reference.
    playing->mPlaying = true;
    source.AddFireAnim(playing);
    NPGUIControl copy;
    // Cloning replaces the target's list, unlike loading, which appends: this animation is gone
    // afterwards and the size is 1, not 2.
    copy.AddFireAnim(new NPGUIActorRef());
    copy.CloningAnimProperty(source);
    EXPECT_EQ(copy.GetAnimData(NPGUIControl::kRiseAnim), source.GetAnimData(NPGUIControl::kRiseAnim));
    ASSERT_EQ(copy.GetFireAnimList().size(), 1u);
    const NPGUIActorRef* c = copy.GetFireAnimList()[0];
    // The copy has to be an object of its own, since each control plays and stops its animations
    // independently.
    EXPECT_NE(c, playing);
    EXPECT_EQ(c->GetActorFileID(), file);
    EXPECT_EQ(c->GetActorID(), 1u);
    EXPECT_EQ(c->GetFireEvent(), 0x1101u);
    EXPECT_FALSE(c->GetDrawFrame());
    EXPECT_FALSE(c->mPlaying);
}

// ---- Placement ----------------------------------------------------------------------------

// The control places the actor's node as a whole; a lead layer's own motion still moves it.
TEST_F(FireAnimTest, AnAnimationIsDrawnAtTheControlWithItsLeadLayersMotion) {
    Place(&window, 100.0f, 50.0f, 400.0f, 300.0f);
    Place(panel, 20.0f, 10.0f, 200.0f, 100.0f);
    Place(button, 10.0f, 10.0f, 50.0f, 20.0f);
    NPGUIActorRef* anim = new NPGUIActorRef(file, 2, ButtonClick, true);
    button->AddFireAnim(anim);
    NPGUIEventArgs click(button);
    button->HandleEvent(ButtonClick, click);
    Frame();
    button->RenderAnim();
    // Elements 12 and 13 hold the x and y translation. The offsets of window, panel and button add
    // up to 100 + 20 + 10 = 130 and 50 + 10 + 10 = 70, and the lead layer's (10, 4) makes that 140
    // and 74.
    const NPMatrix4x4& m = anim->GetFinalMatrix();
    EXPECT_FLOAT_EQ(m.m[12], 140.0f);
    EXPECT_FLOAT_EQ(m.m[13], 74.0f);
}

struct PlacementCase {
    bool acceptSZLS;
    NPVector2 adapterScale;
    NPVector3 expectedScale;
    // The filter is 1 when the scale actually applied differs from one, otherwise 0. An adapter
    // scale of (1.0, 1.2) without per-axis scaling is reduced to 1, so the filter stays 0 there.
    uint32_t filter;
};

// Needs no sprite files: placement only sets the position, scale and filter of a reference, which
// works without an actor behind it.
class FireAnimPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Playing animations sit at the control's absolute position, scaled by the adapter scale (the
// smaller of both axes unless the control scales its size per axis); the control's own scale does
// not apply. Idle ones are left alone.
TEST_P(FireAnimPlacementTest, PlayingAnimationsSitAtTheControlScaledByTheAdapter) {
    const PlacementCase& c = GetParam();
    ScopedScreen screen(960.0f, 640.0f);
    NPConfig::mAdapterScale = c.adapterScale;
    NPGUIControl parent;
    Place(&parent, 100.0f, 50.0f, 400.0f, 300.0f);
    auto* control = new NPGUIControl();
    parent.AddChild(control);
    Place(control, 30.0f, 20.0f, 10.0f, 10.0f);
    control->SetAcceptSZLS(c.acceptSZLS);
    // Must leave no trace in the results; if it were applied, each expected x and y scale would be
    // three times as large.
    control->SetScale(NPVector2(3.0f, 3.0f));
    auto* playing = new NPGUIActorRef();
    // Marked as playing by hand, as no event is raised here; RenderAnim goes by this flag.
    playing->mPlaying = true;
    auto* idle = new NPGUIActorRef();
    control->AddFireAnim(playing);
    control->AddFireAnim(idle);

    control->RenderAnim();
    // The parent's (100, 50) plus the control's own (30, 20).
    EXPECT_EQ(playing->GetWorldTrans(), NPVector3(130.0f, 70.0f, 0.0f));
    EXPECT_EQ(playing->GetWorldScale(), c.expectedScale);
    EXPECT_EQ(playing->GetFilter(), c.filter);
    // Position zero and scale one are the values a new reference starts with, so RenderAnim has
    // passed this one over.
    EXPECT_EQ(idle->GetWorldTrans(), NPVector3());
    EXPECT_EQ(idle->GetWorldScale(), NPVector3(1.0f, 1.0f, 1.0f));
}

// An adapter scale of (2, 1.5) is used as it is when the control scales per axis, and becomes
// (1.5, 1.5) when it does not. The z scale remains 1 throughout.
INSTANTIATE_TEST_SUITE_P(
    AdapterScale, FireAnimPlacementTest,
    ::testing::Values(PlacementCase{true, NPVector2(1.0f, 1.0f), NPVector3(1.0f, 1.0f, 1.0f), 0},
                      PlacementCase{true, NPVector2(2.0f, 1.5f), NPVector3(2.0f, 1.5f, 1.0f), 1},
                      PlacementCase{false, NPVector2(2.0f, 1.5f), NPVector3(1.5f, 1.5f, 1.0f), 1},
                      PlacementCase{false, NPVector2(1.0f, 1.2f), NPVector3(1.0f, 1.0f, 1.0f), 0}));

// An older layout's show and hide records of a kind other than fire animation become the
// control's show and hide key frames: the frame numbers of the actor's lead layer and, as each
// record's flags ask, its alpha, colour and position (per axis, in screen units).
TEST_F(FireAnimTest, ConvertCopiesOlderRecordsKeyFramesAsTheirFlagsAsk) {
    // The first layer is not the lead layer, and its key at frame 9 must not turn up in the
    // result. The lead layer has keys at 0 and 4, each with a position and a colour to copy.
    Write("Action/Keys.npAction",
          R"(<ActorList><Actor ID="0"><LayerList>)"
          R"(<Layer><FrameRef Resfile="40" Frameid="0"><Time>9</Time></FrameRef></Layer>)"
          R"(<Layer Lead="True">)"
          R"(<FrameRef Resfile="40" Frameid="0"><Time>0</Time><WorldTrans>96,64,0</WorldTrans>)"
          R"(<BColor A="0.25" R="1" G="0.5" B="0"/></FrameRef>)"
          R"(<FrameRef Resfile="40" Frameid="0"><Time>4</Time><WorldTrans>480,320,0</WorldTrans>)"
          R"(<BColor A="1" R="0" G="1" B="1"/></FrameRef>)"
          R"(</Layer></LayerList></Actor></ActorList>)");
    const uint32_t keys = NP2DSActorFileMgr::sInstance->AddFile(601, "Action/", "Keys.npAction");
    ASSERT_NE(NP2DSActorFileMgr::sInstance->GetFile(keys), nullptr);
    struct Case {
        const char* what;
        // The flags ask, in order, for alpha, colour and position. Setting the fourth alone brings
        // in none of the three lists.
        uint8_t flags[4];
        size_t alphas, colors, positions;
    };
    const Case cases[] = {
        {"nothing but frames", {0, 0, 0, 1}, 0, 0, 0},
        {"alpha", {1, 0, 0, 0}, 2, 0, 0},
        {"colour", {0, 1, 0, 0}, 0, 2, 0},
        {"position", {0, 0, 1, 0}, 0, 0, 2},
        {"all", {1, 1, 1, 0}, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new panel for each case, so lists converted for one set of flags cannot be mistaken
        // for those of the next.
        NPGUIPanel control;
        NPOldActorRef show;
        show.actorFileID = keys;
        show.actorID = 0;
        std::copy(std::begin(c.flags), std::end(c.flags), std::begin(show.propertyFlags));
        control.SetOldActor(NPGUIControl::kOldShow, show);
        // Shares the file and flags of the show record, so the actor number set next is the sole
        // reason for it to yield nothing.
        NPOldActorRef hide = show;
        hide.actorID = 7; // no such actor: nothing to copy
        control.SetOldActor(NPGUIControl::kOldHide, hide);
        control.Convert();
        EXPECT_TRUE(control.GetFireAnimList().empty());
        const NPGUIActorKeyData& data = control.GetAnimData(NPGUIControl::kShowAnim);
        // The frame numbers are copied whatever the flags say, since the other lists are matched
        // to them by index.
        EXPECT_EQ(data.mFrames, (std::vector<uint32_t>{0, 4}));
        ASSERT_EQ(data.mAlpha.size(), c.alphas);
        ASSERT_EQ(data.mColor.size(), c.colors);
        ASSERT_EQ(data.mTrans.size(), c.positions);
        if (c.alphas > 0) {
            EXPECT_EQ(data.mAlpha, (std::vector<float>{0.25f, 1.0f}));
        }
        if (c.colors > 0) {
            // The colour keeps the key's alpha of 0.25 as its fourth component, even when the
            // separate alpha list is not asked for.
            EXPECT_EQ(data.mColor[0], NPColor(1.0f, 0.5f, 0.0f, 0.25f));
            EXPECT_EQ(data.mColor[1], NPColor(0.0f, 1.0f, 1.0f, 1.0f));
        }
        if (c.positions > 0) {
            EXPECT_EQ(data.mTrans[0], NPGUIUnitVec2(0.1f, 0.0f, 0.1f, 0.0f));
            EXPECT_EQ(data.mTrans[1], NPGUIUnitVec2(0.5f, 0.0f, 0.5f, 0.0f));
        }
        EXPECT_FALSE(control.GetAnimData(NPGUIControl::kHideAnim).HasKeys());
    }
}

} // namespace NPGUIActorRefTestCases
