// The world arena page: admission when the player's coins (arenas 1 and 2) or crystals (3 and 4)
// reach the cost its label keeps, with the "not enough" box of that currency otherwise, and the
// back button, which clears the current challenge but keeps the run's match kind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "PopupGUI.h"
#include "WorldBattleEntranGUIImpl.h"
#include "WorldMatchFixture.h"

namespace WorldBattleEntranGUIImplTestCases {

namespace {

using HalvornGame::WorldBattleEntranGUIImpl;
using worldmatchtest::Seen;

// The page without its layout, given the one button a test presses.
class ArenaPage : public WorldBattleEntranGUIImpl {
public:
    void GiveBack(NPGUIButton* button) { mBtnBack = button; }
};

class WorldBattleEntranGUIImplTest : public worldmatchtest::WorldMatchSession {};

TEST_F(WorldBattleEntranGUIImplTest, TheCurrencyMustReachTheCostShown) {
    ArenaPage page;
    const struct {
        uint32_t arena;
        uint32_t coins;
        uint32_t crystals;
        const char* cost;
        bool admitted;
    } cases[] = {
        {0, 500, 0, "500", true}, {1, 499, 9999, "500", false}, {0, 0, 0, "0", true},
        {2, 0, 5, "5", true},     {3, 9999, 4, "5", false},     {3, 0, 4000000000u, "4000000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "arena " << c.arena << ", cost " << c.cost);
        Me().GetPlayerData().SetCoin(c.coins);
        Me().GetPlayerData().SetCrystal(c.crystals);
        NPGUILabel cost;
        cost.SetUserText(c.cost);
        const size_t boxesBefore = HalvornGame::PopupGUI::self->GetShownMessages().size();
        EXPECT_EQ(page.CheckAdmission(&cost, c.arena), c.admitted);
        while (HalvornGame::PopupGUI::self->GetCurrentMessage() != nullptr) {
            Press(1);
        }
        EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), boxesBefore + (c.admitted ? 0 : 1))
            << "a refused entry tells the player, an admitted one shows nothing";
    }
}

TEST_F(WorldBattleEntranGUIImplTest, BackClearsTheChallengeButKeepsTheMatchKind) {
    ArenaPage page;
    auto back = std::make_unique<NPGUIButton>();
    page.GiveBack(back.get());
    HalvornGame::ChanllengeData& match = Me().GetGameData().match;
    match.matchKind = 2;
    match.rewardId = 7;
    match.mode = 1;
    match.rewardAmount = 180;
    match.sideB.accountId = "rival";
    NPGUIEventArgs args;
    args.sender = back.get();
    page.OnEventButtonClick(args);
    EXPECT_EQ(match.matchKind, 2u);
    EXPECT_EQ(match.rewardId, 0u);
    EXPECT_EQ(match.mode, 0u);
    EXPECT_EQ(match.rewardAmount, 0u);
    EXPECT_TRUE(match.sideB.accountId.empty());
    page.GiveBack(nullptr);
}

} // namespace

} // namespace WorldBattleEntranGUIImplTestCases
