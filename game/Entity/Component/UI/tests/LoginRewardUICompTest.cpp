// The login reward page and its owner on the shipped layout and texts: the gift card shown once,
// the week's received days and today, the Zimo privilege's larger counts, and days whose gift the
// page does not show keeping what their panel had.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LoginRewardGUIImpl.h"
#include "LoginRewardModel.h"
#include "LoginRewardUIComp.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRichText.h"
#include "NPStringUtil.h"
#include "PkgCS.h"
#include "ShopModel.h"
#include "TPlatformUtil.h"

namespace LoginRewardUICompTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::LoginReward;
using HalvornGame::LoginRewardGUIImpl;
using HalvornGame::LoginRewardUIComp;
using HalvornGame::PlayerData;
using HalvornGame::ProfileManager;
using HalvornGame::TPlatformUtil;

// A login reward record: day, second value, gift text in 1024 bytes.
std::string LoginRewardRecord(uint32_t day, const std::string& gifts) {
    // The size is the 8 bytes before the text plus its 1024. The zero fill leaves the second value
    // at 0.
    std::string r(1032, '\0');
    gametables::PutU32(r, 0, day);
    gametables::PutText(r, 8, gifts, 1024);
    return r;
}

class LoginRewardUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Files().Bundle().Write(LoginRewardGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(LoginRewardGUIImpl::kLayoutFile));
        // Day 6 has no gift bag; day 7 is a gift without a count.
        tables.Write("LoginReward.bin",
                     gametables::Table({LoginRewardRecord(1, "0,0,500"), LoginRewardRecord(2, "1,0,5"),
                                        LoginRewardRecord(3, "2,0,10"), LoginRewardRecord(4, "3,3003;3004,2;1"),
                                        LoginRewardRecord(5, "0,0,3"), LoginRewardRecord(7, "19,0,0")},
                                       1032));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The platform lives in a singleton that outlasts the test, and the privilege test changes
        // it. The value is kept here so that TearDown can put it back.
        mPlatform = TPlatformUtil::GetIns()->mLoginPlatform;
        // The gift card takes an item's name from the shop model, so this entry is what makes item
        // 3002 read "2 Shell". Item 3050 has no entry and its sentence ends after the count.
        PkgCS::ItemInfo shell{};
        shell.itemId = 3002;
        std::strcpy(shell.text1, "Shell");
        ConfigCenter::self->GetShopModel()->InsertItem(shell);
        owner = Adopt(new LoginRewardUIComp());
        page = NPDynamicCast<LoginRewardGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        TPlatformUtil::GetIns()->mLoginPlatform = mPlatform;
        MenuPagesFixture::TearDown();
    }
    static PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }
    // Tests call this repeatedly on one page, and each call has to redraw it from the player's
    // current data. The order of the two messages matters to the callers: 41 goes first, then 40.
    void Show() {
        Send(owner, 10, 41);
        Send(owner, 10, 40);
    }
    NPGUIControl* Day(int32_t day) const { return page->RecChildByName("PackageAdvItem" + std::to_string(day)); }
    // A null parent or a missing control records a failure and counts as hidden, so Marks can walk
    // all seven days without stopping.
    bool Visible(NPGUIControl* parent, const char* name) const {
        NPGUIControl* control = parent != nullptr ? parent->RecChildByName(name) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control != nullptr && control->GetVisible();
    }
    // One letter per day panel: R received, T today, . another day, ? marks that disagree.
    std::string Marks() const {
        std::string marks;
        for (int32_t day = 1; day <= 7; ++day) {
            NPGUIControl* p = Day(day);
            const bool received = Visible(p, "ReceivePanel");
            const bool other = Visible(p, "pic_unsele");
            const bool today = Visible(p, "pic_sele");
            // The today picture and the yes picture must agree, the today and other-day pictures
            // must be opposites, and today must not be marked received. A day breaking one of
            // these gives a question mark, which no expected string contains.
            marks += today != Visible(p, "yesPicture") || today == other ? '?'
                     : today                                            ? (received ? '?' : 'T')
                     : received                                         ? 'R'
                                                                        : '.';
        }
        return marks;
    }
    std::string Counts() const {
        std::string counts;
        for (int32_t day = 1; day <= 7; ++day) {
            auto* label = NPDynamicCast<NPGUILabel>(Day(day)->RecChildByName("DigitalLabel_unsele"));
            // Empty labels still get their separator, so two empty days at the end show as "3||".
            // A label that is missing gives a text that no expectation matches.
            counts += (day > 1 ? "|" : "") + (label != nullptr ? label->GetTextA() : std::string("<none>"));
        }
        return counts;
    }
    NPGUIPictureCondition* DayIcon(int32_t day) const {
        return NPDynamicCast<NPGUIPictureCondition>(Day(day)->RecChildByName("bagGoldcoinPictureCondition"));
    }
    NPGUIPictureCondition* CardIcon() const {
        return NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName("picc_gift"));
    }
    std::string Sentence() const {
        auto* rich = NPDynamicCast<NPGUIRichText>(page->RecChildByName("rt_giftBag"));
        // The sentence is the second element of the rich text. With fewer than two elements the
        // marker text is returned, which makes the comparison fail instead of reading past the
        // end.
        if (rich == nullptr || rich->GetRichElemList().size() < 2) {
            return "<no sentence>";
        }
        return NPStringUtil::UnicodeToUTF8(rich->GetRichElemList()[1].mText);
    }

    int32_t mPlatform = 0;
    LoginRewardUIComp* owner = nullptr;
    LoginRewardGUIImpl* page = nullptr;
};

TEST_F(LoginRewardUICompTest, ReceivedDaysAndTodayFollowTheLoginDays) {
    EXPECT_EQ(owner->GetPanelType(), 28);
    // A day is received when it lies before the login days and is today when it equals them. So 3
    // gives two received days and then today, 0 marks nothing, and 9 leaves the whole week
    // received with no today.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "......."}, {1, "T......"}, {3, "RRT...."}, {7, "RRRRRRT"}, {9, "RRRRRRR"},
    };
    // The counts run upwards on the same page, so yesterday's today mark has to be removed when
    // the day becomes a received one.
    for (const auto& [days, marks] : cases) {
        Player().SetLoginDays(days);
        Show();
        EXPECT_TRUE(page->GetVisible());
        EXPECT_EQ(Marks(), marks) << days << " login days";
    }
}

TEST_F(LoginRewardUICompTest, AZimoPrivilegeRaisesTheCountsAndMarksToday) {
    // The privilege adds a fifth and rounds up: 3 becomes 3.6 and shows 4, 1 becomes 1.2 and shows
    // 2. Zero stays zero.
    for (const auto& [count, shown] : std::vector<std::pair<uint32_t, uint32_t>>{
             {5, 6}, {10, 12}, {3, 4}, {1, 2}, {0, 0}, {500, 600}}) {
        EXPECT_EQ(LoginRewardGUIImpl::PrivilegedCount(count), shown) << count;
    }
    struct Case {
        int32_t privilege;
        int32_t platform;
        bool privileged;
    };
    // Both conditions are needed: a privilege other than 0 and the Zimo platform. A privilege on
    // another platform changes nothing, and privileges 1 and 2 give the same counts.
    const Case cases[] = {
        {0, TPlatformUtil::kPlatformZimo, false},
        {1, TPlatformUtil::kPlatformOstrell, false},
        {1, TPlatformUtil::kPlatformZimo, true},
        {2, TPlatformUtil::kPlatformZimo, true},
    };
    // Two login days make day 2 today, and only today's panel may carry the privilege picture. Day
    // 1 is checked as the counterexample.
    Player().SetLoginDays(2);
    for (const Case& c : cases) {
        Player().SetLoginPrivilege(c.privilege);
        TPlatformUtil::GetIns()->mLoginPlatform = c.platform;
        Show();
        const std::string label = std::to_string(c.privilege) + " on " + std::to_string(c.platform);
        // Day 6 has no bag and day 7 no count: their labels stay empty.
        EXPECT_EQ(Counts(), c.privileged ? "600|6|12|3|4||" : "500|5|10|2|3||") << label;
        EXPECT_EQ(Visible(page, "pan_Add"), c.privileged) << label;
        EXPECT_EQ(Visible(Day(2), "pic_ZimoVip"), c.privileged) << label;
        EXPECT_FALSE(Visible(Day(1), "pic_ZimoVip")) << label;
    }
    // Day 4's picture follows its first item, 3003, two places after the picture of 3001. Day 5 is
    // coins like day 1.
    const uint32_t icons[] = {LoginRewardGUIImpl::kIconGold, LoginRewardGUIImpl::kIconWings,
                              LoginRewardGUIImpl::kIconCrystals, LoginRewardGUIImpl::kIconFirstItem + 2,
                              LoginRewardGUIImpl::kIconGold};
    for (int32_t day = 1; day <= 5; ++day) {
        EXPECT_EQ(DayIcon(day)->GetIndex(), icons[day - 1]) << "day " << day;
    }
    // Day 7's kind 19 gets the plain gift picture even though its count of 0 leaves the label
    // empty.
    EXPECT_EQ(DayIcon(7)->GetIndex(), LoginRewardGUIImpl::kIconPlainGift);
}

TEST_F(LoginRewardUICompTest, ADayWhoseGiftIsNotShownKeepsItsPanel) {
    auto* label = NPDynamicCast<NPGUILabel>(Day(6)->RecChildByName("DigitalLabel_unsele"));
    ASSERT_NE(label, nullptr);
    // Before: what the panel shows; the day's gift text; after: icon and count.
    struct Case {
        const char* gifts;
        uint32_t icon;
        const char* count;
    };
    // The case without a bag has to stay first, because a reward once added remains in the model.
    // Pictures run one per id, from 8 for item 3001 to 14 for item 3007. Ids outside that range
    // keep the icon at 3 but still write their count. In the second case the coins after the bar
    // are not used in place of the first gift.
    const Case cases[] = {
        {nullptr, 3, "77"},                // no gift bag at all
        {"7,1,1|0,0,9", 3, "77"},          // a kind the page does not show comes first
        {"3,3001;3002,2", 3, "77"},        // id and count lists of different lengths: no sub-item
        {"3,3010,4", 3, "4"},              // an item without a picture keeps the icon, not the count
        {"3,2000,4", 3, "4"},              // an id below the shop items' first
        {"3,3008,4", 3, "4"},              // past the run items: no picture, never the wings'
        {"3,3001,4", 8, "4"},              // the run items' block follows the currencies
        {"3,3006,4", 13, "4"},             // the lucky charm, not the coins' picture
        {"3,3007,4", 14, "4"},
    };
    for (const Case& c : cases) {
        if (c.gifts != nullptr) {
            LoginReward day6;
            day6.day = 6;
            day6.giftText = c.gifts;
            // Every case adds a reward for the same day 6, and the latest one has to win for the
            // expectations to hold.
            ConfigCenter::self->GetLoginRewardModel()->AddReward(day6);
        }
        // Icon 3 and text 77 are set before each show, so an untouched panel can be told from one
        // that was redrawn.
        DayIcon(6)->SetIndex(3);
        label->SetTextA("77");
        Show();
        const std::string what = c.gifts != nullptr ? c.gifts : "no bag";
        EXPECT_EQ(DayIcon(6)->GetIndex(), c.icon) << what;
        EXPECT_EQ(label->GetTextA(), c.count) << what;
    }
}

TEST_F(LoginRewardUICompTest, TheGiftCardShowsOnceBeforeTheWeek) {
    struct Case {
        uint32_t kind;
        uint32_t itemId;
        uint32_t count;
        uint32_t icon; // 99: as it was
        const char* sentence;
    };
    const Case cases[] = {
        {0, 0, 500, LoginRewardGUIImpl::kIconGold, "500 Coins"},
        {1, 0, 5, LoginRewardGUIImpl::kIconWings, "5 hearts"},
        {2, 0, 30, LoginRewardGUIImpl::kIconCrystals, "30 crystals"},
        {3, 3002, 2, LoginRewardGUIImpl::kIconFirstItem + 1, "2 Shell"},
        {3, 3050, 2, 99, "2 "}, // no picture and no name for this item
        {7, 0, 9, 99, "9 "},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.kind) + "/" + std::to_string(c.itemId);
        // This is the picture an icon of 99 is compared with, so a gift without a picture has to
        // leave it alone.
        CardIcon()->SetIndex(3);
        // The item id comes before the kind here, the reverse of the order in Case. Setting a gift
        // also makes the reward pending again, so the card can appear anew in each round.
        Player().SetLoginRewardGift(c.itemId, c.kind, c.count);
        Show();
        EXPECT_TRUE(Visible(page, "Pan_Ostrellwoka")) << what;
        EXPECT_FALSE(Visible(page, "Panel_Main")) << what;
        // Showing the card uses up the pending state at once, before the player collects. That is
        // why the second Show below opens on the week.
        EXPECT_FALSE(Player().IsLoginRewardPending()) << what;
        EXPECT_EQ(CardIcon()->GetIndex(), c.icon == 99 ? 3u : c.icon) << what;
        EXPECT_EQ(Sentence(), c.sentence) << what;
        auto* count = NPDynamicCast<NPGUILabel>(page->RecChildByName("lab_giftNum"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetTextA(), "+" + std::to_string(c.count)) << what;

        // Collecting leads to the week; the next show starts there.
        Tap(page->RecChildByName("Receive_Button"));
        EXPECT_TRUE(Visible(page, "Panel_Main")) << what;
        EXPECT_FALSE(Visible(page, "Pan_Ostrellwoka")) << what;
        // No new gift was set since the first show, so the card must stay away.
        Show();
        EXPECT_TRUE(Visible(page, "Panel_Main")) << what;
        EXPECT_FALSE(Visible(page, "Pan_Ostrellwoka")) << what;
    }
}

TEST_F(LoginRewardUICompTest, CloseEndsTheQueuedPage) {
    Send(owner, 10, 40);
    // Dropping the posts made so far means that what is compared below comes from the taps alone.
    menupagestest::MenuPosts().clear();
    // No gift is pending, so the page is on the week, and tapping the card's button must not end
    // it. Only the close button posts, and exactly once.
    Tap(page->RecChildByName("Receive_Button"));
    EXPECT_TRUE(menupagestest::MenuPosts().empty());
    Tap(page->RecChildByName("btn_close"));
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{48});
}

} // namespace

} // namespace LoginRewardUICompTestCases
