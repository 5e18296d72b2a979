// Sliders: the knob placed for the value, the value taken from a dragged knob in whole steps, the
// claimed drag, the range of 0, and the properties in both layout forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NPGUIButton.h"
#include "NPGUIControlTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUISlider.h"

namespace NPGUISliderTestCases {

using npgui_test::FakeDesktop;
using npgui_test::Place;

// Counts the SliderChanged events that reach it (raised on the slider itself).
class CountingSlider : public NPGUISlider {
public:
    // Records the sender too, so a test can tell that the event names the slider and not the knob
    // that was dragged.
    void OnEventSliderChanged(NPGUIEventArgs& args) override {
        ++changes;
        lastSender = args.sender;
    }
    int changes = 0;
    NPGUIControl* lastSender = nullptr;
};

// A slider of width 100 + knob width + padding, so that the travel is `travel` pixels: a 20 x 20
// knob in a track 30 pixels high at (0, 0) on the screen.
class NPGUISliderTest : public ::testing::Test {
protected:
    // The width is worked out backwards from the travel: travel 100 with padding 6 and 4 gives
    // 130, and the knob's x then runs from 6 to 106. The sizes, padding and range go in before
    // Refresh places the knob, and the counter is reset last so that set-up events do not count.
    // ASSERT_NE requires the function to return void.
    void Build(float travel, uint32_t range, const NPRect& padding = NPRect(0, 0, 0, 0)) {
        slider = std::make_unique<CountingSlider>();
        Place(slider.get(), 0.0f, 0.0f, travel + 20.0f + static_cast<float>(padding.left + padding.right),
              30.0f);
        slider->SetClientPD(padding);
        knob = slider->GetKnob();
        ASSERT_NE(knob, nullptr);
        Place(knob, 0.0f, 0.0f, 20.0f, 20.0f);
        slider->SetSliderRange(range);
        slider->Refresh();
        slider->changes = 0;
    }

    // Measured from the slider's left edge, which lies at screen x 0, so these values compare
    // directly with the touch positions.
    float KnobX() const { return knob->GetRenderRealPT().x; }

    // The touch routing's calls on the captured knob.
    void Down(float x) {
        // The knob is the sender, as the slider follows only drags that come from its knob. A
        // gesture is Down, then Move, then Up, with y held at 10 so that only x changes.
        NPGUIMouseEventArgs args(knob, NPVector2(x, 10.0f), NPVector2(x, 10.0f));
        knob->OnMouseDown(args);
    }
    void Move(float x) {
        NPGUIMouseEventArgs args(knob, NPVector2(x, 10.0f), NPVector2(x, 10.0f));
        knob->OnMouseDrag(args);
    }
    void Up(float x) {
        NPGUIMouseEventArgs args(knob, NPVector2(x, 10.0f), NPVector2(x, 10.0f));
        knob->OnMouseRise(args);
    }

    // Members are destroyed in reverse order, so the slider goes before the desktop and the screen
    // it was used with.
    npgui_test::ScopedScreen screen{960.0f, 640.0f};
    FakeDesktop desktop;
    std::unique_ptr<CountingSlider> slider;
    // Points into the slider, which owns the knob, and is set by Build.
    NPGUIButton* knob = nullptr;
};

TEST_F(NPGUISliderTest, ANewSliderHasRangeTenValueZeroAndItsKnobAsItsOnlyInternalChild) {
    NPGUISlider fresh;
    EXPECT_EQ(fresh.GetSliderRange(), 10u);
    EXPECT_EQ(fresh.GetSliderValue(), 0u);
    EXPECT_TRUE(fresh.GetInternalChildren());
    ASSERT_EQ(fresh.GetChildren().size(), 1u);
    EXPECT_EQ(fresh.GetChildren()[0], fresh.GetKnob());

    // The width comes to 130, with the knob's left end at the padding of 6.
    Build(100.0f, 10, NPRect(6, 0, 4, 0));
    EXPECT_FLOAT_EQ(KnobX(), 6.0f); // l
    EXPECT_EQ(knob->GetAlignVert(), NPGUIControl::kAlignCenter);
    EXPECT_FLOAT_EQ(knob->GetRenderRealPT().y, 5.0f); // centred in 30
}

TEST_F(NPGUISliderTest, SetSliderValueCutsToTheRangeAndRaisesOnlyOnAChange) {
    Build(100.0f, 10, NPRect(6, 0, 4, 0));
    slider->SetSliderValue(25);
    EXPECT_EQ(slider->GetSliderValue(), 10u);
    EXPECT_FLOAT_EQ(KnobX(), 106.0f); // l + T
    EXPECT_EQ(slider->changes, 1);
    EXPECT_EQ(slider->lastSender, slider.get());
    // 25 was already cut to 10, so this set changes nothing and the count stays at 1.
    slider->SetSliderValue(10);
    EXPECT_EQ(slider->changes, 1);
}

TEST_F(NPGUISliderTest, KnobPlacesRoundHalfAwayFromZero) {
    // Steps are 33.33 pixels apart: value 1 goes down to 33, and value 2 at 66.67 goes up to 67,
    // where cutting would give 66.
    Build(100.0f, 3);
    slider->SetSliderValue(1);
    EXPECT_FLOAT_EQ(KnobX(), 33.0f);
    slider->SetSliderValue(2);
    EXPECT_FLOAT_EQ(KnobX(), 67.0f);
}

TEST_F(NPGUISliderTest, ADragStepToThirtySevenGivesValueThreeAndSnapsTheKnobToThirty) {
    Build(100.0f, 10);
    Down(10.0f);
    Move(47.0f); // 37 pixels right, past the threshold at once
    // Steps are 10 pixels wide, and 37 / 10 is cut to 3; rounding would give 4. The knob snaps
    // during the move and does not wait for the release.
    EXPECT_EQ(slider->GetSliderValue(), 3u);
    EXPECT_EQ(slider->changes, 1);
    EXPECT_FLOAT_EQ(KnobX(), 30.0f);
    EXPECT_EQ(FakeDesktop::eventCtrl, slider.get()) << "the drag is claimed, so no click follows";
    Up(47.0f);
    // The release finds the knob already on its step, so neither the place nor the event count
    // changes.
    EXPECT_FLOAT_EQ(KnobX(), 30.0f);
    EXPECT_EQ(slider->changes, 1);
}

TEST_F(NPGUISliderTest, MovesBeforeTheThresholdAreNotApplied) {
    Build(100.0f, 10);
    Down(10.0f);
    Move(16.0f); // 6 pixels: not a drag yet
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
    EXPECT_EQ(FakeDesktop::eventCtrl, nullptr);
    Move(30.0f); // crosses: only this move's 14 pixels count (all 20 would give value 2)
    EXPECT_EQ(slider->GetSliderValue(), 1u);
    EXPECT_EQ(slider->changes, 1);
    // 14 pixels hold one whole step of 10, and the knob snaps back from 14 to 10.
    EXPECT_FLOAT_EQ(KnobX(), 10.0f);
}

TEST_F(NPGUISliderTest, DragsClampToTheTrackEnds) {
    // The width is 130, so the knob's x can run from 5 to 105.
    Build(100.0f, 10, NPRect(5, 0, 5, 0));
    Down(50.0f);
    Move(500.0f);
    EXPECT_EQ(slider->GetSliderValue(), 10u);
    EXPECT_FLOAT_EQ(KnobX(), 105.0f); // W - r - kw
    // Still the same gesture: the drag goes from one end straight to the other without a release.
    Move(-500.0f);
    EXPECT_EQ(slider->GetSliderValue(), 0u);
    EXPECT_FLOAT_EQ(KnobX(), 5.0f);
}

TEST_F(NPGUISliderTest, RangeZeroKeepsTheKnobAtTheLeftAndTheValueZero) {
    // With no steps there is nothing to divide the travel by, so the knob must stay at the left
    // padding of 7 whatever the drag does.
    Build(100.0f, 0, NPRect(7, 0, 0, 0));
    EXPECT_FLOAT_EQ(KnobX(), 7.0f);
    Down(20.0f);
    Move(80.0f);
    EXPECT_EQ(slider->GetSliderValue(), 0u);
    // Cut to the range of 0, which equals the current value, so no event follows here either.
    slider->SetSliderValue(3);
    EXPECT_EQ(slider->GetSliderValue(), 0u);
    Up(80.0f);
    EXPECT_FLOAT_EQ(KnobX(), 7.0f);
    EXPECT_EQ(slider->changes, 0);
}

TEST_F(NPGUISliderTest, AKnobNoNarrowerThanTheTrackKeepsValueZero) {
    // The track is 20 wide, the same as the knob. A drag has no distance to turn into a value,
    // although the range is 10.
    Build(0.0f, 10); // travel 0
    Down(0.0f);
    Move(50.0f);
    EXPECT_EQ(slider->GetSliderValue(), 0u);
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
}

TEST_F(NPGUISliderTest, ATapOnTheKnobSnapsItWithoutAnEventAndATrackDragDoesNothing) {
    Build(100.0f, 10);
    slider->SetSliderValue(4);
    slider->changes = 0;
    // Puts the knob 3 pixels off its place for value 4 without touching the value, so that the
    // snap on release can be seen.
    knob->SetRenderRealX(43.0f);
    Down(50.0f);
    Up(50.0f);
    EXPECT_FLOAT_EQ(KnobX(), 40.0f);
    // The value is still 4 after the snap, and only a changed value raises the event.
    EXPECT_EQ(slider->changes, 0);

    // A drag on the track itself: the slider is the sender, not the knob.
    NPGUIMouseEventArgs down(slider.get(), NPVector2(90.0f, 10.0f), NPVector2(90.0f, 10.0f));
    slider->OnMouseDown(down);
    NPGUIMouseEventArgs drag(slider.get(), NPVector2(20.0f, 10.0f), NPVector2(20.0f, 10.0f));
    slider->OnMouseDrag(drag);
    // The 70 pixel stroke is far past the drag threshold, yet the value stays and the touch is not
    // claimed.
    EXPECT_EQ(slider->GetSliderValue(), 4u);
    EXPECT_EQ(FakeDesktop::eventCtrl, nullptr);
}

TEST(NPGUISliderPropertiesTest, XmlAndBinaryCarryFillRangeAndKnobTemplateButNoChildren) {
    npgui_test::RegisterControls();
    const std::string xml = R"(<NPGUISlider Name="S">
  <StatusFrame Resfile="4294967295" Frameid="7"/><SliderRange>20</SliderRange>
  <MidBtnTemplate>Knob</MidBtnTemplate>
  <Children><NPGUIButton Name="Intruder"/></Children>
</NPGUISlider>)";
    // Owns the parsed tree that the element from ParseTop belongs to, so it has to outlive the
    // load calls.
    std::unique_ptr<TiXmlDocument> doc;
    NPGUISlider slider;
    slider.LoadXmlProperty(npgui_test::ParseTop(doc, xml));
    // The layout names a child button, which must be skipped: the knob stays the only child.
    slider.LoadXmlChildren(npgui_test::ParseTop(doc, xml));
    EXPECT_EQ(slider.GetSliderRange(), 20u);
    EXPECT_EQ(slider.GetMidBtnTemplate(), "Knob");
    EXPECT_EQ(slider.GetStatusFrame().GetFrameID(), 7u);
    ASSERT_EQ(slider.GetChildren().size(), 1u) << "layout children under a slider are not loaded";
    EXPECT_EQ(slider.GetChildren()[0], slider.GetKnob());
    EXPECT_EQ(npgui_test::SaveXml(&slider).find("Children"), std::string::npos);

    // The binary form: the control's values, then the fill, the range and the name.
    const npgui_test::Bytes own = npgui_test::Bytes().U32(0xFFFFFFFFu).U32(7).U32(20).Str("Knob");
    const std::string bytes = npgui_test::SaveBin(&slider);
    // Guards the unsigned subtraction below, which would wrap round if the output were shorter
    // than the expected tail.
    ASSERT_GE(bytes.size(), own.AsString().size());
    EXPECT_EQ(bytes.substr(bytes.size() - own.AsString().size()), own.AsString())
        << "an internal-children control writes no child count";
    NPGUISlider twin;
    ASSERT_TRUE(npgui_test::LoadBin(&twin, bytes));
    EXPECT_EQ(twin.GetSliderRange(), 20u);
    EXPECT_EQ(twin.GetMidBtnTemplate(), "Knob");
    EXPECT_EQ(twin.GetStatusFrame(), slider.GetStatusFrame());
}

TEST(NPGUISliderPropertiesTest, TheKnobCopiesItsButtonTemplateAndAClonedSliderKeepsItsOwnKnob) {
    npgui_test::RegisterControls();
    // The template list is static and outlives a test, so it is emptied here and again at the end
    // to keep "Knob" from leaking between tests.
    NPGUIButton::sDelTemplateList();
    NPGUIButton model;
    model.SetName("Knob");
    Place(&model, 0.0f, 0.0f, 24.0f, 24.0f);
    ASSERT_NE(model.AddTemplate(), nullptr);

    NPGUISlider slider;
    slider.SetMidBtnTemplate("Knob");
    slider.SetSliderValue(6);
    // The handler is called by hand, since no layout is loaded here. After it the knob carries the
    // template's name and its width of 24.
    NPGUIEventArgs args(&slider);
    slider.OnLoadProperty(args);
    ASSERT_NE(slider.GetKnob(), nullptr);
    EXPECT_EQ(slider.GetKnob()->GetName(), "Knob");
    EXPECT_FLOAT_EQ(slider.GetKnob()->GetRenderRealSZ().x, 24.0f);
    EXPECT_TRUE(slider.GetKnob()->GetParentClip());

    // Clone returns a plain pointer that the caller must delete, hence the unique_ptr. The cast is
    // needed to reach the slider's own methods.
    std::unique_ptr<NPGUIControl> copy(slider.Clone(nullptr));
    auto* clone = NPDynamicCast<NPGUISlider>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSliderValue(), 0u) << "the value is not cloned";
    ASSERT_EQ(clone->GetChildren().size(), 1u);
    // A shared knob would be left dangling for one slider once the other was destroyed.
    EXPECT_NE(clone->GetKnob(), slider.GetKnob());
    EXPECT_EQ(clone->GetKnob()->GetName(), "Knob");

    // A slider linked to a slider template: the clone of the template replaces its children,
    // and it still has exactly one knob.
    NPGUISlider::sDelTemplateList();
    NPGUISlider sliderModel;
    sliderModel.SetName("Track");
    sliderModel.SetMidBtnTemplate("Knob");
    ASSERT_NE(sliderModel.AddTemplate(), nullptr);
    const std::string xml = R"(<NPGUISlider Name="Linked" TemplateLink="True" TemplateLinkCtrl="Track"/>)";
    std::unique_ptr<TiXmlDocument> doc;
    NPGUISlider linked;
    linked.LoadXmlProperty(npgui_test::ParseTop(doc, xml));
    linked.LoadXmlChildren(npgui_test::ParseTop(doc, xml));
    // The template's children replace those made by the constructor, so the knob pointer must
    // follow to the new child; a stale one would fail the next check.
    ASSERT_EQ(linked.GetChildren().size(), 1u);
    EXPECT_EQ(linked.GetChildren()[0], linked.GetKnob());
    EXPECT_EQ(linked.GetKnob()->GetName(), "Knob");
    NPGUISlider::sDelTemplateList();
    NPGUIButton::sDelTemplateList();
}

} // namespace NPGUISliderTestCases
