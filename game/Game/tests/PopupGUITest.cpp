/*
 * Tests the popup service through its two sides: static calls raise boxes, toasts and the waiting
 * overlay, and the instance behind PopupGUI::self is then inspected and answered. Boxes wait in a
 * queue, the front one is current, and answering it runs its slot and brings up the next. The
 * fixtures build the singletons before each test and destroy them afterwards, so queue state does
 * not pass between tests. Time moves only when a test updates the timer manager, so the overlay's
 * delay is checked without real waiting. Further cases cover error texts and the choice of
 * platform index.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ConfigCenter.h"
#include "MessageBoxGUIImpl.h"
#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "PopupGUI.h"
#include "TestSupport.h"
#include "TimerManager.h"
#include "r3aAppPath.h"

namespace PopupGUITestCases {

using HalvornGame::kButtonCancel;
using HalvornGame::kButtonConfirm;
using HalvornGame::kButtonNone;
using HalvornGame::kButtonRetry;
using HalvornGame::MessageInfo;
using HalvornGame::PopupGUI;

class PopupGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        PopupGUI::Create();
        // Boxes raised by earlier tests before the service existed are shown on its creation.
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
    }
    void TearDown() override { PopupGUI::DestroyInstance(); }

    // One slot call: the label given to Record, the answer code (0 for the first button, 1 for the
    // second) and the number handed over when the box was raised.
    struct Answer {
        std::string box;
        int32_t code;
        int64_t data;
    };
    // Kept in call order, so an index shows which box answered first as well as what it answered.
    std::vector<Answer> answers;

    // The label is captured by value because callers pass temporaries, while the fixture is
    // captured by pointer. The slot may therefore run only while the current test's fixture is
    // alive.
    PopupGUI::Slot Record(const std::string& box) {
        return [this, box](int32_t code, int64_t data) { answers.push_back({box, code, data}); };
    }
};

TEST_F(PopupGUITest, QueuedBoxesAnswerInOrderWithTheirOwnDataAndCode) {
    // Each box gets a different number, so a slot called with a neighbour's data would show up in
    // the comparison below.
    PopupGUI::ShowMessage("a", kButtonConfirm, kButtonCancel, Record("a"), 11);
    PopupGUI::ShowMessage("b", kButtonConfirm, kButtonCancel, Record("b"), 22);
    PopupGUI::ShowMessage("c", kButtonConfirm, kButtonCancel, Record("c"), 33);
    ASSERT_EQ(PopupGUI::self->GetCurrentMessage()->GetText(), "a");
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    ASSERT_EQ(PopupGUI::self->GetCurrentMessage()->GetText(), "b");
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    ASSERT_TRUE(PopupGUI::self->PressButton(1));
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
    // A fatal check, because the loop below indexes three entries and must not run on a shorter
    // vector.
    ASSERT_EQ(answers.size(), 3u);
    const Answer expected[] = {{"a", 1, 11}, {"b", 0, 22}, {"c", 1, 33}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(answers[i].box, expected[i].box);
        EXPECT_EQ(answers[i].code, expected[i].code) << expected[i].box;
        EXPECT_EQ(answers[i].data, expected[i].data) << expected[i].box;
    }
}

// The log names each box by what it says: its text, else its title, else a share's content; a box
// that says nothing of its own leaves no line at all.
TEST_F(PopupGUITest, TheLogNamesABoxByWhatItSays) {
    struct Case {
        const char* what;
        const char* text;
        const char* title;
        const char* content;
        const char* logged; // null: no line
    };
    const Case cases[] = {
        {"a text", "Not enough crystals.", "Tip", "", "PopupGUI: Not enough crystals."},
        {"a title alone", "", "Share to your friends", "", "PopupGUI: Share to your friends"},
        {"a share's content", "", "", "I ran 500 m", "PopupGUI: I ran 500 m"},
        {"nothing of its own", "", "", "", nullptr},
    };
    for (const Case& c : cases) {
        // An empty string in the table means the field is not filled at all, so the title and
        // message lists stay empty rather than holding one blank run.
        MessageInfo info;
        if (c.text[0] != '\0') {
            info.message.emplace_back(c.text);
        }
        if (c.title[0] != '\0') {
            info.title.emplace_back(c.title);
        }
        if (c.content[0] != '\0') {
            info.params["content"] = c.content;
        }
        // Declared inside the loop, so each case gets its own capture, and before the box is
        // raised, so the line written on raising is caught.
        testsupport::LogCapture log;
        PopupGUI::ShowMessage(info);
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            // A search limited to position 0 is a starts-with test; lines from other sources are
            // left out of the count.
            if (line.rfind("PopupGUI:", 0) == 0) {
                lines.push_back(line);
            }
        }
        // Whole lists are compared, so a box logged twice fails just as a box logged wrongly does.
        EXPECT_EQ(lines, c.logged != nullptr ? std::vector<std::string>{c.logged} : std::vector<std::string>{})
            << c.what;
        // Shown all the same.
        ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr) << c.what;
        // Closes this case's box so that the next one does not queue behind it.
        PopupGUI::self->PressButton(0);
    }
}

// The slot of "first" raises "fourth" while "second" and "third" are already queued. The new box
// must go to the back of the queue, not take the place just freed.
TEST_F(PopupGUITest, ABoxQueuedByASlotComesAfterThoseWaiting) {
    PopupGUI::ShowMessage("first",
                          [this](int32_t, int64_t) { PopupGUI::ShowMessage("fourth", Record("fourth")); });
    PopupGUI::ShowMessage("second", Record("second"));
    PopupGUI::ShowMessage("third", Record("third"));
    std::vector<std::string> order;
    while (const MessageInfo* box = PopupGUI::self->GetCurrentMessage()) {
        // The text is copied before the button is pressed, since answering ends the box that the
        // pointer refers to.
        order.push_back(box->GetText());
        // Being fatal, this also stops the loop if a box refuses the answer; otherwise the same
        // box would stay current and the loop would not end.
        ASSERT_TRUE(PopupGUI::self->PressButton(0));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third", "fourth"}));
}

TEST_F(PopupGUITest, ButtonRowsDecideWhichCodesAnswer) {
    struct Case {
        int32_t first;
        int32_t second;
        bool code0;
        bool code1;
    };
    const Case cases[] = {
        {kButtonNone, kButtonNone, false, false},
        {kButtonRetry, kButtonNone, true, false},
        {kButtonRetry, kButtonCancel, true, true},
    };
    for (const Case& c : cases) {
        PopupGUI::ShowMessage("box", c.first, c.second, PopupGUI::Slot());
        const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->firstButton, c.first);
        EXPECT_EQ(box->secondButton, c.second);
        // Code 1 goes first because an accepted code closes the box. With Retry alone, code 1 is
        // refused, the box stays up, and code 0 is then accepted. With Retry and Cancel, code 1
        // closes it, so code 0 is not tried.
        EXPECT_EQ(PopupGUI::self->PressButton(1), c.code1) << c.first << "," << c.second;
        if (!c.code1) {
            EXPECT_EQ(PopupGUI::self->PressButton(0), c.code0) << c.first << "," << c.second;
        }
        // The row without buttons refuses both codes and is still up here, so the mask has to
        // close it before the next case.
        if (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->OnMaskClicked();
        }
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr) << c.first << "," << c.second;
    }
}

TEST_F(PopupGUITest, TheMaskClosesOnlyABoxWithoutButtons) {
    PopupGUI::ShowMessage("one", kButtonConfirm, Record("one"));
    PopupGUI::self->OnMaskClicked();
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr) << "a box with a button waits for it";
    ASSERT_TRUE(PopupGUI::self->PressButton(0));

    PopupGUI::ShowMessage("none", kButtonNone, kButtonNone, Record("none"));
    PopupGUI::ShowMessage("behind", Record("behind"));
    PopupGUI::self->OnMaskClicked();
    ASSERT_NE(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage()->GetText(), "behind") << "the queue goes on";
    // The two answers are "one" from its button and "none" from the mask, so a mask click runs the
    // slot too; "behind" is still waiting.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].box, "none");
}

// Backing out of a box (the Escape key) answers it as its cancel would: the second of two
// buttons, the only one of one, the mask of none; with no box up there is nothing to answer.
TEST_F(PopupGUITest, DismissAnswersTheBoxAsItsWayBack) {
    EXPECT_FALSE(PopupGUI::self->Dismiss());
    struct Case {
        int32_t first;
        int32_t second;
        int32_t code;
    };
    const Case cases[] = {
        {kButtonConfirm, kButtonCancel, 1},
        {kButtonConfirm, kButtonNone, 0},
        {kButtonNone, kButtonNone, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that answers[0] belongs to the box raised just below.
        answers.clear();
        PopupGUI::ShowMessage("box", c.first, c.second, Record("box"), 7);
        ASSERT_TRUE(PopupGUI::self->Dismiss()) << c.first << "," << c.second;
        EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].code, c.code) << c.first << "," << c.second;
        EXPECT_EQ(answers[0].data, 7);
    }
}

TEST_F(PopupGUITest, TitleAndMessageRunsCarryTheirColours) {
    PopupGUI::ShowMessage("Title", "Body", kButtonConfirm, kButtonNone, PopupGUI::Slot(), 0);
    const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    // Title and body each become a single run, and the sizes are checked fatally before the runs
    // are indexed.
    ASSERT_EQ(box->title.size(), 1u);
    ASSERT_EQ(box->message.size(), 1u);
    EXPECT_EQ(box->lineHeight, 32u);
    EXPECT_EQ(box->title[0].font.mDrawFlag, 1u);
    EXPECT_FLOAT_EQ(box->title[0].font.mNormalColor.R, 1.0f);
    EXPECT_FLOAT_EQ(box->title[0].font.mShadowColor.A, 0.8f);
    EXPECT_EQ(box->message[0].font.mDrawFlag, 0u);
    // The expected green is an 8-bit channel value scaled to 0..1, here 132 / 255, or about 0.518.
    EXPECT_FLOAT_EQ(box->message[0].font.mNormalColor.G, 132.0f / 255.0f);
}

TEST_F(PopupGUITest, NotEnoughBoxOffersConfirmAndCancelWithThePurchaseType) {
    PopupGUI::ShowNotEnoughMsg(2, PopupGUI::Slot());
    const MessageInfo* box = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->firstButton, kButtonConfirm);
    EXPECT_EQ(box->secondButton, kButtonCancel);
    // The purchase type given as the first argument travels as the box's user data, which is how
    // the slot gets to know it.
    EXPECT_EQ(box->userData, 2);
    // An empty slot was passed in, so a callable one here must have been filled in by
    // ShowNotEnoughMsg.
    ASSERT_TRUE(box->slot) << "the default answer is set";
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
}

// Without a text table every key reads empty: what is left is the code's own part.
TEST_F(PopupGUITest, ErrorDescriptionsByCode) {
    // The edge lies between 10000 and 10001: codes up to 10000 carry their number in brackets,
    // while those above add nothing of their own, so an empty table leaves them blank.
    const std::pair<int32_t, std::string> cases[] = {
        {-5, "(-5)"}, {0, "(0)"}, {10000, "(10000)"}, {10001, ""}, {10006, ""}, {10007, ""}, {INT32_MAX, ""},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(PopupGUI::GetErrorDesc(code), text) << code;
    }
}

// The texts of the result codes as the game shows them: the built content's language table read
// the way the game reads it, so a key missing from it or misspelt in the code shows here.
class PopupGUITextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path and language are process-wide, so both are saved before anything changes them.
        // That must come ahead of the first ASSERT, because TearDown runs even after a fatal
        // failure in SetUp and copies these values back.
        std::memcpy(mAppPath, g_AppPath, sizeof(mAppPath));
        mLanguage = NPConfig::mGlobalLang;
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        // Set after LoadConfig so that whatever the load leaves here is overridden, and before the
        // language table and ConfigCenter are brought up.
        NPConfig::mGlobalLang = 0; // English
        NPGUILanguage::Init();
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->PreInit();
    }
    void TearDown() override {
        HalvornGame::ConfigCenter::DestroyInstance();
        NPGUILanguage::ShutDown();
        NPConfig::ResetDefaults();
        // Must follow ResetDefaults, so that the saved language is the value that remains.
        NPConfig::mGlobalLang = mLanguage;
        std::memcpy(g_AppPath, mAppPath, sizeof(mAppPath));
    }

    char mAppPath[sizeof(g_AppPath)] = {};
    uint16_t mLanguage = 0;
};

TEST_F(PopupGUITextsTest, ErrorDescriptionsReadTheShippedTexts) {
    const std::string logic = "The server could not do that ";
    // Read with the real table, 10000 and below share one sentence followed by the code, 10001 to
    // 10006 each have their own text, and 10007 has none.
    const std::pair<int32_t, std::string> cases[] = {
        {-5, logic + "(-5)"},
        {10000, logic + "(10000)"},
        {10001, "The server did not answer in time. Please try again."},
        {10002, "Network error. Please try again."},
        {10003, "No network connection."},
        {10004, "The server's answer could not be read."},
        {10005, "Sign-in failed. Please sign in again."},
        {10006, "The server is under maintenance."},
        {10007, ""},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(PopupGUI::GetErrorDesc(code), text) << code;
    }
}

TEST(MessageBoxPlatformTest, ZimoPicksTheSecondWay) {
    // The match is exact and case-sensitive: "zimo" falls back to index 0, as do another platform
    // and a missing key.
    const std::pair<std::map<std::string, std::string>, uint32_t> cases[] = {
        {{{"PlatType", "Zimo"}}, 1u},
        {{{"PlatType", "Ostrell"}}, 0u},
        {{{"PlatType", "zimo"}}, 0u},
        {{}, 0u},
    };
    for (const auto& [params, index] : cases) {
        // The failure text checks for an empty map first, because begin() of one must not be
        // dereferenced.
        EXPECT_EQ(HalvornGame::MessageBoxGUIImpl::PlatformIndex(params), index)
            << (params.empty() ? "none" : params.begin()->second);
    }
}

// The overlay's delay runs on the timer manager, so that is created before the popup service and
// destroyed after it.
class PopupGUIOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalvornGame::TimerManager::Create();
        PopupGUI::Create();
    }
    void TearDown() override {
        PopupGUI::DestroyInstance();
        HalvornGame::TimerManager::DestroyInstance();
    }
    // Splits the span into equal updates, as frames would: Advance(0.9f, 9) makes nine steps of
    // 0.1 s.
    static void Advance(float seconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            HalvornGame::TimerManager::self->Update(seconds / static_cast<float>(frames));
        }
    }
    // A running total of how often the spinner was shown, not whether it is up now; hiding the
    // overlay does not lower it.
    static uint32_t Spinners() { return PopupGUI::self->GetSpinnerShowCount(); }
};

TEST_F(PopupGUIOverlayTest, SpinnerWaitsASecondWhenDelayed) {
    PopupGUI::ShowNetworkWaiting(false);
    EXPECT_EQ(Spinners(), 1u) << "undelayed: at once";
    PopupGUI::HideNetworkLoad();

    PopupGUI::ShowNetworkWaiting(true);
    // 0.9 s falls short of the delay and the next 0.2 s brings the total to 1.1 s. Staying clear
    // of exactly one second keeps float rounding of the steps from deciding the result.
    Advance(0.9f, 9);
    EXPECT_EQ(Spinners(), 1u);
    Advance(0.2f, 2);
    EXPECT_EQ(Spinners(), 2u);
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
}

TEST_F(PopupGUIOverlayTest, OverlayHiddenWithinTheSecondNeverShowsTheSpinner) {
    PopupGUI::ShowNetworkWaiting(true);
    Advance(0.5f, 5);
    PopupGUI::HideNetworkLoad();
    // Runs far past the one-second mark, so a timer left alive by the hide would have fired by
    // now.
    Advance(2.0f, 20);
    EXPECT_EQ(Spinners(), 0u);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
}

TEST_F(PopupGUIOverlayTest, TwoDelayedOverlaysKeepOneTimer) {
    PopupGUI::ShowNetworkWaiting(true);
    Advance(0.6f, 6);
    // The second call restarts the wait. At 1.2 s in total the first timer would have been due,
    // yet the count is still 0; at 1.8 s the second has run 1.2 s and shows the spinner once.
    PopupGUI::ShowNetworkWaiting(true);
    Advance(0.6f, 6);
    EXPECT_EQ(Spinners(), 0u) << "the first timer is gone";
    EXPECT_EQ(HalvornGame::TimerManager::self->GetTimerCount(), 1u);
    Advance(0.6f, 6);
    EXPECT_EQ(Spinners(), 1u);
}

// A long session shows many boxes and toasts: only the latest are kept, the newest last, and the
// queue of boxes still to answer is not cut; the count of raised boxes goes on growing.
TEST_F(PopupGUITest, OnlyTheLatestMessagesAndToastsAreKept) {
    // Enough to overflow the kept lists several times. If kShownKept were 4, 13 boxes would be
    // raised and "box 9" to "box 12" kept.
    const size_t shown = PopupGUI::kShownKept * 3 + 1;
    // The counter is static and may already hold boxes from earlier tests, so only the difference
    // is compared.
    const uint64_t raisedBefore = PopupGUI::GetRaisedCount();
    for (size_t i = 0; i < shown; ++i) {
        PopupGUI::ShowMessage("box " + std::to_string(i), kButtonConfirm);
        PopupGUI::ShowTipsMsg("tip " + std::to_string(i), 1.0f);
    }
    const auto& messages = PopupGUI::self->GetShownMessages();
    const auto& tips = PopupGUI::self->GetShownTips();
    ASSERT_EQ(messages.size(), PopupGUI::kShownKept);
    ASSERT_EQ(tips.size(), PopupGUI::kShownKept);
    EXPECT_EQ(messages.front().GetText(), "box " + std::to_string(shown - PopupGUI::kShownKept));
    EXPECT_EQ(messages.back().GetText(), "box " + std::to_string(shown - 1));
    EXPECT_EQ(tips.back(), "tip " + std::to_string(shown - 1));
    EXPECT_EQ(PopupGUI::GetRaisedCount() - raisedBefore, shown) << "toasts are not boxes";
    size_t answered = 0;
    // A refused press ends the loop instead of repeating it forever, and the count below then
    // fails.
    while (PopupGUI::self->GetCurrentMessage() != nullptr && PopupGUI::self->PressButton(0)) {
        ++answered;
    }
    EXPECT_EQ(answered, shown);
}

} // namespace PopupGUITestCases
