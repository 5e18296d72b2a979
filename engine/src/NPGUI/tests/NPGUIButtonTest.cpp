// Buttons, toggles, check boxes and radio boxes driven through the touch router: the events a
// touch raises and their order, the pressed look, exclusive groups, and their layout values.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDesktopTestSupport.h"
#include "NPGUIKey.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUIPanel.h"
#include "NPGUIRadioBox.h"
#include "NPGUIToggle.h"

namespace NPGUIButtonTestCases {

using namespace npgui_test;

namespace {

/// Frame ids and tints of a frame list: the file ids of these fixtures name no loaded file.
std::vector<std::pair<uint32_t, NPColor>> Frames(const NPGUIButton::FrameList& list) {
    std::vector<std::pair<uint32_t, NPColor>> out;
    for (const NPGUIFrameRefWrap& f : list) {
        out.emplace_back(f.GetFrameRef().GetFrameID(), f.GetColor());
    }
    return out;
}

/// A panel that also records the value events of the controls below it.
class Host : public Watching<NPGUIPanel> {
public:
    using Watching<NPGUIPanel>::Watching;
    std::vector<std::string> seen; // "event sender" for the value events
    // Optional hook, run inside the handler after the event is recorded, so a test can look at
    // other controls while the event is still being delivered.
    std::function<void(NPGUIEventArgs&)> onValue;

// Defines one override per value event. Label has to be a string literal, because it is joined to
// the following space at compile time.
#define NPGUI_TEST_VALUE(Handler, Label)                                                                     \
    void Handler(NPGUIEventArgs& args) override {                                                            \
        seen.push_back(std::string(Label " ") + args.sender->GetName());                                     \
        if (onValue) {                                                                                       \
            onValue(args);                                                                                   \
        }                                                                                                    \
    }
    NPGUI_TEST_VALUE(OnEventToggleClick, "ToggleClick")
    NPGUI_TEST_VALUE(OnEventCheckBoxChanged, "CheckBoxChanged")
    NPGUI_TEST_VALUE(OnEventRadioBoxChanged, "RadioBoxChanged")
#undef NPGUI_TEST_VALUE
};

} // namespace

// The window at (100, 50); the host covers it; controls are placed in host pixels.
class NPGUIButtonTest : public DesktopFixture {
protected:
    NPGUIButtonTest() {
        RegisterControls();
        // The host starts at the window's corner, so host position (20, 20) is screen position
        // (120, 70).
        host = Add<Host>(window, "host", 0.0f, 0.0f, 400.0f, 300.0f);
        log.clear();
    }
    ~NPGUIButtonTest() override { NPGUIControlFactory::DelTempList(); }
    template <class T> T* Make(NPGUIControl* parent, const std::string& name, float x, float y) {
        // Makes a default-constructed T, names it and adds it to the parent before placing it, so
        // x and y count from that parent. At 40 by 30 pixels, controls set 50 apart leave a gap of
        // 10 between them.
        auto* c = new T();
        c->SetName(name);
        parent->AddChild(c, false);
        Place(c, x, y, 40.0f, 30.0f);
        return c;
    }
    // Screen position of a point inside a control placed in the host.
    void Tap(int32_t x, int32_t y) {
        // Presses and lifts touch 1 at a single point, so the current and previous positions
        // passed along are the same and no drag arises.
        router->OnTouchDown(1, x, y, x, y);
        router->OnTouchRise(1, x, y, x, y);
    }
    void TapOn(const NPGUIControl* c) {
        // Starts from the control's absolute position, so it also works below a nested parent; 5
        // pixels inwards is well within the 40 by 30 area.
        const NPVector2& abs = c->GetRenderRealPTAbs();
        Tap(static_cast<int32_t>(abs.x) + 5, static_cast<int32_t>(abs.y) + 5);
    }
    // The pointer events the host saw from sender, in order.
    std::vector<uint32_t> HostEvents(const NPGUIControl* sender) const {
        std::vector<uint32_t> types;
        for (const Delivery& d : log) {
            // Keeps the five pointer event types and drops all others, so a test can compare the
            // complete order without listing unrelated events.
            const bool pointer = d.type == MouseDown || d.type == MouseRise || d.type == MouseDrag ||
                                 d.type == MouseClick || d.type == ButtonClick;
            if (pointer && d.receiver == "host" && d.sender == sender) {
                types.push_back(d.type);
            }
        }
        return types;
    }

    Host* host = nullptr;
};

TEST_F(NPGUIButtonTest, ATapRaisesDownRiseClickAndButtonClickToTheButtonThenItsParents) {
    auto* b = Make<NPGUIButton>(host, "b", 20.0f, 20.0f); // screen 120..160, 70..100
    router->OnTouchDown(1, 130, 80, 130, 80);
    EXPECT_TRUE(b->IsHeld());
    EXPECT_TRUE(b->IsPressed());
    router->OnTouchRise(1, 130, 80, 130, 80);
    EXPECT_FALSE(b->IsHeld());
    // The button raised these, and the host has them because they bubble to the parent.
    // ButtonClick comes last, after the plain click.
    EXPECT_EQ(HostEvents(b), (std::vector<uint32_t>{MouseDown, MouseRise, MouseClick, ButtonClick}));
    EXPECT_EQ(Count("window", ButtonClick), 1u);
}

TEST_F(NPGUIButtonTest, SlidingOffAndReleasingOutsideGivesNoClickAndDropsThePressedLook) {
    auto* b = Make<NPGUIButton>(host, "b", 20.0f, 20.0f);
    NPFontDraw down = NPFontDraw::Default;
    down.mNormalColor = NPColor(0.25f, 0.5f, 0.75f, 1.0f);
    b->SetTextDownDraw(down);
    router->OnTouchDown(1, 130, 80, 130, 80);
    // x 200 lies past the button's right edge at 160. The touch still belongs to the button, so it
    // stays held, but it no longer counts as pressed.
    router->OnTouchMove(1, 200, 80, 130, 80);
    EXPECT_TRUE(b->IsHeld());
    EXPECT_FALSE(b->IsPressed());
    // Off the button the back shows again, but the held text keeps its pressed style.
    EXPECT_EQ(b->GetRealFontDraw().mNormalColor, down.mNormalColor);
    router->OnTouchRise(1, 200, 80, 200, 80);
    // The release still reaches the button that was held, but being outside it brings neither
    // MouseClick nor ButtonClick.
    EXPECT_EQ(HostEvents(b), (std::vector<uint32_t>{MouseDown, MouseDrag, MouseRise}));
    EXPECT_EQ(b->GetRealFontDraw().mNormalColor, NPFontDraw::Default.mNormalColor);
}

TEST_F(NPGUIButtonTest, DownFramesComeFromTheLayoutOrDarkenTheBackFrames) {
    const std::string back = "<BackFrameRoot><BackFrame><Frame Resfile='7' Frameid='3'/>"
                             "<Color A='1' R='1' G='0' B='0'/></BackFrame>"
                             "<BackFrame><Frame Resfile='7' Frameid='4'/></BackFrame></BackFrameRoot>";
    using List = std::vector<std::pair<uint32_t, NPColor>>;
    // Derived down frames keep the ids and order of the back frames, but gray takes the place of
    // each tint: the red of frame 3 is replaced, not darkened.
    const List derived = {{3u, NPColor::Gray}, {4u, NPColor::Gray}};
    const List given = {{9u, NPColor(1.0f, 1.0f, 0.0f, 1.0f)}};
    struct Case {
        const char* what;
        std::string xml;
        List expected;
    } cases[] = {
        {"no down frames", "<NPGUIButton>" + back + "</NPGUIButton>", derived},
        {"an empty list", "<NPGUIButton>" + back + "<DownFrameRoot/></NPGUIButton>", derived},
        {"a list",
         "<NPGUIButton>" + back +
             "<DownFrameRoot><DownFrame><Frame Resfile='7' Frameid='9'/>"
             "<Color A='1' R='1' G='1' B='0'/></DownFrame></DownFrameRoot></NPGUIButton>",
         given},
        {"no back frames either", "<NPGUIButton/>", {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TiXmlDocument> doc;
        NPGUIButton b;
        b.LoadXmlProperty(ParseTop(doc, c.xml));
        EXPECT_EQ(Frames(b.GetDownFrameList()), c.expected) << c.what;
        // The binary form carries the list as loaded.
        NPGUIButton twin;
        // The derived frames are written out like given ones, so the binary copy ends up with the
        // same list.
        ASSERT_TRUE(LoadBin(&twin, SaveBin(&b))) << c.what;
        EXPECT_EQ(Frames(twin.GetDownFrameList()), c.expected) << c.what;
    }
}

TEST_F(NPGUIButtonTest, ALinkedButtonDerivesNothingAndStoresNoPressedLook) {
    NPGUIButton proto;
    proto.SetName("Knob");
    proto.SetTextDownDist(NPVector2(2.0f, 3.0f));
    // Registers the prototype under the name Knob, which the TemplateLinkCtrl attribute below
    // refers to.
    NPGUIButton::sTemplates.Add(&proto);
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIButton b;
    b.LoadXmlProperty(ParseTop(doc, "<NPGUIButton TemplateLink='True' TemplateLinkCtrl='Knob'>"
                                    "<BackFrameRoot><BackFrame><Frame Resfile='7' Frameid='3'/></BackFrame>"
                                    "</BackFrameRoot><TextDownDist x='9' y='9'/></NPGUIButton>"));
    // The layout does give a back frame, yet no gray down frame is made from it, because the
    // button is linked.
    EXPECT_TRUE(b.GetDownFrameList().empty());
    // The template's (2, 3) wins over the (9, 9) written in the button's own element.
    EXPECT_EQ(b.GetTextDownDist(), NPVector2(2.0f, 3.0f));
    const std::string xml = SaveXml(&b);
    EXPECT_EQ(xml.find(NPGUIKey::TextDownDist), std::string::npos) << xml;
    // The template list is static and would outlast this test, hence the cleanup at the end.
    NPGUIButton::sDelTemplateList();
}

TEST_F(NPGUIButtonTest, SetDownFrameLeavesOneWhiteFrame) {
    NPGUIButton b;
    // With an empty list the getter answers with the Invalid reference.
    EXPECT_EQ(b.GetDownFrame(), NPGUIFrameRef::Invalid);
    b.SetDownFrame(NPGUIFrameRef(1, 2));
    b.SetDownFrame(NPGUIFrameRef(3, 4));
    EXPECT_EQ(b.GetDownFrameList(), (NPGUIButton::FrameList{{NPGUIFrameRef(3, 4), NPColor::White}}));
    EXPECT_EQ(b.GetDownFrame(), NPGUIFrameRef(3, 4));
}

TEST_F(NPGUIButtonTest, GroupedTogglesExcludeEachOtherSilently) {
    auto* a = Make<NPGUIToggle>(host, "a", 0.0f, 0.0f);
    auto* b = Make<NPGUIToggle>(host, "b", 50.0f, 0.0f);
    auto* c = Make<NPGUIToggle>(host, "c", 100.0f, 0.0f);
    for (NPGUIToggle* t : {a, b, c}) {
        t->SetGroup(5);
    }
    // With false as the second argument the change is silent, so the host has seen no event before
    // the tap.
    a->SetPushed(true, false);
    bool aPushedDuringEvent = false;
    host->onValue = [&](NPGUIEventArgs&) { aPushedDuringEvent = a->GetPushed(); };
    TapOn(b);
    // Only the tapped toggle reports. Toggle a is released without an event of its own.
    EXPECT_EQ(host->seen, std::vector<std::string>{"ToggleClick b"});
    EXPECT_TRUE(aPushedDuringEvent) << "the old toggle is released after the event";
    EXPECT_FALSE(a->GetPushed());
    EXPECT_TRUE(b->GetPushed());
    EXPECT_FALSE(c->GetPushed());
    // A toggle reports ToggleClick in place of the ButtonClick a plain button raises.
    EXPECT_EQ(Count("host", ButtonClick), 0u);

    // A click on the pushed one changes nothing.
    log.clear();
    TapOn(b);
    EXPECT_EQ(host->seen.size(), 1u);
    // Within a group a tap cannot release the pushed toggle, so one of the group stays pushed.
    EXPECT_TRUE(b->GetPushed());
    EXPECT_EQ(HostEvents(b), (std::vector<uint32_t>{MouseDown, MouseRise, MouseClick}));
}

TEST_F(NPGUIButtonTest, TogglesOutsideTheGroupOrParentAreLeftAlone) {
    auto* loose1 = Make<NPGUIToggle>(host, "loose1", 0.0f, 0.0f);
    auto* loose2 = Make<NPGUIToggle>(host, "loose2", 50.0f, 0.0f);
    auto* grouped = Make<NPGUIToggle>(host, "grouped", 100.0f, 0.0f);
    auto* other = Add<Host>(host, "other", 0.0f, 100.0f, 200.0f, 100.0f);
    auto* cousin = Make<NPGUIToggle>(other, "cousin", 0.0f, 0.0f);
    grouped->SetGroup(2);
    // The same group number under another parent: exclusion reaches only toggles that share the
    // parent, so this one stays pushed throughout.
    cousin->SetGroup(2);
    cousin->SetPushed(true, false);

    TapOn(loose1);
    TapOn(loose2);
    EXPECT_TRUE(loose1->GetPushed());
    // Both toggles keep their initial group, yet that does not tie them together: each flips on
    // its own.
    EXPECT_TRUE(loose2->GetPushed());
    TapOn(loose2); // an ungrouped toggle flips back
    EXPECT_FALSE(loose2->GetPushed());

    grouped->SetPushed(true, true);
    EXPECT_TRUE(cousin->GetPushed());
    EXPECT_TRUE(loose1->GetPushed());

    // Already pushed: no event, yet the group is still made exclusive.
    auto* late = Make<NPGUIToggle>(host, "late", 150.0f, 0.0f);
    late->SetPushed(true, false);
    // Joining a group does not enforce exclusion, so two of its toggles are pushed until the next
    // SetPushed call below.
    late->SetGroup(2); // joins pushed, beside the pushed one
    host->seen.clear();
    grouped->SetPushed(true, true);
    EXPECT_TRUE(host->seen.empty());
    EXPECT_FALSE(late->GetPushed());
    // Releasing raises the event and touches nobody.
    grouped->SetPushed(false, true);
    EXPECT_EQ(host->seen, std::vector<std::string>{"ToggleClick grouped"});
    EXPECT_TRUE(cousin->GetPushed());
    EXPECT_TRUE(loose1->GetPushed());
}

TEST_F(NPGUIButtonTest, AToggleKeepsItsGroupThroughATemplateLinkInBothForms) {
    NPGUIToggle proto;
    proto.SetName("Tab");
    proto.SetGroup(1);
    NPGUIToggle::sTemplates.Add(&proto);
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIToggle t;
    t.LoadXmlProperty(ParseTop(doc, "<NPGUIToggle TemplateLink='True' TemplateLinkCtrl='Tab'>"
                                    "<Group>7</Group></NPGUIToggle>"));
    // The group in the element overrides the template's 1, unlike the pressed look of a linked
    // button, which the template decides.
    EXPECT_EQ(t.GetGroup(), 7u);
    NPGUIToggle twin;
    ASSERT_TRUE(LoadBin(&twin, SaveBin(&t)));
    EXPECT_EQ(twin.GetGroup(), 7u);
    NPGUIToggle::sDelTemplateList();
}

TEST_F(NPGUIButtonTest, ACheckBoxFlipsOnEveryTapAndReportsEachChange) {
    auto* box = Make<NPGUICheckBox>(host, "box", 20.0f, 20.0f);
    TapOn(box);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(HostEvents(box), (std::vector<uint32_t>{MouseDown, MouseRise, MouseClick}));
    TapOn(box);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(host->seen, (std::vector<std::string>{"CheckBoxChanged box", "CheckBoxChanged box"}));
    // The box is unchecked already, so nothing changes and nothing is reported, even though events
    // are asked for.
    box->SetChecked(false, true);
    EXPECT_EQ(host->seen.size(), 2u);
    EXPECT_EQ(Count("host", ButtonClick), 0u);
}

TEST_F(NPGUIButtonTest, RadioBoxesOfAGroupExcludeEachOther) {
    auto* r1 = Make<NPGUIRadioBox>(host, "r1", 0.0f, 0.0f);
    auto* r2 = Make<NPGUIRadioBox>(host, "r2", 50.0f, 0.0f);
    auto* r3 = Make<NPGUIRadioBox>(host, "r3", 100.0f, 0.0f);
    auto* apart = Make<NPGUIRadioBox>(host, "apart", 150.0f, 0.0f);
    auto* plain = Make<NPGUICheckBox>(host, "plain", 200.0f, 0.0f);
    // r1, r2 and r3 stay in their initial group and still exclude each other, which toggles in
    // their initial group do not.
    apart->SetGroup(1);
    apart->SetChecked(true, false);
    plain->SetChecked(true, false);
    r1->SetChecked(true, false);
    bool othersClearDuringEvent = false;
    // Looks at the other boxes while r3's event is being delivered. Radio boxes clear them before
    // the event, whereas toggles release the old one after it.
    host->onValue = [&](NPGUIEventArgs&) { othersClearDuringEvent = !r1->GetChecked() && !r2->GetChecked(); };
    host->seen.clear();

    TapOn(r3);
    EXPECT_EQ(host->seen, std::vector<std::string>{"RadioBoxChanged r3"});
    EXPECT_TRUE(othersClearDuringEvent);
    EXPECT_TRUE(r3->GetChecked());
    EXPECT_FALSE(r1->GetChecked());
    EXPECT_TRUE(apart->GetChecked());
    // A plain check box among the same siblings is not part of the exclusion.
    EXPECT_TRUE(plain->GetChecked());

    // A tap on the checked box is only a click; checking it from code reports again.
    log.clear();
    TapOn(r3);
    EXPECT_EQ(host->seen.size(), 1u);
    EXPECT_EQ(HostEvents(r3), (std::vector<uint32_t>{MouseDown, MouseRise, MouseClick}));
    r2->SetChecked(true, false); // a second checked box, silently
    // r3 is already checked, yet this reports again and clears r2. A check box or toggle reports
    // only real changes.
    r3->SetChecked(true, true);
    EXPECT_EQ(host->seen.back(), "RadioBoxChanged r3");
    EXPECT_FALSE(r2->GetChecked());
    // Unchecking raises nothing.
    const size_t before = host->seen.size();
    r3->SetChecked(false, true);
    EXPECT_EQ(host->seen.size(), before);

    NPGUIRadioBox orphan;
    // Without a parent there are no siblings to clear, and the box is simply checked.
    orphan.SetChecked(true, true);
    EXPECT_TRUE(orphan.GetChecked());
}

TEST_F(NPGUIButtonTest, BoxValuesTravelThroughBothFormsAndTheGroupThroughALink) {
    NPGUIRadioBox r;
    r.SetGroup(9);
    r.SetChecked(true, false);
    // The reference names no file but still carries frame number 2, so the number can be followed
    // through both forms without loading sprites.
    r.SetCheckFrame(NPGUIFrameRef(NPGUIFrameRef::kNone, 2));
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIRadioBox fromXml;
    fromXml.LoadXmlProperty(ParseTop(doc, SaveXml(&r)));
    NPGUIRadioBox fromBin;
    ASSERT_TRUE(LoadBin(&fromBin, SaveBin(&r)));
    // The same checks for both copies, so the two forms cannot drift apart unnoticed.
    for (const NPGUIRadioBox* copy : {&fromXml, &fromBin}) {
        EXPECT_EQ(copy->GetGroup(), 9u);
        EXPECT_TRUE(copy->GetChecked());
        EXPECT_EQ(copy->GetCheckFrame().GetFrameID(), 2u);
    }
}

} // namespace NPGUIButtonTestCases
