// The shop's default orders, rebuilt from the item table by each item's display order.

#include "ShopModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "PkgCS.h"

namespace ShopModelTestCases {

namespace {

using HalvornGame::ShopModel;

PkgCS::ItemInfo Item(uint32_t id, uint32_t displayOrder) {
    PkgCS::ItemInfo item{};
    item.itemId = id;
    item.value3 = displayOrder;
    return item;
}

TEST(ShopModelOrders, FollowTheDisplayOrderOfEachRangeOfItems) {
    ShopModel shop;
    shop.InsertItem(Item(3001, 2));
    shop.InsertItem(Item(3002, 1));
    shop.InsertItem(Item(3003, 2)); // the place of 3001: the lower id keeps it
    shop.InsertItem(Item(5301, 3));
    shop.InsertItem(Item(5302, 0)); // a pack without display order is not shown
    shop.InsertItem(Item(4000, 4)); // no commodity
    shop.InsertItem(Item(6001, 2));
    shop.InsertItem(Item(6002, 1));
    shop.InsertItem(Item(6003, 0)); // not for sale
    shop.InsertItem(Item(7000, 1)); // neither role nor mount
    shop.InsertItem(Item(7001, 5));
    shop.InsertItem(Item(7002, 3));
    shop.RefreshCommodityDefaultOrder();
    shop.RefreshRolesDefaultOrder();
    shop.RefreshMountsDefaultOrder();
    EXPECT_EQ(shop.GetCommodityDefaultOrder(),
              (std::map<int32_t, uint32_t>{{0, 3002}, {1, 3001}, {2, 5301}}));
    EXPECT_EQ(shop.GetRolesOrder(), (std::vector<uint32_t>{6002, 6001}));
    EXPECT_EQ(shop.GetMountsOrder(), (std::vector<uint32_t>{7002, 7001}));

    // A new table replaces every order at the next refresh.
    shop.ReplaceItems({{6005, Item(6005, 1)}});
    shop.RefreshCommodityDefaultOrder();
    shop.RefreshRolesDefaultOrder();
    shop.RefreshMountsDefaultOrder();
    EXPECT_EQ(shop.GetItemCount(), 1u);
    EXPECT_TRUE(shop.GetCommodityDefaultOrder().empty());
    EXPECT_EQ(shop.GetRolesOrder(), (std::vector<uint32_t>{6005}));
    EXPECT_TRUE(shop.GetMountsOrder().empty());
}

} // namespace

} // namespace ShopModelTestCases
