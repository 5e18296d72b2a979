// Progress bars: the walk of the current fraction toward the target, the events, the progress
// rectangle of each mode and the properties in both layout forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NPGUILayoutTestSupport.h"
#include "NPGUIProgressBar.h"

namespace NPGUIProgressBarTestCases {

namespace {

class CountingBar : public NPGUIProgressBar {
public:
    void OnEventProgressChanged(NPGUIEventArgs&) override { ++changed; }
    void OnEventProgressDone(NPGUIEventArgs&) override { ++done; }
    int changed = 0;
    int done = 0;
};

// A bar in a mode whose current fraction was brought to `current` by a finished walk.
void Prepare(CountingBar& bar, uint8_t mode, float speed, float current) {
    bar.SetMode(mode);
    bar.SetSpeed(current > 0.0f ? current : 1.0f);
    bar.SetProgress(current);
    bar.UpdateSelf(0.016f);
    bar.SetSpeed(speed);
    bar.changed = 0;
    bar.done = 0;
}

} // namespace

TEST(NPGUIProgressBarTest, ModeZeroWalksToThirtyFiveHundredthsInTenthsAndIsDoneOnce) {
    CountingBar bar;
    EXPECT_EQ(bar.GetMode(), 2);
    EXPECT_FLOAT_EQ(bar.GetSpeed(), 1.0f);
    bar.SetMode(0);
    bar.SetSpeed(0.1f);
    bar.SetProgress(0.35f);
    EXPECT_EQ(bar.changed, 1);
    const std::vector<float> walk = {0.1f, 0.2f, 0.3f, 0.35f, 0.35f};
    for (size_t i = 0; i < walk.size(); ++i) {
        bar.UpdateSelf(0.5f); // the frame time is not used
        EXPECT_NEAR(bar.GetCurrent(), walk[i], 1e-6f) << "update " << i + 1;
        EXPECT_EQ(bar.done, i >= 3 ? 1 : 0) << "update " << i + 1;
    }
    bar.SetProgress(0.35f);
    EXPECT_EQ(bar.changed, 1) << "the current target raises nothing";
}

TEST(NPGUIProgressBarTest, MovesAgainstTheModeJumpAndMovesWithItWalk) {
    struct Case {
        uint8_t mode;
        float from;
        float to;
        float currentAfterSet;
        int updatesToDone; // 0: none
    };
    const Case cases[] = {
        {0, 0.8f, 0.5f, 0.5f, 0}, // climbing mode, target lowered: at once, no ProgressDone
        {2, 0.8f, 0.5f, 0.8f, 3}, // falling mode walks down by 0.1: 0.7, 0.6, 0.5
        {2, 0.8f, 0.9f, 0.9f, 0}, // falling mode, target raised: at once
        {5, 0.2f, 0.4f, 0.2f, 2}, // vertical climbing mode walks
        {9, 0.0f, 0.4f, 0.0f, 0}, // beyond the modes: never walks, still reports the change
    };
    for (const Case& c : cases) {
        CountingBar bar;
        Prepare(bar, c.mode, 0.1f, c.from);
        bar.SetProgress(c.to);
        EXPECT_EQ(bar.changed, 1) << "mode " << int(c.mode);
        EXPECT_NEAR(bar.GetCurrent(), c.currentAfterSet, 1e-6f) << "mode " << int(c.mode);
        for (int i = 0; i < 5; ++i) {
            bar.UpdateSelf(0.016f);
        }
        EXPECT_EQ(bar.done, c.updatesToDone > 0 ? 1 : 0) << "mode " << int(c.mode);
    }
}

TEST(NPGUIProgressBarTest, DefaultSpeedEndsAnyWalkOnTheNextUpdate) {
    CountingBar bar;
    bar.SetMode(0);
    bar.SetProgress(0.9f);
    bar.UpdateSelf(0.016f);
    EXPECT_FLOAT_EQ(bar.GetCurrent(), 0.9f);
    EXPECT_EQ(bar.done, 1);
}

TEST(NPGUIProgressBarTest, ProgressRectanglesOfEachDirection) {
    const NPRect bar(10, 20, 210, 60); // 200 x 40
    struct Case {
        uint8_t mode;
        float f;
        NPRect expected;
    };
    const Case cases[] = {
        {0, 0.25f, NPRect(10, 20, 60, 60)},   {2, 0.75f, NPRect(10, 20, 160, 60)},
        {1, 0.25f, NPRect(160, 20, 360, 60)}, {3, 1.0f, NPRect(10, 20, 210, 60)},
        {4, 0.5f, NPRect(10, 20, 210, 40)},   {6, 0.0f, NPRect(10, 20, 210, 20)},
        {5, 0.25f, NPRect(10, 50, 210, 90)},  {7, 0.5f, NPRect(10, 40, 210, 80)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NPGUIProgressBar::ProgressRect(c.mode, bar, c.f), c.expected) << "mode " << int(c.mode);
    }
}

TEST(NPGUIProgressBarTest, PropertiesFollowTheLabelsInBothFormsAndAreSkippedWhenLinked) {
    npgui_test::RegisterControls();
    const std::string xml = R"(<NPGUIProgressBar Name="P">
  <Type>1</Type><Mode>0</Mode><Speed>0.25</Speed><Progress>0.6</Progress>
</NPGUIProgressBar>)";
    std::unique_ptr<TiXmlDocument> doc;
    NPGUIProgressBar bar;
    bar.LoadXmlProperty(npgui_test::ParseTop(doc, xml));
    EXPECT_EQ(bar.GetType(), 1);
    EXPECT_EQ(bar.GetMode(), 0);
    EXPECT_FLOAT_EQ(bar.GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.6f);
    EXPECT_FLOAT_EQ(bar.GetCurrent(), 0.0f) << "a loaded bar starts at 0";

    // Binary: tagged byte, tagged byte, tagged float, tagged float after the label's values.
    const std::string own = npgui_test::Bytes().U8(1).U8(0).F(0.25f).F(0.6f).AsString();
    const std::string bytes = npgui_test::SaveBin(&bar);
    ASSERT_GT(bytes.size(), own.size());
    const std::string tail =
        bytes.substr(bytes.size() - own.size() - 5, own.size()); // before the child count
    EXPECT_EQ(tail, own);
    NPGUIProgressBar twin;
    ASSERT_TRUE(npgui_test::LoadBin(&twin, bytes));
    EXPECT_EQ(twin.GetType(), 1);
    EXPECT_FLOAT_EQ(twin.GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(twin.GetProgress(), 0.6f);

    // A clone takes type, mode and speed, not the fractions.
    std::unique_ptr<NPGUIControl> copy(bar.Clone(nullptr));
    auto* clone = NPDynamicCast<NPGUIProgressBar>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), 1);
    EXPECT_FLOAT_EQ(clone->GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(clone->GetProgress(), 0.0f);
    EXPECT_FLOAT_EQ(clone->GetCurrent(), 0.0f);

    // Linked to a template, the bar reads none of its own values.
    NPGUIProgressBar::sDelTemplateList();
    NPGUIProgressBar model;
    model.SetName("Bar");
    ASSERT_NE(model.AddTemplate(), nullptr);
    const std::string linkedXml =
        R"(<NPGUIProgressBar TemplateLink="True" TemplateLinkCtrl="Bar"><Mode>5</Mode><Speed>0.5</Speed></NPGUIProgressBar>)";
    NPGUIProgressBar linked;
    linked.LoadXmlProperty(npgui_test::ParseTop(doc, linkedXml));
    EXPECT_EQ(linked.GetMode(), 2);
    EXPECT_FLOAT_EQ(linked.GetSpeed(), 1.0f);
    NPGUIProgressBar::sDelTemplateList();
}

} // namespace NPGUIProgressBarTestCases
