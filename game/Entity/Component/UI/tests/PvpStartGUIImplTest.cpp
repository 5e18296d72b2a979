// The match start page on its shipped layout: the versus animation plays with both sides, the
// ready animation follows its end at once for a friend challenge but only once the owner has the
// server's ready report for a world match, and the end of the ready animation starts the run once.

#include <gtest/gtest.h>

#include <string>

#include "ChanllengeData.h"
#include "MenuPagesFixture.h"
#include "NPGUIControl.h"
#include "PanelCenter.h"
#include "PvpStartGUIComp.h"
#include "PvpStartGUIImpl.h"

namespace PvpStartGUIImplTestCases {

namespace {

using HalvornGame::PvpStartGUIComp;
using HalvornGame::PvpStartGUIImpl;

// Steps the match start page through its animations on the shipped layout and checks which named
// pictures are visible and how often the run starts. The probe page replaces StartChallenge with a
// count in RunsStarted(), a static that outlives a single test and so has to be zeroed before use.
// SetUp puts the layout into the bundle and registers the builder before the owner creates the
// page. A friend challenge then passes from versus to ready to run by itself, while a world match
// stops twice, for the rival and for the ready report.
int& RunsStarted() {
    static int runs = 0;
    return runs;
}

class StartProbePage : public PvpStartGUIImpl {
public:
    void StartChallenge() override { ++RunsStarted(); }
};

NPGUIWindow* BuildStartProbe() {
    return PvpStartGUIImpl::LoadOrBarePage(PvpStartGUIImpl::kLayoutFile,
                                           [] { return static_cast<NPGUIWindow*>(new StartProbePage()); });
}

class PvpStartGUIImplTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The layout must be in the bundle before the owner is adopted, because the page is loaded
        // by then.
        tables.Files().Bundle().Write(PvpStartGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(PvpStartGUIImpl::kLayoutFile));
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(PvpStartGUIComp::kPanelType, &BuildStartProbe));
        owner = Adopt(new PvpStartGUIComp());
        page = dynamic_cast<StartProbePage*>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        RunsStarted() = 0;
        HalvornGame::ChanllengeData& match = HalvornGame::ProfileManager::self->GetGameData().match;
        // Side A is this player and side B someone else, so the versus animation has two different
        // sides to show.
        match.sideA.accountId = HalvornGame::ProfileManager::self->GetAccountId();
        match.sideA.role = 1;
        match.sideA.mount = 2;
        match.sideB.accountId = "friend_7";
        match.sideB.role = 4;
    }
    void TearDown() override {
        HalvornGame::PanelCenter::UnregisterPanel(PvpStartGUIComp::kPanelType);
        // The match record lives in the profile manager and not in the fixture, so it is put back
        // to a default one.
        HalvornGame::ProfileManager::self->GetGameData().match = HalvornGame::ChanllengeData();
        MenuPagesFixture::TearDown();
    }
    void Frames(float seconds) {
        // The owner is updated before the page in the same frame. Frames(0.05f) is exactly one
        // step, as the loop ends once t reaches 0.05.
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            owner->OnUpdate(0.05f);
            page->Update(0.05f);
        }
    }
    bool Shown(const char* name) const {
        const NPGUIControl* control = page->RecChildByName(name);
        // A name that the layout does not have reads as not shown.
        return control != nullptr && control->GetVisible();
    }

    PvpStartGUIComp* owner = nullptr;
    StartProbePage* page = nullptr;
};

} // namespace

TEST_F(PvpStartGUIImplTest, AFriendChallengesVersusLeadsStraightToTheReadyAnimationAndTheRun) {
    for (const bool originator : {true, false}) {
        SCOPED_TRACE(originator);
        RunsStarted() = 0;
        HalvornGame::ChanllengeData& match = HalvornGame::ProfileManager::self->GetGameData().match;
        match.matchKind = 1;
        match.originator = originator;
        // Hiding first, with half a second to finish, makes the second pass show the page anew
        // instead of repeating a show.
        Send(owner, 10, 41);
        Frames(0.5f);
        Send(owner, 10, 40);
        Frames(0.05f);
        ASSERT_TRUE(Shown("Action_Match"));
        EXPECT_EQ(page->RecChildByName("Action_Match")->GetFireAnimList().size(), 1u)
            << "the versus animation is the picture's only one";
        EXPECT_TRUE(Shown("Action_Match_Time"));
        EXPECT_FALSE(Shown("Action_Mashang"));
        EXPECT_FALSE(Shown("Action_Find")) << "a friend needs no searching";
        // Time since showing: 1.05 seconds here with versus still playing, 2.55 at the next check
        // with it over, 4.55 when the run must have started and 6.55 when it must not have started
        // again.
        Frames(1.0f);
        EXPECT_FALSE(Shown("Action_Mashang")) << "the versus animation still plays";
        Frames(1.5f);
        EXPECT_TRUE(Shown("Action_Mashang")) << "the versus animation has ended";
        // At 2.55 seconds the ready animation may or may not be over, so a count of 0 or 1 is
        // accepted.
        EXPECT_LE(RunsStarted(), 1);
        Frames(2.0f);
        EXPECT_EQ(RunsStarted(), 1) << "the ready animation has ended";
        Frames(2.0f);
        EXPECT_EQ(RunsStarted(), 1);
    }
}

TEST_F(PvpStartGUIImplTest, AWorldMatchWaitsForTheRivalAndThenForTheServersReadyReport) {
    // Set before the page is shown, since showing it is what applies for a world match.
    HalvornGame::ProfileManager::self->GetGameData().match.matchKind = 2;
    Send(owner, 10, 40);
    Frames(0.5f);
    EXPECT_TRUE(Shown("Action_Find"));
    EXPECT_FALSE(Shown("Action_Match")) << "no rival yet";
    EXPECT_EQ(owner->GetState(), PvpStartGUIComp::kStateApplying) << "showing the page applies";

    // Called on the page directly, so the owner is still without any ready report from the server.
    page->UpdateMatchInfo();
    Frames(0.05f);
    EXPECT_TRUE(Shown("Action_Match"));
    EXPECT_FALSE(Shown("Action_Find"));
    // Versus takes less than 2.55 seconds, as the friend challenge shows, so after 4 it is the
    // missing report that holds the ready animation back.
    Frames(4.0f);
    EXPECT_FALSE(Shown("Action_Mashang")) << "the server has not reported the match ready";
    EXPECT_EQ(RunsStarted(), 0);

    // Goes through the owner this time. The versus animation is already over, so the ready
    // animation is visible one frame later.
    owner->PlayReadyAnim();
    Frames(0.05f);
    EXPECT_TRUE(Shown("Action_Mashang"));
    Frames(3.0f);
    EXPECT_EQ(RunsStarted(), 1);
    EXPECT_EQ(HalvornGame::ProfileManager::self->GetGameData().match.matchKind, 2u);
}

} // namespace PvpStartGUIImplTestCases
