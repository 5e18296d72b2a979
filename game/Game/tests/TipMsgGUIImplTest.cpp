#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "NPGUIActorKeyData.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPXmlNode.h"
#include "TipMsgGUIImpl.h"

namespace TipMsgGUIImplTestCases {

using HalvornGame::TipMsgGUIImpl;

// A toast page built by hand: its strip fades in and out over 10 key frames.
class TipMsgGUIImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = new TipMsgGUIImpl();
        strip = new NPGUIPanel();
        strip->SetName("pan_TopTip");
        page->AddChild(strip, true);
        auto* text = new NPGUILabel();
        text->SetName("LB_Cost");
        strip->AddChild(text, true);
        NPGUIActorKeyData fade;
        fade.mFrames = {0, 10};
        fade.mAlpha = {0.0f, 1.0f};
        strip->SetAnimData(NPGUIControl::kShowAnim, fade);
        fade.mAlpha = {1.0f, 0.0f};
        strip->SetAnimData(NPGUIControl::kHideAnim, fade);
        NPGUIEventArgs args(page);
        page->OnLoadChildren(args);
    }
    void TearDown() override { delete page; }

    // Frames of 1/60 s until the page is hidden; -1 when it stays past limit frames.
    int FramesUntilHidden(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            page->Update(1.0f / 60.0f);
            if (!page->GetVisible()) {
                return frame;
            }
        }
        return -1;
    }

    TipMsgGUIImpl* page = nullptr;
    NPGUIPanel* strip = nullptr;
};

TEST_F(TipMsgGUIImplTest, SecondsAreCountedFromTheEndOfTheShowAnimation) {
    // How long the strip takes to arrive: a long toast starts counting when it has.
    page->ShowTips("long", 10.0f);
    EXPECT_FALSE(page->IsCounting()) << "nothing counts while the strip arrives";
    int arrival = 0;
    while (!page->IsCounting() && arrival < 200) {
        page->Update(1.0f / 60.0f);
        ++arrival;
    }
    ASSERT_TRUE(page->IsCounting());
    ASSERT_GT(arrival, 1);

    // A 0-second toast leaves as soon as it has arrived: its fade in, then its fade out.
    page->ShowTips("zero", 0.0f);
    const int zero = FramesUntilHidden(400);
    ASSERT_GT(zero, 0);
    EXPECT_GE(zero, 2 * arrival - 2);
    EXPECT_LE(zero, 2 * arrival + 2);

    page->ShowTips("one second", 1.0f);
    const int oneSecond = FramesUntilHidden(400);
    ASSERT_GT(oneSecond, 0);
    EXPECT_GE(oneSecond - zero, 58) << "the second is counted in full";
    EXPECT_LE(oneSecond - zero, 62);
}

TEST_F(TipMsgGUIImplTest, ASecondToastRestartsTheCount) {
    page->ShowTips("first", 0.5f);
    for (int frame = 0; frame < 30; ++frame) {
        page->Update(1.0f / 60.0f);
    }
    ASSERT_TRUE(page->GetVisible());
    page->ShowTips("second", 0.5f);
    EXPECT_FALSE(page->IsCounting()) << "the strip arrives again";
    const int left = FramesUntilHidden(200);
    EXPECT_GT(left, 30 + 10) << "the first toast's count does not carry over";
}

// The shipped toast: the callers pass 0 seconds, so the strip's own animations are all the time a
// player has to read it. It fades in, holds at full strength for 2.5 s and fades out.
TEST_F(TipMsgGUIImplTest, TheShippedToastStaysLongEnoughToRead) {
    const char* source = std::getenv("HALVORN_SOURCE_DIR");
    std::string root = source != nullptr ? source : __FILE__;
    if (source == nullptr) {
        root.erase(root.rfind("/game/Game/"));
    }
    TiXmlDocument layout;
    ASSERT_EQ(layout.LoadFile((root + "/assets/Layout/TipsForBuying.npLayout").c_str()),
              tinyxml2::XML_SUCCESS);
    TiXmlElement* element = layout.FirstChildElement("Window");
    element = element != nullptr ? element->FirstChildElement("Children") : nullptr;
    element = element != nullptr ? element->FirstChildElement("NPGUIPanel") : nullptr;
    ASSERT_NE(element, nullptr);
    ASSERT_STREQ(element->Attribute("Name"), "pan_TopTip");
    strip->LoadXmlAnimData(element);

    page->ShowTips("a sentence to read", 0.0f);
    int fullFrames = 0; // frames of 1/60 s drawn at full strength
    int frames = 0;
    for (; frames < 600 && page->GetVisible(); ++frames) {
        page->Update(1.0f / 60.0f);
        fullFrames += strip->GetVisible() && strip->GetAlpha() >= 0.999f ? 1 : 0;
    }
    EXPECT_LT(frames, 600) << "the toast leaves by itself";
    EXPECT_GE(fullFrames, 150) << "2.5 s at full strength";
    EXPECT_LE(frames, 4 * 60) << "and is gone within 4 s";
}

} // namespace TipMsgGUIImplTestCases
