// The information pages and their owners on the shipped layouts and texts: the feedback page's
// message, its refusals and its reports (through the HTTP test peer), the characters left, the
// mobile data bars and their scale, the activity progress, the help rows (their names carry the
// unit separator in the layout and in its binary twin) and the about page's web buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AboutGUIComp.h"
#include "AboutGUIImpl.h"
#include "ActiveDescibeGUIImpl.h"
#include "ActiveDescribeGUIComp.h"
#include "FeedBackGUIComp.h"
#include "FeedBackGUIImpl.h"
#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostRunLoop.h"
#include "HostUserDefaults.h"
#include "HttpTestPeer.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPGUIMultiEditBox.h"
#include "NPGUIPicture.h"
#include "NPGUIProgressBar.h"
#include "NPGUIScrollPanel.h"
#include "NPGUIWindow.h"
#include "NPStringUtil.h"
#include "NuboAuthRecord.h"
#include "NuboFeedbackPoster.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "QAndAGUIComp.h"
#include "QAndAGUIImpl.h"
#include "RankData.h"
#include "StatisticGUIImpl.h"
#include "StatisticUIComp.h"
#include "StrUtils.h"
#include "TPlatformUtil.h"
#include "TestSupport.h"

namespace InfoPagesTestCases {

namespace {

using menupagestest::MenuPosts;
using HalvornGame::AboutGUIComp;
using HalvornGame::AboutGUIImpl;
using HalvornGame::ActiveDescibeGUIImpl;
using HalvornGame::ActiveDescribeGUIComp;
using HalvornGame::FeedBackGUIComp;
using HalvornGame::FeedBackGUIImpl;
using HalvornGame::NetDataInfo;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;
using HalvornGame::QAndAGUIComp;
using HalvornGame::QAndAGUIImpl;
using HalvornGame::StatisticGUIImpl;
using HalvornGame::StatisticUIComp;
using HalvornGame::TPlatformUtil;

constexpr const char* kLayouts[] = {"Layout/About.npLayout", "Layout/QAndA_new_3.npLayout",
                                    "Layout/UI_Static_new_3.npLayout", "Layout/ActiveInfo_new_3.npLayout",
                                    "Layout/FeedBack_new_3.npLayout"};

// A help record: value, platform tag, text (the 512-byte layout).
std::string HelpRecord(int32_t value, const std::string& text) {
    // The number takes bytes 0 to 3 and the text starts at 14 with room for 498 bytes, which ends
    // exactly at 512. Bytes 4 to 13 stay zero.
    std::string r(512, '\0');
    gametables::PutU32(r, 0, static_cast<uint32_t>(value));
    gametables::PutText(r, 14, text, 498);
    return r;
}

// The value of a form field, percent-decoded.
std::string FormValue(const std::string& form, const std::string& key) {
    // The search takes the first "key=" in the body, so the key must not also be the tail of an
    // earlier field's name. An absent key gives a marker text that no expected value equals.
    const size_t at = form.find(key + "=");
    if (at == std::string::npos) {
        return "<no " + key + ">";
    }
    // The last field has no '&' after it; find then returns npos, and the minimum cuts it to the
    // end of the form.
    const size_t end = std::min(form.find('&', at), form.size());
    std::string out;
    for (size_t i = at + key.size() + 1; i < end; ++i) {
        if (form[i] == '%' && i + 2 < end + 1) {
            // The two hex digits become one byte, so "%3A" turns into a colon, and the index then
            // skips both digits. Multi-byte UTF-8 characters come back whole because their bytes
            // are appended one by one.
            out += static_cast<char>(std::strtol(form.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += form[i] == '+' ? ' ' : form[i];
        }
    }
    return out;
}

// The common ground of the page tests: tables and layouts in a sandbox, clean user defaults, a
// popup singleton and the Zimo platform as the default login. The platform object outlives a test,
// so its old value is kept and put back in TearDown, together with the device and bundle overrides
// that single tests set.
class InfoPagesTest : public menupagestest::MenuPagesFixture {
protected:
    // Thirteen texts: six questions with their answers, then a question without one.
    void WriteTables() override {
        for (const char* layout : kLayouts) {
            tables.Files().Bundle().Write(layout, menupagestest::ReadShipped(layout));
        }
        std::vector<std::string> help;
        for (int32_t i = 0; i < 13; ++i) {
            // Even indexes are questions and odd ones answers, numbered by pair: 0 is "Q0", 1 is
            // "A0" and 12 is "Q6", the question left without an answer.
            help.push_back(HelpRecord(i, (i % 2 == 0 ? "Q" : "A") + std::to_string(i / 2)));
        }
        tables.Write("QandAText.bin", gametables::Table(help, 512));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        host::ResetUserDefaultsForTesting();
        Zudad::Singleton<PopupGUI>::Create();
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
        TPlatformUtil::GetIns()->mLoginPlatform = TPlatformUtil::kPlatformZimo;
    }
    void TearDown() override {
        host::SetBundleInfoPathForTesting("");
        host::ClearDeviceOverrides();
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        host::ResetUserDefaultsForTesting();
        MenuPagesFixture::TearDown();
    }
    static HalvornGame::PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }
    // Event 41 goes out before 40, and the payload travels with 40 alone. Tests change the player
    // data first and then call this, since the pages take over new values when they are shown.
    static void Show(HalvornGame::GameGUIComponent* owner, void* payload = nullptr) {
        Send(owner, 10, 41);
        Send(owner, 10, 40, payload);
    }
    // Accepts a null page and a control of another type; both give null, so callers must check
    // before they use the result.
    template <class T> static T* Child(NPGUIControl* page, const std::string& name) {
        return page != nullptr ? NPDynamicCast<T>(page->RecChildByName(name)) : nullptr;
    }
    static std::string Text(NPGUIControl* page, const std::string& name) {
        auto* label = Child<NPGUILabel>(page, name);
        return label != nullptr ? label->GetTextA() : "<no " + name + ">";
    }
    // The last message in the list is the newest. The list also keeps those already dismissed,
    // which is why tests compare its size before and after a send.
    static std::string LastMessage() {
        const auto& shown = PopupGUI::self->GetShownMessages();
        return shown.empty() ? std::string("<none>") : shown.back().GetText();
    }

    int32_t mPlatform = 0;
};

// ---- Feedback ----

class FeedBackPageTest : public InfoPagesTest {
protected:
    void SetUp() override {
        InfoPagesTest::SetUp();
        owner = Adopt(new FeedBackGUIComp());
        page = NPDynamicCast<FeedBackGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        box = Child<NPGUIMultiEditBox>(page, "meb_box");
        ASSERT_NE(box, nullptr);
        Show(owner);
    }
    // Sends what the player typed and lets the service's answer arrive.
    void SendTyped(const std::string& typed) {
        box->SetTextA(typed);
        Tap(page->RecChildByName("btn_send"));
        EXPECT_TRUE(NuboFeedbackPoster::WaitForAllPosts(testsupport::kHangGuardMs));
        host::RunDueTasks();
    }
    // A logged-in Zimo player "A1" whose feedback goes to the peer.
    void ServeFeedback() {
        // The peer has to be running before its address is written into the property list. The
        // login record and the player's account use the same id, and the device facts are fixed
        // because they become part of the sent message. A failed ASSERT leaves this helper only,
        // not the test that called it.
        ASSERT_TRUE(peer.Start());
        plist = bundle.Write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                           "<key>NuboFeedbackURL</key><string>" +
                                               peer.Url("/feedback") + "</string></dict></plist>\n");
        host::SetBundleInfoPathForTesting(plist);
        LoginRet record;
        record.platform = TPlatformUtil::kPlatformZimo;
        record.open_id = "A1";
        ASSERT_EQ(NuboAuthRecord::SaveLoginRecord(record), 1);
        Player().SetAccountId("A1");
        host::DeviceFacts facts = host::GetDeviceFacts();
        facts.systemVersion = "7.0";
        facts.model = "iPhone5,2";
        host::SetDeviceFactsOverride(facts);
    }
    std::vector<std::string> SentTexts() {
        std::vector<std::string> texts;
        for (const std::string& body : peer.FeedbackBodies()) {
            texts.push_back(FormValue(body, "question"));
        }
        return texts;
    }

    FeedBackGUIComp* owner = nullptr;
    FeedBackGUIImpl* page = nullptr;
    NPGUIMultiEditBox* box = nullptr;
    testpeers::HttpTestPeer peer;
    testsupport::TempDir bundle;
    std::string plist;
};

// The player's text follows the hardware name without a separator, hence "iPhone5,2hi". Empty
// device facts leave their labels in place, so an empty version shows as two spaces in a row.
TEST_F(FeedBackPageTest, TheOperatorsFormatReadsCharacterForCharacter) {
    EXPECT_EQ(FeedBackGUIImpl::BuildMessage("A1", TPlatformUtil::kPlatformZimo, "7.0", "iPhone5,2", "hi"),
              "FeedBack:A1 platform: Zimo device: iOS, software 7.0 hardware iPhone5,2hi");
    EXPECT_EQ(FeedBackGUIImpl::BuildMessage("B2", TPlatformUtil::kPlatformOstrell, "", "", "ok"),
              "FeedBack:B2 platform: Ostrell device: iOS, software  hardware ok");
}

// This test taps the button itself instead of using SendTyped, because it has to look at the page
// between the tap and the answer. In that gap the waiting sign is up and no message exists yet.
TEST_F(FeedBackPageTest, ThePeerGetsTheMessageIntactAndSuccessComesOnlyWithItsAnswer) {
    ServeFeedback();
    box->SetTextA("hi");
    Tap(page->RecChildByName("btn_send"));
    // Nothing is reported before the service has answered.
    EXPECT_TRUE(PopupGUI::self->GetShownMessages().empty());
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_TRUE(NuboFeedbackPoster::WaitForAllPosts(testsupport::kHangGuardMs));
    host::RunDueTasks();
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(SentTexts(),
              std::vector<std::string>{"FeedBack:A1 platform: Zimo device: iOS, software 7.0 hardware iPhone5,2hi"});
    EXPECT_EQ(LastMessage(), HalvornGame::StrUtils::GetLocalizetionString("TEXT_Send_FeedBack_Success"));
    // The success box's button closes the page; the typed text stays until the next show.
    MenuPosts().clear();
    // The earlier posts were cleared, so the single 81 comes from this button. Closing doesn't
    // empty the box; the next Show does.
    ASSERT_TRUE(PopupGUI::self->PressButton(0));
    EXPECT_EQ(MenuPosts(), std::vector<int32_t>{81});
    EXPECT_EQ(page->TypedText(), "hi");
    Show(owner);
    EXPECT_EQ(page->TypedText(), "");
}

TEST_F(FeedBackPageTest, TextsUnderTwoBytesAreRefusedAndNothingIsSent) {
    ServeFeedback();
    struct Case {
        const char* typed;
        bool sent;
    };
    // The limit counts bytes, not characters: the single Chinese character takes three bytes in
    // UTF-8 and is sent, while "a" is one byte and is refused.
    const Case cases[] = {{"", false}, {"a", false}, {"ab", true}, {"\xE4\xB8\xAD", true}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // Each attempt must add exactly one message, whether a refusal or a success; a page that
        // stayed silent or reported twice would fail here.
        const size_t shown = PopupGUI::self->GetShownMessages().size();
        SendTyped(c.typed);
        ASSERT_EQ(PopupGUI::self->GetShownMessages().size(), shown + 1) << c.typed;
        EXPECT_EQ(LastMessage(), HalvornGame::StrUtils::GetLocalizetionString(
                                     c.sent ? "TEXT_Send_FeedBack_Success" : "TEXT_Enter_FeedBack_Text"))
            << c.typed;
        PopupGUI::self->PressButton(0);
        if (c.sent) {
            expected.push_back(std::string("FeedBack:A1 platform: Zimo device: iOS, software 7.0 hardware iPhone5,2") +
                               c.typed);
        }
    }
    // The comparison with everything the peer received proves that the refused texts never left
    // the page, which the messages alone would not show.
    EXPECT_EQ(SentTexts(), expected);
}

TEST_F(FeedBackPageTest, AMessageThatDidNotGoOutSaysWhy) {
    // The network text must not be empty, or the check that the login message differs from it
    // would mean little.
    const std::string networkText = PopupGUI::GetErrorDesc(10002);
    ASSERT_FALSE(networkText.empty());
    // No login record: the service sends nothing, and the player hears that, not of the network.
    SendTyped("no record");
    EXPECT_EQ(LastMessage(), HalvornGame::StrUtils::GetLocalizetionString("TEXT_FeedBack_NoLogin"));
    EXPECT_NE(LastMessage(), networkText);
    PopupGUI::self->PressButton(0);

    // The service answers with a failure.
    ServeFeedback();
    // With 503 the request does arrive, so the peer holds one text, yet the player gets the
    // network message. Arrival is not success; the status decides. Pressing the button then posts
    // no 81, and the player can try again.
    peer.SetFeedbackStatus(503);
    SendTyped("refused");
    EXPECT_EQ(SentTexts().size(), 1u);
    EXPECT_EQ(LastMessage(), networkText);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    MenuPosts().clear();
    PopupGUI::self->PressButton(0);
    EXPECT_TRUE(MenuPosts().empty()) << "a failure leaves the page open";
}

// The label is read directly after each change of the text, so it must follow the box without a
// further event. A line break counts as one unit: "a\nb" leaves 197 of 200.
TEST_F(FeedBackPageTest, RemainLabCountsWhatTheBoxCounts) {
    ASSERT_EQ(box->GetMaxLength(), 200u);
    struct Case {
        const char* typed;
        const char* remain;
    };
    // The box counts its maximum in UTF-16 units: a Chinese character is one, an emoji two.
    const Case cases[] = {{"", "200"}, {"hi", "198"}, {"\xE4\xB8\xAD", "199"}, {"a\nb", "197"}};
    for (const Case& c : cases) {
        box->SetTextA(c.typed);
        EXPECT_EQ(Text(page, "RemainLab"), c.remain) << c.typed;
    }
    // The character is passed as one wide character, which needs a 32-bit wchar_t. It still costs
    // two units, a surrogate pair in UTF-16, so 198 remain.
    box->SetText(std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_EQ(Text(page, "RemainLab"), "198") << "a character beyond the basic plane";
    box->SetTextA("abc");
    Show(owner);
    EXPECT_EQ(Text(page, "RemainLab"), "200");
}

TEST_F(FeedBackPageTest, ThePlatformsContactAndTheWebButtons) {
    EXPECT_TRUE(Child<NPGUILabel>(page, "lab_ZimoService")->GetVisible());
    EXPECT_FALSE(Child<NPGUILabel>(page, "lab_ostrellService")->GetVisible());

    Player().SetURLConfig(HalvornGame::URLTypeOfficialSite, {"https://site.example/", true});
    // An address with another scheme is replaced by an empty user text, so the button has nothing
    // to open. The flag is a separate matter: below, a valid address with a false flag hides the
    // button.
    Player().SetURLConfig(HalvornGame::URLTypeForum, {"javascript:alert(1)", true});
    Show(owner);
    EXPECT_EQ(page->RecChildByName("btn_officialSite")->GetUserText(), "https://site.example/");
    // Only http and https pages are kept.
    EXPECT_EQ(page->RecChildByName("btn_bbsSite")->GetUserText(), "");
    Player().SetURLConfig(HalvornGame::URLTypeForum, {"https://forum.example/", false});
    Show(owner);
    EXPECT_FALSE(page->RecChildByName("btn_bbsSite")->GetVisible());
}

TEST_F(InfoPagesTest, TheWebPagesAreBundleSettings) {
    testsupport::TempDir bundle;
    host::SetBundleInfoPathForTesting(bundle.Write(
        "Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>HalvornForumURL</key><string>https://board.example/</string></dict></plist>\n"));
    // A fresh PlayerData is made after the bundle path is set; the fixture's own player already
    // existed before that and could hold other addresses.
    const HalvornGame::PlayerData configured;
    EXPECT_EQ(configured.GetURlConfig(HalvornGame::URLTypeForum).url, "https://board.example/");
    // A page the settings leave out keeps the built-in address.
    EXPECT_EQ(configured.GetURlConfig(HalvornGame::URLTypeOfficialSite).url, "https://www.halvorn.example/");
    EXPECT_FALSE(configured.GetURlConfig(HalvornGame::URLTypeWeb).flag);
}

TEST_F(InfoPagesTest, AnOstrellPlayerSeesTheOstrellContact) {
    // The platform is changed before the owner is created, and no Show follows: the contact is
    // already chosen once the page exists.
    TPlatformUtil::GetIns()->mLoginPlatform = TPlatformUtil::kPlatformOstrell;
    auto* owner = Adopt(new FeedBackGUIComp());
    NPGUIControl* page = owner->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Child<NPGUILabel>(page, "lab_ZimoService")->GetVisible());
    EXPECT_TRUE(Child<NPGUILabel>(page, "lab_ostrellService")->GetVisible());
}

// ---- Statistics ----

struct TrafficCase {
    const char* name;
    std::vector<uint32_t> bytes; // per day, day of the month 1 + index
    const char* top;
    const char* lastWeek;
    const char* today; // day 10 is today
    bool noUse;
};

// Each case gives fourteen days of traffic, of which day 10 is today. The "last week" total covers
// days 1 to 7: 100 bytes on day 7 count in the last case, while 3 MB on day 8 leave the total at
// 0MB in the second.
class StatisticPageTest : public InfoPagesTest, public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(StatisticPageTest, BarsScaleAndTotals) {
    auto* owner = Adopt(new StatisticUIComp());
    auto* page = NPDynamicCast<StatisticGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    const TrafficCase& c = GetParam();
    std::vector<NetDataInfo> days;
    for (size_t i = 0; i < c.bytes.size(); ++i) {
        days.push_back(NetDataInfo{0, static_cast<uint32_t>(i + 1), c.bytes[i]});
    }
    // Today is passed in, so the result doesn't depend on the date of the run. The label named
    // lab_ThisWeekText shows the amount of that single day.
    page->ShowTraffic(days, 10);
    EXPECT_EQ(Text(page, "lab_Number"), c.top);
    EXPECT_EQ(Text(page, "lab_LastWeekText"), c.lastWeek);
    EXPECT_EQ(Text(page, "lab_ThisWeekText"), c.today);
    EXPECT_EQ(Text(page, "lab_bar3"), "3");
    EXPECT_EQ(Child<NPGUILabel>(page, "lab_nouse")->GetVisible(), c.noUse);
    for (int32_t i = 0; i < StatisticGUIImpl::kBarCount; ++i) {
        const StatisticGUIImpl::ControlInfo& bar = page->GetBar(i);
        ASSERT_NE(bar.picture, nullptr) << i;
        const NPVector2 pt = bar.picture->GetRenderRealPT();
        const NPVector2 sz = bar.picture->GetRenderRealSZ();
        // Every bar grows upwards from its laid-out bottom.
        EXPECT_NEAR(pt.y + sz.y, bar.y + bar.height, 0.5f) << i;
        // Bars without a matching day count as zero traffic. Below 1024 bytes a bar has no height
        // at all; from 1024 on it gets at least the minimum height and never more than its
        // laid-out height.
        const uint32_t bytes = static_cast<size_t>(i) < c.bytes.size() ? c.bytes[static_cast<size_t>(i)] : 0;
        if (bytes < 1024) {
            EXPECT_EQ(sz.y, 0.0f) << i;
        } else {
            EXPECT_GE(sz.y, StatisticGUIImpl::kMinBarHeight - 0.5f) << i;
            EXPECT_LE(sz.y, bar.height) << i;
        }
    }
}

constexpr uint32_t kKB = 1024;
constexpr uint32_t kMB = 1024 * 1024;

// In the first case days 1 to 7 add up to 514.5 KB, which reads as 0.5MB, and today's 100 KB read
// as 0.1MB. With a peak of 3 MB the top is 1.2 times the peak, 3.6. In the last case the 100 bytes
// are first raised to 0.01 and then multiplied by five, giving 0.05.
INSTANTIATE_TEST_SUITE_P(
    Traffic, StatisticPageTest,
    ::testing::Values(
        // c = 0.5: the top is five times it; 512 bytes draws nothing, 2 KB the smallest bar.
        TrafficCase{"HalfAMegabyte", {512 * kKB, 512, 2 * kKB, 0, 0, 0, 0, 0, 0, 100 * kKB, 0, 0, 0, 0}, "2.5", "0.5MB",
                    "0.1MB", false},
        TrafficCase{"ThreeMegabytes", {0, 0, 0, 0, 0, 0, 0, 3 * kMB, 0, kMB, 0, 0, 0, 0}, "3.6", "0MB", "1MB", false},
        TrafficCase{"NoTraffic", std::vector<uint32_t>(14, 0), "0", "0MB", "0MB", true},
        // A little traffic shows as the smallest amount rather than as nothing.
        TrafficCase{"AFewBytes", {0, 0, 0, 0, 0, 0, 100, 0, 0, 1, 0, 0, 0, 0}, "0.05", "0.01MB", "0.01MB", false}),
    [](const ::testing::TestParamInfo<TrafficCase>& info) { return std::string(info.param.name); });

// The height is the share of the scale: 3 of 3.6 is five sixths, about 216.7 of 260. A top of zero
// gives height 0 and no division. Amounts are rounded to two decimals and lose trailing zeros, so
// 1.499 becomes "1.5" and 12.0 becomes "12".
TEST(StatisticScale, ThreeMegabytesFillThreeTenthsOfTheBar) {
    const double top = StatisticGUIImpl::ScaleTop(3 * kMB);
    EXPECT_DOUBLE_EQ(top, 3.6);
    EXPECT_NEAR(StatisticGUIImpl::BarHeight(3 * kMB, top, 260.0f), 260.0f * 3.0f / 3.6f, 0.01f);
    EXPECT_EQ(StatisticGUIImpl::BarHeight(kKB - 1, top, 260.0f), 0.0f);
    EXPECT_EQ(StatisticGUIImpl::BarHeight(0, 0.0, 260.0f), 0.0f);
    EXPECT_EQ(StatisticGUIImpl::FormatMegabytes(12.0), "12");
    EXPECT_EQ(StatisticGUIImpl::FormatMegabytes(1.499), "1.5");
    EXPECT_EQ(StatisticGUIImpl::FormatMegabytes(0.005), "0.01");
}

// ---- Activity ----

struct ActiveCase {
    uint32_t points;
    int32_t threshold;
    const char* fraction;
    float progress;
};

class ActivePageTest : public InfoPagesTest, public ::testing::WithParamInterface<ActiveCase> {};

// The values are set before the page is created and shown. 7 is used for the second value because
// it occurs in none of the expected steps or counts, so finding it in the sentence would mean that
// the wrong field was read.
TEST_P(ActivePageTest, ProgressToTheNextReward) {
    const ActiveCase& c = GetParam();
    Player().SetActivePoints(c.points);
    Player().SetActiveThreshold(c.threshold);
    // The second configured value is not the step a box costs: the sentence never names it.
    Player().SetActiveValue2(7);
    Player().SetActiveRewardState(2);
    auto* owner = Adopt(new ActiveDescribeGUIComp());
    ASSERT_NE(owner->GetPage(), nullptr);
    Show(owner);
    NPGUIControl* page = owner->GetPage();
    EXPECT_EQ(Text(page, "lab_Num"), c.fraction);
    auto* bar = Child<NPGUIProgressBar>(page, "PB_Active");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetProgress(), c.progress);
    // The sentence counts in the same step as the bar and its fraction.
    const uint32_t step = c.threshold > 0 ? static_cast<uint32_t>(c.threshold) : 0u;
    // The expected sentence is cut to its first 95 bytes, because the label is compared as a whole
    // and holds no more than that. The 2 is the reward state set above.
    EXPECT_EQ(Text(page, "CurActiveLab"),
              HalvornGame::StrUtils::GetLocalizetionStringWithArgs("TEXT_Active_Desc", step, 2u).substr(0, 95));
    EXPECT_EQ(Text(page, "CurActiveLab").find(" 7 "), std::string::npos);
    MenuPosts().clear();
    Tap(page->RecChildByName("CancelBtn"));
    EXPECT_EQ(MenuPosts(), std::vector<int32_t>{81});
}

// An exact multiple starts over: 300 points with step 100 give 0/100 and an empty bar, not a full
// one. The last two cases keep a step of 0 or below from dividing.
INSTANTIATE_TEST_SUITE_P(Progress, ActivePageTest,
                         ::testing::Values(ActiveCase{250, 100, "50/100", 0.5f}, ActiveCase{99, 100, "99/100", 0.99f},
                                           ActiveCase{300, 100, "0/100", 0.0f}, ActiveCase{250, 0, "0/0", 0.0f},
                                           ActiveCase{250, -5, "0/0", 0.0f}));

// ---- Questions and answers ----

TEST_F(InfoPagesTest, TheRowTemplatesLabelsCarryTheUnitSeparatorInBothForms) {
    // In the names below the underscore ends the hex escape, as it is not a hex digit. A letter
    // from A to F in its place would be read as part of the escape and change the character.
    const std::string layout = "Layout/QAndA_new_3.npLayout";
    NPGUIWindow xml;
    ASSERT_TRUE(xml.LoadXmlFile(layout));
    ASSERT_NE(xml.RecChildByName(std::string("lab\x1F_Question")), nullptr);
    ASSERT_NE(xml.RecChildByName(std::string("lab\x1F_Answer")), nullptr);
    ASSERT_TRUE(xml.SaveBinFile(layout + ".bin"));
    NPGUIWindow twin;
    ASSERT_TRUE(twin.LoadBinFile(layout + ".bin"));
    EXPECT_NE(twin.RecChildByName(std::string("lab\x1F_Question")), nullptr);
    EXPECT_NE(twin.RecChildByName(std::string("lab\x1F_Answer")), nullptr);
    // The plain name must find nothing; otherwise the binary form would have dropped the
    // separator, and lookups with the full names could not be relied on.
    EXPECT_EQ(twin.RecChildByName("lab_Question"), nullptr);
}

TEST_F(InfoPagesTest, HelpRowsBindStackAndScrollToTheEntryTheHallAsksFor) {
    auto* owner = Adopt(new QAndAGUIComp());
    auto* page = NPDynamicCast<QAndAGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    // Six pairs; the last question has no answer and is left out.
    const std::vector<NPGUIControl*>& rows = page->GetRows();
    // The count is asserted because the loop and the later scroll check index into this list.
    ASSERT_EQ(rows.size(), 6u);
    auto* list = Child<NPGUIScrollPanel>(page, "ScrPan_BG");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetChildren().size(), 6u) << "the model row makes way for the rows";
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Text(rows[i], QAndAGUIImpl::kQuestionLabel), "Q" + std::to_string(i));
        EXPECT_EQ(Text(rows[i], QAndAGUIImpl::kAnswerLabel), "A" + std::to_string(i));
        auto* answer = Child<NPGUILabel>(rows[i], QAndAGUIImpl::kAnswerLabel);
        // The answer's position is measured within its row, so its bottom edge is the row's
        // height. Rows therefore differ in height with the length of their text, and each starts
        // kRowGap below the end of the one before it.
        EXPECT_NEAR(rows[i]->GetRenderRealSZ().y, answer->GetRenderRealPT().y + answer->GetRenderRealSZ().y, 0.5f);
        if (i > 0) {
            EXPECT_NEAR(rows[i]->GetRenderRealPT().y,
                        rows[i - 1]->GetRenderRealPT().y + rows[i - 1]->GetRenderRealSZ().y + QAndAGUIImpl::kRowGap,
                        0.5f)
                << i;
        }
    }
    Show(owner);
    EXPECT_EQ(list->GetVScrollValue(), 0);
    int32_t topic = QAndAGUIComp::kLocationHelpTopic;
    // The topic is passed as a pointer to a local variable, which works because Show delivers the
    // event before it returns.
    Show(owner, &topic);
    // Row 8 lies beyond six rows: the list scrolls as far as it goes, and no further.
    ASSERT_GT(list->GetVScrollRange(), 0);
    EXPECT_EQ(list->GetVScrollValue(), list->GetVScrollRange());
    page->SetTextScrollValue(2);
    // Scrolling to row 2 skips rows 0 and 1 with the gap after each. The sum is cut to a whole
    // number and limited to the scroll range.
    const float two = rows[0]->GetRenderRealSZ().y + rows[1]->GetRenderRealSZ().y + 2 * QAndAGUIImpl::kRowGap;
    EXPECT_EQ(list->GetVScrollValue(), std::min(static_cast<int32_t>(two), list->GetVScrollRange()));
    MenuPosts().clear();
    Tap(page->RecChildByName("btn_Back"));
    EXPECT_EQ(MenuPosts(), std::vector<int32_t>{81});
}

TEST_F(InfoPagesTest, AnEmptyHelpListLeavesThePageAsLaidOut) {
    auto* owner = Adopt(new QAndAGUIComp());
    auto* page = NPDynamicCast<QAndAGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    // An empty list is ignored, and the six rows from the table stay. A list with content replaces
    // the rows instead of adding to them: three texts make one pair, and the question left over is
    // dropped.
    page->BuildRows({});
    EXPECT_EQ(page->GetRows().size(), 6u);
    // Rows built again come from the same model.
    page->BuildRows({"Q", "A", "Q2"});
    ASSERT_EQ(page->GetRows().size(), 1u);
    EXPECT_EQ(Text(page->GetRows()[0], QAndAGUIImpl::kQuestionLabel), "Q");
    EXPECT_EQ(Text(page->GetRows()[0], QAndAGUIImpl::kAnswerLabel), "A");
}

// ---- About ----

TEST_F(InfoPagesTest, AboutShowsTheOwnEntryAndOnlyWebAddresses) {
    auto* owner = Adopt(new AboutGUIComp());
    NPGUIControl* page = owner->GetPage();
    ASSERT_NE(page, nullptr);
    // The laid-out name is read before the page is shown, so the later comparison can prove that
    // showing without an own entry did not overwrite it.
    const std::string laidName = Text(page, "lab_name");
    Player().SetURLConfig(HalvornGame::URLTypeWeb, {"https://web.example/", true});
    // A file address is refused like any other scheme that is not http or https: the user text
    // becomes empty.
    Player().SetURLConfig(HalvornGame::URLTypeAgreement, {"file:///etc/passwd", true});
    Show(owner);
    // No own rank entry yet: the laid-out texts stay.
    EXPECT_EQ(Text(page, "lab_name"), laidName);
    EXPECT_TRUE(page->RecChildByName("btn_web")->GetVisible());
    EXPECT_EQ(page->RecChildByName("btn_web")->GetUserText(), "https://web.example/");
    EXPECT_EQ(page->RecChildByName("btn_agreement")->GetUserText(), "");

    // The account id and the entry's openId must agree, and the entry is also marked as the
    // player's own. The score goes into slot 0 because the entry is added to list 0.
    Player().SetAccountId("A1");
    HalvornGame::RankData own;
    own.openId = "A1";
    own.nickname = "Runner One";
    own.isMe = true;
    own.score[0] = 4321;
    ProfileManager::self->GetRankModel().GetPageRank(0).entries.push_back(own);
    Show(owner);
    EXPECT_EQ(Text(page, "lab_name"), "Runner One");
    EXPECT_EQ(Text(page, "lab_score"), "4321");

    Tap(page->RecChildByName("btn_story"));
    EXPECT_EQ(Requested(), HalvornGame::LOAD_COMIC);
    MenuPosts().clear();
    // The tap goes to the control that contains the name label, and this area posts the same 81 as
    // the close buttons of the other pages.
    Tap(page->RecChildByName("lab_name")->GetParent());
    EXPECT_EQ(MenuPosts(), std::vector<int32_t>{81});
}

} // namespace

} // namespace InfoPagesTestCases
