/*
 * Tests the text input controller by feeding it typed characters, pastes, selections and edit
 * keys, then comparing its buffer with what reaches the GUI. Most cases install a recording
 * manager as the global instance, so the calls the controller makes can be checked in order. A
 * table of short step scripts covers editing rules such as length limits, number-only input and
 * ending a session, and a second table covers UTF-8 decoding. The last test swaps the recorder for
 * the manager that Init sets up and a real edit box, to check attaching and detaching from both
 * sides.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NPGUIEditBox.h"
#include "NPGUIImeManager.h"
#include "NPGUIImeManagerLinux.h"
#include "TestSupport.h"
#include "r3aImeController.h"

namespace r3aImeControllerTestCases {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Lossy on purpose of readable call logs: each wide character from 0x80 up becomes one '?', so
// L"é1" gives "?1". Checks that depend on such characters compare lastText instead.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Records the controller's calls in order: "text:...", "caret:N", "detach".
class RecordingManager : public NPGUIImeManager {
public:
    void AttachWithIME(NPGUIEditBox*) override {}
    void DetachWithIME(NPGUIEditBox*) override { calls.push_back("detach"); }
    void SetText(const std::wstring& text) override {
        calls.push_back("text:" + Narrow(text));
        lastText = text;
    }
    void SetCaretIndex(uint32_t index) override { calls.push_back("caret:" + std::to_string(index)); }
    NPGUIEditBox* GetAttachedEditBox() const override { return nullptr; }
    void EditBoxDestroyed(NPGUIEditBox*) override {}

    std::vector<std::string> calls;
    // Keeps the text unnarrowed. It stays empty until the first SetText, so an empty value can
    // mean either that nothing was sent or that an empty text was.
    std::wstring lastText;
};

class ImeControllerTest : public ::testing::Test {
protected:
    // The global instance points at a fixture member, so TearDown has to clear it before the
    // fixture is destroyed. GoogleTest builds a new fixture for each test, which is why the call
    // log starts out empty.
    void SetUp() override { NPGUIImeManager::sInstance = &manager; }
    void TearDown() override { NPGUIImeManager::sInstance = nullptr; }

    void Start(const std::wstring& text, int32_t maxLength, bool numberOnly = false, uint32_t caret = 0) {
        controller.StartInput(text, maxLength, false, numberOnly, caret);
    }
    // Types each character as its own change, as keys do.
    void Type(const std::u32string& text) {
        // One insertion per character lets the limit cut typed text partway: "abcdef" with limit 5
        // leaves "abcde". The same text inserted in one piece would be refused as a whole.
        for (char32_t c : text) {
            controller.InsertText(std::u32string(1, c));
        }
    }

    RecordingManager manager;
    r3aImeController controller;
};

// One editing session: start state, what the user does, and what the GUI ends up with.
struct Session {
    const char* name;
    std::wstring start;
    int32_t maxLength;
    bool numberOnly;
    uint32_t caret;
    // Steps: "t<chars>" types characters one by one, "p<chars>" inserts them as one change
    // (paste), "s<start>,<count>" selects, "k<key name>" presses a key.
    std::vector<std::string> steps;
    std::u32string buffer; // the controller's text afterwards (while still editing)
    std::wstring gui;      // the last text the GUI received
    bool editing;
};

// The fixture already derives from Test, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ImeSessionTest : public ImeControllerTest, public ::testing::WithParamInterface<Session> {};

TEST_P(ImeSessionTest, GivesTheGuiTheExpectedText) {
    const Session& session = GetParam();
    Start(session.start, session.maxLength, session.numberOnly, session.caret);
    for (const std::string& step : session.steps) {
        // The first character picks the action and the rest is its argument: "kHome" splits into
        // 'k' and "Home".
        std::string arg = step.substr(1);
        std::u32string chars = r3aImeController::DecodeUtf8(arg);
        switch (step[0]) {
            case 't':
                Type(chars);
                break;
            case 'p':
                controller.InsertText(chars);
                break;
            case 's':
                // stoul stops at the first character that is not a digit, so for "1,3" the first
                // call reads 1 from the whole argument and the second reads 3 from the part after
                // the comma.
                controller.SetSelection(static_cast<uint32_t>(std::stoul(arg)),
                                        static_cast<uint32_t>(std::stoul(arg.substr(arg.find(',') + 1))));
                break;
            case 'k': {
                auto key = r3aImeController::KeyFromName(arg);
                // The key is dereferenced next, so a misspelt name in the table must end the test
                // here.
                ASSERT_TRUE(key) << arg;
                controller.PressKey(*key);
                break;
            }
            default:
                FAIL() << step;
        }
    }
    EXPECT_EQ(controller.IsEditing(), session.editing);
    // Ending the input empties the controller's text, so the buffer is compared just for sessions
    // still open; for the others the GUI's last text is the result.
    if (session.editing) {
        EXPECT_EQ(controller.GetText(), session.buffer);
    }
    EXPECT_EQ(manager.lastText, session.gui);
}

// The limit applies to the length after the selection is replaced. With "abcde" and limit 5, "XY"
// over three characters gives 5 - 3 + 2 = 4 and is accepted, while "XYZ" over one gives 5 - 1 + 3
// = 7 and is refused whole, with nothing sent. A start text above the limit is kept: seven
// characters shrink to six on Backspace, and the next insertion is still refused.
const Session kSessions[] = {
    {"SixthCharacterRefused", L"", 5, false, 0, {"tabcdef"}, U"abcde", L"abcde", true},
    {"PasteOverSelectionWithinLimit", L"abcde", 5, false, 0, {"s1,3", "pXY"}, U"aXYe", L"aXYe", true},
    {"PasteOverSelectionBeyondLimitRefused", L"abcde", 5, false, 0, {"s1,1", "pXYZ"}, U"abcde", L"", true},
    // The limit counts UTF-16 units: a character beyond the Basic Multilingual Plane takes two.
    {"AstralCharacterCountsTwoUnits", L"abc", 4, false, 3, {"t\U0001F600", "td"}, U"abcd", L"abcd", true},
    {"AstralCharacterFitsInTwoUnits",
     L"ab",
     4,
     false,
     2,
     {"t\U0001F600", "te"},
     U"ab\U0001F600",
     L"ab\U0001F600",
     true},
    {"LimitZeroAdmitsNothing", L"", 0, false, 0, {"ta", "p12"}, U"", L"", true},
    {"ReturnEndsWithoutLineFeed", L"ab", 10, false, 2, {"tc", "kReturn"}, U"", L"abc", false},
    {"TypedLineFeedIsReturn", L"ab", 10, false, 2, {"p\n"}, U"", L"ab", false},
    {"ClearingSendsEmpty", L"ab", 10, false, 2, {"kBackspace", "kBackspace", "kBackspace"}, U"", L"", true},
    {"SixPerEmSpaceRemoved", L"", 10, false, 0, {"pni\u2006hao"}, U"ni\u2006hao", L"nihao", true},
    {"TrailingLineFeedDroppedOnStart", L"abc\n", 10, false, 9, {"tX"}, U"abcX", L"abcX", true},
    {"NumberOnlyRefusesLetters", L"", 10, true, 0, {"t1a2", "p3b", "p4.5"}, U"124.5", L"124.5", true},
    {"EditingKeysMoveAndDelete",
     L"abcd",
     10,
     false,
     4,
     {"kHome", "kDelete", "kEnd", "kLeft", "tX", "kRight", "tY"},
     U"bcXdY",
     L"bcXdY",
     true},
    {"OverLimitTextCanStillBeShortened",
     L"abcdefg",
     5,
     false,
     7,
     {"kBackspace", "tX"},
     U"abcdef",
     L"abcdef",
     true},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, ImeSessionTest, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             // GoogleTest needs these names to be unique within the suite and made
                             // of letters, digits and underscores, so a new row's name must follow
                             // that too.
                             return std::string(info.param.name);
                         });

TEST_F(ImeControllerTest, EachChangeSendsTextThenCaret) {
    // Starting sends nothing, since the GUI already holds the text. From "ab" with the caret at 1,
    // the X gives "aXb" with the caret at 2, and End moves it to 3.
    Start(L"ab", 10, false, 1);
    EXPECT_THAT(manager.calls, IsEmpty());
    Type(U"X");
    controller.PressKey(ImeEditKey::End);
    controller.PressKey(ImeEditKey::Return);
    // A caret move sends only the caret; the end of input sends the final text and detaches.
    EXPECT_THAT(manager.calls, ElementsAre("text:aXb", "caret:2", "caret:3", "text:aXb", "detach"));
}

TEST_F(ImeControllerTest, CaretSkipsSixPerEmSpacesTheGuiNeverSees) {
    Start(L"", 10);
    // The buffer holds three characters with its caret at 3, but the GUI's text has two, so the
    // caret sent has to be counted in the GUI's text.
    controller.InsertText(U"a\u2006b");
    EXPECT_THAT(manager.calls, ElementsAre("text:ab", "caret:2"));
}

TEST_F(ImeControllerTest, StartWhileEditingKeepsTheTextAndTakesTheNewLimits) {
    Start(L"abc", 10, false, 3);
    Type(U"d");
    // The second start's text "zzz" is ignored because a session is open, but its caret, limit and
    // number-only flag replace the old ones.
    Start(L"zzz", 4, true, 1);
    EXPECT_EQ(controller.GetText(), U"abcd");
    EXPECT_EQ(controller.GetSelectionStart(), 1u);
    EXPECT_EQ(controller.GetMaxLength(), 4);
    EXPECT_TRUE(controller.IsNumberOnly());
    EXPECT_FALSE(controller.InsertText(U"e")); // at the new limit
}

TEST_F(ImeControllerTest, EndingTwiceDetachesOnceAndNothingWorksWhenIdle) {
    EXPECT_FALSE(controller.InsertText(U"a"));
    EXPECT_FALSE(controller.PressKey(ImeEditKey::Backspace));
    Start(L"pw", 10);
    controller.EndedInput();
    controller.EndedInput();
    // The exact list also proves that the two refused calls made while idle, and the second
    // EndedInput, sent nothing to the manager.
    EXPECT_THAT(manager.calls, ElementsAre("text:pw", "detach"));
    // Nothing of the typed text stays behind.
    EXPECT_TRUE(controller.GetText().empty());
}

TEST_F(ImeControllerTest, KeyNamesAreTheSdlNames) {
    EXPECT_EQ(r3aImeController::KeyFromName("Return"), ImeEditKey::Return);
    // Names match without regard to case, but in full: "Ret" is no abbreviation of Return, and a
    // key with no editing role, such as Tab, gives no result.
    EXPECT_EQ(r3aImeController::KeyFromName("backspace"), ImeEditKey::Backspace);
    EXPECT_EQ(r3aImeController::KeyFromName("End"), ImeEditKey::End);
    EXPECT_FALSE(r3aImeController::KeyFromName("Tab"));
    EXPECT_FALSE(r3aImeController::KeyFromName("Ret"));
    EXPECT_FALSE(r3aImeController::KeyFromName(""));
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesValidAndDropsInvalid) {
    EXPECT_EQ(r3aImeController::DecodeUtf8(GetParam().bytes), GetParam().expected);
}

// Each broken sequence is followed by a plain letter that must survive, which shows that decoding
// resumes right after the bad bytes. The literals are split because a hex escape takes in every
// hex digit after it: "\x80b" would be read as one escape.
const Utf8Case kUtf8Cases[] = {
    {"Ascii", "ab1", U"ab1"},
    {"TwoThreeFour", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", U"\u00E9\u4F60\U0001F600"},
    {"StrayContinuation",
     "a\x80"
     "b",
     U"ab"},
    {"TruncatedAtEnd", "a\xE4\xBD", U"a"},
    {"BrokenInTheMiddle",
     "\xE4"
     "a",
     U"a"},
    {"Overlong",
     "\xC0\xAF"
     "x",
     U"x"},
    {"Surrogate",
     "\xED\xA0\x80"
     "y",
     U"y"},
    {"BeyondUnicode",
     "\xF4\x90\x80\x80"
     "z",
     U"z"},
    {"InvalidLead",
     "\xFF"
     "q",
     U"q"},
};

INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Test, ::testing::ValuesIn(kUtf8Cases),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) {
                             return std::string(info.param.name);
                         });

// The controller and the GUI's Linux manager together, through _ImeStartInput/_ImeEndedInput.
class RecordingBox : public NPGUIEditBox {
public:
    void OnEventEditBoxEnter(NPGUIEventArgs& args) override {
        (void)args;
        events.push_back(EditBoxEnter);
    }
    std::vector<uint32_t> events;
};

// Uses plain TEST, not the fixture, because the fixture would put the recording manager in the
// global instance.
TEST(ImeControllerWithGuiTest, TypingIntoAnAttachedBoxAndReturnDetachesIt) {
    // Created first so that it captures the log of the whole test, including set-up and shutdown,
    // for the check at the end.
    testsupport::LogCapture logs;
    r3aImeController controller;
    controller.Register();
    NPGUIImeManager::Init();
    RecordingBox box;
    box.SetText(L"ab");
    box.SetMaxLength(4);
    box.SetPassword(true);
    box.SetCaretIndex(2);
    NPGUIImeManager::sInstance->AttachWithIME(&box);
    ASSERT_TRUE(controller.IsEditing());
    controller.InsertText(U"c");
    // "abc" plus these six characters would make nine against a limit of 4, so the insertion is
    // refused whole and the box keeps "abc" with its caret at 3.
    controller.InsertText(U"secret");
    EXPECT_EQ(box.GetText(), L"abc");
    EXPECT_EQ(box.GetCaretIndex(), 3u);
    controller.PressKey(ImeEditKey::Return);
    EXPECT_FALSE(controller.IsEditing());
    EXPECT_EQ(NPGUIImeManager::sInstance->GetAttachedEditBox(), nullptr);
    // One Return gives the box two enter events, and the test pins that count.
    EXPECT_EQ(box.events, (std::vector<uint32_t>{EditBoxEnter, EditBoxEnter}));

    // The GUI ending the input the other way round goes through the controller once as well.
    NPGUIImeManager::sInstance->AttachWithIME(&box);
    ASSERT_TRUE(controller.IsEditing());
    NPGUIImeManager::sInstance->DetachWithIME(&box);
    EXPECT_FALSE(controller.IsEditing());
    EXPECT_EQ(NPGUIImeManager::sInstance->GetAttachedEditBox(), nullptr);

    NPGUIImeManager::ShutDown();
    controller.Unregister();
    // The box is a password box, so the text typed into it must not show up in any log line.
    for (const std::string& line : logs.Lines()) {
        EXPECT_EQ(line.find("abc"), std::string::npos) << line;
    }
}

} // namespace

} // namespace r3aImeControllerTestCases
