// The swiper driven through the touch router: pages side by side, a swipe past half the width or a
// quick flick turning the page, the last page holding, half-speed resistance at the ends, the glide
// events, and invisible children taking no page.

#include <gtest/gtest.h>

#include <string>

#include "NPGUIControlFactory.h"
#include "NPGUIDesktopTestSupport.h"
#include "NPGUILayoutTestSupport.h"
#include "NPGUISwiper.h"

namespace NPGUISwiperTestCases {

using namespace npgui_test;

class Host : public Watching<NPGUIPanel> {
public:
    using Watching<NPGUIPanel>::Watching;
    int changed = 0;
    int plays = 0;
    int stops = 0;
    void OnEventSwiperChanged(NPGUIEventArgs& args) override {
        (void)args;
        ++changed;
    }
    void OnEventAnimPlay(NPGUIEventArgs& args) override {
        plays += static_cast<NPGUIAnimationEventArgs&>(args).eventType == NPGUIEventType::SwiperChanged;
    }
    void OnEventAnimStop(NPGUIEventArgs& args) override {
        stops += static_cast<NPGUIAnimationEventArgs&>(args).eventType == NPGUIEventType::SwiperChanged;
    }
};

// A swiper 300 x 200 at the window's top-left (screen 100..400 x 50..250) with three pages.
class NPGUISwiperTest : public DesktopFixture {
protected:
    NPGUISwiperTest() {
        RegisterControls();
        host = Add<Host>(window, "host", 0.0f, 0.0f, 400.0f, 300.0f);
        swiper = new NPGUISwiper();
        swiper->SetName("swiper");
        host->AddChild(swiper, false);
        Place(swiper, 0.0f, 0.0f, 300.0f, 200.0f);
        for (int i = 0; i < 3; ++i) {
            pages[i] = new NPGUIPanel();
            pages[i]->SetName("page" + std::to_string(i));
            swiper->AddChild(pages[i], true);
            pages[i]->SetAcceptPTLS(true);
            pages[i]->SetAcceptSZLS(true);
        }
        swiper->Refresh();
        log.clear();
    }

    float X(int i) const { return pages[i]->GetRenderRealPT().x; }
    void Glide() {
        for (int i = 0; i < 15; ++i) {
            desktop->Update(0.034f);
        }
    }
    /// A touch at y 150 from x0 through each of xs, a frame of dt between the events.
    void Swipe(int32_t x0, std::initializer_list<int32_t> xs, float dt = 0.0f) {
        router->OnTouchDown(1, x0, 150, x0, 150);
        int32_t prev = x0;
        for (int32_t x : xs) {
            if (dt > 0.0f) {
                desktop->Update(dt);
            }
            router->OnTouchMove(1, x, 150, prev, 150);
            prev = x;
        }
        if (dt > 0.0f) {
            desktop->Update(dt);
        }
        router->OnTouchRise(1, prev, 150, prev, 150);
    }

    Host* host = nullptr;
    NPGUISwiper* swiper = nullptr;
    NPGUIPanel* pages[3] = {};
};

TEST_F(NPGUISwiperTest, PagesLieSideBySideFromTheCurrentOne) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(X(i), 300.0f * i) << i;
        EXPECT_EQ(pages[i]->GetRenderRealSZ(), NPVector2(300.0f, 200.0f)) << i;
    }
    swiper->SetClientPD(NPRect(10, 5, 10, 15));
    swiper->SetCurrPage(1, false);
    desktop->Update(0.016f);
    EXPECT_FLOAT_EQ(X(0), -270.0f); // 10 - 280
    EXPECT_FLOAT_EQ(X(1), 10.0f);
    EXPECT_EQ(pages[1]->GetRenderRealSZ(), NPVector2(280.0f, 180.0f));
}

TEST_F(NPGUISwiperTest, ASwipePastHalfTheWidthTurnsThePageAndTheLastPageHolds) {
    Swipe(350, {330, 190}); // 160 to the left of 300
    EXPECT_EQ(swiper->GetCurrPage(), 1);
    EXPECT_EQ(host->changed, 1);
    Glide();
    EXPECT_FLOAT_EQ(X(1), 0.0f);

    Swipe(350, {330, 190});
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 2);
    Swipe(350, {330, 190});
    EXPECT_TRUE(swiper->IsSliding());
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 2);
    EXPECT_EQ(host->changed, 2);
    EXPECT_FLOAT_EQ(X(2), 0.0f); // slid back

    // Less than half back: stays; more than half: one page back.
    Swipe(150, {170, 290});
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 2);
    Swipe(150, {170, 310});
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 1);
}

TEST_F(NPGUISwiperTest, AQuickFlickTurnsThePageOverAShortDistance) {
    // 30 pixels in three 16 ms frames: about 625 pixels a second, more than half the width.
    Swipe(300, {290, 270}, 0.016f);
    EXPECT_EQ(swiper->GetCurrPage(), 1);
    Glide();
    // The same distance with a pause before the release is no flick.
    router->OnTouchDown(1, 300, 150, 300, 150);
    desktop->Update(0.016f);
    router->OnTouchMove(1, 290, 150, 300, 150);
    desktop->Update(0.016f);
    router->OnTouchMove(1, 270, 150, 290, 150);
    desktop->Update(0.1f);
    router->OnTouchRise(1, 270, 150, 270, 150);
    EXPECT_EQ(swiper->GetCurrPage(), 1);
}

TEST_F(NPGUISwiperTest, ADragThatReachesNeitherThresholdStaysOnItsPage) {
    struct Case {
        const char* name;
        int32_t startPage;
        int32_t x0;
        std::initializer_list<int32_t> xs;
        float dt;
    };
    const Case cases[] = {
        // Exactly half the width (150 of 300), with no time for a speed: not past half.
        {"HalfTheWidthLeft", 0, 350, {330, 200}, 0.0f},
        {"HalfTheWidthRight", 1, 150, {170, 300}, 0.0f},
        // Still moving at release, but at about 107 pixels a second, below half the width a second.
        {"SlowStrokeLeft", 0, 300, {290, 286, 282, 278, 274, 270}, 0.04f},
        {"SlowStrokeRight", 1, 100, {110, 114, 118, 122, 126, 130}, 0.04f},
    };
    for (const Case& c : cases) {
        swiper->SetCurrPage(c.startPage, false);
        desktop->Update(0.016f);
        host->changed = 0;
        Swipe(c.x0, c.xs, c.dt);
        EXPECT_EQ(swiper->GetCurrPage(), c.startPage) << c.name;
        EXPECT_EQ(host->changed, 0) << c.name;
        Glide();
        EXPECT_FLOAT_EQ(X(c.startPage), 0.0f) << c.name;
    }
}

TEST_F(NPGUISwiperTest, AReleaseWithoutASidewaysDragChangesNothingAndLeavesTheClick) {
    Swipe(300, {305, 300});
    EXPECT_EQ(host->changed, 0);
    EXPECT_FALSE(swiper->IsSliding());
    EXPECT_EQ(Count("host", NPGUIEventType::MouseClick), 1u);
    // A drag claims the touch: no click.
    log.clear();
    Swipe(300, {280});
    EXPECT_EQ(Count("host", NPGUIEventType::MouseClick), 0u);
}

TEST_F(NPGUISwiperTest, DraggingBeyondTheEndsMovesAtHalfSpeed) {
    router->OnTouchDown(1, 200, 150, 200, 150);
    router->OnTouchMove(1, 220, 150, 200, 150); // the page is at rest: whole step
    EXPECT_FLOAT_EQ(X(0), 20.0f);
    router->OnTouchMove(1, 240, 150, 220, 150); // past its rest position: half
    EXPECT_FLOAT_EQ(X(0), 30.0f);
    EXPECT_FLOAT_EQ(X(1), 330.0f);
    router->OnTouchRise(1, 240, 150, 240, 150);
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 0);
    EXPECT_FLOAT_EQ(X(0), 0.0f);
}

TEST_F(NPGUISwiperTest, TheCurrentPageIsFoundAmongTheVisiblePages) {
    // Page 0 hidden: the visible pages are 1 and 2, and page index 1 is pages[2], the last.
    pages[0]->Hide(false);
    swiper->SetCurrPage(1, false);
    desktop->Update(0.016f);
    EXPECT_FLOAT_EQ(X(1), -300.0f);
    EXPECT_FLOAT_EQ(X(2), 0.0f);
    router->OnTouchDown(1, 300, 150, 300, 150);
    router->OnTouchMove(1, 280, 150, 300, 150); // the last page at rest: whole step
    EXPECT_FLOAT_EQ(X(2), -20.0f);
    router->OnTouchMove(1, 260, 150, 280, 150);
    EXPECT_FLOAT_EQ(X(2), -30.0f);
    router->OnTouchRise(1, 260, 150, 260, 150);
}

TEST_F(NPGUISwiperTest, TouchesDuringAGlideAreIgnored) {
    Swipe(350, {330, 190});
    ASSERT_TRUE(swiper->IsSliding());
    const float x = X(1);
    Swipe(350, {330, 100});
    EXPECT_FLOAT_EQ(X(1), x);
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 1);
}

TEST_F(NPGUISwiperTest, EachGlidingPageReportsItsStartAndEnd) {
    swiper->SetCurrPage(0, true); // same page: no change, but the pages glide
    EXPECT_EQ(host->changed, 0);
    EXPECT_EQ(host->plays, 3);
    Glide();
    EXPECT_EQ(host->stops, 3);
}

TEST_F(NPGUISwiperTest, AHiddenPageTakesNoSlot) {
    pages[1]->Hide(false);
    EXPECT_TRUE(swiper->NeedsRelayout());
    desktop->Update(0.016f);
    EXPECT_EQ(swiper->GetPageCount(), 2);
    EXPECT_FLOAT_EQ(X(0), 0.0f);
    EXPECT_FLOAT_EQ(X(2), 300.0f);
    Swipe(350, {330, 190});
    Glide();
    EXPECT_EQ(swiper->GetCurrPage(), 1);
    EXPECT_FLOAT_EQ(X(2), 0.0f);
}

TEST_F(NPGUISwiperTest, AnEmptySwiperStaysOnPageZero) {
    swiper->DelChildren();
    Swipe(350, {330, 100});
    EXPECT_EQ(swiper->GetCurrPage(), 0);
    swiper->Render();
}

TEST_F(NPGUISwiperTest, FramesSurviveBothFormsAndCloningButThePageDoesNot) {
    swiper->SetCurrPageFrame(NPGUIFrameRef(NPGUIFrameRef::kNone, 4));
    swiper->SetGrayPageFrame(NPGUIFrameRef(NPGUIFrameRef::kNone, 7));
    swiper->SetCurrPage(2, false);
    const auto check = [](const NPGUISwiper& s) {
        EXPECT_EQ(s.GetCurrPageFrame(), NPGUIFrameRef(NPGUIFrameRef::kNone, 4));
        EXPECT_EQ(s.GetGrayPageFrame(), NPGUIFrameRef(NPGUIFrameRef::kNone, 7));
    };
    NPGUISwiper fromBin;
    ASSERT_TRUE(LoadBin(&fromBin, SaveBin(swiper)));
    check(fromBin);
    std::unique_ptr<TiXmlDocument> doc;
    NPGUISwiper fromXml;
    fromXml.LoadXmlProperty(ParseTop(doc, SaveXml(swiper)));
    check(fromXml);
    std::unique_ptr<NPGUIControl> copy(swiper->Clone(nullptr));
    auto* cloned = NPDynamicCast<NPGUISwiper>(copy.get());
    ASSERT_NE(cloned, nullptr);
    check(*cloned);
    EXPECT_EQ(cloned->GetCurrPage(), 0);
}

} // namespace NPGUISwiperTestCases
