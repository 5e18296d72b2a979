#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIDesktopTestSupport.h"

namespace NPGUITouchProcTestCases {

using namespace npgui_test;

namespace {

// Records the positions the pointer handlers were called with.
class Pointed : public Watching<NPGUIControl> {
public:
    using Watching<NPGUIControl>::Watching;
    void OnMouseDown(NPGUIEventArgs& args) override {
        Keep(args);
        Watching<NPGUIControl>::OnMouseDown(args);
    }
    void OnMouseRise(NPGUIEventArgs& args) override {
        Keep(args);
        Watching<NPGUIControl>::OnMouseRise(args);
    }
    void Keep(NPGUIEventArgs& args) {
        const auto& mouse = static_cast<NPGUIMouseEventArgs&>(args);
        globals.push_back(mouse.global);
        locals.push_back(mouse.local);
    }
    std::vector<NPVector2> globals;
    std::vector<NPVector2> locals;
};

} // namespace

class NPGUITouchProcTest : public DesktopFixture {
protected:
    void Down(int32_t id, int32_t x, int32_t y) { router->OnTouchDown(id, x, y, x, y); }
    void Move(int32_t id, int32_t x, int32_t y) { router->OnTouchMove(id, x, y, x, y); }
    void Rise(int32_t id, int32_t x, int32_t y) { router->OnTouchRise(id, x, y, x, y); }
    void ExpectIdle() {
        EXPECT_EQ(router->GetTouch().identity, 0);
        EXPECT_EQ(router->GetTouch().current, NPVector2::Zero);
        EXPECT_EQ(router->GetTouch().previous, NPVector2::Zero);
    }
};

TEST_F(NPGUITouchProcTest, ATapCapturesTheControlHitAndClicksIt) {
    auto* pointed = Add<Pointed>(window, "pointed", 200.0f, 100.0f, 50.0f, 50.0f); // 300..350, 150..200
    router->OnTouchDown(7, 310, 160, 305, 158);
    EXPECT_EQ(router->GetTouch().identity, 7);
    EXPECT_EQ(router->GetTouch().previous, NPVector2(305.0f, 158.0f));
    EXPECT_EQ(desktop->GetCatchCtrl(), pointed);
    EXPECT_EQ(desktop->GetFocusCtrl(), pointed);
    ASSERT_EQ(pointed->locals.size(), 1u);
    EXPECT_EQ(pointed->globals[0], NPVector2(310.0f, 160.0f));
    EXPECT_EQ(pointed->locals[0], NPVector2(10.0f, 10.0f));

    Rise(7, 312, 161);
    EXPECT_EQ(Count("pointed", MouseClick), 1u);
    EXPECT_EQ(Count("window", MouseClick), 1u);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    EXPECT_EQ(desktop->GetFocusCtrl(), pointed); // the focus stays where the touch was
    ExpectIdle();
}

TEST_F(NPGUITouchProcTest, DragStartsPastEightPixelsFromTheDownPoint) {
    const struct {
        int32_t dx;
        int32_t dy;
        size_t drags; // over the move out and the move back
    } cases[] = {{8, 0, 0}, {-8, 8, 0}, {9, 0, 2}, {0, -9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        log.clear();
        Down(1, 200, 120);
        Move(1, 200 + c.dx, 120 + c.dy);
        Move(1, 200, 120);
        EXPECT_EQ(Count("button", MouseDrag), c.drags);
        Rise(1, 200, 120);
        EXPECT_EQ(Count("button", MouseClick), 1u); // a drag that comes back still clicks
        EXPECT_FALSE(button->GetDragX() || button->GetDragY());
    }
}

TEST_F(NPGUITouchProcTest, ASecondFingersReleaseEndsTheFollowedTouch) {
    auto* pointed = Add<Pointed>(window, "pointed", 200.0f, 100.0f, 50.0f, 50.0f);
    Down(1, 200, 120);                      // finger 1 on the button
    router->OnTouchDown(2, 310, 160, 0, 0); // finger 2 on another control: ignored
    Move(2, 320, 170);
    EXPECT_EQ(desktop->GetCatchCtrl(), button);
    EXPECT_TRUE(pointed->globals.empty());
    EXPECT_EQ(router->GetTouch().identity, 1);

    Rise(2, 600, 400);
    // The button hears the release at the second finger's place: outside it, so no click.
    EXPECT_EQ(Count("button", MouseRise), 1u);
    EXPECT_EQ(Count("button", MouseClick), 0u);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    ExpectIdle();

    // Finger 1 lives on, but there is nothing left to do.
    log.clear();
    Move(1, 230, 120);
    Rise(1, 230, 120);
    EXPECT_TRUE(log.empty());
    ExpectIdle();
}

TEST_F(NPGUITouchProcTest, RefusedInputFollowsNothingButReleasesAnEarlierCapture) {
    router->SetAcceptInput(false);
    Down(1, 200, 120);
    EXPECT_EQ(router->GetTouch().identity, 0);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    Rise(1, 200, 120);
    EXPECT_TRUE(log.empty());

    router->SetAcceptInput(true);
    Down(1, 200, 120);
    router->SetAcceptInput(false); // a page starts its hide animation mid-touch
    Move(1, 240, 120);
    EXPECT_EQ(Count("button", MouseDrag), 0u);
    EXPECT_EQ(router->GetTouch().current, NPVector2(200.0f, 120.0f));
    Rise(1, 240, 120);
    EXPECT_EQ(Count("button", MouseRise), 1u);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    ExpectIdle();
}

TEST_F(NPGUITouchProcTest, AModalWindowAwayFromTheOriginTakesTouchesAtTheirScreenPlace) {
    auto* modal = MakeWindow("modal", 300.0f, 200.0f, 200.0f, 100.0f, true);         // 300..500, 200..300
    auto* ok = Add<Watching<NPGUIControl>>(modal, "ok", 20.0f, 20.0f, 50.0f, 30.0f); // 320..370, 220..250
    ASSERT_EQ(desktop->GetModalTop(), modal);

    const struct {
        int32_t x;
        int32_t y;
        NPGUIControl* captured;
    } cases[] = {
        {330, 230, ok},      // on its button (minus the window's place this would miss it)
        {450, 280, modal},   // inside it on no control: the window itself
        {200, 120, nullptr}, // on another window's button
        {800, 600, nullptr}, // on empty screen
        {30, 30, nullptr},   // where the button would be if the window stood at the origin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Down(1, c.x, c.y);
        EXPECT_EQ(desktop->GetCatchCtrl(), c.captured);
        EXPECT_EQ(router->GetTouch().identity, 1); // followed either way
        Rise(1, c.x, c.y);
    }
    EXPECT_EQ(Count("button", MouseDown), 0u);
}

TEST_F(NPGUITouchProcTest, ATouchOnNoWindowGoesToTheDesktopOrToNothing) {
    Down(1, 800, 600);
    EXPECT_EQ(desktop->GetCatchCtrl(), desktop);
    EXPECT_EQ(desktop->GetFocusCtrl(), desktop);
    Rise(1, 800, 600);

    // A root that takes no hits captures nothing; the touch stays followed until it rises.
    desktop->SetAcceptHits(false);
    Down(3, 800, 600);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    EXPECT_EQ(router->GetTouch().identity, 3);
    Down(4, 200, 120); // another touch meanwhile: ignored
    Move(3, 200, 120);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    EXPECT_TRUE(log.empty());
    Rise(3, 200, 120);
    ExpectIdle();
}

TEST_F(NPGUITouchProcTest, WithoutADesktopNothingIsFollowed) {
    NPGUIDesktop::ShutDown();
    Down(1, 200, 120);
    Move(1, 210, 120);
    Rise(1, 210, 120);
    ExpectIdle();
}

TEST(NPGUITouchProcLifeTest, InitIsIdempotent) {
    NPGUITouchProc::Init();
    NPGUITouchProc* first = NPGUITouchProc::sInstance;
    NPGUITouchProc::Init();
    EXPECT_EQ(NPGUITouchProc::sInstance, first);
    EXPECT_TRUE(first->GetAcceptInput());
    EXPECT_EQ(NPGUITouchProc::ShutDown(), 0);
    EXPECT_EQ(NPGUITouchProc::sInstance, nullptr);
}

// The listener hears every finger and the wheel, the second finger's too, before the routing;
// with input refused it hears only releases. A listener replaced since keeps its id from
// clearing the new one.
TEST_F(NPGUITouchProcTest, TheRawListenerHearsEveryFingerAndTheWheel) {
    std::vector<std::string> heard;
    const auto listen = [&heard](const char* tag) {
        return [&heard, tag](NPGUITouchProc::RawPhase phase, int32_t id, const NPVector2& at, float steps) {
            static const char* const kPhases[] = {"down", "move", "rise", "wheel"};
            heard.push_back(std::string(tag) + " " + kPhases[static_cast<int>(phase)] + " " + std::to_string(id) +
                            " " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) +
                            " " + std::to_string(static_cast<int>(steps)));
        };
    };
    const uint64_t first = router->SetRawListener(listen("a"));
    Down(1, 160, 100);
    Down(2, 300, 400);
    Move(2, 310, 400);
    router->OnWheel(20, 30, -2.0f);
    Rise(2, 310, 400);
    router->SetAcceptInput(false);
    Down(3, 10, 10);
    router->OnWheel(20, 30, 1.0f);
    Rise(1, 160, 100);
    router->SetAcceptInput(true);
    const uint64_t second = router->SetRawListener(listen("b"));
    router->ClearRawListener(first);
    router->OnWheel(5, 6, 3.0f);
    router->ClearRawListener(second);
    router->OnWheel(5, 6, 3.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"a down 1 160,100 0", "a down 2 300,400 0", "a move 2 310,400 0",
                                               "a wheel 0 20,30 -2", "a rise 2 310,400 0", "a rise 1 160,100 0",
                                               "b wheel 0 5,6 3"}));
    // The routing itself is as before: the first finger was followed, and its release ended it.
    ExpectIdle();
}

} // namespace NPGUITouchProcTestCases
