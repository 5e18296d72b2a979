#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIActorRef.h"
#include "NPGUIControlTestSupport.h"
#include "NPIDAllocator.h"

namespace NPGUIControlTreeTestCases {

using namespace npgui_test;

namespace {

// Lists the children from front to back, so the first name is the topmost child.
std::vector<std::string> Names(const NPGUIControl& parent) {
    std::vector<std::string> names;
    for (const NPGUIControl* c : parent.GetChildren()) {
        names.push_back(c->GetName());
    }
    return names;
}

NPGUIControl* MakeChild(NPGUIControl& parent, const std::string& name, Log* log, bool alwaysTop = false,
                        bool atBack = true) {
    auto* c = new Control(name, log);
    // Has to be set before AddChild, which chooses the place in the list by this flag.
    c->SetAlwaysTop(alwaysTop);
    parent.AddChild(c, atBack);
    return c;
}

// The result is handed to a control through AddFireAnim, and the tests do not delete it
// themselves.
NPGUIActorRef* FireAnim(uint32_t trigger, bool drawFrame = true) {
    auto* anim = new NPGUIActorRef();
    anim->SetFireEvent(trigger);
    anim->SetDrawFrame(drawFrame);
    return anim;
}

} // namespace

// ---- Event delivery ----------------------------------------------------------------------------

class NPGUIControlEventTest : public ::testing::Test {
protected:
    NPGUIControlEventTest() {
        // Builds window, panel and button as one chain. The clear drops the ChildAdd events of
        // that setup, so each test starts with an empty log.
        window.AddChild(panel);
        panel->AddChild(button);
        log.clear();
    }
    // Declared before the controls because members are built in order and destroyed in reverse:
    // the log exists when they are created and is still there when the window deletes its subtree.
    Log log;
    Window window{"window", &log};
    Panel* panel = new Panel("panel", &log);
    Control* button = new Control("button", &log);
};

TEST_F(NPGUIControlEventTest, AnEventBubblesToEveryAncestorInOrderWithTheSameSender) {
    NPGUIActorRef* own = FireAnim(ButtonClick);
    NPGUIActorRef* panels = FireAnim(ButtonClick);
    button->AddFireAnim(own);
    panel->AddFireAnim(panels);

    NPGUIEventArgs args(button);
    button->HandleEvent(ButtonClick, args);

    // The animation starts before the click handlers run, so AnimPlay climbs through all three
    // controls before ButtonClick reaches the first. Two events with three receivers make six
    // entries, all with the button as sender.
    const Log expected = {{"button", AnimPlay, button},   {"panel", AnimPlay, button},
                          {"window", AnimPlay, button},   {"button", ButtonClick, button},
                          {"panel", ButtonClick, button}, {"window", ButtonClick, button}};
    EXPECT_EQ(log, expected);
    // Fire animations start on the sender only.
    EXPECT_TRUE(own->mPlaying);
    EXPECT_FALSE(panels->mPlaying);
}

TEST_F(NPGUIControlEventTest, AnUnknownEventCallsNoHandlerButReachesEveryAncestor) {
    struct Counting : Recording<NPGUIPanel> {
        using Recording::Recording;
        void HandleEvent(uint32_t type, NPGUIEventArgs& args) override {
            seen.push_back(type);
            // The base implementation passes the event on to the parent. Without this call it
            // would stop at the inner panel and the outer one would see nothing.
            NPGUIControl::HandleEvent(type, args);
        }
        std::vector<uint32_t> seen;
    };
    auto* outer = new Counting("outer", &log);
    auto* inner = new Counting("inner", &log);
    window.AddChild(outer);
    outer->AddChild(inner);
    auto* leaf = new Control("leaf", &log);
    inner->AddChild(leaf);
    // Building the chain already raised ChildAdd events, which went through these HandleEvent
    // overrides, so both lists are emptied along with the log.
    log.clear();
    inner->seen.clear();
    outer->seen.clear();

    NPGUIEventArgs args(leaf);
    leaf->HandleEvent(0x999, args);
    EXPECT_TRUE(log.empty());
    // Exactly one entry, so the event also passes each ancestor only once.
    EXPECT_EQ(inner->seen, std::vector<uint32_t>{0x999});
    EXPECT_EQ(outer->seen, std::vector<uint32_t>{0x999});
}

TEST_F(NPGUIControlEventTest, ReparentingRaisesChildDelOnTheOldParentThenChildAddOnTheNew) {
    auto* other = new Panel("other", &log);
    window.AddChild(other);
    log.clear();

    panel->AddChild(button); // already its child: nothing
    EXPECT_TRUE(log.empty());

    // The sender is the parent that lost or gained the child, not the child itself. Each of the
    // two events climbs on to the window, which gives four entries.
    other->AddChild(button);
    const Log expected = {{"panel", ChildDel, panel},
                          {"window", ChildDel, panel},
                          {"other", ChildAdd, other},
                          {"window", ChildAdd, other}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(button->GetParent(), other);
    EXPECT_TRUE(panel->GetChildren().empty());
}

TEST_F(NPGUIControlEventTest, AControlCannotBecomeTheChildOfItsOwnSubtree) {
    // Accepting either call would make a loop in the tree, and any walk up through the parents
    // would then never end. The calls are ignored and the tree stays as it was.
    button->AddChild(panel);
    button->AddChild(button);
    EXPECT_EQ(panel->GetParent(), &window);
    EXPECT_EQ(button->GetParent(), panel);
    EXPECT_TRUE(button->GetChildren().empty());
}

TEST_F(NPGUIControlEventTest, HideWithAnimationWaitsForItsEndShowWithoutStartsNone) {
    NPGUIActorRef* hideAnim = FireAnim(Hide, false);
    NPGUIActorRef* showAnim = FireAnim(Show);
    button->AddFireAnim(hideAnim);
    button->AddFireAnim(showAnim);

    // Only starts the animation. The control stays visible until it ends, but its own frame is not
    // drawn meanwhile because the animation was made with that switched off.
    button->Hide(true);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_TRUE(hideAnim->mPlaying);
    EXPECT_FALSE(button->GetDrawFrame());
    log.clear();

    // No update runs in this test, so the end of the animation is reported by hand. The event type
    // in the arguments tells the control that a hide was waiting for it.
    NPGUIAnimationEventArgs end(button, hideAnim, Hide);
    button->OnAnimStop(end);
    EXPECT_FALSE(button->GetVisible());
    EXPECT_TRUE(button->GetDrawFrame());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), (Delivery{"button", Hide, button}));
    // Hide first climbs through button, panel and window as entries 0 to 2, so AnimStop on the
    // button is entry 3.
    EXPECT_EQ(log[3], (Delivery{"button", AnimStop, button}));

    log.clear();
    // With false the change happens at once, and the attached show animation is left alone.
    button->Show(false);
    EXPECT_TRUE(button->GetVisible());
    EXPECT_FALSE(showAnim->mPlaying);
    EXPECT_EQ(log.front(), (Delivery{"button", Show, button}));

    log.clear();
    button->Hide(false);
    EXPECT_FALSE(button->GetVisible());
    EXPECT_EQ(log.front(), (Delivery{"button", Hide, button}));
    button->Hide(false); // already hidden: nothing
    // Still the three entries of the first Hide, one each for button, panel and window.
    EXPECT_EQ(log.size(), 3u);
}

// ---- Child order ---------------------------------------------------------------------------------

TEST(NPGUIControlOrderTest, AlwaysTopChildrenStayInFront) {
    Log log;
    NPGUIControl parent;
    MakeChild(parent, "A", &log, true);
    MakeChild(parent, "B", &log);
    MakeChild(parent, "C", &log);
    ASSERT_EQ(Names(parent), (std::vector<std::string>{"A", "B", "C"}));

    // Added at the front, but an ordinary child can get no further than just behind the last
    // always-top one.
    MakeChild(parent, "D", &log, false, false);
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"A", "D", "B", "C"}));
    // For an always-top child the back means the end of the always-top group, so E goes behind A
    // and ahead of D.
    MakeChild(parent, "E", &log, true, true);
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"A", "E", "D", "B", "C"}));
    MakeChild(parent, "F", &log, false, true);
    EXPECT_EQ(Names(parent).back(), "F");
    // The complete order is now G, A, E, D, B, C, F.
    MakeChild(parent, "G", &log, true, false);
    EXPECT_EQ(Names(parent).front(), "G");
}

TEST(NPGUIControlOrderTest, AtBackAlwaysTopWithoutAnyGoesToTheFront) {
    Log log;
    NPGUIControl parent;
    MakeChild(parent, "B", &log);
    // There is no always-top group to join yet, so the end of that empty group is the front of the
    // list.
    MakeChild(parent, "T", &log, true, true);
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"T", "B"}));
}

TEST(NPGUIControlOrderTest, BringToFrontStopsBehindAlwaysTopSiblings) {
    Log log;
    NPGUIControl parent;
    MakeChild(parent, "A", &log);
    MakeChild(parent, "B", &log);
    NPGUIControl* c = MakeChild(parent, "C", &log);
    c->BringToFront();
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"C", "A", "B"}));

    NPGUIControl* top = MakeChild(parent, "T", &log, true);
    // The list is T, C, A, B at this point, so the last child is B, and it moves up to the place
    // right behind T.
    parent.GetChildren().back()->BringToFront();
    EXPECT_EQ(Names(parent), (std::vector<std::string>{"T", "B", "C", "A"}));
    top->BringToFront();
    EXPECT_EQ(Names(parent).front(), "T");

    NPGUIControl orphan;
    orphan.BringToFront(); // no parent: nothing
}

TEST(NPGUIControlOrderTest, SetChildIndexCountsFromTheFrontOrBackThroughTheEnd) {
    const struct {
        int32_t index;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"C", "A", "B", "D"}},  {1, {"A", "C", "B", "D"}},  {-1, {"A", "B", "D", "C"}},
        {-2, {"A", "B", "C", "D"}}, {99, {"A", "B", "D", "C"}}, {-99, {"C", "A", "B", "D"}},
    };
    for (const auto& c : cases) {
        Log log;
        NPGUIControl parent;
        MakeChild(parent, "A", &log);
        MakeChild(parent, "B", &log);
        NPGUIControl* moved = MakeChild(parent, "C", &log);
        MakeChild(parent, "D", &log);
        // The parameter is unsigned, so -1 arrives as 4294967295 and still has to count from the
        // back.
        parent.SetChildIndex(moved, static_cast<uint32_t>(c.index));
        EXPECT_EQ(Names(parent), c.order) << c.index;
        EXPECT_EQ(parent.GetChildIndex(moved),
                  static_cast<int32_t>(std::find(c.order.begin(), c.order.end(), "C") - c.order.begin()));
    }
    NPGUIControl parent;
    NPGUIControl stranger;
    EXPECT_EQ(parent.GetChildIndex(&stranger), -1);
    // Moving a control that is not a child must not add it to the list.
    parent.SetChildIndex(&stranger, 0);
    EXPECT_TRUE(parent.GetChildren().empty());
}

TEST(NPGUIControlOrderTest, RecChildByNameSearchesDepthFirstFromTheFront) {
    Log log;
    NPGUIControl root;
    NPGUIControl* a = MakeChild(root, "a", &log);
    NPGUIControl* deep = MakeChild(*a, "x", &log);
    NPGUIControl* b = MakeChild(root, "b", &log);
    MakeChild(*b, "x", &log);
    // Both a and b have a child named x. The one below a is found because a lies further to the
    // front.
    EXPECT_EQ(root.RecChildByName("x"), deep);
    EXPECT_EQ(root.RecChildByName("b"), b);
    EXPECT_EQ(root.RecChildByName("none"), nullptr);
    // The argument is the supposed ancestor: this asks whether root lies above deep. WasDescendant
    // asks the reverse, whether its argument lies below. A control does not count as its own
    // ancestor.
    EXPECT_TRUE(deep->WasAncestor(&root));
    EXPECT_TRUE(root.WasDescendant(deep));
    EXPECT_FALSE(b->WasDescendant(deep));
    EXPECT_FALSE(root.WasAncestor(&root));
}

// ---- Ids ---------------------------------------------------------------------------------------------

TEST(NPGUIControlIdTest, ASubtreeTakesIdsWhenItJoinsAWindowAndGivesThemBack) {
    Log log;
    Window window("w", &log);
    NPIDAllocator* ids = window.GetIDAllocator();
    // With 0 occupied, the subtree below has to start at 1, which shows that the ids come from the
    // window's allocator.
    ids->AllocID(); // 0 taken by someone else

    auto* panel = new Panel("p", &log);
    NPGUIControl* first = MakeChild(*panel, "first", &log);
    NPGUIControl* second = MakeChild(*panel, "second", &log);
    EXPECT_EQ(first->GetID(), NPGUIControl::kNoID); // no window above yet

    window.AddChild(panel);
    // The panel takes its id before its children, and they follow from front to back.
    EXPECT_EQ(panel->GetID(), 1u);
    EXPECT_EQ(first->GetID(), 2u);
    EXPECT_EQ(second->GetID(), 3u);
    EXPECT_EQ(panel->GetTopWindow(), &window);
    EXPECT_EQ(window.GetTopWindow(), &window);

    // False detaches the panel without deleting it. The whole subtree returns its ids, and the
    // test now owns the panel and deletes it at the end.
    window.DelChild(panel, false);
    EXPECT_EQ(panel->GetID(), NPGUIControl::kNoID);
    EXPECT_EQ(second->GetID(), NPGUIControl::kNoID);
    EXPECT_FALSE(ids->IsTaken(1));
    EXPECT_FALSE(ids->IsTaken(3));
    EXPECT_EQ(panel->GetTopWindow(), nullptr);
    delete panel;
}

TEST(NPGUIControlIdTest, InternalChildrenTakeNoIdsAndAFullTableLeavesNone) {
    Log log;
    Window window("w", &log);
    auto* composite = new Panel("combo", &log);
    // Set before the part is added, since ids are given out on joining. The composite itself still
    // gets an id; only its children go without.
    composite->SetInternalChildren(true);
    window.AddChild(composite);
    NPGUIControl* part = MakeChild(*composite, "part", &log);
    EXPECT_NE(composite->GetID(), NPGUIControl::kNoID);
    EXPECT_EQ(part->GetID(), NPGUIControl::kNoID);

    // AllocID returns a negative value once the table is full, so this loop uses up every id that
    // is left.
    while (window.GetIDAllocator()->AllocID() >= 0) {
    }
    NPGUIControl* late = MakeChild(window, "late", &log);
    // The child is still added to the window, just without an id.
    EXPECT_EQ(late->GetID(), NPGUIControl::kNoID);
}

// ---- Deletion ----------------------------------------------------------------------------------

TEST(NPGUIControlDeleteTest, DeletingAChildDirectlyDetachesItFromItsParent) {
    Log log;
    int destroyed = 0;
    Window window("w", &log);
    auto* child = new Control("child", &log, &destroyed);
    window.AddChild(child);
    // Read now because the control is gone by the time the allocator is checked.
    const uint32_t id = child->GetID();
    log.clear();

    delete child;
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(window.GetChildren().empty());
    // The window reports the loss exactly once, with itself as sender, just as for a removal
    // through DelChild.
    EXPECT_EQ(log, (Log{{"w", ChildDel, &window}}));
    EXPECT_FALSE(window.GetIDAllocator()->IsTaken(static_cast<int32_t>(id)));
}

TEST(NPGUIControlDeleteTest, DestroyingAnotherParentsChildLeavesNoDanglingChild) {
    Log log;
    int destroyed = 0;
    NPGUIControl owner;
    NPGUIControl other;
    auto* child = new Control("child", &log, &destroyed);
    owner.AddChild(child);

    // Called on a control that is not the parent. The child still has to leave its real owner's
    // list, or the owner's destructor would delete it a second time.
    other.DelChild(child, true);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(owner.GetChildren().empty());
}

TEST(NPGUIControlDeleteTest, DestructionDeletesTheSubtreeAndTellsTheDesktop) {
    // Created first, so the hook is still installed when the controls are destroyed.
    FakeDesktop desktop;
    Log log;
    int destroyed = 0;
    auto* root = new Panel("root", &log, &destroyed);
    auto* mid = new Panel("mid", &log, &destroyed);
    root->AddChild(mid);
    mid->AddChild(new Control("leaf", &log, &destroyed));
    root->AddFireAnim(FireAnim(Show));

    delete root;
    EXPECT_EQ(destroyed, 3);
    // Each control of the subtree reports its own destruction, not just the root.
    EXPECT_EQ(FakeDesktop::destroyed.size(), 3u);
}

TEST(NPGUIControlDeleteTest, DestroyingTheCapturingControlOrItsAncestorIsDeferred) {
    FakeDesktop desktop;
    Log log;
    int destroyed = 0;
    Window window("w", &log);
    auto* panel = new Panel("p", &log, &destroyed);
    auto* button = new Control("b", &log, &destroyed);
    window.AddChild(panel);
    panel->AddChild(button);
    FakeDesktop::catchCtrl = button;

    // The button holds the capture, so it is detached at once but not deleted. A delete message is
    // posted instead, and the caller's pointer stays valid until that message is handled.
    panel->DelChild(button, true);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(button->GetParent(), nullptr);
    ASSERT_EQ(FakeDesktop::posted.size(), 1u);
    EXPECT_EQ(FakeDesktop::posted[0], std::make_pair<NPGUIControl*>(button, NPGUIDesktopHook::kMsgDelete));

    panel->AddChild(button);
    FakeDesktop::posted.clear();
    // The panel does not hold the capture itself, but deleting it would delete the button that
    // does. The message therefore names the panel, and the whole subtree waits.
    window.DelChild(panel, true);
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(FakeDesktop::posted.size(), 1u);
    EXPECT_EQ(FakeDesktop::posted[0].first, panel);

    // What the desktop does: the removal released the capture, the message deletes the panel.
    FakeDesktop::catchCtrl = nullptr;
    delete panel;
    EXPECT_EQ(destroyed, 2);
    // The parent reports before its child. The list holds only these two, so neither deferred
    // removal had reported a destruction earlier.
    EXPECT_EQ(FakeDesktop::destroyed, (std::vector<NPGUIControl*>{panel, button}));
}

TEST(NPGUIControlDeleteTest, WithoutADesktopDestroyDeletesAtOnceAndDeadAnimationsWait) {
    Log log;
    int destroyed = 0;
    NPGUIControl parent;
    auto* child = new Control("c", &log, &destroyed);
    parent.AddChild(child);
    // Without a hook there is nobody to post the delete or the focus request to, so both calls
    // leave the child as it is.
    child->SetDeadAnimPlay(); // nothing can delete it later: it stays
    child->ReqFocus();
    EXPECT_EQ(destroyed, 0);
    // Nothing can hold a capture without a desktop, so there is no reason to defer and the child
    // is deleted inside the call.
    parent.DelChild(child, true);
    EXPECT_EQ(destroyed, 1);

    FakeDesktop desktop;
    NPGUIControl c;
    c.SetDeadAnimPlay();
    c.ReqFocus();
    // With the hook installed, the same two calls turn into messages, in the order they were made.
    EXPECT_EQ(FakeDesktop::posted,
              (std::vector<std::pair<NPGUIControl*, uint32_t>>{{&c, NPGUIDesktopHook::kMsgDelete},
                                                               {&c, NPGUIDesktopHook::kMsgFocus}}));
}

} // namespace NPGUIControlTreeTestCases
