/*
 * Checks how the desktop control answers hit tests, works through its message queue, moves focus
 * and capture, stacks modal windows, loads windows from files, and starts and shuts down. The
 * tests built on DesktopFixture share one window with a button in it, plus a log, a list of focus
 * changes and a counter of destroyed controls. A test posts messages or calls the desktop
 * directly, lets Update or ProcGUIMsg run the queue, and then reads the state back. Controls are
 * destroyed while the test still holds raw pointers to them, so results of a deletion are read
 * from the counter and the desktop, not from the deleted control.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NPConfig.h"
#include "NPGUIDesktopTestSupport.h"

namespace NPGUIDesktopTestCases {

using namespace npgui_test;

namespace {

using Changes = std::vector<std::string>;

// A control that posts a message of its own when it gains the focus.
class Poster : public Watching<NPGUIControl> {
public:
    using Watching<NPGUIControl>::Watching;
    // The base handler runs first, so the gain is recorded before the new message enters the queue
    // that is being worked through.
    void OnEventGainFocus(NPGUIEventArgs& args) override {
        Watching<NPGUIControl>::OnEventGainFocus(args);
        if (post) {
            NPGUIDesktop::sInstance->PostGUIMsg(*post);
        }
    }
    // Borrowed, not owned: the message must stay alive while it is set here, and null turns the
    // posting off.
    const NPGUIMsg* post = nullptr;
};

} // namespace

class NPGUIDesktopTest : public DesktopFixture {};

TEST_F(NPGUIDesktopTest, CoversTheScreenAndTakesATouchNoWindowTakes) {
    EXPECT_EQ(desktop->GetRenderRealRTAbs(), NPRect(0, 0, 960, 640));
    // The window ends at x 500 and y 350, so (700, 500) lies outside it and the desktop itself is
    // the answer.
    EXPECT_EQ(desktop->GetControlAtPosition(NPVector2(700.0f, 500.0f)), desktop);
    // This point is inside the button's 150..250 by 90..150, and the innermost control wins over
    // the window around it.
    EXPECT_EQ(desktop->GetControlAtPosition(NPVector2(160.0f, 100.0f)), button);
}

TEST_F(NPGUIDesktopTest, AMessagePostedWhileTheQueueRunsIsCarriedOutInTheSamePass) {
    auto* poster = Add<Poster>(window, "poster", 0.0f, 0.0f, 10.0f, 10.0f);
    const NPGUIMsg deleteButton(button, NPGUIMsg::kDelete);
    poster->post = &deleteButton;
    desktop->PostGUIMsg(NPGUIMsg(poster, NPGUIMsg::kFocus));
    EXPECT_EQ(desktop->GetFocusCtrl(), nullptr); // nothing happens before the queue runs

    // The focus message makes poster gain the focus, its handler queues the delete, and the same
    // pass destroys the button. That leaves poster as the window's one child and the queue empty.
    desktop->Update(0.016f);
    EXPECT_EQ(desktop->GetFocusCtrl(), poster);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(desktop->GetQueuedMsgCount(), 0u);

    // Posted after the queue has run: it waits for the next update.
    poster->post = nullptr;
    desktop->PostGUIMsg(NPGUIMsg(nullptr, NPGUIMsg::kFocus));
    EXPECT_EQ(desktop->GetFocusCtrl(), poster);
    desktop->Update(0.016f);
    EXPECT_EQ(desktop->GetFocusCtrl(), nullptr);
}

TEST_F(NPGUIDesktopTest, EachKnownMessageTypeReachesItsOperationAndOthersAreIgnored) {
    // Unknown types, including 3 to 8 which lie between known ones, change nothing.
    for (const uint32_t type : {3u, 4u, 5u, 6u, 7u, 8u, 14u, 0x100u, 0xFFFFFFFFu}) {
        // The target is a live, visible button, so a type wrongly taken for delete, hide, focus or
        // capture would show in one of the four checks below.
        desktop->PostGUIMsg(NPGUIMsg(button, type, 7, 9));
    }
    desktop->ProcGUIMsg();
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_EQ(desktop->GetFocusCtrl(), nullptr);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);

    // Hide goes before show because the button starts out visible; a show message alone would
    // prove nothing.
    desktop->PostGUIMsg(NPGUIMsg(button, NPGUIMsg::kHide));
    desktop->ProcGUIMsg();
    EXPECT_FALSE(button->GetVisible());
    desktop->PostGUIMsg(NPGUIMsg(button, NPGUIMsg::kShow));
    desktop->ProcGUIMsg();
    EXPECT_TRUE(button->GetVisible());
    desktop->PostGUIMsg(NPGUIMsg(button, NPGUIMsg::kCapture));
    desktop->ProcGUIMsg();
    EXPECT_EQ(desktop->GetCatchCtrl(), button);
    // Without key frames a dead animation ends at once in a deferred delete, carried out in the
    // same pass.
    desktop->PostGUIMsg(NPGUIMsg(window, NPGUIMsg::kDeadAnim));
    // The window takes its button along, hence two destroyed controls. The button still holds the
    // capture from the step above, so this also shows that deleting a parent releases a capture
    // held below it.
    desktop->ProcGUIMsg();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(desktop->GetChildren().empty());
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
}

TEST_F(NPGUIDesktopTest, DeletingTheCapturingControlWaitsForTheUpdate) {
    // Holding the capture is what turns the deletion below into a deferred one.
    desktop->SetCatchCtrl(button);
    window->DelChild(button, true);
    // Detached at once, and the capture released, but still alive for the handler on the stack.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(button->GetParent(), nullptr);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
    // The one queued message is the pending delete. It must still work although the button no
    // longer has a parent to be removed from.
    EXPECT_EQ(desktop->GetQueuedMsgCount(), 1u);
    desktop->Update(0.016f);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(NPGUIDesktopTest, AControlDeletedWhileQueuedIsDroppedFromTheQueue) {
    auto* other = Add<Watching<NPGUIControl>>(window, "other", 0.0f, 0.0f, 10.0f, 10.0f);
    desktop->PostGUIMsg(NPGUIMsg(button, NPGUIMsg::kDelete));
    // The first delete destroys the button, so this duplicate has to vanish with it; otherwise it
    // would act on freed memory. Together with other, the count ends at 2 and not 3.
    desktop->PostGUIMsg(NPGUIMsg(button, NPGUIMsg::kDelete));
    desktop->PostGUIMsg(NPGUIMsg(other, NPGUIMsg::kFocus));
    window->DelChild(other, true); // the focus message must not reach a deleted control
    desktop->Update(0.016f);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(desktop->GetFocusCtrl(), nullptr);
}

TEST_F(NPGUIDesktopTest, ADeleteMessageForAControlWithoutParentDeletesIt) {
    // This control is never given a change list or a parent, so the delete message is its one way
    // to be destroyed.
    auto* loose = new Watching<NPGUIControl>("loose", &log, &destroyed);
    desktop->PostGUIMsg(NPGUIMsg(loose, NPGUIMsg::kDelete));
    desktop->ProcGUIMsg();
    EXPECT_EQ(destroyed, 1);
    // No parent is told of a lost child, since the control was never in the desktop's tree.
    EXPECT_EQ(Count("desktop", ChildDel), 0u);
}

TEST_F(NPGUIDesktopTest, RemovingAWindowClearsFocusCaptureAndDragInsideIt) {
    auto* panel = Add<Watching<NPGUIPanel>>(window, "panel", 10.0f, 10.0f, 200.0f, 200.0f);
    auto* deep = Add<Watching<NPGUIControl>>(panel, "deep", 0.0f, 0.0f, 20.0f, 20.0f);
    auto* outside = MakeWindow("outside", 600.0f, 50.0f, 100.0f, 100.0f);

    // The first pass removes window while deep, two levels below it, holds the capture and panel
    // is the event control. The second removes outside through the queue while it holds both roles
    // itself.
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "by a delete message" : "by DelChild");
        Watching<NPGUIWindow>* target = deferred ? outside : window;
        NPGUIControl* held = deferred ? static_cast<NPGUIControl*>(outside) : deep;
        const std::string name = held->GetName(); // the held control may be gone below
        // Taking the capture brings the focus along, which is why a loss of both is expected
        // below.
        desktop->SetCatchCtrl(held);
        desktop->SetEventCtrl(deferred ? static_cast<NPGUIControl*>(outside) : panel);
        // Cleared after the setup, so that the comparison sees just what the removal caused.
        changes.clear();
        if (deferred) {
            desktop->PostGUIMsg(NPGUIMsg(target, NPGUIMsg::kDelete));
            desktop->Update(0.016f);
        } else {
            desktop->DelChild(target, true);
        }
        EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
        EXPECT_EQ(desktop->GetFocusCtrl(), nullptr);
        EXPECT_EQ(desktop->GetEventCtrl(), nullptr);
        // The holder heard of it while still in the tree.
        EXPECT_EQ(changes, (Changes{name + " loses capture to -", name + " loses focus to -"}));
    }
    // Lets any delete still waiting in the queue finish before the controls are counted.
    desktop->Update(0.016f);
    EXPECT_TRUE(desktop->GetChildren().empty());
    EXPECT_EQ(destroyed, 5); // window, button, panel, deep, outside
}

TEST_F(NPGUIDesktopTest, FocusAndCaptureFollowTheirRules) {
    auto* other = Add<Watching<NPGUIControl>>(window, "other", 0.0f, 0.0f, 10.0f, 10.0f);
    // A new capture takes the focus too; releasing it leaves the focus.
    desktop->SetCatchCtrl(button);
    // Capture is reported before focus, and "-" stands for no previous holder.
    EXPECT_EQ(changes, (Changes{"button gains capture from -", "button gains focus from -"}));
    desktop->SetCatchCtrl(nullptr);
    EXPECT_EQ(desktop->GetFocusCtrl(), button);

    // Moving the focus away from a capture holder releases the capture first.
    desktop->SetCatchCtrl(button);
    // Drops the entries made by taking the capture again, leaving those of the focus change.
    changes.clear();
    desktop->SetFocusCtrl(other);
    EXPECT_EQ(changes, (Changes{"button loses capture to -", "button loses focus to other",
                                "other gains focus from button"}));
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);

    // A focus message with no control clears the focus.
    desktop->SetCatchCtrl(other);
    // At this point other holds both capture and focus, so clearing the focus has to release the
    // capture as well.
    desktop->PostGUIMsg(NPGUIMsg(nullptr, NPGUIMsg::kFocus));
    desktop->ProcGUIMsg();
    EXPECT_EQ(desktop->GetFocusCtrl(), nullptr);
    EXPECT_EQ(desktop->GetCatchCtrl(), nullptr);
}

TEST_F(NPGUIDesktopTest, AVisibleModalWindowIsStackedOnceAndLeavesWithItsRemoval) {
    auto* back = MakeWindow("back", 0.0f, 0.0f, 50.0f, 50.0f);
    auto* modal = new Watching<NPGUIWindow>("modal", &log, &destroyed);
    modal->SetModal(true);
    desktop->AddChild(modal, true); // loaded at the back, yet it comes to the front
    EXPECT_EQ(desktop->GetModalTop(), modal);
    EXPECT_EQ(desktop->GetFocusCtrl(), modal);
    EXPECT_EQ(desktop->GetChildren().front(), modal);

    desktop->AddModalWnd(back);
    // The modal window is on the stack already. Adding it again after back must leave a single
    // entry for it, at the end of the list.
    desktop->AddModalWnd(modal);
    EXPECT_EQ(desktop->GetModalList(), (std::vector<NPGUIWindow*>{back, modal}));
    desktop->DelModalWnd(window); // not on the stack
    EXPECT_EQ(desktop->GetModalList().size(), 2u);

    // A window leaving the desktop leaves the stack, even when its flag was cleared without Hide.
    modal->SetVisible(false);
    desktop->DelChild(modal, false);
    EXPECT_EQ(desktop->GetModalTop(), back);
    // DelChild with false detaches the window without destroying it, so the test has to do that
    // itself.
    modal->DeleteThis();

    // An invisible modal window joins no stack.
    auto* hidden = new Watching<NPGUIWindow>("hidden", &log, &destroyed);
    hidden->SetModal(true);
    // Visibility is cleared before AddChild because adding the window is the moment at which it
    // could join the stack.
    hidden->SetVisible(false);
    desktop->AddChild(hidden, true);
    EXPECT_EQ(desktop->GetModalTop(), back);
}

namespace {

// A window whose loaders record what they were asked to read.
class FileWindow : public NPGUIWindow {
public:
    // The record is static because the desktop creates the window through a plain function and a
    // failed load leaves no object to ask. It outlives single windows, so the test resets it
    // first.
    static inline std::vector<std::string> reads;
    static inline bool succeed = true;
    static inline int deleted = 0;
    static NPGUIWindow* Create() { return new FileWindow(); }
    ~FileWindow() override { ++deleted; }
    bool LoadXmlFile(const std::string& path) override {
        reads.push_back("xml " + path);
        return succeed;
    }
    bool LoadBinFile(const std::string& path) override {
        reads.push_back("bin " + path);
        return succeed;
    }
};

} // namespace

TEST_F(NPGUIDesktopTest, AddWindowFromFileReadsOneFormAndAddsTheWindowBehind) {
    FileWindow::reads.clear();
    FileWindow::deleted = 0;
    FileWindow::succeed = true;
    NPGUIWindow* xml = desktop->AddWindowFromFile("Layout/Hall.npLayout", &FileWindow::Create);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(desktop->GetChildren().back(), xml);
    EXPECT_EQ(desktop->GetChildren().front(), window);

    // With this flag set, the path gets ".bin" appended and the binary loader is called in place
    // of the XML one. Two calls therefore give exactly two entries in reads.
    NPConfig::mBinaryLoad = true;
    EXPECT_NE(desktop->AddWindowFromFile("Layout/Mail.npLayout", &FileWindow::Create), nullptr);
    EXPECT_EQ(FileWindow::reads,
              (std::vector<std::string>{"xml Layout/Hall.npLayout", "bin Layout/Mail.npLayout.bin"}));

    FileWindow::succeed = false;
    const size_t before = desktop->GetChildren().size();
    EXPECT_EQ(desktop->AddWindowFromFile("Layout/Missing.npLayout", &FileWindow::Create), nullptr);
    // The two windows loaded before are still children of the desktop, so the single deletion is
    // that of the window whose load failed.
    EXPECT_EQ(FileWindow::deleted, 1);
    EXPECT_EQ(desktop->GetChildren().size(), before);
    // A creator that returns null must end in a null result, with no attempt to load into it.
    EXPECT_EQ(
        desktop->AddWindowFromFile("Layout/Hall.npLayout", [] { return static_cast<NPGUIWindow*>(nullptr); }),
        nullptr);
}

// Uses no fixture, because the test makes the Init and ShutDown calls itself and checks the state
// after them.
TEST(NPGUIDesktopLifeTest, InitIsIdempotentAndShutDownDropsTheQueueAndTheHook) {
    NPGUIDesktop::Init();
    NPGUIDesktop* first = NPGUIDesktop::sInstance;
    NPGUIDesktop::Init();
    EXPECT_EQ(NPGUIDesktop::sInstance, first);
    int destroyed = 0;
    Log log;
    auto* window = new Watching<NPGUIWindow>("window", &log, &destroyed);
    first->AddChild(window);
    first->SetCatchCtrl(window);
    // The queue is never run after this post. ShutDown must destroy the window once through the
    // tree and drop the message, so the count is 1.
    first->PostGUIMsg(NPGUIMsg(window, NPGUIMsg::kDelete));
    EXPECT_EQ(NPGUIDesktop::ShutDown(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(NPGUIDesktop::sInstance, nullptr);
    EXPECT_EQ(NPGUIDesktopHook::Get(), nullptr);
    // Shutting down again without an instance is allowed and gives 0 as well.
    EXPECT_EQ(NPGUIDesktop::ShutDown(), 0);
}

TEST(NPGUIWordTest, PointersAndScrollValuesTravelBitForBit) {
    NPGUIControl control;
    EXPECT_EQ(NPGUIWord::ToControl(NPGUIWord::FromControl(&control)), &control);
    EXPECT_EQ(NPGUIWord::ToControl(0), nullptr);

    // The lowest value is written as a subtraction because 2147483648 does not fit an int. The
    // value -5 has the bits 0xFFFFFFFB, which read as a float are not a number, so only a bitwise
    // copy brings it back.
    for (const int32_t value : {0, 1, -5, 2147483647, -2147483647 - 1}) {
        NPVector2 global(3.0f, 4.0f);
        NPGUIWord::SetScrollValue(global, value);
        EXPECT_EQ(NPGUIWord::GetScrollValue(global), value);
        EXPECT_EQ(global.y, 4.0f);
        uint32_t bits = 0;
        // Copying the bytes reads the float's bits without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy(&bits, &global.x, sizeof(bits));
        EXPECT_EQ(bits, static_cast<uint32_t>(value));
    }
}

} // namespace NPGUIDesktopTestCases
