// The nearby ranking's lists: the gender-filtered copy and the order by a game mode's score.

#include "LBSModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace LBSModelTestCases {

namespace {

using HalvornGame::LBSModel;
using HalvornGame::RankData;

RankData Nearby(const std::string& account, uint32_t gender, uint32_t classicScore) {
    RankData entry;
    entry.openId = account;
    entry.gender = gender;
    entry.score[0] = classicScore;
    return entry;
}

std::vector<std::string> Accounts(const std::vector<RankData>& list) {
    std::vector<std::string> accounts;
    for (const RankData& entry : list) {
        accounts.push_back(entry.openId);
    }
    return accounts;
}

TEST(LBSModel, TheGenderFilterKeepsListOrderAndSortingLeavesItAloneWithoutAFilter) {
    LBSModel model;
    model.GetLBSRankInfo(false) = {Nearby("ann1", 2, 5), Nearby("bob1", 1, 9), Nearby("cat1", 2, 7)};
    model.RefreshGenderRank(2);
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(true)), (std::vector<std::string>{"ann1", "cat1"}));
    EXPECT_EQ(model.GetLBSRankInfoCount(true), 2u);

    // The configured filter is 0: the nearby list is sorted, the filtered copy stays.
    model.RefreshRankType(0);
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(false)), (std::vector<std::string>{"bob1", "cat1", "ann1"}));
    EXPECT_EQ(Accounts(model.GetLBSRankInfo(true)), (std::vector<std::string>{"ann1", "cat1"}));

    model.GetStrangerList().push_back(Nearby("dan1", 1, 0));
    model.ClearLBSRankInfo();
    EXPECT_EQ(model.GetLBSRankInfoCount(false), 0u);
    EXPECT_EQ(model.GetLBSRankInfoCount(true), 0u);
    EXPECT_NE(model.GetLBSStangerRankInfoData("dan1"), nullptr);
}

} // namespace

} // namespace LBSModelTestCases
