// The thief's look: the box or the diamonds by reward kind, the diamonds of a catch by amount
// (only 2, 4 and 6 have one), and an action that is missing from the file.

#include "ThiefVisualComp.h"

#include <gtest/gtest.h>

#include "../../AI/tests/ThiefTestWorld.h"
#include "NP2DSActorRef.h"

namespace ThiefVisualCompTestCases {

namespace {

using HalvornGame::ThiefAIComp;
using HalvornGame::ThiefVisualComp;
using thieftest::Settings;

class ThiefVisualCompTest : public thieftest::ThiefWorld {};

TEST(ThiefVisualCompNames, ActorNamesByIndex) {
    EXPECT_STREQ(ThiefVisualComp::THIEF_ACTORS[ThiefVisualComp::THIEF_ACTION_NORMAL], "Normal");
    EXPECT_STREQ(ThiefVisualComp::THIEF_ACTORS[ThiefVisualComp::THIEF_ACTION_SPIT], "Spit");
    EXPECT_STREQ(ThiefVisualComp::THIEF_ACTORS[ThiefVisualComp::THIEF_ACTION_CATCH], "Catch");
    EXPECT_STREQ(ThiefVisualComp::THIEF_DIAMAND_ACTORS[ThiefVisualComp::THIEF_DIAMAND_2], "Thief_Diamand_2");
    EXPECT_STREQ(ThiefVisualComp::THIEF_DIAMAND_ACTORS[ThiefVisualComp::THIEF_DIAMAND_4], "Thief_Diamand_4");
    EXPECT_STREQ(ThiefVisualComp::THIEF_DIAMAND_ACTORS[ThiefVisualComp::THIEF_DIAMAND_6], "Thief_Diamand_6");
}

// Reward kind 2: the catch plays the diamonds of its amount once and adds no score; an amount
// without diamonds (5, 0, 8) plays none, rather than an actor past the list.
TEST_F(ThiefVisualCompTest, DiamondCatchPlaysTheDiamondsOfTwoFourOrSixAndNoneForOtherAmounts) {
    const struct {
        uint32_t amount;
        int32_t action;
    } cases[] = {
        {2, ThiefVisualComp::THIEF_DIAMAND_2}, {4, ThiefVisualComp::THIEF_DIAMAND_4},
        {6, ThiefVisualComp::THIEF_DIAMAND_6}, {5, ThiefVisualComp::kNone},
        {0, ThiefVisualComp::kNone},           {8, ThiefVisualComp::kNone},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.values[ThiefAIComp::PARAM_REWARD_KIND] = ThiefAIComp::kRewardDiamonds;
        settings.values[ThiefAIComp::PARAM_REWARD_AMOUNT] = c.amount;
        ReleasedThief(settings);
        AI()->EntrappedThief();
        EXPECT_EQ(Visual()->GetCurDiamandAction(), c.action) << c.amount;
        for (int32_t d = 0; d < ThiefVisualComp::THIEF_DIAMAND_COUNT; ++d) {
            EXPECT_EQ(Visual()->GetDiamandActor(d)->IsVisible(), d == c.action) << c.amount << " " << d;
        }
        EXPECT_EQ(Visual()->GetCurAction(), ThiefVisualComp::THIEF_ACTION_CATCH) << c.amount;
        EXPECT_EQ(Data().scoreParts[HalvornGame::SCORE_TYPE_THIEF], 0u) << c.amount;
        EXPECT_TRUE(Data().thiefCaught);
        HalvornGame::ThiefManager::self->DestroyThief();
        Zudad::EntityManager::self->Update(0.0f);
    }
    EXPECT_EQ(Heard("10/168"), 0u);
    EXPECT_EQ(ThiefVisualComp::DiamandActionOf(6), ThiefVisualComp::THIEF_DIAMAND_6);
    EXPECT_EQ(ThiefVisualComp::DiamandActionOf(0xFFFFFFFFu), ThiefVisualComp::kNone);
}

// Without the action in the file nothing plays and the current action stays.
TEST_F(ThiefVisualCompTest, AMissingActionPlaysNothing) {
    mSandbox->Bundle().Write("Action/Pet/box_1_1.npAction", thieftest::ThiefActors({{"Normal", true}}));
    ReleasedThief();
    EXPECT_EQ(Visual()->GetCurAction(), ThiefVisualComp::THIEF_ACTION_NORMAL);
    Visual()->PlayActionAnim(ThiefVisualComp::THIEF_ACTION_SPIT, false, true);
    Visual()->PlayActionAnim(7, false, true);
    EXPECT_EQ(Visual()->GetCurAction(), ThiefVisualComp::THIEF_ACTION_NORMAL);
    EXPECT_FALSE(Visual()->IsSpitingStar());
}

} // namespace

} // namespace ThiefVisualCompTestCases
