// The daily report on its shipped layout: which element fills which of the three slots (gossip
// stands in for a missing head line or news item), the friend picture's size suffix by login app,
// the card's date in local time, and the card the owner shows on 10/143.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "../../tests/ScreenClassScope.h"
#include "DailyReportGUIComp.h"
#include "DailyReportGUIImpl.h"
#include "EntityEvent.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPGUIRichText.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "TPlatformUtil.h"

namespace DailyReportGUITestCases {

namespace {

using HalvornGame::DailyReportGUIComp;
using HalvornGame::DailyReportGUIImpl;
using HalvornGame::ReportElement;
using HalvornGame::TPlatformUtil;

// An element of kind with one text per entry of texts.
ReportElement ReportItem(uint32_t kind, const std::vector<std::string>& texts,
                         const std::string& account = "") {
    ReportElement e;
    e.kind = kind;
    e.strings[0] = "Friend " + account;
    e.strings[1] = "http://pics/" + account;
    e.strings[2] = account;
    e.numbers[0] = 2;
    // An empty texts list leaves e.texts empty, which is how a test builds an element that has a
    // kind but nothing to show.
    for (const std::string& text : texts) {
        HalvornGame::TextElement t;
        t.text = text;
        e.texts.push_back(t);
    }
    return e;
}

// AllocateSlots is called directly with plain elements, so no page or layout is involved. The
// expected numbers are positions in the element list, -1 marks a slot left empty, and the two
// flags tell whether a gossip stands in for the slot's own kind.
TEST(DailyReportSlots, EachSlotTakesItsKindOrAGossip) {
    struct Case {
        const char* name;
        std::vector<uint32_t> kinds;
        DailyReportGUIImpl::Slots want;
    };
    // In {2, 1, 0} the head line (kind 0) sits at index 2 and the news item (kind 1) at index 1,
    // so the gossip at index 0 is free for the third slot. In {0, 0, 2} the second head line gets
    // no slot: the gossip at index 2 stands in for the news, and nothing is left for the third.
    const Case cases[] = {
        {"empty", {}, {-1, false, -1, false, -1}},
        {"two gossips", {2, 2}, {0, true, 1, true, -1}},
        {"head line, news, gossip", {2, 1, 0}, {2, false, 1, false, 0}},
        {"three gossips", {2, 2, 2}, {0, true, 1, true, 2}},
        {"news only", {1}, {-1, false, 0, false, -1}},
        {"two head lines and a gossip", {0, 0, 2}, {0, false, 2, true, -1}},
        {"an unknown kind is left", {7, 2}, {1, true, -1, false, -1}},
    };
    for (const Case& c : cases) {
        std::vector<ReportElement> elements;
        for (uint32_t kind : c.kinds) {
            elements.push_back(ReportItem(kind, {"x"}));
        }
        const DailyReportGUIImpl::Slots got = DailyReportGUIImpl::AllocateSlots(elements);
        // The flags widen to 0 or 1, so one vector comparison covers the five fields and a failure
        // prints both sides whole.
        EXPECT_EQ((std::vector<int32_t>{got.headLine, got.headLineIsGossip, got.news, got.newsIsGossip,
                                        got.gossip}),
                  (std::vector<int32_t>{c.want.headLine, c.want.headLineIsGossip, c.want.news,
                                        c.want.newsIsGossip, c.want.gossip}))
            << c.name;
    }
}

// The login platform lives in a singleton shared with the other tests, so it is saved first and
// put back at the end. The checks between are EXPECTs, which do not return early, so a failed one
// still reaches the restore.
TEST(DailyReportPictures, TheSmallSuffixFollowsTheLoginApp) {
    const int32_t saved = TPlatformUtil::GetIns()->mLoginPlatform;
    // Ostrell expects the suffix 64; Zimo and no platform both expect 40.
    const std::pair<int32_t, const char*> cases[] = {{TPlatformUtil::kPlatformOstrell, "http://p/a/64"},
                                                     {TPlatformUtil::kPlatformZimo, "http://p/a/40"},
                                                     {TPlatformUtil::kPlatformNone, "http://p/a/40"}};
    for (const auto& [platform, url] : cases) {
        TPlatformUtil::GetIns()->mLoginPlatform = platform;
        EXPECT_EQ(DailyReportGUIImpl::GetImageURL("http://p/a"), url) << platform;
    }
    TPlatformUtil::GetIns()->mLoginPlatform = saved;
}

TEST(DailyReportDate, TheDateIsTheLocalDayWithPoints) {
    const char* old = std::getenv("TZ");
    // The text is copied because setenv below may invalidate the pointer that getenv returned.
    // After this line old serves just to tell an unset TZ from a set one.
    const std::string saved = old != nullptr ? old : "";
    // 2026-03-04 20:30:00 UTC: still the 4th in UTC, already the 5th nine hours east.
    const std::time_t when = 1772656200;
    // POSIX zone strings count hours west of UTC as positive. XST-9 is therefore nine hours east,
    // where 20:30 becomes 05:30 on the 5th, and YST10 is ten hours west, where it is 10:30 on the
    // 4th.
    const std::pair<const char*, const char*> cases[] = {
        {"UTC0", "2026.03.04"}, {"XST-9", "2026.03.05"}, {"YST10", "2026.03.04"}};
    for (const auto& [zone, text] : cases) {
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has already read, so tzset makes it take up the changed
        // TZ before the date is formatted.
        tzset();
        EXPECT_EQ(DailyReportGUIImpl::DateText(when), text) << zone;
    }
    // An unset TZ and an empty one mean different zones, so a variable that was not set before is
    // removed again instead of being set to an empty text.
    if (old != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // Without this second call the process would keep the last case's zone for the tests that
    // follow.
    tzset();
}

// Builds the owner component, takes the page from it and reads the page's controls by their layout
// names. Tests drive the page through ShowReport, Send and Tap, then step it with Advance before
// they look at it.
class DailyReportGUITest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        // The shipped layout is written under the name the page loads it by, so the control names
        // used in the tests are those of the real layout.
        tables.Files().Bundle().Write(DailyReportGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(DailyReportGUIImpl::kLayoutFile));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The screen class has to be in force before the owner makes its page, as the card is laid
        // out for the screen it is made on. A null mScreen leaves the scope empty and the design
        // screen in place.
        if (mScreen != nullptr) {
            mScreenScope.emplace(*mScreen);
        }
        owner = Adopt(new DailyReportGUIComp());
        page = NPDynamicCast<DailyReportGUIImpl>(owner->GetPage());
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // tests can use page without checking it again.
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
    }
    void TearDown() override {
        // The screen scope ends before the base fixture is torn down, in reverse order of SetUp.
        // Resetting an empty optional does nothing.
        mScreenScope.reset();
        MenuPagesFixture::TearDown();
    }
    void ShowReport(const std::vector<ReportElement>& elements) {
        // The whole report is replaced before the event goes out, because the page fills its slots
        // from the profile's report when it is told to show.
        HalvornGame::ProfileManager::self->GetPlayerData().GetReportInfo().elements = elements;
        Send(owner, 10, DailyReportGUIComp::kEventShowReport);
        Advance(1.0f, page);
    }
    bool Shown(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        // A control that is not found counts as not shown, so an expected false also holds for a
        // name the layout does not have; an expected true proves that the control exists.
        return control != nullptr && control->GetVisible();
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        // The marker text tells a control that is absent or no label from a label whose text is
        // empty.
        return label != nullptr ? label->GetTextA() : "<no label>";
    }
    std::vector<bool> SlotPanels() const {
        // The first two slots have two panels each, one for their own kind and one for a gossip
        // standing in, so at most one of each pair should be shown. The third slot has a single
        // panel.
        return {Shown("Pan_News1"), Shown("Pan_Gossip1"), Shown("Pan_News2"), Shown("Pan_Gossip2"),
                Shown("Pan_MSG3")};
    }

    // The screen the card is made on; the design screen when none is named.
    const screenclasstest::ScreenClass* mScreen = nullptr;
    std::optional<screenclasstest::ScreenClassScope> mScreenScope;
    DailyReportGUIComp* owner = nullptr;
    DailyReportGUIImpl* page = nullptr;
};

TEST_F(DailyReportGUITest, TwoGossipsFillTheFirstTwoSlotsAndTheThirdStaysHidden) {
    // The two gossips sit at indexes 0 and 1 and take the head line and news slots, so the gossip
    // panel of each pair shows.
    ShowReport({ReportItem(2, {"first gossip"}), ReportItem(2, {"second gossip"})});
    EXPECT_TRUE(page->GetVisible());
    EXPECT_EQ(SlotPanels(), (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(Text("Lab_HeadLine_GossipMSG1"), "first gossip");
    EXPECT_EQ(Text("Lab_News_GossipMSG2"), "second gossip");
}

TEST_F(DailyReportGUITest, AHeadLineANewsItemAndAGossipFillAllThree) {
    // The elements come in the reverse order of the slots, so the result depends on their kinds
    // and not on their positions.
    ShowReport({ReportItem(2, {"gossip"}), ReportItem(1, {"Bea", " ran far", " today"}, "bea"),
                ReportItem(0, {"headline"}, "cy")});
    EXPECT_EQ(SlotPanels(), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(Text("Lab_HeadLine_NewsMSG1"), "headline");
    EXPECT_EQ(Text("Lab_Gossop_MSG3"), "gossip");
    auto* news = NPDynamicCast<NPGUIRichText>(page->RecChildByName("RText_News_MSG2"));
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->GetRichElemList().size(), 3u) << "one rich element per text";
    // Each show starts from the report again: an empty one leaves every slot hidden.
    Send(owner, 10, 41);
    Advance(1.0f, page);
    ShowReport({});
    EXPECT_EQ(SlotPanels(), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(DailyReportGUITest, AnElementWithoutTextsTakesItsSlotButShowsNothing) {
    // The gossip without texts still holds the first slot, whose panels both stay hidden. The
    // other two do not move up: "second" lands in slot two and "third" in slot three.
    ShowReport({ReportItem(2, {}), ReportItem(2, {"second"}), ReportItem(2, {"third"})});
    EXPECT_EQ(SlotPanels(), (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(Text("Lab_News_GossipMSG2"), "second");
    EXPECT_EQ(Text("Lab_Gossop_MSG3"), "third");
}

// The card's own targets: the strip opens with the logged-in app's targets and hides the buttons; a
// social-space share that succeeds closes it and marks the space used, which the next show offers
// again (and, after a Zimo login, the next opening of the strip).
TEST_F(DailyReportGUITest, TheCardsTargetsFollowTheLoginAndASpaceShareMarksThemUsed) {
    const int32_t saved = TPlatformUtil::GetIns()->mLoginPlatform;
    struct Case {
        int32_t platform;
        const char* zone;
        const char* used;
        bool usedAfterReopen;
    };
    const Case cases[] = {{TPlatformUtil::kPlatformOstrell, "btn_OstrellZone", "pan_OstrellZoneUn", true},
                          {TPlatformUtil::kPlatformZimo, "btn_Vistra", "pan_VistraUn", false}};
    for (const Case& c : cases) {
        // The platform is set before the strip opens, since it decides which target panel the
        // strip shows.
        TPlatformUtil::GetIns()->mLoginPlatform = c.platform;
        ShowReport({ReportItem(2, {"gossip"})});
        Tap(page->RecChildByName("Btn_Share"));
        Advance(1.0f, page);
        EXPECT_TRUE(Shown("Pan_Shareto")) << c.platform;
        EXPECT_EQ(Shown("pan_Ostrell"), c.platform == TPlatformUtil::kPlatformOstrell);
        EXPECT_EQ(Shown("pan_Zimo"), c.platform == TPlatformUtil::kPlatformZimo);
        EXPECT_FALSE(Shown("Pan_Buttons"));
        Tap(page->RecChildByName(c.zone));
        // The tap alone marks the share as one to the social space; the strip closes when the
        // success event below arrives.
        EXPECT_TRUE(page->IsZoneShare());
        Send(owner, 10, HalvornGame::EVENT_SHARE_SUCCEEDED);
        Advance(1.0f, page);
        EXPECT_FALSE(Shown("Pan_Shareto")) << c.platform;
        EXPECT_TRUE(Shown("Pan_Buttons"));
        EXPECT_TRUE(Shown(c.used)) << c.platform;
        // Opening the strip a second time within the same show separates the logins: the used mark
        // stays for Ostrell and is gone for Zimo.
        Tap(page->RecChildByName("Btn_Share"));
        Advance(1.0f, page);
        EXPECT_EQ(Shown(c.used), c.usedAfterReopen) << c.platform;
        Tap(page->RecChildByName("ReturnButton"));
        Send(owner, 10, 41);
        Advance(1.0f, page);
        // The same report is shown again, so a mark that has gone was reset by the new show and
        // not by different content.
        ShowReport({ReportItem(2, {"gossip"})});
        EXPECT_FALSE(Shown(c.used)) << "a new show offers the space again";
        Send(owner, 10, 41);
        Advance(1.0f, page);
    }
    TPlatformUtil::GetIns()->mLoginPlatform = saved;
}

// The card on a screen of each class: while the share targets are open, the card stands on its
// place for the photo and the logo's lower edge on the frame's, as the screen shows them; Return
// puts both back.
class DailyReportGUIScreenTest : public DailyReportGUITest,
                                 public ::testing::WithParamInterface<screenclasstest::ScreenClass> {
protected:
    // The screen is chosen in the constructor because gtest runs it before SetUp, where mScreen is
    // read. The parameter outlives the test, so keeping its address is fine.
    DailyReportGUIScreenTest() { mScreen = &GetParam(); }
    NPRect OnScreen(const char* name) const { return screenclasstest::OnScreen(page, name); }
};

TEST_P(DailyReportGUIScreenTest, TheSharedCardKeepsItsLogoOnTheFramesLowerEdge) {
    ShowReport({ReportItem(2, {"gossip"})});
    // Card and logo are measured before the share targets open; these places are the base for the
    // sideways shift and for the return at the end.
    const NPRect card = OnScreen("Pan_Daily");
    const NPRect logo = OnScreen("pan_Logo");
    Tap(page->RecChildByName("Btn_Share"));
    Advance(1.0f, page);
    ASSERT_TRUE(Shown("Pan_Shareto"));
    ASSERT_TRUE(Shown("pan_Logo"));
    const NPRect place = OnScreen("Pic_Position");
    const NPRect moved = OnScreen("Pan_Daily");
    EXPECT_EQ(moved.left, place.left);
    EXPECT_EQ(moved.top, place.top);
    const NPRect clip = OnScreen("pic_Clip");
    const NPRect shared = OnScreen("pan_Logo");
    EXPECT_EQ(shared.bottom, clip.bottom) << "the logo's lower edge on the frame's";
    // The logo moves sideways by as much as the card does: if the card's left goes from 100 to 40,
    // the logo's left must also drop by 60. Its height follows the frame instead.
    EXPECT_EQ(shared.left, logo.left + (moved.left - card.left)) << "the logo's x stays on the card";
    Tap(page->RecChildByName("ReturnButton"));
    Advance(1.0f, page);
    EXPECT_EQ(OnScreen("Pan_Daily").top, card.top);
    EXPECT_EQ(OnScreen("pan_Logo").top, logo.top);
}

// The test runs once per entry of kScreenClasses, and ScreenClassName puts the class into the
// test's name, so a failure tells which screen it belongs to.
INSTANTIATE_TEST_SUITE_P(ScreenClasses, DailyReportGUIScreenTest,
                         ::testing::ValuesIn(screenclasstest::kScreenClasses),
                         screenclasstest::ScreenClassName);

} // namespace

} // namespace DailyReportGUITestCases
