// The world matching owner on a page that reports what it is asked: the application and its wait
// limit, the status polls after the rival was found, the failures with their boxes and answers,
// and the order of the match and ready animations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PvpStartGUIComp.h"
#include "PvpStartGUIImpl.h"
#include "WorldMatchFixture.h"

namespace PvpStartGUICompTestCases {

namespace {

using HalvornGame::PvpStartGUIComp;
using HalvornGame::PvpStartGUIImpl;
using worldmatchtest::Seen;

// Drives the world matching owner by hand: events and replies go in, time is stepped, and the
// requests, boxes and events that come out are compared. The probe page overrides three page calls
// to write their names into Seen(), which also holds posted events such as "9/44 1", so a single
// list shows the order of both. SetUp has to register the probe's builder before the owner is
// made. Applied and then RivalFound take the owner through the early states, so a test can start
// at the stage it is about.
class MatchProbePage : public PvpStartGUIImpl {
public:
    void UpdateMatchInfo() override { Seen().push_back("UpdateMatchInfo"); }
    void PlayReadyAnim() override { Seen().push_back("PlayReadyAnim"); }
    void StartChallenge() override { Seen().push_back("StartChallenge"); }
};

// The cast gives the lambda the base window pointer as its result type, while the layout path
// stays the one the page class itself names.
NPGUIWindow* BuildMatchProbe() {
    return PvpStartGUIImpl::LoadOrBarePage(PvpStartGUIImpl::kLayoutFile,
                                           [] { return static_cast<NPGUIWindow*>(new MatchProbePage()); });
}

class PvpStartGUICompTest : public worldmatchtest::WorldMatchSession {
protected:
    void SetUp() override {
        WorldMatchSession::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before anything is built on a half-made session.
        if (HasFatalFailure()) {
            return;
        }
        // Registration comes before the owner is constructed, because the owner already holds its
        // page right after Adopt and that page must be the probe.
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PvpStartGUIComp::kPanelType, &BuildMatchProbe));
        owner = Adopt(new PvpStartGUIComp());
        ASSERT_NE(dynamic_cast<MatchProbePage*>(owner->GetPage()), nullptr);
        // Event 40 shows the page. The match kind is still unset, so showing sends no application;
        // the first test's total of three 530 requests for three StartMatch calls depends on that.
        Send(owner, 10, 40);
    }
    void TearDown() override {
        // Frees the panel type again, since the next SetUp asserts that its own registration
        // succeeds.
        HalvornGame::PanelCenter::UnregisterPanel(PvpStartGUIComp::kPanelType);
        WorldMatchSession::TearDown();
    }
    // Matching started and the application granted with that limit (none: no limit value).
    void Applied(const float* limit) {
        // A failed ASSERT in this helper leaves the helper alone; the calling test goes on with
        // its own checks.
        owner->StartMatch();
        ASSERT_EQ(owner->GetState(), PvpStartGUIComp::kStateApplying);
        // A null limit travels as a reply without payload. The cast is there because the payload
        // parameter is not const; the pointed-to float has to live through the call.
        Reply(owner, 294, 0, const_cast<float*>(limit));
    }
    // Matching has reached the status polls.
    void RivalFound() {
        const float limit = 30.0f;
        Applied(&limit);
        Send(owner, 10, 295);
        ASSERT_EQ(owner->GetState(), PvpStartGUIComp::kStateRivalFound);
    }

    PvpStartGUIComp* owner = nullptr;
};

TEST_F(PvpStartGUICompTest, TheApplicationGoesOutAndItsLimitBoundsTheWaitForARival) {
    const float thirty = 30.0f;
    const float zero = 0.0f;
    // A missing limit and a limit of zero are both expected to fall back to 1000 seconds.
    const struct {
        const char* name;
        const float* limit;
        float expected;
    } cases[] = {
        {"no limit carried", nullptr, 1000.0f},
        {"thirty seconds", &thirty, 30.0f},
        {"no time at all", &zero, 1000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and boxes pile up over the cases, so each case compares against the counts
        // taken at its own start.
        const size_t applies = Requests(530);
        const size_t boxes = Boxes().size();
        Applied(c.limit);
        EXPECT_EQ(Requests(530), applies + 1);
        EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateWaitingRival);
        EXPECT_EQ(owner->GetWaitLimit(), c.expected);
        // For the limit of 30 this runs 29 seconds without a box; the 2 seconds after it make 31
        // and bring the failure. The fallback is tried at 999 and 1001 in the same way.
        Run(owner, c.expected - 1.0f, 0.5f);
        EXPECT_EQ(Boxes(boxes), std::vector<std::string>{}) << "still waiting";
        Run(owner, 2.0f, 0.5f);
        EXPECT_EQ(Boxes(boxes), std::vector<std::string>{Text("TEXT_PVP_Match_Fail", 2, 3)});
        EXPECT_FALSE(owner->IsWaitTimerOn());
        // Another full limit and 5 seconds more would bring a second box if the timer had been
        // left on or started again.
        Run(owner, c.expected + 5.0f, 0.5f);
        EXPECT_EQ(Boxes(boxes).size(), 1u) << "one failure, one box";
        // Button 1 leaves matching. Button 0 would apply again and spoil the final count of three
        // applications.
        ASSERT_TRUE(Press(1));
    }
    EXPECT_EQ(Requests(530), 3u);
}

TEST_F(PvpStartGUICompTest, AClosedArenaSaysSoAndLeadsBackToTheHall) {
    // Set to a world match so that the 0 expected at the end shows a reset and not the starting
    // value.
    Me().GetGameData().match.matchKind = 2;
    owner->StartMatch();
    // Result -116 has its own text and a box whose button 0 leads to the hall; another refusal,
    // such as -3 in the next test, gets the retry box.
    Reply(owner, 294, -116);
    EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateIdle);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_Match_Not_Open")});
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "the hall waits for the answer";
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{"9/44 1"});
    EXPECT_EQ(Me().GetGameData().match.matchKind, 0u);
}

TEST_F(PvpStartGUICompTest, RefusalsAndNotificationFailuresOfferToMatchAgain) {
    const struct {
        const char* name;
        int32_t id;
        int32_t result;
    } cases[] = {
        {"a refused application", 294, -3},
        {"a failed match notification", 302, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t boxes = Boxes().size();
        owner->StartMatch();
        // Both cases fail while the application is still unanswered: 302 does not need a granted
        // application before it to end matching.
        Reply(owner, c.id, c.result);
        EXPECT_EQ(Boxes(boxes), std::vector<std::string>{Text("TEXT_PVP_Match_Fail", 2, 3)});
        ASSERT_TRUE(Press(1));
    }
}

// The rival the match notification named becomes the challenge's rival side, over whatever an
// earlier friend challenge left there.
TEST_F(PvpStartGUICompTest, TheFoundRivalBecomesTheChallengesRivalSide) {
    HalvornGame::ChanllengeData& match = Me().GetGameData().match;
    match.sideB.accountId = "friend07";
    match.sideB.name = "Old friend";
    // The found rival brings an id, a name and a picture and no mount or pet, so these leftovers
    // of 3 and 2 must be back at 0 afterwards.
    match.sideB.mount = 3;
    match.sideB.petType = 2;
    HalvornGame::WorldMatchRival& found = Me().GetPlayerData().GetWorldMatchRival();
    // The rival's data has to be in place before RivalFound, whose events carry it over into the
    // match record.
    found.openId = "stranger01";
    found.nickname = "Stranger";
    found.logoUrl = "http://127.0.0.1/stranger.png";
    RivalFound();
    match.matchKind = 2;
    EXPECT_EQ(match.Rival().accountId, "stranger01");
    EXPECT_EQ(match.Rival().name, "Stranger");
    EXPECT_EQ(match.Rival().logoUrl, "http://127.0.0.1/stranger.png");
    EXPECT_EQ(match.Rival().mount, 0u);
    EXPECT_EQ(match.Rival().petType, 0u);
}

TEST_F(PvpStartGUICompTest, AFailureWhileWaitingEndsTheWaitSoThatItFailsOnlyOnce) {
    const float limit = 10.0f;
    Applied(&limit);
    Send(owner, 10, 302);
    EXPECT_FALSE(owner->IsWaitTimerOn());
    // Thirty seconds is well past the limit of 10, so a wait timer that survived the failure would
    // add a second box here.
    Run(owner, 30.0f, 0.5f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_PVP_Match_Fail", 2, 3)});
}

TEST_F(PvpStartGUICompTest, TwentyPollsWithoutTheRivalReadyEndMatchingAboutAMinuteAfterTheRivalWasFound) {
    const size_t polls = Requests(532);
    RivalFound();
    EXPECT_EQ(Requests(532), polls + 1) << "the first poll goes out at once";
    EXPECT_FALSE(owner->IsWaitTimerOn());
    // The first poll is not counted. At about three seconds apart, 19 more have gone out by 59
    // seconds; the twentieth, near 60, ends matching and makes 21 requests in all.
    Run(owner, 59.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(owner->GetPollCount(), 19);
    Run(owner, 3.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_PVP_Match_Fail", 2, 3)});
    EXPECT_FALSE(owner->IsPolling());
    EXPECT_EQ(owner->GetPollCount(), 0);
    EXPECT_EQ(Requests(532), polls + 21);
    Run(owner, 10.0f);
    EXPECT_EQ(Requests(532), polls + 21) << "no poll after the failure";
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(PvpStartGUICompTest, ARefusedStatusPollOfTheServerEndsMatchingOnTheShownPage) {
    // Codes below 10000 are the server's answer and end matching; from 10000 on the connection is
    // at fault and polling may go on. A hidden page leaves even a server refusal without effect.
    const struct {
        const char* name;
        bool shown;
        int32_t code;
        bool ends;
    } cases[] = {
        {"server refusal", true, -7, true},
        {"highest server code", true, 9999, true},
        {"connection error", true, 10000, false},
        {"page hidden", false, -7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen().clear();
        const size_t boxes = Boxes().size();
        Send(owner, 10, c.shown ? 40 : 41);
        owner->GetPage()->Update(2.0f); // the show or hide animation ends
        RivalFound();
        Reply(owner, 306, c.code);
        if (!c.ends) {
            EXPECT_EQ(Boxes(boxes), std::vector<std::string>{});
            EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateRivalFound);
            // The owner stays in the rival-found state here, so the next case's StartMatch also
            // has to work from that state and not just from idle.
            continue;
        }
        EXPECT_EQ(Boxes(boxes), std::vector<std::string>{Text("TEXT_PVP_Unusual")});
        EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateIdle);
        EXPECT_FALSE(owner->IsPolling());
        ASSERT_TRUE(Press(0));
        EXPECT_EQ(Seen(), std::vector<std::string>{"9/44 1"});
    }
}

TEST_F(PvpStartGUICompTest, TheReadyAnimationPlaysOnceAndOnlyAfterTheMatchAnimation) {
    RivalFound();
    Send(owner, 10, 297); // ready before the match information
    EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateRivalReady);
    // The ready report alone changes the state; a second of updates shows that no animation is
    // started before the match information.
    Run(owner, 1.0f);
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    Send(owner, 10, 296);
    Run(owner, 1.0f);
    EXPECT_EQ(Seen(), std::vector<std::string>{"UpdateMatchInfo"});
    // The probe's UpdateMatchInfo plays nothing, so the end of the match animation is reported by
    // hand. That releases the ready animation held back since event 297.
    owner->ShowMatchAnimFinish();
    Send(owner, 10, 296); // the players are shown already
    Run(owner, 1.0f);
    // Takes the place of the ready animation's end and reaches the page as StartChallenge, last in
    // the list.
    owner->StartBattle();
    Run(owner, 1.0f);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"UpdateMatchInfo", "PlayReadyAnim", "StartChallenge"}));
}

TEST_F(PvpStartGUICompTest, TheFailureBoxRetriesOrLeavesForTheHallWithEverythingReset) {
    RivalFound();
    // 62 seconds takes the polls past their twentieth, near 60 seconds, which opens the failure
    // box.
    Run(owner, 62.0f);
    ASSERT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_PVP_Match_Fail", 2, 3)});
    const size_t applies = Requests(530);
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateApplying);
    EXPECT_EQ(Requests(530), applies + 1);
    EXPECT_EQ(Seen(), std::vector<std::string>{});

    // Filled in after the retry, so that leaving through button 1 has a kind and a challenge id to
    // reset.
    Me().GetGameData().match.matchKind = 2;
    Me().GetGameData().match.challengeId = 77;
    Send(owner, 10, 302);
    ASSERT_TRUE(Press(1));
    EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateIdle);
    EXPECT_FALSE(owner->IsPolling());
    EXPECT_FALSE(owner->IsWaitTimerOn());
    EXPECT_EQ(Seen(), std::vector<std::string>{"9/44 1"});
    EXPECT_EQ(Me().GetGameData().match.matchKind, 0u);
    EXPECT_EQ(Me().GetGameData().match.challengeId, 0u);
    // Still one application more than before: the retry sent it, and leaving for the hall sent
    // none.
    EXPECT_EQ(Requests(530), applies + 1);
}

TEST_F(PvpStartGUICompTest, ABoxAnsweredAfterTheOwnerIsGoneIsDropped) {
    owner->StartMatch();
    Reply(owner, 294, -116);
    // The owner goes with the entities while its box is still open, so the pointer must not be
    // used from here on.
    Zudad::EntityManager::self->RemoveAllEntity(true);
    Zudad::EntityManager::self->Update(0.0f);
    Seen().clear();
    // The box itself still takes the answer and returns true; what must not follow is the 9/44
    // that the living owner would post.
    EXPECT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{});
}

} // namespace

} // namespace PvpStartGUICompTestCases
