// The points mall's exchange confirmation carries the offer's item id: confirmed while the player
// still has that offer, the exchange waits for its answer; confirmed after the offer is gone, the
// player is told and nothing waits.

#include <gtest/gtest.h>

#include "MenuPagesFixture.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "PlayerData.h"
#include "PointItemData.h"
#include "PointMallGUIImpl.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "StrUtils.h"

namespace PointMallExchangeTestCases {

using HalvornGame::PlayerData;
using HalvornGame::PointItemData;
using HalvornGame::PointMallGUIImpl;
using HalvornGame::PopupGUI;
using HalvornGame::ProfileManager;

// Calls the mall's static confirmation handler directly, with a button index and an item id,
// without loading the page. SetUp gives the player a single offer, and the outcome is read from
// the pending point item type and the number of popup messages. The singletons the handler may use
// are destroyed before the base fixture is torn down.
class PointMallExchangeTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<PopupGUI>::Create();
        HalvornGame::NetworkOpManager::Create();
        PointItemData offer;
        offer.kind = 5;
        offer.values[0] = 2;
        offer.values[2] = 300;
        // The confirmation finds the offer by this value, while kind is what becomes the pending
        // type.
        offer.values[3] = 9102;
        Player().GetPointItems().push_back(offer);
    }
    void TearDown() override {
        HalvornGame::NetworkOpManager::DestroyInstance();
        // SetUp does not create this service; the line clears one that came into being during a
        // test.
        HalvornGame::NPCSSocketService::DestroyInstance();
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    static PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }
};

TEST_F(PointMallExchangeTest, AConfirmedOfferThatIsStillThereWaitsForItsAnswer) {
    const size_t boxes = PopupGUI::self->GetShownMessages().size();
    // Declining comes first, while nothing is pending, so the later value of 5 must come from
    // button 0.
    PointMallGUIImpl::OnConfirmPointExchange(1, 9102);
    EXPECT_EQ(Player().GetPendingPointItemType(), PlayerData::kNoPendingPointItem)
        << "the second button buys nothing";
    PointMallGUIImpl::OnConfirmPointExchange(0, 9102);
    EXPECT_EQ(Player().GetPendingPointItemType(), 5);
    EXPECT_EQ(PopupGUI::self->GetShownMessages().size(), boxes);
}

TEST_F(PointMallExchangeTest, AnOfferGoneBeforeTheConfirmationIsToldAndNotBought) {
    // The server replaced the offer while the question was open.
    Player().GetPointItems().front().values[3] = 9205;
    const size_t boxes = PopupGUI::self->GetShownMessages().size();
    // The old id no longer matches, since the offer now holds 9205; -1 and an id wider than 32
    // bits must match nothing either.
    for (const int64_t id : {int64_t{9102}, int64_t{-1}, int64_t{0x100002396}}) {
        PointMallGUIImpl::OnConfirmPointExchange(0, id);
        EXPECT_EQ(Player().GetPendingPointItemType(), PlayerData::kNoPendingPointItem) << id;
    }
    // No message is closed between the calls, so three refusals add exactly three.
    ASSERT_EQ(PopupGUI::self->GetShownMessages().size(), boxes + 3);
    const auto& box = PopupGUI::self->GetShownMessages().back();
    ASSERT_FALSE(box.message.empty());
    EXPECT_EQ(box.message.front().text,
              HalvornGame::StrUtils::GetLocalizetionString("TEXT_Point_Offer_Gone"));
}

} // namespace PointMallExchangeTestCases
