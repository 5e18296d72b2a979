// The role and mount selection pages on their shipped layouts: the list's entries (one per item in
// the shop's order and the trailing one), the sale, trial and owned states, a trial that ends while
// the page is open on a fake clock (the role twin falls back to role 1, the mount twin to none), and
// a tap on the checked mount that leaves no mount checked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterSelectionGUIComp.h"
#include "CharacterSelectionGUIImpl.h"
#include "ConfigCenter.h"
#include "GameConfig.h"
#include "MenuPagesFixture.h"
#include "MountSelectionGUIComp.h"
#include "MountSelectionGUIImpl.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "TimeWraper.h"

namespace SelectionPagesTestCases {

namespace {

using namespace HalvornGame;

unsigned int gNow = 1700000000u;
unsigned int FakeSeconds() {
    return gNow;
}

PkgCS::ItemInfo ShopRecord(uint32_t itemId, uint32_t coins, uint32_t crystals, uint32_t order) {
    PkgCS::ItemInfo item{};
    item.itemId = itemId;
    item.value1 = coins;
    item.value2 = crystals;
    item.value3 = order;
    return item;
}

class SelectionPagesTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        std::vector<std::string> roles;
        std::vector<std::string> mounts;
        for (uint8_t type = 1; type <= 9; ++type) {
            roles.push_back(menupagestest::DescRecord(type, "Role" + std::to_string(type), 10));
            mounts.push_back(menupagestest::DescRecord(type, "Mount" + std::to_string(type), 3));
        }
        tables.Write("PlayerDesc.bin", gametables::Table(roles, 204));
        tables.Write("MountsDesc.bin", gametables::Table(mounts, 204));
        for (const char* layout :
             {CharacterSelectionGUIImpl::kLayoutFile, MountSelectionGUIImpl::kLayoutFile}) {
            tables.Files().Bundle().Write(layout, menupagestest::ReadShipped(layout));
        }
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        TimeWraper::SetSecondsClock(&FakeSeconds);
        TimeWraper::SetLocalServerDiff(0);
        gNow = 1700000000u;
    }
    void TearDown() override {
        TimeWraper::SetSecondsClock(nullptr);
        MenuPagesFixture::TearDown();
    }
    // Shop items of the first count roles (6000 + type) and mounts (7000 + type) in type order:
    // odd types for coins, even ones for crystals.
    static void Stock(uint32_t count) {
        ShopModel* shop = ConfigCenter::self->GetShopModel();
        for (uint32_t type = 1; type <= count; ++type) {
            const bool coins = type % 2 == 1;
            shop->InsertItem(ShopRecord(6000 + type, coins ? 1000 * type : 0, coins ? 0 : 10 * type, type));
            shop->InsertItem(ShopRecord(7000 + type, coins ? 1000 * type : 0, coins ? 0 : 10 * type, type));
        }
        shop->RefreshRolesDefaultOrder();
        shop->RefreshMountsDefaultOrder();
        GameConfig::self->SetShopItemsReceived(true);
    }
    static PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }
    // Every entry on screen made, then the page shown.
    template <class Page> static void Open(Page* page, const char* list) {
        auto* box = NPDynamicCast<NPGUIListBoxRow>(page->RecChildByName(list));
        ASSERT_NE(box, nullptr);
        for (uint32_t i = 0; i < box->GetItemCount(); ++i) {
            box->ItemAllocate(i);
        }
        page->Show(false);
    }
    static NPGUIListBoxAdvItem* Entry(NPGUIWindow* page, const char* list, uint32_t index) {
        auto* box = NPDynamicCast<NPGUIListBoxRow>(page->RecChildByName(list));
        return box != nullptr ? box->GetItem(index) : nullptr;
    }
    static bool Shown(const NPGUIControl* entry, const char* name) {
        const NPGUIControl* part = entry != nullptr ? entry->RecChildByName(name) : nullptr;
        return part != nullptr && part->GetVisible();
    }
};

TEST_F(SelectionPagesTest, ListsHoldTheShopsItemsAndOneMore) {
    struct Case {
        uint32_t stocked;
        uint32_t roleEntries;
        uint32_t mountEntries;
    };
    for (const Case& c : {Case{4, 5, 5}, Case{5, 6, 6}, Case{9, 10, 9}}) {
        Stock(c.stocked);
        auto* roles = Adopt(new CharacterSelectionGUIComp());
        auto* mounts = Adopt(new MountSelectionGUIComp());
        auto* rolePage = NPDynamicCast<CharacterSelectionGUIImpl>(roles->GetPage());
        auto* mountPage = NPDynamicCast<MountSelectionGUIImpl>(mounts->GetPage());
        ASSERT_NE(rolePage, nullptr);
        ASSERT_NE(mountPage, nullptr);
        ASSERT_FALSE(rolePage->IsBare());
        // The whole shop list arrived (10/266).
        rolePage->InitSelectionList();
        mountPage->InitSelectionList();
        auto* roleList = NPDynamicCast<NPGUIListBoxRow>(rolePage->RecChildByName("RoleSelectList"));
        auto* mountList = NPDynamicCast<NPGUIListBoxRow>(mountPage->RecChildByName("MountsSelectList"));
        ASSERT_NE(roleList, nullptr);
        ASSERT_NE(mountList, nullptr);
        EXPECT_EQ(roleList->GetItemCount(), c.roleEntries) << c.stocked;
        EXPECT_EQ(mountList->GetItemCount(), c.mountEntries) << c.stocked;
        EXPECT_EQ(roleList->GetScrollSoft(NPGUIScrollable::kHorz), c.stocked > 4) << c.stocked;
    }
}

TEST_F(SelectionPagesTest, EntriesShowSaleTrialAndOwnedStates) {
    Stock(4);
    Player().GetRoles()[1] = RoleData{1, 1, 0, 5, 0, 4, 0};
    Player().GetRoles()[2] = RoleData{2, 1, 0, 1, 0, 1, gNow + 2 * 86400 + 3600};
    Player().SetCurrentRoleType(1);
    auto* owner = Adopt(new CharacterSelectionGUIComp());
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "RoleSelectList");
    struct Case {
        uint32_t index;
        bool upInfo, buyInfo, trial, price, waiting;
    };
    const Case cases[] = {
        {0, true, false, false, false, false}, // owned for good: level and bar
        {1, false, true, true, true, false},   // on trial: time left and price
        {2, false, true, false, true, false},  // for sale
        {4, false, false, false, false, true}, // the trailing entry
    };
    for (const Case& c : cases) {
        NPGUIListBoxAdvItem* entry = Entry(page, "RoleSelectList", c.index);
        ASSERT_NE(entry, nullptr) << c.index;
        EXPECT_EQ(Shown(entry, "pan_upInfo"), c.upInfo) << c.index;
        EXPECT_EQ(Shown(entry, "pan_buyInfo"), c.buyInfo) << c.index;
        EXPECT_EQ(Shown(entry, "Lab_Time"), c.trial) << c.index;
        EXPECT_EQ(Shown(entry, "DiamondsPanel"), c.price) << c.index;
        EXPECT_EQ(Shown(entry, "LB_WaitingNext"), c.waiting) << c.index;
    }
    EXPECT_EQ(page->GetList().GetChecked(), 1u);
    EXPECT_TRUE(Shown(Entry(page, "RoleSelectList", 0), "PanelSelected"));
}

TEST_F(SelectionPagesTest, ATrialEndingWhileShownFallsBackOnItsOwnTwin) {
    Stock(4);
    struct Case {
        bool mount;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.mount ? "mount" : "role");
        gNow = 1700000000u;
        Player().GetRoles().clear();
        Player().GetMounts().clear();
        Player().GetRoles()[1] = RoleData{1, 1, 0, 1, 0, 1, 0};
        Player().GetRoles()[3] = RoleData{3, 1, 0, 1, 0, 1, gNow + 2};
        Player().GetMounts()[3] = MountsData(3, 1, 1);
        Player().GetMounts()[3].expiry = gNow + 2;
        Player().SetCurrentRoleType(3);
        Player().SetCurrentMountsType(3);
        GameGUIComponent* owner =
            c.mount ? static_cast<GameGUIComponent*>(Adopt(new MountSelectionGUIComp()))
                    : static_cast<GameGUIComponent*>(Adopt(new CharacterSelectionGUIComp()));
        NPGUIWindow* page = owner->GetPage();
        ASSERT_NE(page, nullptr);
        const char* list = c.mount ? "MountsSelectList" : "RoleSelectList";
        SelectionListPage& selection = c.mount ? NPDynamicCast<MountSelectionGUIImpl>(page)->GetList()
                                               : NPDynamicCast<CharacterSelectionGUIImpl>(page)->GetList();
        if (c.mount) {
            Open(NPDynamicCast<MountSelectionGUIImpl>(page), list);
        } else {
            Open(NPDynamicCast<CharacterSelectionGUIImpl>(page), list);
        }
        NPGUIListBoxAdvItem* trial = Entry(page, list, 2);
        ASSERT_NE(trial, nullptr);
        EXPECT_EQ(selection.GetChecked(), 3u);
        EXPECT_TRUE(Shown(trial, "Lab_Time"));

        // One second before the end the trial still runs; at its second it ends.
        gNow += 1;
        page->Update(0.016f);
        EXPECT_TRUE(Shown(trial, "Lab_Time"));
        EXPECT_EQ(selection.GetChecked(), 3u);
        gNow += 1;
        page->Update(0.016f);
        EXPECT_FALSE(Shown(trial, "Lab_Time"));
        EXPECT_FALSE(Shown(trial, "PanelSelected"));
        EXPECT_EQ(selection.RecordOf(3).state, 0u);
        if (c.mount) {
            EXPECT_EQ(Player().GetCurrentMountsType(), 0);
            EXPECT_EQ(selection.GetChecked(), 0u);
        } else {
            EXPECT_EQ(Player().GetCurrentRoleType(), 1);
            EXPECT_EQ(selection.GetChecked(), 1u);
            EXPECT_TRUE(Shown(Entry(page, list, 0), "PanelSelected"));
        }
        page->Hide(false);
    }
}

TEST_F(SelectionPagesTest, TappingTheCheckedMountUnchecksItAndAgainChecksIt) {
    Stock(4);
    Player().GetMounts()[1] = MountsData(1, 1, 2);
    Player().SetCurrentMountsType(1);
    auto* owner = Adopt(new MountSelectionGUIComp());
    auto* page = NPDynamicCast<MountSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "MountsSelectList");
    NPGUIListBoxAdvItem* pony = Entry(page, "MountsSelectList", 0);
    ASSERT_NE(pony, nullptr);
    const uint32_t expected[] = {0, 1, 0};
    EXPECT_EQ(page->GetList().GetChecked(), 1u);
    for (uint32_t checked : expected) {
        EXPECT_TRUE(page->GetList().OnClick(pony));
        EXPECT_EQ(page->GetList().GetChecked(), checked);
        EXPECT_EQ(Shown(pony, "PanelSelected"), checked == 1);
    }
}

// The confirmation keeps the item's id: a shop list replaced while it is open leaves nothing to buy,
// and the player is told so instead of a purchase going out.
TEST_F(SelectionPagesTest, AConfirmationWhoseItemIsGoneBuysNothingAndSaysSo) {
    PopupGUI::Create();
    Stock(4);
    Player().GetRoles()[1] = RoleData{1, 1, 0, 1, 0, 1, 0};
    auto* owner = Adopt(new CharacterSelectionGUIComp());
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "RoleSelectList");
    EXPECT_TRUE(page->GetList().OnClick(Entry(page, "RoleSelectList", 2)));
    const MessageInfo* question = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetText(), "Spend 3000 coins on Role3?");
    ConfigCenter::self->GetShopModel()->AdoptIncomingItems();
    EXPECT_TRUE(PopupGUI::self->PressButton(0));
    const MessageInfo* told = PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->GetText(), "This item is no longer on sale.");
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    PopupGUI::DestroyInstance();
}

} // namespace

} // namespace SelectionPagesTestCases
