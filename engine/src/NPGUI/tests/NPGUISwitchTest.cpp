// The switch driven through the touch router: taps flip it, drags move the knob within the track
// and the release decides by the knob's centre; the knob template and a template over the switch.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NPGUIButton.h"
#include "NPGUIControlFactory.h"
#include "NPGUIDesktopTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUISwitch.h"

namespace NPGUISwitchTestCases {

using namespace npgui_test;

class Host : public Watching<NPGUIPanel> {
public:
    using Watching<NPGUIPanel>::Watching;
    int changed = 0;
    void OnEventSwitchChanged(NPGUIEventArgs& args) override {
        (void)args;
        ++changed;
    }
};

// A track 100 x 30 without padding at host (20, 20), screen (120, 70); the knob 40 x 20.
class NPGUISwitchTest : public DesktopFixture {
protected:
    NPGUISwitchTest() {
        RegisterControls();
        host = Add<Host>(window, "host", 0.0f, 0.0f, 400.0f, 300.0f);
        sw = new NPGUISwitch();
        sw->SetName("switch");
        host->AddChild(sw, false);
        Place(sw, 20.0f, 20.0f, 100.0f, 30.0f);
        Place(sw->GetKnob(), 0.0f, 0.0f, 40.0f, 20.0f);
        sw->Refresh();
        log.clear();
    }
    ~NPGUISwitchTest() override { NPGUIControlFactory::DelTempList(); }

    float KnobX() const { return sw->GetKnob()->GetRenderRealPT().x; }
    void Glide() {
        for (int i = 0; i < 8; ++i) {
            desktop->Update(0.034f);
        }
    }

    Host* host = nullptr;
    NPGUISwitch* sw = nullptr;
};

TEST_F(NPGUISwitchTest, ANewSwitchIsOffWithItsKnobLeftAndCentred) {
    sw->SetClientPD(NPRect(4, 2, 6, 2));
    sw->Refresh();
    EXPECT_FALSE(sw->GetTurnon());
    EXPECT_FLOAT_EQ(KnobX(), 4.0f);
    EXPECT_EQ(sw->GetKnob()->GetAlignVert(), NPGUIControl::kAlignCenter);
    EXPECT_FLOAT_EQ(sw->GetKnob()->GetRenderRealPT().y, 5.0f); // (30 - 20) / 2

    sw->SetTurnon(true, false);
    sw->SetTurnon(true, false);
    EXPECT_EQ(host->changed, 1);
    EXPECT_FLOAT_EQ(KnobX(), 54.0f); // 100 - 6 - 40
}

TEST_F(NPGUISwitchTest, TheReleaseTakesTheHalfOfTheKnobsCentre) {
    // The first move crosses the 8-pixel threshold and counts whole; the knob's centre is x + 20
    // against the middle 50.
    struct Case {
        std::vector<int32_t> steps;
        float knobX;
        bool on;
    } cases[] = {
        {{9, 2}, 11.0f, false},
        {{9, 22}, 31.0f, true},
        {{9, 21}, 30.0f, false},
    };
    for (const Case& c : cases) {
        sw->SetTurnon(false, false);
        host->changed = 0;
        log.clear();
        router->OnTouchDown(1, 130, 80, 130, 80);
        int32_t x = 130;
        for (int32_t step : c.steps) {
            router->OnTouchMove(1, x + step, 80, x, 80);
            x += step;
        }
        const float seen = KnobX();
        router->OnTouchRise(1, x, 80, x, 80);
        EXPECT_FLOAT_EQ(seen, c.knobX);
        EXPECT_EQ(sw->GetTurnon(), c.on) << "knob at " << c.knobX;
        EXPECT_EQ(host->changed, c.on ? 1 : 0);
        EXPECT_EQ(Count("host", MouseClick), 0u) << "a claimed drag gives no click";
        Glide();
        EXPECT_FLOAT_EQ(KnobX(), c.on ? 60.0f : 0.0f);
    }
}

TEST_F(NPGUISwitchTest, MovesBeforeTheThresholdDoNotMoveTheKnob) {
    router->OnTouchDown(1, 130, 80, 130, 80);
    router->OnTouchMove(1, 135, 80, 130, 80);
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
    router->OnTouchMove(1, 140, 80, 135, 80);
    EXPECT_FLOAT_EQ(KnobX(), 5.0f);
    router->OnTouchRise(1, 140, 80, 140, 80);
}

TEST_F(NPGUISwitchTest, DragsAreClampedToTheTrack) {
    router->OnTouchDown(1, 130, 80, 130, 80);
    router->OnTouchMove(1, 330, 80, 130, 80);
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);
    router->OnTouchMove(1, 30, 80, 330, 80);
    EXPECT_FLOAT_EQ(KnobX(), 0.0f);
    router->OnTouchRise(1, 30, 80, 30, 80);
}

TEST_F(NPGUISwitchTest, ATapFlipsAndGlidesAndTapsWhileGlidingAreIgnored) {
    router->OnTouchDown(1, 200, 80, 200, 80); // the track, right of the knob
    router->OnTouchRise(1, 200, 80, 200, 80);
    EXPECT_TRUE(sw->GetTurnon());
    EXPECT_EQ(host->changed, 1);
    EXPECT_TRUE(sw->GetKnob()->GetMoveCtrl()->GetPlay());
    router->OnTouchDown(1, 200, 80, 200, 80);
    router->OnTouchRise(1, 200, 80, 200, 80);
    EXPECT_TRUE(sw->GetTurnon());
    Glide();
    EXPECT_FLOAT_EQ(KnobX(), 60.0f);

    // A tap on the knob flips too, and goes on as the knob's button click after the change.
    log.clear();
    router->OnTouchDown(1, 190, 80, 190, 80);
    router->OnTouchRise(1, 190, 80, 190, 80);
    EXPECT_FALSE(sw->GetTurnon());
    EXPECT_EQ(host->changed, 2);
    EXPECT_EQ(Count("host", ButtonClick), 1u);
}

TEST_F(NPGUISwitchTest, TheKnobCopiesTheNamedButtonTemplate) {
    NPGUIButton proto;
    proto.SetName("Knob");
    Place(&proto, 0.0f, 0.0f, 30.0f, 30.0f);
    proto.SetDownFrame(NPGUIFrameRef(NPGUIFrameRef::kNone, 6));
    NPGUIButton::sTemplates.Add(&proto);

    NPGUIEventArgs args(sw);
    sw->SetMidBtnTemplate("Missing");
    sw->OnLoadProperty(args);
    EXPECT_FLOAT_EQ(sw->GetKnob()->GetRenderRealSZ().x, 40.0f);

    sw->SetMidBtnTemplate("Knob");
    sw->OnLoadProperty(args);
    EXPECT_FLOAT_EQ(sw->GetKnob()->GetRenderRealSZ().x, 30.0f);
    EXPECT_EQ(sw->GetKnob()->GetDownFrame().GetFrameID(), 6u);
    EXPECT_TRUE(sw->GetKnob()->GetParentClip());
    EXPECT_EQ(sw->GetChildren().size(), 1u);
}

// A switch linking a switch template is copied over, children and all: it must come out with a
// knob of its own, not a pointer to the deleted one.
TEST_F(NPGUISwitchTest, ASwitchMadeFromATemplateKeepsAKnob) {
    NPGUISwitch proto;
    proto.SetName("Track");
    proto.SetMidBtnTemplate("Knob");
    NPGUISwitch::sTemplates.Add(&proto);
    std::unique_ptr<TiXmlDocument> doc;
    NPGUISwitch linked;
    linked.LoadXmlProperty(ParseTop(doc, "<NPGUISwitch TemplateLink='True' TemplateLinkCtrl='Track'/>"));
    NPGUIEventArgs args(&linked);
    linked.OnLoadProperty(args);
    ASSERT_NE(linked.GetKnob(), nullptr);
    ASSERT_EQ(linked.GetChildren().size(), 1u);
    EXPECT_EQ(linked.GetChildren()[0], linked.GetKnob());
    EXPECT_EQ(linked.GetMidBtnTemplate(), "Knob");
    linked.SetTurnon(true, false);
    EXPECT_TRUE(linked.GetTurnon());

    // Both forms carry the fill and the template name, and no children.
    NPGUISwitch plain;
    plain.SetTurnonFrame(NPGUIFrameRef(NPGUIFrameRef::kNone, 3));
    plain.SetMidBtnTemplate("Knob");
    NPGUISwitch twin;
    ASSERT_TRUE(LoadBin(&twin, SaveBin(&plain)));
    EXPECT_EQ(twin.GetTurnonFrame().GetFrameID(), 3u);
    EXPECT_EQ(twin.GetMidBtnTemplate(), "Knob");
    EXPECT_EQ(twin.GetChildren().size(), 1u);
}

} // namespace NPGUISwitchTestCases
