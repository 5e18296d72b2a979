// A row of the hall's friend rankings on the shipped row template: the heart button's frames and
// cool-down text, the rank marks and the score or no-score text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ColumnFit.h"
#include "FriendListItem.h"
#include "HallPageFixture.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPictureCondition.h"

namespace FriendListItemTestCases {

namespace {

using HalvornGame::FriendListItem;
using hallpagetest::kOwnAccount;
using hallpagetest::ProfileManager;
using hallpagetest::RankData;

// Gets real rows out of the hall page's first list, so the tests check what a refresh put into the
// shipped template.
class FriendListItemTest : public hallpagetest::HallPageFixture {
protected:
    // The row of the classic list showing entry index of a page of three (the first the player's).
    FriendListItem* Row(int32_t index) {
        // The ranks are filled and the list is refreshed on each call, so what an earlier case did
        // to a row does not carry over. The result is null if the item is no FriendListItem, which
        // the callers check.
        FillRanks(0, 3, 0, 3);
        page->RefreshRankList(0);
        return NPDynamicCast<FriendListItem>(List(0)->GetItem(static_cast<uint32_t>(index)));
    }
    static NPGUIControl* Child(FriendListItem* row, const char* name) {
        NPGUIControl* control = row->RecChildByName(name);
        // Returning a value rules out ASSERT here, as gtest allows it just in void functions. A
        // control that is not found is recorded as a failure and handed back as null.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(FriendListItemTest, TheHeartFrameFollowsTheRowTheSwitchAndTheCoolDown) {
    // The time is passed in as a fixed number, so the results do not depend on the clock.
    const int64_t now = 1700000000;
    struct Case {
        const char* what;
        bool own;
        bool accepts;
        int64_t next;
        FriendListItem::HeartFrame frame;
    };
    // The cases fix the order of the decisions. The own row comes first and ignores the cool-down,
    // a refusal then wins over a running cool-down, and the time is compared last: next equal to
    // now is ready, now + 1 is still cooling.
    for (const Case& c : {Case{"ready friend", false, true, now, FriendListItem::kHeartSend},
                          Case{"long ready", false, true, 0, FriendListItem::kHeartSend},
                          Case{"cooling friend", false, true, now + 1, FriendListItem::kHeartCoolDown},
                          Case{"refusing friend", false, false, 0, FriendListItem::kHeartRefused},
                          Case{"refusing, cooling", false, false, now + 60, FriendListItem::kHeartRefused},
                          Case{"own row, receiving", true, true, now + 60, FriendListItem::kHeartReceiveOn},
                          Case{"own row, not receiving", true, false, 0, FriendListItem::kHeartReceiveOff}}) {
        EXPECT_EQ(FriendListItem::GetHeartFrame(c.own, c.accepts, c.next, now), c.frame) << c.what;
    }
}

TEST_F(FriendListItemTest, TheCoolDownSwitchesFromHoursToMinutesBelowOneHour) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // 90061 seconds are 25 hours, 1 minute and 1 second, so hours run on past a day instead of
    // wrapping. 3600 is the first value with an hours part, and a negative rest is shown as zero.
    for (const Case& c : {Case{3600, "01:00:00"}, Case{3599, "59:59"}, Case{90061, "25:01:01"}, Case{61, "01:01"},
                          Case{0, "00:00"}, Case{-5, "00:00"}}) {
        EXPECT_EQ(FriendListItem::FormatCoolDown(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(FriendListItemTest, ARowShowsTheHeartFrameAndDisablesTheButtonItCannotUse) {
    const int64_t now = 1700000000;
    struct Case {
        const char* what;
        int32_t index; // 0 is the player's row
        bool accepts;
        int64_t next;
        uint32_t frame;
        bool enabled;
        const char* countdown; // null: hidden
    };
    // The friend rows are enabled just while a heart can be sent; the player's own row stays
    // enabled in both states, and its future time shows no countdown.
    const std::vector<Case> cases = {
        {"ready", 1, true, now - 1, FriendListItem::kHeartSend, true, nullptr},
        {"an hour", 1, true, now + 3600, FriendListItem::kHeartCoolDown, false, "01:00:00"},
        {"under an hour", 2, true, now + 3599, FriendListItem::kHeartCoolDown, false, "59:59"},
        {"refuses", 2, false, 0, FriendListItem::kHeartRefused, false, nullptr},
        {"own, receiving", 0, true, now + 100, FriendListItem::kHeartReceiveOn, true, nullptr},
        {"own, not receiving", 0, false, 0, FriendListItem::kHeartReceiveOff, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FriendListItem* row = Row(c.index);
        ASSERT_NE(row, nullptr);
        // This is a copy: the case's values go to the row through UpdateSendSwing alone, and the
        // profile's entry stays as it was filled.
        RankData entry = ProfileManager::self->GetRankData(0)->entries[static_cast<size_t>(c.index)];
        // statusFlags[0] carries whether the friend accepts hearts and ticketState the time from
        // which the next one may be sent.
        entry.statusFlags[0] = c.accepts;
        entry.ticketState = static_cast<uint64_t>(c.next);
        row->UpdateSendSwing(entry, now);
        EXPECT_EQ(row->GetHeartFrameShown(), c.frame);
        ASSERT_NE(row->GetSendButton(), nullptr);
        EXPECT_EQ(row->GetSendButton()->GetEnable(), c.enabled);
        NPGUIControl* countdown = Child(row, "lab_CDTime");
        EXPECT_EQ(Visible(countdown), c.countdown != nullptr);
        if (c.countdown != nullptr) {
            EXPECT_EQ(Text(countdown), c.countdown);
        }
        // The frame comes from the row's frame lists.
        auto* normal = NPDynamicCast<NPGUIPictureCondition>(Child(row, "pic_SendNormal"));
        ASSERT_NE(normal, nullptr);
        // The heart frame doubles as an index into the picture's frame list, so the list has to be
        // longer than that index before it is read below.
        ASSERT_GT(normal->GetRenderDataList().size(), c.frame);
        EXPECT_EQ(row->GetSendButton()->GetBackFrame(), normal->GetRenderDataList()[c.frame].GetFrameRef());
    }
}

TEST_F(FriendListItemTest, TheTopThreeShowMedalsAndAMissingScoreShowsTheLastOne) {
    FillRanks(0, 5, 0, 5);
    // Taken by reference, unlike the copy in the heart test: the changes reach the profile, and
    // the refresh after them brings them into the rows.
    std::vector<RankData>& entries = ProfileManager::self->GetRankData(0)->entries;
    // A current score of 0 counts as no score. Entry 3 then falls back to its last score of 420,
    // while entry 4 has just its current score cleared and shows the text for none.
    entries[3].score[0] = 0;
    entries[3].lastScore[0] = 420;
    entries[4].score[0] = 0;
    page->RefreshRankList(0);
    struct Case {
        uint32_t index;
        bool medal;
        const char* number;
        const char* scoreText; // null: the score label shows
    };
    // Indexes start at 0 and the shown ranks at 1, so index 2 is the last row with a medal and
    // index 3 the first with the plain label "4".
    for (const Case& c : {Case{0, true, "1", nullptr}, Case{2, true, "3", nullptr}, Case{3, false, "4", "Last week: 420"},
                          Case{4, false, "5", "No score yet"}}) {
        SCOPED_TRACE(c.index);
        auto* row = NPDynamicCast<FriendListItem>(List(0)->GetItem(c.index));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Visible(Child(row, "Pic_Rank")), c.medal);
        EXPECT_EQ(Visible(Child(row, "RankingTop")), c.medal);
        EXPECT_EQ(Visible(Child(row, "RankingLabel")), !c.medal);
        EXPECT_EQ(Text(Child(row, c.medal ? "RankingTop" : "RankingLabel")), c.number);
        auto* noScore = NPDynamicCast<NPGUILabelCondition>(Child(row, "LBC_no_score"));
        ASSERT_NE(noScore, nullptr);
        EXPECT_EQ(Visible(noScore), c.scoreText != nullptr);
        if (c.scoreText != nullptr) {
            // The label picks one text from a list by its index, so the index is checked before it
            // is used.
            ASSERT_LT(noScore->GetIndex(), noScore->GetRenderTextList().size());
            EXPECT_EQ(NPStringUtil::UnicodeToUTF8(noScore->GetRenderTextList()[noScore->GetIndex()].mText),
                      c.scoreText);
        }
    }
    // The player's own row is marked and keeps its score apart.
    auto* own = NPDynamicCast<FriendListItem>(List(0)->GetItem(0u));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetUserText(), kOwnAccount);
    EXPECT_TRUE(Visible(Child(own, "lab_ScoreSelf")));
    EXPECT_FALSE(Visible(Child(own, "lab_ScoreOther")));
    EXPECT_EQ(Text(Child(own, "lab_ScoreSelf")), "1000");
}

// A long name is cut with dots and a ten-digit score is drawn smaller, both inside their columns,
// on the player's own row and on a friend's.
TEST_F(FriendListItemTest, LongNamesAndScoresStayInsideTheirColumns) {
    // The object lives until the end of the test, so the refresh that fits the texts and the
    // checks that measure them both run under it.
    const columnfittest::FullWidthGlyphs glyphs;
    FillRanks(0, 3, 0, 3);
    for (RankData& entry : ProfileManager::self->GetRankData(0)->entries) {
        entry.nickname = columnfittest::kLongName;
        entry.score[0] = columnfittest::kTenDigits;
    }
    page->RefreshRankList(0);
    // Row 0 is the player's and row 1 a friend's; they write the score into different labels, so
    // both have to be checked.
    for (uint32_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        auto* row = NPDynamicCast<FriendListItem>(List(0)->GetItem(index));
        ASSERT_NE(row, nullptr);
        auto* name = NPDynamicCast<NPGUILabelCondition>(Child(row, "lab_Name"));
        ASSERT_NE(name, nullptr);
        ASSERT_LT(name->GetIndex(), name->GetRenderTextList().size());
        columnfittest::ExpectNameCut(name->GetRenderTextList()[name->GetIndex()].mText, name);
        const auto* score = NPDynamicCast<NPGUILabel>(Child(row, index == 0 ? "lab_ScoreSelf" : "lab_ScoreOther"));
        ASSERT_TRUE(Visible(score));
        // The two columns treat overflow differently: the name above may lose letters, but the
        // score must keep its ten digits, as a cut number would read as another score.
        columnfittest::ExpectWholeWithin(score, std::to_string(columnfittest::kTenDigits));
    }
}

} // namespace

} // namespace FriendListItemTestCases
