/*
 * Checks how the input manager passes text, caret and the end of input between an edit box and the
 * platform keyboard, with a recording handler in the keyboard's place. Attaching a box hands its
 * state to the handler; text and caret then come back through the manager into the box, whose
 * hooks log what they see. Ending the input calls the handler, which calls back into the manager
 * before the detach has returned, so that path has to stand re-entry. The manager is a global
 * instance, created and shut down around each fixture test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIEditBox.h"
#include "NPGUIImeManager.h"
#include "NPGUIImeManagerLinux.h"
#include "NPGUIMultiEditBox.h"
#include "r3aIme.h"

namespace NPGUIImeManagerLinuxTestCases {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Records what the GUI's hooks see.
template <class Base> class Recording : public Base {
public:
    // The sender is compared with this box, so an event raised in another object's name is logged
    // differently and fails the comparison.
    void OnEventEditBoxTextChanged(NPGUIEventArgs& args) override {
        calls.push_back(args.sender == this ? "changed" : "changed from elsewhere");
    }
    void OnEventEditBoxEnter(NPGUIEventArgs& args) override {
        calls.push_back(args.sender == this ? "enter" : "enter from elsewhere");
    }
    void SetCaretRT() override {
        // The base runs first, so the index logged is the one in force after the caret was
        // updated.
        Base::SetCaretRT();
        calls.push_back("caret " + std::to_string(this->GetCaretIndex()));
    }
    std::vector<std::string> calls;
};
using RecordingEditBox = Recording<NPGUIEditBox>;

// Stands in for the shell's keyboard controller. On the end of input it sends its final text and
// detaches, as the controller does.
class RecordingHandler : public r3a::ImeHandler {
public:
    // Keeps a copy of each call's arguments, so the tests can count the starts as well as look at
    // their values.
    void StartInput(const std::wstring& text, int32_t maxLength, bool password, bool numberOnly,
                    uint32_t caret) override {
        starts.push_back({text, maxLength, password, numberOnly, caret});
    }
    // This runs inside the manager's own detach or shutdown. The order matters: the text has to be
    // sent before the nested detach, while a box may still be attached to take it.
    void EndedInput() override {
        ++ends;
        // The end of input may be reported when there is no manager, so the instance is looked up
        // and tested here.
        if (NPGUIImeManager::sInstance != nullptr) {
            NPGUIImeManager::sInstance->SetText(finalText);
            NPGUIImeManager::sInstance->DetachWithIME(nullptr);
        }
    }
    struct Start {
        std::wstring text;
        int32_t maxLength;
        bool password;
        bool numberOnly;
        uint32_t caret;
    };
    std::vector<Start> starts;
    int ends = 0;
    std::wstring finalText = L"final";
};

class NPGUIImeManagerLinuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler is in place before the manager exists, so no start or end goes unrecorded.
        r3a::SetImeHandler(&handler);
        NPGUIImeManager::Init();
        manager = NPGUIImeManager::sInstance;
        box.SetText(L"hello");
        box.SetMaxLength(8);
        // Password and number-only get opposite values, so passing them on in the wrong order
        // would be noticed.
        box.SetPassword(true);
        box.SetNumberOnly(false);
        box.SetCaretIndex(3);
        // Setting up the box can already run the hooks; clearing the log leaves only what the test
        // itself causes.
        box.calls.clear();
    }
    void TearDown() override {
        // Some tests leave the box attached, and shutting down then ends the input. The handler is
        // removed only afterwards, as it still receives that call.
        NPGUIImeManager::ShutDown();
        r3a::SetImeHandler(nullptr);
    }

    RecordingHandler handler;
    RecordingEditBox box;
    NPGUIImeManager* manager = nullptr;
};

TEST_F(NPGUIImeManagerLinuxTest, InitCreatesTheLinuxManagerOnce) {
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(dynamic_cast<NPGUIImeManagerLinux*>(manager), nullptr);
    // A second Init keeps the existing instance, so pointers already taken from it stay good.
    NPGUIImeManager::Init();
    EXPECT_EQ(NPGUIImeManager::sInstance, manager);
}

TEST_F(NPGUIImeManagerLinuxTest, AttachStartsInputWithTheBoxStateAndDetachEndsItOnce) {
    manager->AttachWithIME(&box);
    ASSERT_EQ(handler.starts.size(), 1u);
    EXPECT_EQ(handler.starts[0].text, L"hello");
    EXPECT_EQ(handler.starts[0].maxLength, 8);
    EXPECT_TRUE(handler.starts[0].password);
    EXPECT_FALSE(handler.starts[0].numberOnly);
    EXPECT_EQ(handler.starts[0].caret, 3u);
    EXPECT_EQ(manager->GetAttachedEditBox(), &box);

    // The keyboard's final text still reaches the box while the input ends; the nested detach
    // does not end it a second time.
    manager->DetachWithIME(nullptr);
    // The handler's nested detach comes while this one is still under way, yet one end is counted.
    EXPECT_EQ(handler.ends, 1);
    EXPECT_EQ(box.GetText(), L"final");
    EXPECT_EQ(manager->GetAttachedEditBox(), nullptr);
}

TEST_F(NPGUIImeManagerLinuxTest, WithoutAnAttachedBoxEverythingIsIgnored) {
    // Passing a box does not help when none is attached: no end is reported.
    manager->DetachWithIME(&box);
    manager->SetText(L"x");
    manager->SetCaretIndex(1);
    manager->AttachWithIME(nullptr);
    EXPECT_EQ(handler.ends, 0);
    EXPECT_TRUE(handler.starts.empty());
    EXPECT_THAT(box.calls, IsEmpty());
    EXPECT_EQ(box.GetText(), L"hello");
}

TEST_F(NPGUIImeManagerLinuxTest, SetTextRaisesTextChangedOnlyWhenDifferentAndEnterAlways) {
    manager->AttachWithIME(&box);
    manager->SetText(L"hello");
    // Confirming the same text still counts as enter, but raises no change.
    EXPECT_THAT(box.calls, ElementsAre("enter"));
    box.calls.clear();
    box.SetTextKey("Hello");
    // The new text has four characters, so the caret at 3 still fits and no caret call is logged.
    manager->SetText(L"help");
    EXPECT_EQ(box.GetText(), L"help");
    // The typed text is no longer the key's: a later Retext must not replace it.
    EXPECT_EQ(box.GetTextKey(), "");
    EXPECT_THAT(box.calls, ElementsAre("changed", "enter"));
    box.calls.clear();
    manager->SetText(L"");
    EXPECT_EQ(box.GetText(), L"");
    // The caret (at 3) is brought back inside the shorter text before the event.
    EXPECT_THAT(box.calls, ElementsAre("caret 0", "changed", "enter"));
}

TEST_F(NPGUIImeManagerLinuxTest, SetCaretIndexClampsToTheText) {
    manager->AttachWithIME(&box);
    box.calls.clear();
    manager->SetCaretIndex(2);
    EXPECT_EQ(box.GetCaretIndex(), 2u);
    manager->SetCaretIndex(99);
    // The text has five characters and the caret may stand behind the last one, so 99 becomes 5
    // and not 4.
    EXPECT_EQ(box.GetCaretIndex(), 5u);
    EXPECT_THAT(box.calls, ElementsAre("caret 2", "caret 5"));
}

TEST_F(NPGUIImeManagerLinuxTest, ABoxDestroyedWhileAttachedEndsTheInputWithoutBeingTouched) {
    {
        // The inner scope destroys the box while it is attached, without a detach by the test.
        RecordingEditBox transient;
        manager->AttachWithIME(&transient);
    }
    // The keyboard's final text arrived while the input ended, and reached no box.
    EXPECT_EQ(handler.ends, 1);
    EXPECT_EQ(manager->GetAttachedEditBox(), nullptr);
    manager->SetText(L"late");
    manager->SetCaretIndex(1);
    manager->DetachWithIME(nullptr);
    // The input was already ended by the box's destruction, so the later detach adds nothing.
    EXPECT_EQ(handler.ends, 1);
}

TEST_F(NPGUIImeManagerLinuxTest, AMultiLineBoxCountsItsClosingLineFeedAsUnchanged) {
    Recording<NPGUIMultiEditBox> multi;
    multi.SetText(L"ab");
    ASSERT_EQ(multi.GetText(), L"ab\n");
    manager->AttachWithIME(&multi);
    // The keyboard sees the text without the closing line feed.
    ASSERT_EQ(handler.starts.back().text, L"ab\n");
    multi.calls.clear();
    // The box holds a closing line feed that the incoming text lacks; the two are still taken as
    // equal, so only enter is raised.
    manager->SetText(L"ab");
    EXPECT_THAT(multi.calls, ElementsAre("enter"));
    multi.calls.clear();
    manager->SetText(L"abc");
    EXPECT_EQ(multi.GetText(), L"abc\n");
    EXPECT_THAT(multi.calls, ElementsAre("changed", "enter"));
    // Detaches while the local box is still alive, so the handler's final text has a box to go to.
    manager->DetachWithIME(nullptr);
}

TEST_F(NPGUIImeManagerLinuxTest, ALimitBeyondTheKeyboardsRangeBecomesItsLargest) {
    // Converted straight to the handler's signed 32-bit length this would be -1; it is capped at
    // 2147483647 instead.
    box.SetMaxLength(0xFFFFFFFFu);
    manager->AttachWithIME(&box);
    ASSERT_EQ(handler.starts.size(), 1u);
    EXPECT_EQ(handler.starts[0].maxLength, 0x7FFFFFFF);
}

TEST_F(NPGUIImeManagerLinuxTest, ShutDownEndsInputUnderWay) {
    manager->AttachWithIME(&box);
    NPGUIImeManager::ShutDown();
    EXPECT_EQ(handler.ends, 1);
    // From here on the manager member must not be used, and TearDown's second ShutDown has to cope
    // with there being no instance.
    EXPECT_EQ(NPGUIImeManager::sInstance, nullptr);
}

// Uses no fixture, so neither a handler nor a manager is set up; reaching the end is the whole
// check.
TEST(NPGUIImeTest, WithoutAHandlerStartAndEndDoNothing) {
    r3a::SetImeHandler(nullptr);
    _ImeStartInput(L"x", 1, false, false, 0);
    _ImeEndedInput();
    SUCCEED();
}

} // namespace

} // namespace NPGUIImeManagerLinuxTestCases
