// The world arena owner on a page that reports what it is asked: the rewards of the results still
// due as each shown result closes, the reward replies and the history reply the page asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PVPModel.h"
#include "WorldBattleEntranComp.h"
#include "WorldBattleEntranGUIImpl.h"
#include "WorldMatchFixture.h"
#include "WorldPVPItem.h"

namespace WorldBattleEntranCompTestCases {

namespace {

using HalvornGame::PopupGUI;
using HalvornGame::WorldBattleEntranComp;
using HalvornGame::WorldBattleEntranGUIImpl;
using HalvornGame::WorldPVPItem;
using worldmatchtest::Seen;

// Each override records its name instead of doing the page's work, so a test can read from Seen
// which calls the owner made and in what order.
class ArenaProbePage : public WorldBattleEntranGUIImpl {
public:
    void ShowSettleResult() override { Seen().push_back("ShowSettleResult"); }
    void ShowNextSettleResult() override { Seen().push_back("ShowNextSettleResult"); }
    void GetMatchHostoryList() override { Seen().push_back("GetMatchHostoryList"); }
};

NPGUIWindow* BuildArenaProbe() {
    return WorldBattleEntranGUIImpl::LoadOrBarePage(WorldBattleEntranGUIImpl::kLayoutFile,
                                                    [] { return static_cast<NPGUIWindow*>(new ArenaProbePage()); });
}

// Only the match id and the rival's account are filled in, because those two make up the body of
// the reward request.
WorldPVPItem Result(uint64_t matchId, const std::string& openId) {
    WorldPVPItem item;
    item.matchId = matchId;
    item.rival.accountId = openId;
    return item;
}

class WorldBattleEntranCompTest : public worldmatchtest::WorldMatchSession {
protected:
    void SetUp() override {
        WorldMatchSession::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the setup would carry on with no working session.
        if (HasFatalFailure()) {
            return;
        }
        // The probe has to be registered before the owner is adopted, since adopting gives the
        // owner its page and the cast below expects to find the probe there.
        ASSERT_TRUE(HalvornGame::PanelCenter::RegisterPanel(WorldBattleEntranComp::kPanelType, &BuildArenaProbe));
        owner = Adopt(new WorldBattleEntranComp());
        page = dynamic_cast<ArenaProbePage*>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        // The adopted page starts hidden, and a hidden page takes no replies, so the tests need it
        // opened first.
        Send(owner, 10, 40);
    }
    void TearDown() override {
        // A test may end with a request unanswered and the waiting sign still up. Both this and
        // the unregistering come before the base TearDown, which destroys the panel center.
        PopupGUI::HideNetworkLoad();
        HalvornGame::PanelCenter::UnregisterPanel(WorldBattleEntranComp::kPanelType);
        WorldMatchSession::TearDown();
    }
    // This is a reference into the player's own model, so assigning to it changes what the owner
    // finds due.
    std::vector<WorldPVPItem>& Due() { return Me().GetPVPModel().GetWorldResults(); }

    WorldBattleEntranComp* owner = nullptr;
    ArenaProbePage* page = nullptr;
};

TEST_F(WorldBattleEntranCompTest, AClosedResultTakesTheFirstRewardDueOrShowsTheNextSettlement) {
    // Two results are due but one close sends a single request, for the first. The eight different
    // bytes of its id would show up a cut or reordered number in the body.
    Due() = {Result(0x0102030405060708ull, "foe"), Result(9, "other")};
    Send(owner, 10, 425);
    EXPECT_EQ(Requests(541), 1u);
    EXPECT_EQ(LastBodyHex(541), netoptest::U64(0x0102030405060708ull) + netoptest::Str("foe"));
    EXPECT_TRUE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(Seen(), std::vector<std::string>{});

    // No reply arrives here, so the sign is lowered by hand; the later check then proves that the
    // second close didn't raise it.
    PopupGUI::HideNetworkLoad();
    Due().clear();
    Send(owner, 10, 425);
    EXPECT_EQ(Requests(541), 1u);
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(Seen(), std::vector<std::string>{"ShowNextSettleResult"});
}

TEST_F(WorldBattleEntranCompTest, TheRewardReplyShowsTheNextSettlementOrTheError) {
    const struct {
        int32_t result;
        std::vector<std::string> seen;
        std::vector<std::string> boxes;
    } cases[] = {
        {0, {"ShowNextSettleResult"}, {}},
        {-2, {}, {Text("TEXT_Server_Logic_Error")}},
    };
    for (const auto& c : cases) {
        Due() = {Result(3, "foe")};
        Send(owner, 10, 425);
        // The reply counts only if the arena has asked, so without a request out the rest of the
        // case would prove nothing.
        ASSERT_TRUE(PopupGUI::IsNetworkWaitingShown());
        Seen().clear();
        // Shown boxes pile up over the whole test, so each case compares only those added after
        // this count.
        const size_t boxes = Boxes().size();
        Reply(owner, 304, c.result);
        EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown()) << c.result;
        EXPECT_EQ(Seen(), c.seen) << c.result;
        EXPECT_EQ(Boxes(boxes), c.boxes) << c.result;
        // Press returns false once no box is left, which closes the error box before the next
        // case.
        while (Press(0)) {
        }
    }
}

// The reward of the run's own match, confirmed in the run, is answered after the arena has opened:
// the arena did not ask for it and opens nothing (no history panel, no error box).
TEST_F(WorldBattleEntranCompTest, ARewardTheArenaDidNotAskForOpensNothing) {
    // Success and failure are both tried with no 10/425 sent beforehand, so neither may have any
    // effect.
    for (int32_t result : {0, -2}) {
        const size_t boxes = Boxes().size();
        Reply(owner, 304, result);
        EXPECT_EQ(Seen(), std::vector<std::string>{}) << result;
        EXPECT_EQ(Boxes(boxes), std::vector<std::string>{}) << result;
    }
    // Each reply the arena asked for is answered once.
    Due() = {Result(3, "foe")};
    Send(owner, 10, 425);
    Reply(owner, 304, 0);
    // The first reply has used up the request, so this one is dropped like an unasked one and Seen
    // keeps a single entry.
    Reply(owner, 304, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{"ShowNextSettleResult"});
}

TEST_F(WorldBattleEntranCompTest, OnlyTheHistoryThePageAskedForIsAnswered) {
    Reply(owner, 303, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "not asked for";

    // The flag is set by hand because the probe's GetMatchHostoryList only records its name.
    page->SetHistoryRequested(true);
    Reply(owner, 303, 0);
    EXPECT_EQ(Seen(), std::vector<std::string>{"ShowSettleResult"});
    EXPECT_FALSE(page->IsHistoryRequested());

    Seen().clear();
    page->SetHistoryRequested(true);
    // A failed history offers two buttons: the first asks for the list again, the second, pressed
    // further down, does nothing more.
    Reply(owner, 303, -4);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Text("TEXT_Server_Logic_Error", 2, 3)});
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Seen(), std::vector<std::string>{"GetMatchHostoryList"});

    Seen().clear();
    page->SetHistoryRequested(true);
    Reply(owner, 303, -4);
    ASSERT_TRUE(Press(1));
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "the other button leaves it";
}

TEST_F(WorldBattleEntranCompTest, AHiddenPageTakesNoReplies) {
    Send(owner, 10, 41);
    // Two seconds of updates give the page time to finish hiding, which the next line insists on.
    page->Update(2.0f);
    ASSERT_FALSE(page->GetVisible());
    Due() = {Result(3, "foe")};
    page->SetHistoryRequested(true);
    Send(owner, 10, 425);
    Reply(owner, 304, 0);
    Reply(owner, 303, 0);
    EXPECT_EQ(Requests(541), 0u);
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    // The history reply was ignored before it could clear the flag, so the page still counts as
    // having asked.
    EXPECT_TRUE(page->IsHistoryRequested());
}

} // namespace

} // namespace WorldBattleEntranCompTestCases
