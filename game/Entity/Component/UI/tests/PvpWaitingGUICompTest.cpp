// The world match waiting panel's owner in the run: polling the settlement only in a world match,
// the settled match's result panel and reward, the even match, and the refusals that end the wait.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "PVPModel.h"
#include "PvpWaitingGUIComp.h"
#include "WorldMatchFixture.h"

namespace PvpWaitingGUICompTestCases {

namespace {

using HalvornGame::ChanllengeData;
using HalvornGame::PvpWaitingGUIComp;
using worldmatchtest::Seen;

// Takes the waiting panel's owner from idle through polling to finished and compares its status
// requests (532), boxes and posted events. Showing the panel in a world match starts the polls; a
// settlement (300), a reward already taken (305) or a refused poll (306) ends them, and a finished
// owner reacts to nothing more. The tests and the owner share the match record behind Record(), so
// its fields are filled in before the event that makes the owner read them. A won match leaves by
// 10/109, the endings with a box by 10/425 once it is answered.
class PvpWaitingGUICompTest : public worldmatchtest::WorldMatchSession {
protected:
    void SetUp() override {
        WorldMatchSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        owner = Adopt(new PvpWaitingGUIComp());
        ASSERT_NE(owner->GetPage(), nullptr);
    }
    ChanllengeData& Record() { return Me().GetGameData().match; }
    // The panel shown after a world match run: the first poll has gone out.
    void ShownInWorldMatch() {
        // The kind must be set before event 40, because the owner decides on being shown whether
        // to poll.
        Record().matchKind = 2;
        Send(owner, 10, 40);
        ASSERT_EQ(owner->GetState(), PvpWaitingGUIComp::kStatePolling);
    }

    PvpWaitingGUIComp* owner = nullptr;
};

TEST_F(PvpWaitingGUICompTest, OutsideAWorldMatchThePanelSendsNothing) {
    for (uint32_t kind : {0u, 1u}) {
        Record().matchKind = kind;
        Send(owner, 10, 40);
        // Twelve seconds would hold two more polls at the five-second interval, so a late start
        // would be noticed too.
        Run(owner, 12.0f);
        EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateIdle) << kind;
        EXPECT_EQ(Requests(532), 0u) << kind;
        // Hidden again so that the next kind gets a show of its own.
        Send(owner, 10, 41);
    }
}

TEST_F(PvpWaitingGUICompTest, TheSettlementIsPolledAtOnceAndEveryFiveSeconds) {
    ShownInWorldMatch();
    EXPECT_EQ(Requests(532), 1u);
    // Polls fall at 0, 5 and 10 seconds: one by 4.9, two by 5.4 and three by 10.6.
    Run(owner, 4.9f);
    EXPECT_EQ(Requests(532), 1u);
    Run(owner, 0.5f);
    EXPECT_EQ(Requests(532), 2u);
    Run(owner, 5.2f);
    EXPECT_EQ(Requests(532), 3u);
}

TEST_F(PvpWaitingGUICompTest, RefusedPollsEndTheWaitButConnectionErrorsDoNot) {
    ShownInWorldMatch();
    // 10000 and 10006 count as connection errors and 9999 further down as a refusal, which puts
    // the border exactly at 10000.
    Reply(owner, 306, 10000);
    Reply(owner, 306, 10006);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStatePolling);
    Run(owner, 5.2f);
    EXPECT_EQ(Requests(532), 2u) << "polling goes on";

    Reply(owner, 306, 9999);
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateFinished);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_PVP_Unusual")});
    Run(owner, 12.0f);
    EXPECT_EQ(Requests(532), 2u) << "no poll after the end";
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{"10/425 7"});
}

TEST_F(PvpWaitingGUICompTest, ARefusalBeforeThePanelCameIsTheRunsToHandle) {
    // The kind alone does not start the wait. The panel has not been shown, so the refusal is
    // passed on as 10/299 with its code and no box opens.
    Record().matchKind = 2;
    Reply(owner, 306, -4);
    EXPECT_EQ(Seen(), std::vector<std::string>{"10/299 -4"});
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateIdle);
}

TEST_F(PvpWaitingGUICompTest, ASettledMatchShowsTheResultPanelWithItsReward) {
    PkgCS::PvpMatchRewardData reward{};
    reward.value1 = 5;
    reward.value2 = 100; // coins
    reward.value4 = 30;  // less for a won match
    reward.value8 = 1;
    // The key 5 has to match the rewardId set below, by which the reward is found when the
    // settlement arrives.
    Me().GetPVPModel().GetRewardTable()[5] = reward;
    ShownInWorldMatch();
    Record().rewardId = 5;
    Record().result = 1;
    Send(owner, 10, 300);
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateFinished);
    EXPECT_EQ(Seen(), std::vector<std::string>{"10/109 6"});
    EXPECT_EQ(Record().rewardCurrency, 0u);
    // The expected 170 equals twice value2 less value4: 2 × 100 - 30.
    EXPECT_EQ(Record().rewardAmount, 170u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(PvpWaitingGUICompTest, AnEvenMatchHasNoResultPanel) {
    ShownInWorldMatch();
    // Result 2 is the even match: a box in place of the 10/109 that result 1 posts.
    Record().result = 2;
    Send(owner, 10, 300);
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateFinished);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_PVP_Result_Even")});
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{"10/425 7"});
}

TEST_F(PvpWaitingGUICompTest, AMatchWhoseRewardWasTakenSaysSoOnlyOnTheShownPanel) {
    Record().matchKind = 2;
    // Before the panel is shown the event is dropped without finishing the wait; otherwise the
    // ShownInWorldMatch below could not reach the polling state.
    Send(owner, 10, 305);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateIdle);
    ShownInWorldMatch();
    Send(owner, 10, 305);
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateFinished);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_Reward_Got")});
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{"10/425 7"});
}

TEST_F(PvpWaitingGUICompTest, AFinishedWaitIgnoresEveryFurtherEvent) {
    ShownInWorldMatch();
    Record().result = 1;
    Send(owner, 10, 300);
    // Drops the 10/109 of the first settlement, so that the empty list at the end speaks for the
    // later events alone.
    Seen().clear();
    Send(owner, 10, 300);
    Send(owner, 10, 305);
    // A finished owner neither opens a box for the refusal nor passes it on as 10/299, as an idle
    // one does.
    Reply(owner, 306, -4);
    // Switching to the even result tries the other branch of the settlement too, which would open
    // a box.
    Record().result = 2;
    Send(owner, 10, 300);
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(owner->GetState(), PvpWaitingGUIComp::kStateFinished);
}

} // namespace

} // namespace PvpWaitingGUICompTestCases
