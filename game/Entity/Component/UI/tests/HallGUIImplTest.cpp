// The hall page on the shipped layout and language table: the rankings with their paging items
// and the invitation row, the start flow, the talk tips, the badges, the activity meter and the
// ranking reset countdown.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "HallPageFixture.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "FriendListItem.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "HallGUIImpl.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUILabel.h"
#include "NPGUILib.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "ProfileManager.h"
#include "TextModel.h"

namespace HallGUIImplTestCases {

namespace {

using HalvornGame::HallGUIImpl;
using HalvornGame::PageRank;
using HalvornGame::ProfileManager;
using HalvornGame::RankData;
using HalvornGame::TalkTips;

using hallpagetest::kOwnAccount;
using HallGUIImplTest = hallpagetest::HallPageFixture;

// The page's talk-tip search, reached from a test.
class HallTipProbe : public HallGUIImpl {
public:
    using HallGUIImpl::FindTalkTip;
    using HallGUIImpl::IsTalkTipSkipped;
    using HallGUIImpl::TalkTipContext;
    using HallGUIImpl::TalkTipSource;
};

TalkTips Tip(int32_t kind, int32_t code) {
    TalkTips tip;
    tip.value1 = kind;
    tip.value2 = code;
    return tip;
}

// The names are looked up with EXPECT rather than ASSERT, so one run lists each control that the
// layout lacks instead of stopping at the first.
TEST_F(HallGUIImplTest, TheLayoutHoldsEveryBoundControlAndTheLocationPanelsWaitHidden) {
    for (const char* name :
         {"rankListBox",        "advanceRankListBox", "RoleButton",         "MountButton",
          "PetButton",          "SetupButton",        "FeedbackButton",     "InviteFriendButton",
          "RolePic",            "MountPic",           "Pan_RolePicArea",    "Pan_MountShow",
          "Pan_PetShow",        "PetPictureCondition", "pic_LuckyProp",     "GamePlayButton",
          "AdvanceGamePlayButton", "AdvaceButton",    "ClassicButton",      "PicCon_Mode",
          "lab_resetRankTime",  "NewsButton",         "DailyButton",        "btn_addswing",
          "LB_LuckyCharmText",  "lab_newMail_count",  "LBS_button",         "LB_Reason",
          "Btn_GoSetting",      "Btn_Help",           "Btn_Retry",          "panel_btnGo",
          "Pan_LBSWarning",     "Btn_Close",          "Pan_LBSQuery",       "Btn_Cancel",
          "Btn_Confirm",        "rank_reset_panel",   "Top",                "btn_Bonus",
          "lab_Active",         "pan_Active",         "lab_Num",            "lab_NumLBSMessage",
          "Tips_Panel",         "Tips_Label",         "PVPMainTips_Panel",  "PVPTips_Panel",
          "LabCon_Mode",        "Lab_PVPName",        "PVPWorld_Tips_Panel", "LabCon_Mode1",
          "LabCon_GoleDiamond", "RankTabPage1",       "RankTabPage2",       "Pic_UnlockAnim",
          "Pic_Lock",           "Pic_new_Mode",       "picc_Classic",       "picc_Advance",
          "LockRank_Panel",     "pic_NewRankMode",    "NewRole_Picture",    "NewMount_Picture",
          "NewPet_Picture",     "PVP_Button",         "Pvp_Panel",          "PVP_Picture",
          "Pic_RedPoint",       "Pic_Pvp_Arrow"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    // Both location panels hold a child with the same name, PW_Main, so the lookup starts from
    // each panel. A search from the page would return one of the two at most and could not tell
    // which panel lost its own.
    for (const char* panel : {"Pan_LBSWarning", "Pan_LBSQuery"}) {
        EXPECT_NE(Control(panel)->RecChildByName("PW_Main"), nullptr) << panel;
    }
    EXPECT_FALSE(Visible("Pan_LBSWarning"));
    EXPECT_FALSE(Visible("panel_btnGo"));
    EXPECT_NE(Text("LB_Reason").find("location services"), std::string::npos) << Text("LB_Reason");
}

// Every case fills three entries whatever total it claims, because the paging items depend on the
// page number and the total, not on how many rows are loaded. Pages 0, 1 and 2 of 75 are the
// first, a middle and the last page; 3 entries fit on one page, so neither paging item shows.
TEST_F(HallGUIImplTest, PagingItemsShowOnlyWhereAnotherPageExistsAndTheInvitationRowIsLast) {
    struct Case {
        int32_t page;
        int32_t total;
        bool previous;
        bool next;
    };
    for (const Case& c : {Case{0, 75, false, true}, Case{1, 75, true, true}, Case{2, 75, true, false},
                          Case{0, 3, false, false}}) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " of " << c.total);
        for (const int32_t type : {0, 1}) {
            FillRanks(type, 3, c.page, c.total);
            page->RefreshRankList(type);
            NPGUIListBoxCol* list = List(type);
            ASSERT_NE(list, nullptr);
            // The head and tail items are the paging items and stand outside GetItemCount: the
            // count below stays at 4, three entries plus the invitation row, whether or not they
            // are visible.
            EXPECT_EQ(Visible(list->GetHeadItem()), c.previous);
            EXPECT_EQ(Visible(list->GetTailItem()), c.next);
            EXPECT_EQ(list->mHeadRevealed, c.previous);
            ASSERT_EQ(list->GetItemCount(), 4u);
            auto* last = NPDynamicCast<HalvornGame::FriendListItem>(list->GetItem(3u));
            ASSERT_NE(last, nullptr);
            // The user text tells the row kinds apart: a ranking row carries the account id of its
            // entry, the invitation row carries "0". Both are the same item class, so the invite
            // panel's visibility is checked on each.
            EXPECT_EQ(last->GetUserText(), "0");
            EXPECT_TRUE(Visible(last->GetInvitePanel()));
            auto* first = NPDynamicCast<HalvornGame::FriendListItem>(list->GetItem(0u));
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->GetUserText(), kOwnAccount);
            EXPECT_FALSE(Visible(first->GetInvitePanel()));
        }
    }
}

// The state already reads kStartBegun after the first press, while nothing has been posted yet.
// The second press therefore can't be told from the first by the state; the posted events and the
// changed mode show that it took another path.
TEST_F(HallGUIImplTest, ASecondStartPressWhileTheMainPanelHidesStartsTheRun) {
    page->TryStartGame();
    EXPECT_EQ(page->GetStartState(), HallGUIImpl::kStartBegun);
    EXPECT_TRUE(heard.empty());
    // Pressed again before the hide animation ended: the run starts in the mode chosen, and no
    // second animation begins.
    ProfileManager::self->GetGameData().gameMode = 1;
    page->TryStartGame();
    EXPECT_EQ(page->GetStartState(), HallGUIImpl::kStartBegun);
    EXPECT_EQ(heard, std::vector<int32_t>{51});
    // The mode was set to 1 by hand just before the press, so finding 0 here proves that the press
    // wrote the chosen mode into the game data and did not leave an old value standing.
    EXPECT_EQ(ProfileManager::self->GetGameData().gameMode, 0u);
    // The end of the hide animation opens the preparation page over the hall.
    for (int frame = 0; frame < 30; ++frame) {
        NPGUIDesktop::sInstance->Update(1.0f / 30.0f);
    }
    EXPECT_FALSE(Visible("Top"));
    EXPECT_EQ(heard, (std::vector<int32_t>{51, 44}));
    EXPECT_TRUE(Visible("GamePlayButton"));
    EXPECT_FALSE(Visible("ClassicButton"));
}

// Each case holds its context by reference, so both contexts are declared and filled before the
// table and must outlive it. Codes 1000 and 1001 are opposites: the first is skipped in the full
// context, the second in the plain one. A code without a condition, such as 77, is not skipped,
// and kind 3 is skipped with code 0 but not with code 11.
TEST_F(HallGUIImplTest, TalkTipsAreSkippedByTheirConditionCodes) {
    using Context = HallTipProbe::TalkTipContext;
    Context plain;
    Context full;
    full.roleType = 3;
    full.roleAtMaxLevel = true;
    full.hasMount = true;
    full.hasPet = true;
    struct Case {
        int32_t kind;
        int32_t code;
        const Context& context;
        bool skipped;
    };
    const std::vector<Case> cases = {
        {0, 0, plain, false},     {3, 0, plain, true},     {3, 11, plain, false},   {0, 10, plain, false},
        {0, 10, full, true},      {0, 11, full, false},    {0, 13, full, true},     {0, 12, full, false},
        {0, 1000, plain, false},  {0, 1000, full, true},   {0, 1001, plain, true},  {0, 1001, full, false},
        {0, 2000, full, true},    {0, 2001, plain, true},  {0, 2001, full, false},  {0, 77, full, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HallTipProbe::IsTalkTipSkipped(Tip(c.kind, c.code), c.context), c.skipped)
            << "kind " << c.kind << " code " << c.code;
    }
}

TEST_F(HallGUIImplTest, TheTipSearchWrapsAndGivesUpAfterOnePass) {
    HallTipProbe::TalkTipContext context; // no mount
    // Without a mount, tips 0 and 3 qualify while 1 and 2 are skipped. Every search in the first
    // table must therefore end at 0 or 3, which shows where it started.
    std::vector<TalkTips> tips = {Tip(0, 1000), Tip(3, 0), Tip(0, 1001), Tip(0, 0)};
    int32_t asked = 0;
    // The source captures the vector by reference, so it also serves the shorter list assigned
    // further down. It returns null past the end, and its counter shows how many tips a search has
    // looked at.
    const HallTipProbe::TalkTipSource source = [&](uint16_t index) -> const TalkTips* {
        ++asked;
        return index < tips.size() ? &tips[index] : nullptr;
    };
    struct Case {
        uint16_t position;
        uint16_t randomStart;
        int32_t found;
        uint16_t after;
    };
    // 0 starts at the random tip; a position past the end starts over at tip 0; skipped tips are
    // stepped over and the stored position is the one after the tip found.
    for (const Case& c : {Case{0, 6, 3, 4}, Case{2, 0, 3, 4}, Case{4, 0, 0, 1}, Case{9, 0, 0, 1}, Case{1, 0, 3, 4}}) {
        uint16_t position = c.position;
        EXPECT_EQ(HallTipProbe::FindTalkTip(position, 4, source, context, c.randomStart), c.found) << c.position;
        EXPECT_EQ(position, c.after) << c.position;
    }
    // No tip qualifies: one pass over the tips, then nothing.
    tips = {Tip(3, 0), Tip(0, 1001), Tip(0, 2001)};
    // The counter still holds the calls of the table above, so it is cleared first. Starting at 2
    // of 3, the search looks at tips 2, 0 and 1, three calls in all, then returns -1 and leaves
    // the position at 2. An empty list gives -1 as well.
    asked = 0;
    uint16_t position = 2;
    EXPECT_EQ(HallTipProbe::FindTalkTip(position, 3, source, context, 0), -1);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(HallTipProbe::FindTalkTip(position, 0, source, context, 0), -1);
}

TEST_F(HallGUIImplTest, BadgesShowTheirCountsAndHideAtZero) {
    page->SetNewMailCount(0);
    EXPECT_FALSE(Visible("lab_newMail_count"));
    page->SetNewMailCount(3);
    EXPECT_TRUE(Visible("lab_newMail_count"));
    EXPECT_EQ(Text("lab_newMail_count"), "3");
    page->RefreshLbsMessageCount(5);
    EXPECT_TRUE(Visible("lab_NumLBSMessage"));
    EXPECT_EQ(Text("lab_NumLBSMessage"), "5");
    page->RefreshLbsMessageCount(0);
    EXPECT_FALSE(Visible("lab_NumLBSMessage"));

    // The flag is worked out again on each UpdatePvpNewFlag call, so every change to the match
    // model is followed by one. The two sources are tried one at a time: the world results are
    // cleared before the challenge is added, otherwise they alone would keep the red point on.
    HalvornGame::PVPModel& matches = ProfileManager::self->GetPVPModel();
    page->UpdatePvpNewFlag();
    EXPECT_FALSE(Visible("Pic_RedPoint"));
    matches.GetWorldResults().emplace_back();
    page->UpdatePvpNewFlag();
    EXPECT_TRUE(Visible("Pic_RedPoint"));
    // A received challenge counts while it is unseen.
    matches.GetWorldResults().clear();
    HalvornGame::PVPItemData challenge;
    challenge.key = "challenger";
    matches.GetReceivedChallenges() = {challenge};
    page->UpdatePvpNewFlag();
    EXPECT_TRUE(Visible("Pic_RedPoint"));
    // Saving marks the challenge as seen without removing it. The list still holds it when the
    // flag goes off, so the badge follows what is unseen and not the length of the list.
    matches.SaveLastSeenAcceptVec();
    page->UpdatePvpNewFlag();
    EXPECT_FALSE(Visible("Pic_RedPoint"));
    matches.GetReceivedChallenges().clear();
}

// The points are split by the threshold: 250 with 100 gives 2 rewards and a rest of 50. At exactly
// 100 the first reward is due and the rest restarts at 0, while 99 gives none. A null count means
// that the label is hidden, so its text is not compared.
TEST_F(HallGUIImplTest, TheActivityMeterCountsRewardsAndShowsTheRest) {
    struct Case {
        uint32_t points;
        int32_t threshold;
        bool reward;
        const char* count;
        const char* progress;
    };
    // A threshold the server never sent gives no reward instead of a division by zero.
    for (const Case& c : {Case{250, 100, true, "2", "50/100"}, Case{99, 100, false, nullptr, "99/100"},
                          Case{100, 100, true, "1", "0/100"}, Case{40, 0, false, nullptr, "40/0"}}) {
        SCOPED_TRACE(c.progress);
        HalvornGame::PlayerData& player = ProfileManager::self->GetPlayerData();
        player.SetActivePoints(c.points);
        player.SetActiveThreshold(c.threshold);
        page->UpdateActiveProgress();
        EXPECT_EQ(Enabled("btn_Bonus"), c.reward);
        EXPECT_EQ(Visible("lab_Num"), c.reward);
        if (c.count != nullptr) {
            EXPECT_EQ(Text("lab_Num"), c.count);
        }
        EXPECT_EQ(Text("lab_Active"), c.progress);
    }
}

// The text uses the whole days between the two times, or the whole hours when there is less than a
// day. 600 seconds is zero whole hours and is raised to 1. The distance counts in either
// direction, so a time two days ago also reads "2 days"; callers must decide themselves whether
// the reset is still ahead.
TEST_F(HallGUIImplTest, TheRankResetTextGivesDaysElseAtLeastOneHour) {
    const int64_t now = 1700000000;
    struct Case {
        int64_t t;
        std::string text;
    };
    for (const Case& c : {Case{now + 3 * 86400 + 5, "3 days"}, Case{now + 86400, "1 day"},
                          Case{now + 5 * 3600 + 10, "5 hours"},
                          Case{now + 600, "1 hour"}, Case{now, "1 hour"},
                          Case{now - 2 * 86400, "2 days"}}) {
        EXPECT_EQ(HallGUIImpl::GetRankResetTimeDesc(c.t, now), c.text) << c.t - now;
    }
}

TEST_F(HallGUIImplTest, TheResetCountdownShowsOnTheShownTabWhileTheOwnResetIsAhead) {
    FillRanks(0, 2, 0, 2);
    RankData& own = ProfileManager::self->GetRankData(0)->entries[0];
    // The own entry's scoreValue[0] is the reset time in Unix seconds. The extra 60 seconds keep
    // the distance above two whole days even if the clock ticks between this line and the refresh;
    // without them the text could drop to "1 day".
    own.scoreValue[0] = static_cast<uint64_t>(std::time(nullptr)) + 2 * 86400 + 60;
    page->RefreshRankList(0);
    EXPECT_TRUE(Visible("rank_reset_panel"));
    EXPECT_EQ(Text("lab_resetRankTime"), "2 days");
    // Ten seconds ago is past, and the panel must go. The text function gives a duration for past
    // times too, so hiding the panel is what keeps an expired countdown from the player.
    own.scoreValue[0] = static_cast<uint64_t>(std::time(nullptr)) - 10;
    page->RefreshRankList(0);
    EXPECT_FALSE(Visible("rank_reset_panel"));
}

} // namespace

} // namespace HallGUIImplTestCases
