// The world arena page: admission when the player's coins (arenas 1 and 2) or crystals (3 and 4)
// reach the cost its label keeps, with the "not enough" box of that currency otherwise, and the
// back button, which clears the current challenge with its kind; the arenas' costs, prizes and
// points in their currencies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "PVPModel.h"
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
    void GiveArena(uint32_t arena, NPGUILabel* cost, NPGUILabel* prize, NPGUILabel* points,
                   NPGUIButton* enter) {
        mLabCost[arena] = cost;
        mLabReward[arena] = prize;
        mLabPoint[arena] = points;
        mBtnEnter[arena] = enter;
    }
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

// The four arenas of the classic mode, each with a record of its own: arenas 1 and 2 show the
// coin stake, the coin prize (twice the stake less the cut) and keep the coin stake as the cost
// admission reads; arenas 3 and 4 the same in crystals.
TEST_F(WorldBattleEntranGUIImplTest, TheFirstTwoArenasCostCoinsAndTheLastTwoCrystals) {
    ArenaPage page;
    std::vector<std::unique_ptr<NPGUILabel>> labels;
    std::vector<std::unique_ptr<NPGUIButton>> buttons;
    for (uint32_t arena = 0; arena < 4; ++arena) {
        // Record 10 + arena: coin stake 100 (arena + 1), crystal stake arena + 1, coin cut 10,
        // crystal cut 1, points 5 (arena + 1), reward kind arena, classic mode.
        PkgCS::PvpMatchRewardData record{};
        record.value1 = 10 + arena;
        record.value2 = 100 * (arena + 1);
        record.value3 = arena + 1;
        record.value4 = 10;
        record.value5 = 1;
        record.value6 = 5 * (arena + 1);
        record.value8 = arena;
        record.value9 = 0;
        Me().GetPVPModel().GetRewardTable()[10 + arena] = record;
        for (int i = 0; i < 3; ++i) {
            labels.push_back(std::make_unique<NPGUILabel>());
        }
        buttons.push_back(std::make_unique<NPGUIButton>());
        page.GiveArena(arena, labels[3 * arena].get(), labels[3 * arena + 1].get(),
                       labels[3 * arena + 2].get(), buttons[arena].get());
    }
    Me().GetGameData().gameMode = 0;
    const struct {
        const char* cost;
        const char* prize;
        const char* points;
        const char* id;
    } shown[] = {{"100", "190", "5", "10"},
                 {"200", "390", "10", "11"},
                 {"3", "5", "15", "12"},
                 {"4", "7", "20", "13"}};
    for (uint32_t arena = 0; arena < 4; ++arena) {
        SCOPED_TRACE(arena);
        page.InitArena(arena);
        EXPECT_EQ(labels[3 * arena]->GetTextA(), shown[arena].cost);
        EXPECT_EQ(labels[3 * arena]->GetUserText(), shown[arena].cost);
        EXPECT_EQ(labels[3 * arena + 1]->GetTextA(), shown[arena].prize);
        EXPECT_EQ(labels[3 * arena + 2]->GetTextA(), shown[arena].points);
        EXPECT_EQ(buttons[arena]->GetUserText(), shown[arena].id);
    }
    for (uint32_t arena = 0; arena < 4; ++arena) {
        page.GiveArena(arena, nullptr, nullptr, nullptr, nullptr);
    }
}

TEST_F(WorldBattleEntranGUIImplTest, BackClearsTheChallengeAndItsKind) {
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
    EXPECT_EQ(match.matchKind, 0u) << "the challenge kind is the run's match kind too: no match is left";
    EXPECT_EQ(match.rewardId, 0u);
    EXPECT_EQ(match.mode, 0u);
    EXPECT_EQ(match.rewardAmount, 0u);
    EXPECT_TRUE(match.sideB.accountId.empty());
    page.GiveBack(nullptr);
}

} // namespace

} // namespace WorldBattleEntranGUIImplTestCases
