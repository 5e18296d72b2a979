// The friend rank lists: their order, their pages of 30 and the friends they count; and the nearby
// list's gender filter and order.

#include "RankModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "LBSModel.h"
#include "RankData.h"

namespace RankModelTestCases {

namespace {

using HalvornGame::PageRank;
using HalvornGame::RankData;

// Scores go into the slot of type 1, and type 0 stays at 0. SortOrders relies on this when it
// sorts the same entries by type 0 and expects every score to tie.
RankData Entry(const std::string& account, uint32_t score, uint32_t lastScore = 0, bool isMe = false) {
    RankData entry;
    entry.openId = account;
    entry.score[1] = score;
    entry.lastScore[1] = lastScore;
    entry.isMe = isMe;
    return entry;
}

// Reduces a list to its order, so that a failure prints the accounts in the order they were found.
std::vector<std::string> Accounts(const std::vector<RankData>& list) {
    std::vector<std::string> accounts;
    for (const RankData& entry : list) {
        accounts.push_back(entry.openId);
    }
    return accounts;
}

// Accounts "p0000", "p0001", ... of falling score.
std::vector<RankData> Players(int32_t n) {
    std::vector<RankData> list;
    for (int32_t i = 0; i < n; ++i) {
        char account[16];
        // Padding to four digits makes the order of the accounts the same as their order by score,
        // so "p0030" is the entry at index 30.
        std::snprintf(account, sizeof(account), "p%04d", static_cast<int>(i));
        // Falls by one from 1000, so the list is already sorted and no two entries tie.
        list.push_back(Entry(account, static_cast<uint32_t>(1000 - i)));
    }
    return list;
}

// The higher score comes first. On a tie the player leads, then, when the score is 0, an entry
// with a last score leads one without, and after that the account decides.
TEST(RankModel, SortOrders) {
    struct Case {
        const char* what;
        std::vector<RankData> list;
        std::vector<std::string> order;
    };
    // With no score, last scores of 9 and 3 count the same: having one matters, not its size.
    // 0x80000000 would be negative as a signed number and sort last. The byte 0xe4 would be
    // negative as a signed char and come before "z", but compared as an unsigned byte it comes
    // after.
    const std::vector<Case> cases = {
        {"higher score first", {Entry("aaaa", 5), Entry("bbbb", 9)}, {"bbbb", "aaaa"}},
        {"a tie puts the player first", {Entry("aaaa", 7), Entry("zzzz", 7, 0, true)}, {"zzzz", "aaaa"}},
        {"no score: the one with a last score first",
         {Entry("aaaa", 0), Entry("zzzz", 0, 3)},
         {"zzzz", "aaaa"}},
        {"no score, both with last scores: by account",
         {Entry("zzzz", 0, 9), Entry("aaaa", 0, 3)},
         {"aaaa", "zzzz"}},
        {"equal scores with last scores: by account",
         {Entry("zzzz", 4, 0), Entry("aaaa", 4, 8)},
         {"aaaa", "zzzz"}},
        {"scores compare unsigned", {Entry("aaaa", 1), Entry("bbbb", 0x80000000u)}, {"bbbb", "aaaa"}},
        {"accounts compare byte by byte", {Entry("\xe4xyz", 1), Entry("zzzz", 1)}, {"zzzz", "\xe4xyz"}},
    };
    for (const Case& c : cases) {
        // Sorting works in place, and the case's own list is needed again below in its first
        // order.
        std::vector<RankData> list = c.list;
        RankData::SortRankData(list, 1);
        EXPECT_EQ(Accounts(list), c.order) << c.what;
        // The other type's scores are all 0: by account, the player first.
        RankData::SortRankData(list, 0);
        std::vector<RankData> byAccount = c.list;
        // The expected order is worked out here independently of the code under test. Comparing
        // strings goes by unsigned bytes, so it also holds for the 0xe4 account.
        std::stable_sort(byAccount.begin(), byAccount.end(), [](const RankData& a, const RankData& b) {
            return a.isMe != b.isMe ? a.isMe : a.openId < b.openId;
        });
        EXPECT_EQ(Accounts(list), Accounts(byAccount)) << c.what << " (type 0)";
    }

    // The last scores are 2, 9 and 9. The current 50 of "aaaa" does not help it here, and it comes
    // last.
    std::vector<RankData> weekly = {Entry("aaaa", 50, 2), Entry("cccc", 1, 9), Entry("bbbb", 0, 9, true)};
    RankData::SortRankDataByLastScore(weekly, 1);
    EXPECT_EQ(Accounts(weekly), (std::vector<std::string>{"bbbb", "cccc", "aaaa"}));
}

TEST(RankModel, Pages) {
    struct Case {
        const char* what;
        std::vector<RankData> list;
        std::string focus;
        int32_t page;
        // Index in the whole list of the page's first entry, or -1 when there is no page.
        int32_t pageStart;
        int32_t pageCount;
        // Follows from the page number alone, 30 for each page before it, even when the page is
        // empty.
        int32_t firstRank;
    };
    std::vector<RankData> withSystem = Players(40);
    // With this system entry in the list the focus no longer gives the start: the page begins at
    // 0, while its first rank is still 30.
    withSystem.push_back(Entry("10", 0));
    // Page 1 of 45 entries starts at the focus, index 30, and holds the 15 that are left; of 70
    // entries 40 are left and the page stops at 30. A missing focus empties a later page but not
    // the first, which takes its start from the top.
    const std::vector<Case> cases = {
        {"the page starts at the focus", Players(45), "p0030", 1, 30, 15, 30},
        {"a full page", Players(70), "p0030", 1, 30, 30, 30},
        {"a system entry pages from the start", withSystem, "p0030", 1, 0, 30, 30},
        {"a focus the list lacks gives an empty page", Players(10), "nobody", 2, -1, 0, 60},
        {"the first page starts at the top whoever the focus is", Players(31), "p0030", 0, 0, 30, 0},
        {"the first page with a focus the list lacks", Players(12), "nobody", 0, 0, 12, 0},
    };
    for (const Case& c : cases) {
        PageRank list;
        list.entries = c.list;
        list.focusAccount = c.focus;
        list.page = c.page;
        // Works from the entries, focus and page number, so all three have to be set before.
        list.ComputePageFriends();
        EXPECT_EQ(list.pageStart, c.pageStart) << c.what;
        EXPECT_EQ(list.pageCount, c.pageCount) << c.what;
        EXPECT_EQ(list.firstRank, c.firstRank) << c.what;
        for (int32_t i = 0; i < list.pageCount; ++i) {
            ASSERT_NE(list.GetPageRankData(i), nullptr) << c.what;
            // Paging writes the rank into the entries themselves, counting up from the first rank.
            EXPECT_EQ(list.GetPageRankData(i)->rank, c.firstRank + i) << c.what;
        }
        // The index is relative to the page, so the list's size less the start is one past its
        // last entry: 45 - 30 = 15. With a start of -1 and 10 entries it is 11, which again lands
        // just past the end.
        EXPECT_EQ(list.GetPageRankData(static_cast<int32_t>(list.entries.size()) - list.pageStart), nullptr)
            << c.what << ": past the end";
    }

    PageRank paged;
    paged.entries = Players(45);
    paged.focusAccount = "p0030";
    paged.page = 1;
    paged.ComputePageFriends();
    // Also relative to the page: 32 - 30 = 2. An account that is in the list but on another page
    // is not found.
    EXPECT_EQ(paged.GetPlayerIndex("p0032"), 2);
    EXPECT_EQ(paged.GetPlayerIndex("p0001"), -1) << "on another page";
    EXPECT_EQ(paged.entries[1].rank, -1) << "entries off the page keep their number";

    // Without a focus nothing is worked out.
    PageRank unfocused;
    // An empty focus stops the work altogether, unlike a focus the list lacks, which still gives a
    // first page.
    unfocused.entries = Players(3);
    unfocused.ComputePageFriends();
    EXPECT_EQ(unfocused.pageStart, -1);
    EXPECT_EQ(unfocused.entries[0].rank, -1);
}

// Pages are the total divided by 30 and rounded up, so 60 gives 2 and 61 gives 3. Friends are the
// total less the system entries and the player, never below 0: 5 - 2 - 1 = 2, while 2 - 2 - 1
// would be -1 and gives 0.
TEST(RankModel, Counts) {
    struct Case {
        int32_t total;
        int32_t npcCount;
        int32_t pages;
        int32_t realFriends;
    };
    const Case cases[] = {
        {61, 0, 3, 60}, {60, 0, 2, 59}, {1, 0, 1, 0}, {0, 0, 0, 0}, {5, 2, 1, 2}, {2, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // The entries stay empty, as both results come from the reported counts and not from the
        // entries loaded so far.
        PageRank list;
        list.total = c.total;
        list.npcCount = c.npcCount;
        EXPECT_EQ(list.GetTotalPage(), c.pages) << c.total;
        EXPECT_EQ(list.GetNumRealFriends(), c.realFriends)
            << c.total << " with " << c.npcCount << " system entries";
    }
}

TEST(RankModel, ResetKeepsTheFocus) {
    HalvornGame::RankModel model;
    // The reference is used again after the reset, which empties the lists in place and does not
    // replace them.
    PageRank& list = model.GetPageRank(2);
    list.entries = Players(40);
    list.focusAccount = "p0030";
    list.page = 1;
    list.total = 40;
    list.ComputePageFriends();
    // Held outside the rank lists. The lookup at the end finds nothing, so the reset has to clear
    // this list as well.
    model.GetExtraList().push_back(Entry("extra", 1));
    model.Reset();
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.page, 0);
    EXPECT_EQ(list.pageStart, -1);
    EXPECT_EQ(list.pageCount, 0);
    EXPECT_EQ(list.total, 0);
    EXPECT_EQ(list.focusAccount, "p0030");
    EXPECT_EQ(model.GetPlayerInfo("extra", 2), nullptr);
}

TEST(RankModel, ASystemEntrysPictureAddressStandsAsItIs) {
    // The account "12" is a system entry, so its address gets no size added even when the large
    // one is asked for. Another account gets "/140" or "/40" at the end.
    EXPECT_EQ(RankData::GetLogoUrl("http://pic/12", "12", true), "http://pic/12");
    EXPECT_EQ(RankData::GetLogoUrl("http://pic/p1", "player1", true), "http://pic/p1/140");
    // No connection: not on Wi-Fi, the small size.
    EXPECT_EQ(RankData::sGetLogoUrl("http://pic/p1", "player1"), "http://pic/p1/40");
}

// Fills the slot of type 0, unlike Entry, because the nearby list below is sorted by that type.
RankData Nearby(const std::string& account, uint32_t gender, uint32_t classicScore) {
    RankData entry;
    entry.openId = account;
    entry.gender = gender;
    entry.score[0] = classicScore;
    return entry;
}

TEST(LBSModel, TheGenderFilterKeepsListOrderAndSortingLeavesItAloneWithoutAFilter) {
    HalvornGame::LBSModel model;
    // Passing false gives the whole nearby list and true the filtered copy, and each has its own
    // count.
    model.GetLBSRankInfo(false) = {Nearby("ann1", 2, 5), Nearby("bob1", 1, 9), Nearby("cat1", 2, 7)};
    model.RefreshGenderRank(2);
    // "ann1" with 5 stays ahead of "cat1" with 7, so filtering does not sort.
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(true)), (std::vector<std::string>{"ann1", "cat1"}));
    EXPECT_EQ(model.GetLBSRankInfoCount(true), 2u);

    // The configured filter is 0: the nearby list is sorted, the filtered copy stays.
    model.RefreshRankType(0);
    // Scores 9, 7 and 5. The filtered copy checked next still has the old order, which shows that
    // it does not follow the list it was made from.
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(false)), (std::vector<std::string>{"bob1", "cat1", "ann1"}));
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(true)), (std::vector<std::string>{"ann1", "cat1"}));

    model.GetStrangerList().push_back(Nearby("dan1", 1, 0));
    model.ClearLBSRankInfo();
    EXPECT_EQ(model.GetLBSRankInfoCount(false), 0u);
    EXPECT_EQ(model.GetLBSRankInfoCount(true), 0u);
    // "dan1" was put into the stranger list alone, so finding it shows that clearing the nearby
    // lists leaves the strangers in place.
    EXPECT_NE(model.GetLBSStangerRankInfoData("dan1"), nullptr);
}

} // namespace

} // namespace RankModelTestCases
