/*
 * Feeds GUI control trees through their XML and binary forms, templates, cloning and the
 * conversion of older layouts, and compares the results with exact values. Input is mostly XML
 * text parsed into a document, loaded with LoadXmlProperty and then LoadXmlChildren, and saved
 * again as text or bytes for comparison. Templates sit in static lists shared by the controls of a
 * class, so each test starts by registering the classes and ends by deleting those lists. Where a
 * test clears its event log, it does so just before the call under test, so that setup events
 * don't count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIActorRef.h"
#include "NPGUIButton.h"
#include "NPGUIControlFactory.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUIKey.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIPanel.h"
#include "NPGUIWindow.h"
#include "NPIDAllocator.h"

namespace NPGUIControlPropertiesTestCases {

using npgui_test::Bytes;
using npgui_test::LoadBin;
using npgui_test::ParseTop;
using npgui_test::SaveBin;
using npgui_test::SaveXml;

namespace {

// Every class the factory knows, in registration order.
const char* const kClasses[] = {
    "NPGUIPanel",      "NPGUIPicture",        "NPGUIRemotePicture", "NPGUIPictureCondition",
    "NPGUILabel",      "NPGUILabelCondition", "NPGUIRichLabel",     "NPGUIRichText",
    "NPGUIButton",     "NPGUIToggle",         "NPGUISwitch",        "NPGUISlider",
    "NPGUISwiper",     "NPGUIPage",           "NPGUICheckBox",      "NPGUIRadioBox",
    "NPGUIEditBox",    "NPGUIMultiEditBox",   "NPGUIProgressBar",   "NPGUIListBoxAdvItem",
    "NPGUIListBoxRow", "NPGUIListBoxCol",     "NPGUIScrollPanel",   "NPGUIComboBoxDropList",
    "NPGUIComboBox",   "NPGUITabPage",        "NPGUITab",
};

// TearDown deletes the template lists because they are static: the "Card" template added by one
// test would otherwise still be found by a later one, and adding the same name again would fail.
class ControlPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { npgui_test::RegisterControls(); }
    void TearDown() override { NPGUIControlFactory::DelTempList(); }
};

/// A control element of class cls with a value of every kind set away from its default.
std::string Element(const std::string& cls, int n, const std::string& children = "") {
    // The number makes each element recognisable after loading: 9 gives ID 9, name "c9", an xb of
    // 9 and the text "user 9".
    const std::string i = std::to_string(n);
    // Resfile 4294967295 is 0xFFFFFFFF, the value for no file, so the frame and actor references
    // need no resource. An empty children string leaves out the Children element altogether
    // instead of writing an empty one.
    return "<" + cls + " ID='" + i + "' Name='c" + i + "' Control='" + cls +
           "'>"
           "<RenderPT xk='0.25' xb='" +
           i + "' yk='0' yb='-3'/><UserText>user " + i +
           "</UserText>"
           "<AlignHorz>2</AlignHorz><AlignVert>3</AlignVert><Visible>False</Visible><Template>True</Template>"
           "<RenderSZ xk='0.5' xb='1' yk='0.125' yb='2'/><ClientPD LT='1' TP='2' RT='3' BM='4'/>"
           "<Pivot x='0.5' y='0.25'/><Scale x='2' y='3'/><Angle x='0' y='10' z='20'/><Alpha>0.5</Alpha>"
           "<Color A='0.5' R='0.25' G='1' B='0'/><DrawAlign>1</DrawAlign><DrawColor>True</DrawColor>"
           "<DrawFrame>False</DrawFrame><DrawInner>True</DrawInner><Enable>False</Enable>"
           "<AlwaysTop>True</AlwaysTop><AcceptPTLS>True</AcceptPTLS><AcceptHits>False</AcceptHits>"
           "<AcceptClip>False</AcceptClip><ParentClip>True</ParentClip><AcceptMove>True</AcceptMove>"
           "<BackFrameRoot><BackFrame><Frame Resfile='4294967295' Frameid='5'/><Color A='1' R='0.5' G='0.5' "
           "B='0'/>"
           "</BackFrame></BackFrameRoot>"
           "<HideAnimData Soft='True' Loop='False'><FrameRoot><Frame>0</Frame><Frame>15</Frame></FrameRoot>"
           "<AlphaRoot><Alpha>1</Alpha><Alpha>0</Alpha></AlphaRoot></HideAnimData>"
           "<FireAnimClip>True</FireAnimClip><ShowSFXFile>show.wav</ShowSFXFile><DnSFXFile>down.wav</"
           "DnSFXFile>"
           "<FireAnimList><FireAnim Resfile='4294967295' Actorid='3' FireEvent='769' DrawFrame='False'/>"
           "</FireAnimList>" +
           (children.empty() ? "" : "<Children>" + children + "</Children>") + "</" + cls + ">";
}

// Lists direct children only, in order, by their runtime class, so a child built as the wrong
// class shows up even when its name is right.
std::vector<std::string> ChildClasses(const NPGUIControl& parent) {
    std::vector<std::string> names;
    for (const NPGUIControl* child : parent.GetChildren()) {
        names.emplace_back(child->GetRTTI()->GetName());
    }
    return names;
}

// FirstChildElement and NextSiblingElement pass over text and comment nodes, so the result holds
// just the direct child tags in document order.
std::vector<std::string> ElementNames(TiXmlElement* element) {
    std::vector<std::string> names;
    for (TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        names.emplace_back(e->Name());
    }
    return names;
}

} // namespace

// Loads one element of each class under a window, spot-checks the values, then sends the tree
// through the binary form and compares both saved forms.
TEST_F(ControlPropertiesTest, ATreeOfEveryClassSurvivesXmlThenBinary) {
    std::string children;
    int n = 0;
    for (const char* cls : kClasses) {
        // Each class also holds a nested panel with a button, where the class loads children.
        ++n;
        // With 27 classes the IDs run 1 to 27, 101 to 127 and 201 to 227, so no two elements in
        // the tree share one.
        children += Element(cls, n, Element("NPGUIPanel", 100 + n, Element("NPGUIButton", 200 + n)));
    }
    std::unique_ptr<TiXmlDocument> doc;
    // The document owns the nodes, so top is usable only while doc lives and hasn't been parsed
    // into again.
    TiXmlElement* top = ParseTop(doc, "<Window Name='all'><Children>" + children + "</Children></Window>");
    NPGUIWindow window;
    window.LoadXmlProperty(top);
    window.LoadXmlChildren(top);
    // Fatal on mismatch, since the fixed indices below rely on the children standing in the order
    // of kClasses.
    ASSERT_EQ(ChildClasses(window), std::vector<std::string>(std::begin(kClasses), std::end(kClasses)));
    // Index 8 is the ninth class, NPGUIButton, and n is raised before use, so its values carry the
    // number 9.
    const NPGUIControl* button = window.GetChildren()[8];
    EXPECT_EQ(button->GetName(), "c9");
    EXPECT_EQ(button->GetUserText(), "user 9");
    EXPECT_EQ(button->GetRenderSZ(), NPGUIUnitVec2(0.5f, 1.0f, 0.125f, 2.0f));
    // Loading also records the size as the loaded size, so the two agree until something resizes
    // the control.
    EXPECT_EQ(button->GetLoadedSZ(), button->GetRenderSZ());
    EXPECT_EQ(button->GetDownSFXFile(), "down.wav");
    ASSERT_EQ(button->GetFireAnimList().size(), 1u);
    // The element's FireEvent of 769 reads back as MouseDown.
    EXPECT_EQ(button->GetFireAnimList()[0]->GetFireEvent(), NPGUIEventType::MouseDown);
    EXPECT_EQ(button->GetChildren().size(), 1u);
    ASSERT_EQ(button->GetBackFrameList().size(), 1u);
    EXPECT_EQ(button->GetBackFrameList()[0].GetFrameRef().GetFrameID(), 5u);
    EXPECT_EQ(button->GetAnimData(NPGUIControl::kHideAnim).mFrames.size(), 2u);
    // Composite controls build their own children: none come from the layout. The switch holds
    // only the knob it made.
    const NPGUIControl* aSwitch = window.GetChildren()[10];
    ASSERT_EQ(ChildClasses(*aSwitch), std::vector<std::string>{"NPGUIButton"});
    EXPECT_TRUE(aSwitch->GetChildren()[0]->GetChildren().empty());

    const std::string bytes = SaveBin(&window);
    NPGUIWindow twin;
    ASSERT_TRUE(LoadBin(&twin, bytes));
    // The XML comparison shows that the values and structure came through the binary form; the
    // byte comparison after it shows that saving the loaded tree again changes nothing.
    EXPECT_EQ(SaveXml(&twin), SaveXml(&window));
    EXPECT_EQ(SaveBin(&twin), bytes);
}

// A control linked to a template writes only what identifies and places it. The rest is taken from
// the template on load, so its other values and its children must stay out of both forms.
TEST_F(ControlPropertiesTest, ALinkedControlSavesItsHeaderOnly) {
    NPGUIPanel panel;
    panel.SetName("card");
    panel.SetTemplateLinkCtrl("Card");
    // This child exists to be left out: it must appear neither as a Children element nor as a
    // binary child count.
    panel.AddChild(new NPGUIButton(), true);
    panel.SetTemplateLink(true);

    std::unique_ptr<TiXmlDocument> doc;
    TiXmlElement* top = ParseTop(doc, SaveXml(&panel));
    EXPECT_EQ(ElementNames(top),
              (std::vector<std::string>{"RenderPT", "UserText", "AlignHorz", "AlignVert", "Visible"}));
    int attributes = 0;
    for (const TiXmlAttribute* a = top->FirstAttribute(); a != nullptr; a = a->Next()) {
        ++attributes;
    }
    EXPECT_EQ(attributes, 5);

    Bytes header;
    // The link target "Card" and the control's own name "card" differ in case, so swapping the two
    // strings would fail the comparison.
    header.U32(0xFFFFFFFFu).Flag(true).Str("Card").Str("card").Str("");
    // From here the order follows the XML elements: RenderPT as four floats, UserText, the two
    // alignment bytes and Visible.
    header.F(0).F(0).F(0).F(0).Str("").U8(0).U8(0).Flag(true);
    EXPECT_EQ(SaveBin(&panel), header.AsString()); // no class values, no child count

    // The editor keys follow Visible, and only when Generate is set.
    panel.SetGenerate(true);
    panel.SetMember("mCard");
    // top still refers to the first parse, so the new root is fetched from doc.
    ParseTop(doc, SaveXml(&panel));
    EXPECT_EQ(
        ElementNames(doc->FirstChildElement()),
        (std::vector<std::string>{"RenderPT", "UserText", "AlignHorz", "AlignVert", "Visible", "Generate",
                                  "Member", "MemberArray", "MemberArrayIndex", "Modifiers"}));
}

// Follows one template through its life: made from a control, used by XML and binary loads,
// withdrawn, then looked up in vain.
TEST_F(ControlPropertiesTest, ALinkedControlTakesTheTemplateButItsHeader) {
    NPGUIPanel source;
    source.SetName("Card");
    source.SetRenderPT(NPGUIUnitVec2(0, 40, 0, 40));
    source.SetRenderSZ(NPGUIUnitVec2(0, 100, 0, 50));
    source.SetAlpha(0.25f);
    auto* inner = new NPGUIButton();
    inner->SetName("inner");
    source.AddChild(inner, true);
    // AddTemplate registers a separate copy under the source's name. The copy is moved to position
    // zero and flagged as a template, while the source keeps its position of 40, 40.
    NPGUIControl* made = source.AddTemplate();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRenderPT(), NPGUIUnitVec2::Zero);
    EXPECT_TRUE(made->IsTemplate());
    EXPECT_EQ(source.GetRenderPT(), NPGUIUnitVec2(0, 40, 0, 40));
    EXPECT_EQ(source.AddTemplate(), nullptr); // the name is taken

    std::unique_ptr<TiXmlDocument> doc;
    // Alpha is given as 0.75 here and 0.25 in the template, with a class default of 1, so the
    // value after loading tells which of the three was used.
    TiXmlElement* top =
        ParseTop(doc, "<NPGUIPanel Name='mine' TemplateLink='True' TemplateLinkCtrl='Card'>"
                      "<RenderPT xk='0' xb='7' yk='0' yb='8'/><Alpha>0.75</Alpha></NPGUIPanel>");
    NPGUIPanel linked;
    linked.LoadXmlProperty(top);
    linked.LoadXmlChildren(top);
    EXPECT_EQ(linked.GetName(), "mine");
    EXPECT_EQ(linked.GetRenderPT(), NPGUIUnitVec2(0, 7, 0, 8));
    // The element gives no size; 100 by 50 can only come from the template.
    EXPECT_EQ(linked.GetRenderSZ(), NPGUIUnitVec2(0, 100, 0, 50));
    EXPECT_EQ(linked.GetAlpha(), 0.25f); // nothing but the header is read from a linked element
    ASSERT_EQ(linked.GetChildren().size(), 1u);
    // Children built from the template are marked as linked too.
    EXPECT_TRUE(linked.GetChildren()[0]->GetTemplateLink());

    // The binary form rebuilds the same subtree from the template.
    NPGUIPanel twin;
    // The bytes hold only the header, so this load needs the template still registered and must
    // run before DelTemplate below.
    ASSERT_TRUE(LoadBin(&twin, SaveBin(&linked)));
    EXPECT_EQ(SaveXml(&twin), SaveXml(&linked));
    EXPECT_EQ(twin.GetChildren().size(), 1u);

    // Withdrawn templates are no longer found but live until the lists are deleted.
    made->DelTemplate();
    EXPECT_EQ(NPGUIPanel::sGetTemplate("Card"), nullptr);
    EXPECT_EQ(NPGUIPanel::sTemplates.Withdrawn().size(), 1u);

    // A link to a template that does not exist keeps the class defaults and the header.
    NPGUIPanel orphan;
    // The same element is loaded again, now that its template can't be found. Alpha ends at 1,
    // neither the template's 0.25 nor the element's 0.75, and the link flag stays set.
    orphan.LoadXmlProperty(top);
    EXPECT_EQ(orphan.GetName(), "mine");
    EXPECT_EQ(orphan.GetAlpha(), 1.0f);
    EXPECT_TRUE(orphan.GetTemplateLink());
}

// The values set before the load separate the two rules for absent or unreadable input: a property
// keeps what it had, while a header key falls back to its default.
TEST_F(ControlPropertiesTest, OlderKeysAndMissingValues) {
    std::unique_ptr<TiXmlDocument> doc;
    TiXmlElement* top =
        ParseTop(doc, "<NPGUIPanel><AcceptPTLS>False</AcceptPTLS><AcceptUERS>True</AcceptUERS>"
                      "<Alpha>not a number</Alpha></NPGUIPanel>");
    NPGUIPanel panel;
    panel.SetAlpha(0.5f);
    panel.SetName("before");
    panel.LoadXmlProperty(top);
    // AcceptUERS is the older key for both flags. It turns on AcceptPTLS and AcceptSZLS together,
    // and here it wins over the explicit False for AcceptPTLS.
    EXPECT_TRUE(panel.GetAcceptPTLS());
    EXPECT_TRUE(panel.GetAcceptSZLS());
    EXPECT_EQ(panel.GetAlpha(), 0.5f); // unreadable value: kept
    EXPECT_EQ(panel.GetName(), "");    // missing header key: its default
    EXPECT_EQ(panel.GetID(), NPGUIControl::kNoID);
    // No children: no "Children" element, but a binary count of 0.
    EXPECT_EQ(SaveXml(&panel).find("Children"), std::string::npos);
    const std::string bytes = SaveBin(&panel);
    // The last four bytes are the zero child count. The length of 5 is passed because the literal
    // contains NUL bytes and would otherwise end after the first character.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), std::string("\x04\0\0\0\0", 5));
}

TEST_F(ControlPropertiesTest, LoadedIdsAreTakenInTheWindowsTable) {
    std::unique_ptr<TiXmlDocument> doc;
    TiXmlElement* top = ParseTop(doc, "<Window><Children><NPGUIPanel ID='7'/><NPGUIPanel ID='5000'/>"
                                      "<NPGUIPanel/></Children></Window>");
    NPGUIWindow window;
    window.LoadXmlProperty(top);
    window.LoadXmlChildren(top);
    EXPECT_TRUE(window.GetIDAllocator()->IsTaken(7));
    EXPECT_EQ(window.GetChildren()[1]->GetID(), 5000u); // beyond the table: kept, not marked
    // Without an ID a child of a window ends up with 0, whereas a panel loaded on its own stays at
    // kNoID.
    EXPECT_EQ(window.GetChildren()[2]->GetID(), 0u);
}

TEST_F(ControlPropertiesTest, ClonesStartIdleAndCloneFromReplacesChildren) {
    npgui_test::Log log;
    NPGUIPanel source;
    source.SetName("source");
    source.AddFireAnim(new NPGUIActorRef(NPGUIControl::kNoID, 2, NPGUIEventType::MouseDown, false));
    // Playing is run-time state; it is set here so that the copy can be seen to start without it.
    source.GetFireAnimList()[0]->mPlaying = true;
    source.SetID(3);
    source.AddChild(new NPGUIButton(), true);

    NPGUIControl* copy = source.Clone(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRTTI(), &NPGUIPanel::sRTTI);
    // The source's ID of 3 is not carried over, so a copy doesn't claim a number that is already
    // in use.
    EXPECT_EQ(copy->GetID(), NPGUIControl::kNoID);
    ASSERT_EQ(copy->GetFireAnimList().size(), 1u);
    EXPECT_FALSE(copy->GetFireAnimList()[0]->mPlaying);
    EXPECT_FALSE(copy->GetFireAnimList()[0]->GetDrawFrame());
    EXPECT_EQ(ChildClasses(*copy), std::vector<std::string>{"NPGUIButton"});
    // The copy was made without a parent, so the test has to dispose of it itself.
    copy->DeleteThis();

    npgui_test::Panel target("target", &log);
    target.AddChild(new NPGUIPanel(), true);
    target.AddChild(new NPGUIPanel(), true);
    log.clear();
    target.CloneFrom(&source);
    EXPECT_EQ(target.GetName(), "source");
    EXPECT_EQ(ChildClasses(target), std::vector<std::string>{"NPGUIButton"});
    // Only ChildDel is counted, as CloneFrom may log other events; two are expected, one for each
    // panel that the source's button replaces.
    int childDels = 0;
    for (const npgui_test::Delivery& d : log) {
        childDels += d.type == NPGUIEventType::ChildDel ? 1 : 0;
    }
    EXPECT_EQ(childDels, 2);

    // A control never copies its own ancestor into itself.
    NPGUIControl* child = target.GetChildren()[0];
    // target contains child, so copying target's children here would put a copy of the child's own
    // branch beneath it.
    child->CloneFrom(&target);
    EXPECT_TRUE(child->GetChildren().empty());
}

TEST_F(ControlPropertiesTest, ConvertTurnsOlderGeometryAndRecordsIntoTheCurrentFormDownTheTree) {
    // Older positions and sizes are in pixels and become fractions of the screen, so the expected
    // values below depend on 960 by 640.
    npgui_test::ScopedScreen screen{960.0f, 640.0f};
    npgui_test::Log log;
    NPGUIPanel root;
    // This flag makes the size scale by each axis: 480/960 and 320/640 both give 0.5. The child
    // leaves it unset and is scaled by the smaller side instead.
    root.SetAcceptSZLS(true);
    // Both this position and the older one below are non-zero, so the zero expected after Convert
    // shows that a root drops either.
    root.SetRenderPT(NPGUIUnitVec2(0.0f, 5.0f, 0.0f, 5.0f));
    root.SetOldPosition(NPVector2(30.0f, 20.0f));
    root.SetOldSize(NPVector2(480.0f, 320.0f));
    NPOldActorRef show;
    show.actorFileID = 3;
    show.actorID = 4;
    show.kind = NPOldActorRef::kKindFire;
    show.drawFrame = true;
    root.SetOldActor(NPGUIControl::kOldShow, show);
    NPOldActorRef keyed = show; // another kind: not a fire animation
    keyed.kind = 0;
    root.SetOldActor(NPGUIControl::kOldHide, keyed);
    NPOldActorRef noActor = show; // an actor file without an actor is no record
    noActor.actorID = NPOldActorRef::kNone;
    root.SetOldActor(NPGUIControl::kOldPress, noActor);

    auto* child = new npgui_test::Panel("child", &log);
    root.AddChild(child, true);
    // Lets the position scale by each axis: 96/960 and 64/640 both give 0.1. Size has its own
    // flag, so 192 and 128 are both divided by 640, giving 0.3 and 0.2.
    child->SetAcceptPTLS(true);
    child->SetOldPosition(NPVector2(96.0f, 64.0f));
    child->SetOldSize(NPVector2(192.0f, 128.0f));
    NPOldActorRef release = show;
    release.drawFrame = false;
    child->SetOldActor(NPGUIControl::kOldRelease, release);
    auto* grandchild = new NPGUIPanel();
    child->AddChild(grandchild, true);
    const NPGUIUnitVec2 kept(0.0f, 7.0f, 0.0f, 9.0f);
    grandchild->SetRenderPT(kept);
    log.clear();

    root.Convert();

    // The root: no position, a template; its size from the older one (scaled by each axis).
    EXPECT_EQ(root.GetRenderPT(), NPGUIUnitVec2());
    EXPECT_TRUE(root.IsTemplate());
    EXPECT_EQ(root.GetRenderSZ(), NPGUIUnitVec2(0.5f, 0.0f, 0.5f, 0.0f));
    // Of the three older records only the show one becomes a fire animation; the other kind and
    // the record without an actor are dropped.
    ASSERT_EQ(root.GetFireAnimList().size(), 1u);
    const NPGUIActorRef* anim = root.GetFireAnimList()[0];
    EXPECT_EQ(anim->GetActorFileID(), 3u);
    EXPECT_EQ(anim->GetActorID(), 4u);
    // The event comes from the slot that held the record: kOldShow gives Show here, and
    // kOldRelease gives MouseRise on the child.
    EXPECT_EQ(anim->GetFireEvent(), NPGUIEventType::Show);
    EXPECT_TRUE(anim->GetDrawFrame());

    // The child: position (per axis) and size (by the smaller side) from the older ones, the move
    // announced; not a template.
    EXPECT_EQ(child->GetRenderPT(), NPGUIUnitVec2(0.1f, 0.0f, 0.1f, 0.0f));
    EXPECT_EQ(child->GetRenderSZ(), NPGUIUnitVec2(0.3f, 0.0f, 0.2f, 0.0f)); // both axes by 640
    EXPECT_FALSE(child->IsTemplate());
    // The whole log is compared, so the child must announce its move exactly once and send no
    // event for its size.
    EXPECT_EQ(log, (npgui_test::Log{{"child", NPGUIEventType::RenderPTChanged, child}}));
    ASSERT_EQ(child->GetFireAnimList().size(), 1u);
    EXPECT_EQ(child->GetFireAnimList()[0]->GetFireEvent(), NPGUIEventType::MouseRise);
    EXPECT_FALSE(child->GetFireAnimList()[0]->GetDrawFrame());

    // Without an older size the geometry stays as it was.
    EXPECT_EQ(grandchild->GetRenderPT(), kept);
    EXPECT_FALSE(grandchild->IsTemplate());
}

} // namespace NPGUIControlPropertiesTestCases
