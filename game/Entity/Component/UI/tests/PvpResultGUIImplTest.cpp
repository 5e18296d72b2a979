// The match result page's rulings on what it keeps: a result whose text list is empty empties the
// result text, won or lost, so that an earlier result's text never stays; a null result changes
// nothing on the page but still tells the share panel to reset (10/445).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "NPGUILabel.h"
#include "PvpResultGUIImpl.h"
#include "TextModel.h"
#include "WorldMatchFixture.h"

namespace PvpResultGUIImplTestCases {

namespace {

using HalvornGame::ChanllengeData;
using HalvornGame::PvpResultGUIImpl;

std::vector<int32_t>& SharePanelResets() {
    static std::vector<int32_t> resets;
    return resets;
}

// Hears the share panel's reset as the share panel would.
class ResetProbe : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10 && event->mId == 445) {
            SharePanelResets().push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new ResetProbe(); }
};

// The page without its layout, given the result text label.
class ResultPage : public PvpResultGUIImpl {
public:
    void GiveTips(NPGUILabel* label) { mLabTips = label; }
    void GiveRuns(NPGUILabel* score, NPGUILabel* distance, int side) {
        mLabRecord[side] = score;
        mLabDistance[side] = distance;
    }
};

class PvpResultGUIImplTest : public worldmatchtest::WorldMatchSession {
protected:
    void SetUp() override {
        WorldMatchSession::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto* listener = new Zudad::Entity(77, "reset probe", nullptr);
        listener->AddComponent(new ResetProbe());
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(listener));
        SharePanelResets().clear();
    }
};

TEST_F(PvpResultGUIImplTest, AnEmptyTextListEmptiesTheTextAndANullResultOnlyResetsTheSharePanel) {
    const HalvornGame::TextModel* texts = HalvornGame::ConfigCenter::self->GetTextModel();
    ASSERT_NE(texts, nullptr);
    for (uint32_t kind : {0u, 1u, 2u}) {
        ASSERT_TRUE(texts->GetMatchResultTips(kind).empty()) << "the test's bundle has no result texts";
    }
    ResultPage page;
    NPGUILabel tips;
    page.GiveTips(&tips);
    for (const char* winner : {"rival", ""}) {
        SCOPED_TRACE(winner);
        tips.SetTextA("an earlier result's text");
        ChanllengeData match;
        match.matchKind = 1;
        match.sideA.accountId = Me().GetAccountId();
        match.sideB.accountId = "rival";
        match.resultText = winner[0] != '\0' ? winner : Me().GetAccountId();
        page.ShowPvpResult(&match, false);
        EXPECT_EQ(tips.GetTextA(), "");
    }
    const size_t resetsBefore = SharePanelResets().size();
    tips.SetTextA("kept");
    page.ShowPvpResult(nullptr, false);
    EXPECT_EQ(tips.GetTextA(), "kept");
    EXPECT_EQ(SharePanelResets().size(), resetsBefore + 1);
    page.GiveTips(nullptr);
}

// Both runs on their sides, the player's on the left whichever side of the record the player is;
// a run without a distance (0, which no run ends at) shows none rather than a made-up 0.
TEST_F(PvpResultGUIImplTest, EachSideShowsItsRunAndADistanceOnlyWhereTheRecordHasOne) {
    ResultPage page;
    NPGUILabel score[2];
    NPGUILabel distance[2];
    for (int side = 0; side < 2; ++side) {
        page.GiveRuns(&score[side], &distance[side], side);
    }
    for (const bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "the player issued it" : "the player took it up");
        ChanllengeData match;
        match.matchKind = 1;
        match.originator = playerFirst;
        (playerFirst ? match.sideA : match.sideB).accountId = Me().GetAccountId();
        (playerFirst ? match.sideB : match.sideA).accountId = "rival";
        match.resultText = "rival";
        match.PlayerRun()[0] = 1432;
        match.PlayerRun()[2] = 102;
        match.RivalRun()[0] = 1500;
        page.ShowPvpResult(&match, true);
        EXPECT_EQ(score[0].GetTextA(), "1432");
        EXPECT_EQ(distance[0].GetTextA(), "102");
        EXPECT_TRUE(distance[0].GetVisible());
        EXPECT_EQ(score[1].GetTextA(), "1500");
        EXPECT_EQ(distance[1].GetTextA(), "");
        EXPECT_FALSE(distance[1].GetVisible());
    }
    for (int side = 0; side < 2; ++side) {
        page.GiveRuns(nullptr, nullptr, side);
    }
}

} // namespace

} // namespace PvpResultGUIImplTestCases
