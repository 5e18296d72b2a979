// The points mall's draw rules: the points a draw needs, which label of the several props panel
// each count of a props prize goes to, the single prop's icon, the names under a prize,
// and a trial prize that does not count as owned.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../../../Config/tests/GameTables.h"
#include "PointItemData.h"
#include "PointMallGUIImpl.h"
#include "TestSupport.h"

namespace PointMallResultTestCases {

using HalvornGame::PointItemData;
using HalvornGame::PointMallGUIImpl;

PointItemData MallPrize(uint32_t kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    PointItemData prize;
    prize.kind = kind;
    const uint32_t values[5] = {a, b, c, d, e};
    std::memcpy(prize.values, values, sizeof(values));
    return prize;
}

TEST(PointMallResultTest, ADrawNeedsItsWholeCost) {
    EXPECT_TRUE(PointMallGUIImpl::CanDraw(100, 100));
    EXPECT_FALSE(PointMallGUIImpl::CanDraw(99, 100));
    EXPECT_TRUE(PointMallGUIImpl::CanDraw(0, 0));
}

TEST(PointMallResultTest, EachPropCountHasItsOwnLabel) {
    const struct {
        size_t word;
        const char* label;
    } cases[] = {{2, "Icon2_Label"}, {3, "Icon3_Label"}, {4, "Icon1_Label"}, {5, "Icon4_Label"}};
    for (const auto& c : cases) {
        ASSERT_NE(PointMallGUIImpl::PropLabelName(c.word), nullptr) << c.word;
        EXPECT_STREQ(PointMallGUIImpl::PropLabelName(c.word), c.label) << c.word;
    }
    EXPECT_EQ(PointMallGUIImpl::PropLabelName(1), nullptr);
    EXPECT_EQ(PointMallGUIImpl::PropLabelName(6), nullptr);
}

TEST(PointMallResultTest, APropsPrizeShowsOneIconOnlyForASingleProp) {
    const struct {
        PointItemData prize;
        int32_t icon;
    } cases[] = {
        {MallPrize(3, 2, 0, 0, 0, 0), 2},  {MallPrize(3, 0, 1, 0, 0, 0), 3},
        {MallPrize(3, 0, 0, 5, 0, 0), 4},  {MallPrize(3, 0, 0, 0, 7, 0), 5},
        {MallPrize(3, 1, 0, 0, 1, 0), -1}, {MallPrize(3, 0, 0, 0, 0, 9), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointMallGUIImpl::SinglePropIcon(c.prize), c.icon)
            << c.prize.values[0] << " " << c.prize.values[1] << " " << c.prize.values[2] << " "
            << c.prize.values[3];
    }
}

// Coins, crystals and props are named under their pictures and counts (the props the draw gave,
// in the order the panel shows them); a role, mount or pet has its own name label; a prize of another kind is
// told in words. All in the player's language.
TEST(PointMallResultTest, TheResultLineNamesWhatTheDrawGaveInThePlayersLanguage) {
    const struct {
        PointItemData prize;
        const char* text;
    } cases[] = {
        {MallPrize(3, 1, 2, 3, 4, 5), "Relay  Head Start  Shell  Final Flight"},
        {MallPrize(3, 0, 2, 0, 0, 0), "Shell"},
        {MallPrize(3, 1, 0, 0, 4, 0), "Head Start  Final Flight"},
        {MallPrize(9, 1, 2, 3, 4, 5), "You won a prize."},
        {MallPrize(0, 0, 0, 0, 0, 500), "Coins"},
        {MallPrize(2, 0, 0, 0, 0, 5), "Crystals"},
        {MallPrize(4, 3, 1, 0, 0, 0), ""},
        {MallPrize(5, 2, 0, 0, 0, 0), ""},
        {MallPrize(6, 4, 0, 0, 0, 0), ""},
        {MallPrize(17, 4, 3, 0, 0, 0), ""},
    };
    const testsupport::FileSandbox files;
    const gametables::ScopedLanguage language(files.Bundle(),
                                              "PointMall_OtherPrize,1,You won a prize.,x\n"
                                              "TEXT_Gold,2,Coins,x\n"
                                              "PointMall_Crystals,3,Crystals,x\n"
                                              "Shop_Name_3001,4,Head Start,x\n"
                                              "Shop_Name_3002,5,Shell,x\n"
                                              "Shop_Name_3003,6,Relay,x\n"
                                              "Shop_Name_3004,7,Final Flight,x\n",
                                              0);
    for (const auto& c : cases) {
        EXPECT_EQ(PointMallGUIImpl::DrawResultText(c.prize), c.text) << c.prize.kind;
    }
}

TEST(PointMallResultTest, ATrialPrizeIsNotOwnedForGood) {
    EXPECT_TRUE(PointMallGUIImpl::WonForGood(MallPrize(4, 3, 0, 0, 0, 0)));
    EXPECT_FALSE(PointMallGUIImpl::WonForGood(MallPrize(4, 3, 1, 0, 0, 0)));
    EXPECT_FALSE(PointMallGUIImpl::WonForGood(MallPrize(6, 2, 3, 0, 0, 0)));
}

// A drawn figure marks the offer owned only when it is the offer's own figure and won for good; a
// trial shows its mark, 1 and 3 with their own frames.
TEST(PointMallResultTest, OnlyTheOffersFigureWonForGoodMarksTheOfferOwned) {
    const PointItemData offer = MallPrize(4, 3, 0, 1200, 9001, 0);
    const struct {
        PointItemData prize;
        bool owns;
    } cases[] = {
        {MallPrize(4, 3, 0, 0, 0, 0), true},  {MallPrize(4, 3, 3, 0, 0, 0), false},
        {MallPrize(4, 3, 1, 0, 0, 0), false}, {MallPrize(4, 2, 0, 0, 0, 0), false},
        {MallPrize(5, 3, 0, 0, 0, 0), false}, {MallPrize(0, 3, 0, 0, 0, 500), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointMallGUIImpl::PrizeOwnsOffer(c.prize, &offer), c.owns)
            << c.prize.kind << " " << c.prize.values[0] << " " << c.prize.values[1];
    }
    EXPECT_FALSE(PointMallGUIImpl::PrizeOwnsOffer(MallPrize(4, 3, 0, 0, 0, 0), nullptr));

    EXPECT_EQ(PointMallGUIImpl::TrialMarkIndex(1), 0);
    EXPECT_EQ(PointMallGUIImpl::TrialMarkIndex(3), 1);
    EXPECT_EQ(PointMallGUIImpl::TrialMarkIndex(2), -1);
}

} // namespace PointMallResultTestCases
