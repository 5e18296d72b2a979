// The weekly ranking page built from its shipped layout: the medal panel announces the better medal
// first and offers sharing for gold only, receive brings the second medal, the lists show the
// week's rows or their empty text, and the close hands the weekly rewards on in turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuPagesFixture.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPictureCondition.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "WeekRankData.h"
#include "WeekRankItem.h"
#include "WeekRankUIImpl.h"

namespace WeekRankPageTestCases {

namespace {

using HalvornGame::WeekRankUIImpl;

constexpr uint32_t kGold = 1;
constexpr uint32_t kSilver = 2;
constexpr uint32_t kBronze = 3;

class WeekRankPageTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        tables.Files().Bundle().Write(WeekRankUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(WeekRankUIImpl::kLayoutFile));
        HalvornGame::ProfileManager::self->GetPlayerData().SetAccountId("me");
        page = NPDynamicCast<WeekRankUIImpl>(WeekRankUIImpl::CreateInstance());
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
    }
    // One rank type's week as the notification leaves it: waiting, with a medal and a reward.
    static HalvornGame::WeekRankData& Week(int32_t rankType, uint32_t medal, uint32_t reward) {
        HalvornGame::WeekRankData& week =
            HalvornGame::ProfileManager::self->GetPlayerData().GetWeekRank(rankType);
        week.received = true;
        week.flag = false;
        week.state = medal;
        week.rank = 9999;
        week.count = reward;
        return week;
    }
    NPGUIControl* Child(const char* name) const { return page->RecChildByName(name); }
    bool Shown(const char* name) const { return Child(name) != nullptr && Child(name)->GetVisible(); }
    void Press(const char* name) {
        NPGUIEventArgs args(Child(name));
        page->OnEventButtonClick(args);
    }
    uint32_t MedalPicture() const {
        return NPDynamicCast<NPGUIPictureCondition>(Child("pic_medal"))->GetIndex();
    }
    uint32_t Champion() const {
        return NPDynamicCast<NPGUIPictureCondition>(Child("Champion_PictureCondition"))->GetIndex();
    }

    WeekRankUIImpl* page = nullptr;
};

TEST_F(WeekRankPageTest, TheBetterMedalComesFirstAndReceiveBringsTheOther) {
    const struct {
        const char* name;
        uint32_t classic;
        uint32_t advance;
        // The medal shown first (its picture and artwork) and whether it can be shared.
        int32_t firstRankType;
        uint32_t firstArtwork;
        bool firstShared;
        // The medal receive brings next; -1: receive closes the panel.
        int32_t secondRankType;
        uint32_t secondArtwork;
    } cases[] = {
        {"gold in both: classic first", kGold, kGold, 0, 0, true, 1, 1},
        {"silver classic, gold advance: advance first", kSilver, kGold, 1, 1, true, 0, 2},
        {"bronze alone: no share", kBronze, 0, 0, 4, false, -1, 0},
        {"advance silver alone", 0, kSilver, 1, 3, false, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Week(0, c.classic, 0);
        Week(1, c.advance, 0);
        page->TryShowMedal();
        EXPECT_TRUE(Shown("panel_medal"));
        EXPECT_EQ(page->GetMedalRankType(), c.firstRankType);
        EXPECT_EQ(Champion(), c.firstArtwork);
        EXPECT_EQ(Shown("ButtonPanel"), c.firstShared);
        EXPECT_EQ(Shown("ButtonPanelAlone"), !c.firstShared);
        Press(c.firstShared ? "btn_Receive" : "btn_Receive2");
        if (c.secondRankType < 0) {
            EXPECT_EQ(page->GetSecondMedal(), -1);
            continue;
        }
        EXPECT_EQ(page->GetMedalRankType(), c.secondRankType);
        EXPECT_EQ(Champion(), c.secondArtwork);
        EXPECT_EQ(page->GetSecondMedal(), -1);
    }
}

TEST_F(WeekRankPageTest, AListShowsItsRowsOrTheTextOfWhyNot) {
    HalvornGame::WeekRankData& classic = Week(0, 0, 0);
    for (const char* account : {"a", "b", "c", "me", "d"}) {
        HalvornGame::RankData row;
        row.openId = account;
        row.nickname = account;
        classic.list.push_back(row);
    }
    // The advance week has not arrived.
    HalvornGame::ProfileManager::self->GetPlayerData().GetWeekRank(1).received = false;
    page->UpdateUI();
    auto* classicList = NPDynamicCast<NPGUIListBoxCol>(Child("normalRankListBox"));
    ASSERT_NE(classicList, nullptr);
    EXPECT_EQ(classicList->GetItemCount(), 5u);
    EXPECT_TRUE(classicList->GetVisible());
    EXPECT_FALSE(Shown("NormalEmpty_labc"));
    auto* advanceEmpty = NPDynamicCast<NPGUILabelCondition>(Child("AdvanceEmpty_labc"));
    ASSERT_NE(advanceEmpty, nullptr);
    EXPECT_TRUE(advanceEmpty->GetVisible());
    EXPECT_EQ(advanceEmpty->GetIndex(), 1u);

    // A week without the player: the classic list gives way to its no-place text.
    classic.list.erase(classic.list.begin() + 3);
    page->UpdateUI();
    auto* classicEmpty = NPDynamicCast<NPGUILabelCondition>(Child("NormalEmpty_labc"));
    EXPECT_TRUE(classicEmpty->GetVisible());
    EXPECT_EQ(classicEmpty->GetIndex(), 0u);
    EXPECT_FALSE(classicList->GetVisible());
}

TEST_F(WeekRankPageTest, ClosingHandsTheClassicRewardThenTheAdvanceOneThenNothing) {
    const struct {
        const char* name;
        uint32_t classic;
        uint32_t advance;
        std::vector<int32_t> pending; // after the close, then after each closed box
    } cases[] = {
        {"both", 500, 3, {0, 1, -1}},
        {"advance only", 0, 3, {1, -1, -1}},
        {"classic only", 500, 0, {0, 1, -1}},
        {"none", 0, 0, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Week(0, 0, c.classic);
        Week(1, 0, c.advance);
        Press("btn_close");
        std::vector<int32_t> pending{page->GetPendingRewardType()};
        page->OnRewardBoxHide();
        pending.push_back(page->GetPendingRewardType());
        page->OnRewardBoxHide();
        pending.push_back(page->GetPendingRewardType());
        EXPECT_EQ(pending, c.pending);
    }
}

// The next queued notice waits for the last reward box to close, and comes at once without one;
// a box closing later (another page's) ends nothing more.
TEST_F(WeekRankPageTest, TheQueuedTurnEndsWhenTheLastRewardBoxCloses) {
    const struct {
        const char* name;
        uint32_t classic;
        uint32_t advance;
        std::vector<size_t> ended; // after the close, then after each closed box
    } cases[] = {
        {"both", 500, 3, {0, 0, 1, 1}},
        {"classic only", 500, 0, {0, 1, 1, 1}},
        {"advance only", 0, 3, {0, 1, 1, 1}},
        {"none", 0, 0, {1, 1, 1, 1}},
    };
    const auto ended = [] {
        const std::vector<int32_t>& posts = menupagestest::MenuPosts();
        return static_cast<size_t>(
            std::count(posts.begin(), posts.end(), static_cast<int32_t>(HalvornGame::EVENT_MENU_QUEUED_PAGE_ENDED)));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menupagestest::MenuPosts().clear();
        Week(0, 0, c.classic);
        Week(1, 0, c.advance);
        Press("btn_close");
        std::vector<size_t> seen{ended()};
        for (int box = 0; box < 3; ++box) {
            page->OnRewardBoxHide();
            seen.push_back(ended());
        }
        EXPECT_EQ(seen, c.ended);
    }
}

} // namespace

} // namespace WeekRankPageTestCases

namespace WeekRankPageTestCases {

namespace {

// The rows follow the week's order and show the week's scores, whatever the players' best ones.
TEST_F(WeekRankPageTest, RowsShowTheScoresTheirOrderGoesBy) {
    HalvornGame::WeekRankData& classic = Week(0, 0, 0);
    const struct {
        const char* account;
        uint32_t best, week;
    } rows[] = {{"a", 39000, 20000}, {"me", 12000, 12000}, {"b", 39000, 9000}};
    for (const auto& r : rows) {
        HalvornGame::RankData row;
        row.openId = r.account;
        row.nickname = r.account;
        row.score[0] = r.best;
        row.lastScore[0] = r.week;
        classic.list.push_back(row);
    }
    HalvornGame::RankData::SortRankDataByLastScore(classic.list, 0);
    page->UpdateUI();
    auto* list = NPDynamicCast<NPGUIListBoxCol>(Child("normalRankListBox"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        auto* item = NPDynamicCast<HalvornGame::WeekRankItem>(list->GetItem(i));
        ASSERT_NE(item, nullptr);
        item->UpdateDisplay(static_cast<int32_t>(i), classic.list[i], 0);
        const bool own = classic.list[i].openId == "me";
        auto* score = NPDynamicCast<NPGUILabel>(item->RecChildByName(own ? "lab_ScoreSelf" : "lab_ScoreOther"));
        ASSERT_NE(score, nullptr) << i;
        EXPECT_EQ(score->GetTextA(), std::to_string(rows[i].week)) << i;
        EXPECT_EQ(item->GetUserText(), rows[i].account) << i;
    }
}

} // namespace

} // namespace WeekRankPageTestCases
