// The shop: the shipped table's records built by hand, the orders, the activity windows, sales and
// gift boxes at a set server time, and the item table's cache stream.

#include "ShopModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameTables.h"
#include "NPBinaryStream.h"
#include "NPCSSocketService.h"
#include "PkgCS.h"
#include "TestSupport.h"

namespace ShopModelTestCases {

namespace {

using gametables::PutText;
using gametables::PutU32;
using HalvornGame::LocalActivityContent;
using HalvornGame::NPCSSocketService;
using HalvornGame::ShopModel;

// The braces zero the other fields, leaving empty texts and no prices. The orders are built from
// the id and value3, where 0 means not shown.
PkgCS::ItemInfo Item(uint32_t id, uint32_t displayOrder) {
    PkgCS::ItemInfo item{};
    item.itemId = id;
    item.value3 = displayOrder;
    return item;
}

// Drops the sort keys so that a test can compare the sequence of ids alone.
std::vector<uint32_t> Ids(const std::vector<ShopModel::ItemSortData>& order) {
    std::vector<uint32_t> ids;
    for (const ShopModel::ItemSortData& entry : order) {
        ids.push_back(entry.itemId);
    }
    return ids;
}

// A record of the shipped table, field by field: id, name[64], description[64], coin price,
// crystal price, display order, mark.
std::string LocalRecord(uint32_t id, const std::string& name, const std::string& desc, uint32_t coins,
                        uint32_t crystals, uint32_t order, uint32_t mark) {
    // The offsets follow one another without gaps and the last field ends at 144 + 4 = 148, the
    // record size the decoder expects.
    std::string r;
    PutU32(r, 0, id);
    PutText(r, 4, name, 64);
    PutText(r, 68, desc, 64);
    PutU32(r, 132, coins);
    PutU32(r, 136, crystals);
    PutU32(r, 140, order);
    PutU32(r, 144, mark);
    return r;
}

// Handing out a reference to one static lets SetNow write the value that ShopClock reads. It
// outlives a single test.
int64_t& ShopClockValue() {
    static int64_t seconds = 0;
    return seconds;
}

// The service is given a plain function's address, which can carry no state, so the time has to
// come from the shared static.
int64_t ShopClock() {
    return ShopClockValue();
}

// A connection whose clock the test sets; the server time is the clock (no difference measured).
class ShopModelTimed : public ::testing::Test {
protected:
    // The service is a single shared instance, so one left over from another test must fail here.
    // It has to exist before its clock can be set, and the time is reset because the static keeps
    // the last test's value.
    void SetUp() override {
        ASSERT_EQ(NPCSSocketService::self, nullptr);
        NPCSSocketService::Create();
        NPCSSocketService::self->SetLocalClock(&ShopClock);
        SetNow(1000);
    }
    void TearDown() override { NPCSSocketService::DestroyInstance(); }

    static void SetNow(int64_t seconds) { ShopClockValue() = seconds; }

    // The notification is built here and handed over as a record.
    PkgCS::CSActivityData& Add(uint64_t id, uint64_t start, uint64_t end, int32_t type) {
        // Takes the next slot and raises the count, so tests fill the list in call order. The
        // slot's reference is returned for the caller to complete; nothing checks the index, so
        // callers stay within the array.
        PkgCS::CSActivityData& data = mNotify->activities[mNotify->count++];
        data.value1 = id;
        data.value2 = start;
        data.value3 = end;
        data.data.type = type;
        return data;
    }
    void AddSale(uint64_t id, uint64_t start, uint64_t end,
                 const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
        // The activity's type and the part filled in must agree: a sale uses mShopItemDiscount.
        // Each entry pairs an item id with the percentage of the price that remains.
        PkgCS::ShopItemDiscount& sale =
            Add(id, start, end, ShopModel::kActivitySale).data.activity.mShopItemDiscount;
        sale.count = static_cast<int32_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            sale.items[i] = {entries[i].first, entries[i].second};
        }
    }
    // The box's own id goes into value1, apart from the activity's id. The returned reference lets
    // a test set counts and texts before Create hands everything over.
    PkgCS::ShopPackInfo& AddBox(uint64_t id, uint64_t start, uint64_t end, uint32_t boxId) {
        PkgCS::ShopPackInfo& box =
            Add(id, start, end, ShopModel::kActivityGiftBox).data.activity.mShopPackInfo;
        box.value1 = boxId;
        return box;
    }
    // Hands over everything added so far in one call, so a test adds its activities first.
    void Create() { shop.CreateActivity(mNotify.get()); }

    ShopModel shop;
    // The record is constructed before its count is set to 0, which makes Add begin at the first
    // slot.
    std::unique_ptr<PkgCS::CSActivityNtf> mNotify = [] {
        auto notify = std::make_unique<PkgCS::CSActivityNtf>();
        notify->construct();
        notify->count = 0;
        return notify;
    }();
};

TEST(ShopModelLocalTable, RecordsBuiltByHandBecomeItems) {
    const std::string record = LocalRecord(3002, "Shell", "TEXT_Shell_Desc", 1500, 7, 2, 1);
    // The decoder gets only a pointer and cannot check the length itself, so the size is settled
    // first.
    ASSERT_EQ(record.size(), ShopModel::kLocalInfoRecordSize);
    const PkgCS::ItemInfo item = ShopModel::DecodeLocalInfo(reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(item.itemId, 3002u);
    EXPECT_STREQ(item.text1, "Shell");
    EXPECT_STREQ(item.text2, "TEXT_Shell_Desc");
    EXPECT_EQ(item.value1, 1500u);
    EXPECT_EQ(item.value2, 7u);
    EXPECT_EQ(item.value3, 2u);
    EXPECT_EQ(item.value4, 1u);

    // Texts that fill their fields: the name is cut to stay terminated, the description whole.
    gametables::TableSandbox tables;
    tables.Write("ShopLocalInfo.bin",
                 gametables::Table({LocalRecord(3001, "old", "", 1, 0, 1, 0),
                                    LocalRecord(6002, std::string(64, 'n'), std::string(64, 'd'), 0, 9, 1, 0),
                                    LocalRecord(3001, "new", "", 2, 0, 1, 0)},
                                   ShopModel::kLocalInfoRecordSize));
    ShopModel shop;
    // Three records give two items because 3001 occurs twice.
    EXPECT_EQ(shop.GetItemCount(), 2u);
    ASSERT_NE(shop.GetItemInfo(3001), nullptr);
    EXPECT_STREQ(shop.GetItemInfo(3001)->text1, "new"); // a later record replaces an earlier one
    ASSERT_NE(shop.GetItemInfo(6002), nullptr);
    // The 64-byte name loses its last character to the terminator, while the description's field
    // has room for all 64 and a terminator.
    EXPECT_EQ(std::string(shop.GetItemInfo(6002)->text1), std::string(63, 'n'));
    EXPECT_EQ(std::string(shop.GetItemInfo(6002)->text2), std::string(64, 'd'));
    // Init built the orders.
    EXPECT_EQ(shop.GetItemIDFromOrder(0), 3001u);
    // A role's type is its item id less 6000, so item 6002, with display order 1, publishes role
    // 2.
    EXPECT_TRUE(shop.IsRolePublished(2));
    EXPECT_EQ(shop.GetItemInfo(7), nullptr);
}

// A name cut to its field is cut between characters: one Latin letter and 21 three-byte characters
// fill the 64 bytes, and the 63 the field keeps end inside the last one, which goes whole.
TEST(ShopModelLocalTable, ANameTooLongIsCutBetweenCharacters) {
    std::string name = "a";
    for (int i = 0; i < 21; ++i) {
        name += "\xE9\x87\x91"; // a three-byte character
    }
    ASSERT_EQ(name.size(), 64u);
    const std::string record = LocalRecord(3003, name, "", 1, 0, 1, 0);
    const PkgCS::ItemInfo item = ShopModel::DecodeLocalInfo(reinterpret_cast<const uint8_t*>(record.data()));
    // The letter and 20 whole characters take 1 + 20 * 3 = 61 bytes. Bytes 62 and 63 would be the
    // first two of the last character, so they are dropped with it.
    EXPECT_EQ(std::string(item.text1), name.substr(0, 61));
}

TEST(ShopModelLocalTable, WithoutTheTableTheShopIsEmpty) {
    const ShopModel shop;
    EXPECT_EQ(shop.GetItemCount(), 0u);
    EXPECT_TRUE(shop.GetCommodityOrder().empty());
    // Item id 0 stands for no item, here as for an empty place in the order.
    EXPECT_EQ(shop.GetItemIDFromOrder(0), 0u);
    EXPECT_FALSE(shop.IsRolePublished(1));
}

TEST(ShopModelProps, PropTypesAndTheirItems) {
    // Ids 3001 to 3007 map to types 0 to 6 by subtracting 3001; 7 is the answer for every other id
    // tried, on both sides of the range.
    const std::pair<uint32_t, int32_t> cases[] = {{3000, 7}, {3001, 0}, {3005, 4}, {3007, 6},
                                                  {3008, 7}, {0, 7},    {10001, 7}};
    for (const auto& [id, type] : cases) {
        EXPECT_EQ(ShopModel::GetSPropsTypeFromItemID(id), type) << id;
    }
    EXPECT_EQ(ShopModel::GetItemIDFromSPropsType(0), 3001u);
    EXPECT_EQ(ShopModel::GetItemIDFromSPropsType(6), 3007u);
    // Type 7 means no prop, so the way back gives item 0 and does not run on to 3008.
    EXPECT_EQ(ShopModel::GetItemIDFromSPropsType(7), 0u);
    EXPECT_EQ(ShopModel::GetItemIDFromSPropsType(-1), 0u);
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
    shop.InsertItem(Item(9001, 1)); // a point exchange, no mount
    // The orders are worked out from the items present, so the refreshes follow the last insert.
    shop.RefreshCommodityDefaultOrder();
    shop.RefreshRolesDefaultOrder();
    shop.RefreshMountsDefaultOrder();
    // A commodity's place is its display order less one: 3002 with order 1 takes place 0, 3001
    // place 1 and 5301 place 2.
    EXPECT_EQ(shop.GetCommodityDefaultOrder(),
              (std::map<uint32_t, uint32_t>{{0, 3002}, {1, 3001}, {2, 5301}}));
    EXPECT_EQ(Ids(shop.GetRolesOrder()), (std::vector<uint32_t>{6002, 6001}));
    // Roles and mounts are sorted into a list without gaps, unlike the commodities: display orders
    // 3 and 5 become indices 0 and 1.
    EXPECT_EQ(Ids(shop.GetMountsOrder()), (std::vector<uint32_t>{7002, 7001}));
    EXPECT_EQ(shop.GetRolesOrder()[0].sortKey, 0u);

    struct Lookup {
        uint16_t type;
        int32_t roleIndex;
        int32_t mountIndex;
    };
    // One type is looked up in both lists, as 6000 + type and 7000 + type. Type 1 is second in
    // both and type 2 first. Type 3 gives -1 because 6003 has display order 0 and there is no
    // 7003.
    for (const Lookup& c : {Lookup{1, 1, 1}, Lookup{2, 0, 0}, Lookup{3, -1, -1}, Lookup{0, -1, -1}}) {
        EXPECT_EQ(shop.GetItemOrderFromRoleType(c.type), c.roleIndex) << c.type;
        EXPECT_EQ(shop.GetItemOrderFromMountsType(c.type), c.mountIndex) << c.type;
        EXPECT_EQ(shop.IsRolePublished(c.type), c.roleIndex >= 0) << c.type;
    }
    // The way back from an index to a type: index 0 holds 6002, hence 2.
    EXPECT_EQ(shop.GetRoleTypeFromItemOrder(0), 2);
    EXPECT_EQ(shop.GetMountsTypeFromItemOrder(1), 1);
    EXPECT_EQ(shop.GetRoleTypeFromItemOrder(2), 0); // past the end
    EXPECT_EQ(shop.GetMountsTypeFromItemOrder(2), 0);
}

TEST(ShopModelOrders, GapsStayEmptyPlacesAndUnlistedPropsAreLeftOut) {
    ShopModel shop;
    shop.InsertItem(Item(3001, 1));
    shop.InsertItem(Item(3004, 3));
    shop.InsertItem(Item(3002, 0));          // would sit at the last position of all
    shop.InsertItem(Item(3003, 4000000000)); // would need billions of empty places
    shop.RefreshCommodityDefaultOrder();
    // The shown order is made from the default order, so that one has to be refreshed first.
    shop.RefreshCommodityOrder();
    EXPECT_EQ(shop.GetCommodityOrder(), (std::vector<uint32_t>{3001, 0, 3004}));
    // Before the shown order was built the map had entries for places 0 and 2 only; building it
    // added place 1 with item 0.
    EXPECT_EQ(shop.GetCommodityDefaultOrder().size(), 3u); // the gap counts from now on
    // A gap, a place past the end and a negative place all give 0, so a caller cannot tell them
    // apart by the result.
    const std::pair<int32_t, uint32_t> positions[] = {{0, 3001}, {1, 0}, {2, 3004}, {3, 0}, {9, 0}, {-1, 0}};
    for (const auto& [position, id] : positions) {
        EXPECT_EQ(shop.GetItemIDFromOrder(position), id) << position;
    }
}

TEST(ShopModelOrders, OnlyTheFirstNineCommoditiesAreShown) {
    ShopModel shop;
    for (uint32_t i = 0; i < 10; ++i) {
        shop.InsertItem(Item(3001 + i, i + 1));
    }
    shop.RefreshCommodityDefaultOrder();
    shop.RefreshCommodityOrder();
    // The list itself keeps all ten; the limit lies in the lookup by position, which gives 0 for
    // position 9 although 3010 stands there.
    EXPECT_EQ(shop.GetCommodityOrder().size(), 10u);
    EXPECT_EQ(shop.GetItemIDFromOrder(8), 3009u);
    EXPECT_EQ(shop.GetItemIDFromOrder(9), 0u);
}

TEST_F(ShopModelTimed, AWindowRunsFromItsStartUntilItsEnd) {
    struct Case {
        const char* name;
        uint64_t start;
        uint64_t end;
        int64_t now;
        bool running;
    };
    // The start belongs to the window and the end does not. When the start lies after the end, the
    // end alone decides: with 2000 and 1100, time 1000 is running while 1500 and 2500 are not.
    const Case cases[] = {
        {"inside", 900, 1100, 1000, true},
        {"at the start", 1000, 1100, 1000, true},
        {"at the end", 900, 1000, 1000, false},
        {"before the start", 1001, 1100, 1000, false},
        {"start after end, before the end", 2000, 1100, 1000, true},
        {"start after end, between them", 2000, 1100, 1500, false},
        {"start after end, after the start", 2000, 1100, 2500, false},
        {"a time before 1970 reads as a huge one", 0, 1100, -5, false},
    };
    for (const Case& c : cases) {
        // An id already present keeps its first window, so without clearing, each later case would
        // be judged by the window of the first. Setting the count to 0 makes Add reuse the first
        // slot.
        shop.ClearActivityDataVec();
        mNotify->count = 0;
        Add(7, c.start, c.end, 1);
        Create();
        // The time may change after Create, since the window is compared with the clock when it is
        // asked about.
        SetNow(c.now);
        EXPECT_EQ(shop.InActivityTime(7), c.running) << c.name;
        EXPECT_FALSE(shop.InActivityTime(8)) << c.name; // unknown
    }
}

TEST_F(ShopModelTimed, WithoutAConnectionNothingRuns) {
    Add(7, 0, 5000, 1);
    Create();
    EXPECT_TRUE(shop.InActivityTime(7));
    // The window 0 to 5000 still covers the clock's 1000; only the source of the server time is
    // gone, and that alone makes the answer false.
    NPCSSocketService::DestroyInstance();
    EXPECT_FALSE(shop.InActivityTime(7));
    NPCSSocketService::Create(); // for the fixture's end
}

TEST_F(ShopModelTimed, TheFirstSaleNamingAnItemDecides) {
    AddSale(11, 100, 900, {{3001, 50}});              // ended
    AddSale(12, 900, 1100, {{3002, 70}, {3001, 80}}); // running
    AddSale(13, 900, 1100, {{3002, 60}});
    Create();
    struct Case {
        uint32_t item;
        uint32_t percent;
        uint64_t activity;
    };
    // 3001 is named first by the ended sale 11, so the search stops there at full price, although
    // sale 12 would give 80. 3002 gets 70 from sale 12 before sale 13 is reached. 3003 is named
    // nowhere.
    for (const Case& c : {Case{3001, 100, 99}, Case{3002, 70, 12}, Case{3003, 100, 0}}) {
        // The starting value 99 separates two results without a discount: an ended sale leaves it
        // alone, while an item no sale names sets it to 0.
        uint64_t activity = 99;
        EXPECT_EQ(shop.GetItemDiscount(c.item, activity), c.percent) << c.item;
        EXPECT_EQ(activity, c.activity) << c.item;
    }
}

TEST_F(ShopModelTimed, DiscountedCommoditiesComeFirst) {
    shop.InsertItem(Item(3001, 1));
    shop.InsertItem(Item(3002, 2));
    shop.InsertItem(Item(3004, 4));
    // Only the default order is refreshed here; CreateActivity builds the shown order once the
    // sales are known.
    shop.RefreshCommodityDefaultOrder();
    AddSale(11, 900, 1100, {{3004, 90}, {3001, 100}, {0, 50}}); // a gap stays a regular place
    Create();
    // The regular order is 3001, 3002, a gap, 3004. Only 3004 moves to the front: 100 percent is
    // no discount, and the entry for item 0 does not lift the gap.
    EXPECT_EQ(shop.GetCommodityOrder(), (std::vector<uint32_t>{3004, 3001, 3002, 0}));
    // The order waits for the next refresh once the sale has ended.
    SetNow(1200);
    EXPECT_EQ(shop.GetItemIDFromOrder(0), 3004u);
    shop.RefreshCommodityOrder();
    EXPECT_EQ(shop.GetCommodityOrder(), (std::vector<uint32_t>{3001, 3002, 0, 3004}));
}

TEST_F(ShopModelTimed, GiftBoxesAreFoundByIdAndListedWhileTheyRun) {
    AddBox(21, 900, 1100, 10002).count = 1;
    AddBox(22, 100, 900, 10001); // ended
    AddBox(23, 900, 1100, 10000);
    AddBox(24, 900, 1100, 10000).count = 3; // a box id already present keeps its first record
    Create();
    // The lookup by box id also finds a box whose time is over; only the list of valid boxes looks
    // at the clock.
    ASSERT_NE(shop.GetCommodityBoxInfo(10001), nullptr);
    EXPECT_EQ(shop.GetCommodityBoxInfo(10001)->activityId, 22u);
    EXPECT_EQ(shop.GetCommodityBoxInfo(10003), nullptr);
    const std::vector<const LocalActivityContent*> valid = shop.GetValidCommodityBoxVec();
    // Of the three distinct boxes, 10001 has ended. The others come in order of box id, not of
    // arrival, so 10000 precedes 10002, and activity 23 shows that the first record of 10000 was
    // kept.
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0]->activityId, 23u);
    EXPECT_EQ(valid[1]->activityId, 21u);
    EXPECT_EQ(valid[1]->content.mShopPackInfo.count, 1);
}

// A gift box's name and description may name keys of the player's language, as the items' do.
TEST_F(ShopModelTimed, AGiftBoxsTextsTakeThePlayersLanguage) {
    const testsupport::FileSandbox files;
    {
        // The last argument picks the text column, counted from 0, so 1 selects the second wording
        // of Box_Name. The inner scope ends the language before the checks.
        const gametables::ScopedLanguage language(files.Bundle(),
                                                  "Box_Name,1,Starter Box,\xE7\xA4\xBC\xE7\x9B\x92\n", 1);
        PkgCS::ShopPackInfo& box = AddBox(21, 900, 1100, 10001);
        std::strcpy(box.text1, "Box_Name");
        std::strcpy(box.text2, "No key here");
        Create();
    }
    // The language is no longer set here, so the texts must have been resolved while the activity
    // was created. A text that is no key stays as it was.
    const LocalActivityContent* stored = shop.GetCommodityBoxInfo(10001);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->content.mShopPackInfo.text1, "\xE7\xA4\xBC\xE7\x9B\x92");
    EXPECT_STREQ(stored->content.mShopPackInfo.text2, "No key here");
}

TEST_F(ShopModelTimed, ANotificationsCountsAreBoundedByItsLists) {
    // A null notification is accepted and adds nothing.
    shop.CreateActivity(nullptr);
    EXPECT_TRUE(shop.GetActivityTimes().empty());

    for (uint64_t id = 1; id <= 32; ++id) {
        Add(id, 900, 1100, 1);
    }
    // Two slots get counts their lists cannot have: 99 sale entries are cut to the ten the list
    // holds, and -4 box entries become 0.
    mNotify->activities[0].data.type = ShopModel::kActivitySale;
    mNotify->activities[0].data.activity.mShopItemDiscount.count = 99;
    mNotify->activities[1].data.type = ShopModel::kActivityGiftBox;
    mNotify->activities[1].data.activity.mShopPackInfo.count = -4;
    mNotify->activities[2].value1 = 1; // an id already present keeps its first window
    mNotify->activities[2].value3 = 5000;
    // Forty is more than the 32 slots filled, so reading stops at 32. One id occurs twice by now,
    // which leaves 31 windows.
    mNotify->count = 40;
    Create();
    EXPECT_EQ(shop.GetActivityTimes().size(), 31u);
    EXPECT_EQ(shop.GetActivityTimes().at(1).endTime, 1100u);
    ASSERT_EQ(shop.GetSales().size(), 1u);
    EXPECT_EQ(shop.GetSales()[0].content.mShopItemDiscount.count, 10);
    // The second activity was added without a box id, so its box is found under 0.
    ASSERT_NE(shop.GetCommodityBoxInfo(0), nullptr);
    EXPECT_EQ(shop.GetCommodityBoxInfo(0)->content.mShopPackInfo.count, 0);

    // One call empties the windows, the sales and the boxes together.
    shop.ClearActivityDataVec();
    EXPECT_TRUE(shop.GetActivityTimes().empty());
    EXPECT_TRUE(shop.GetSales().empty());
    EXPECT_EQ(shop.GetCommodityBoxInfo(0), nullptr);
}

TEST(ShopModelCache, TheItemTableRoundTripsAndADamagedStreamChangesNothing) {
    ShopModel written;
    PkgCS::ItemInfo item = Item(3001, 1);
    // The name is the longest its field can hold with a terminator; a lost or added byte in either
    // text would show when it is read back.
    std::snprintf(item.text1, sizeof(item.text1), "%s", std::string(63, 'n').c_str());
    std::snprintf(item.text2, sizeof(item.text2), "%s", std::string(255, 'd').c_str());
    item.value1 = 10;
    item.value2 = 20;
    item.value4 = 1;
    written.InsertItem(item);
    written.InsertItem(Item(6001, 2));
    NPBinaryStream out(2048);
    ASSERT_TRUE(written.DoSerialization(&out, false));
    const std::string bytes(reinterpret_cast<const char*>(out.GetData()), out.GetPosition());

    ShopModel read;
    // The stream takes a pointer to writable bytes, and the original is const and needed again for
    // the cuts below.
    std::string copy = bytes;
    NPBinaryStream in(static_cast<uint32_t>(copy.size()), copy.data());
    ASSERT_TRUE(read.DoSerialization(&in, true));
    ASSERT_EQ(read.GetItemCount(), 2u);
    const PkgCS::ItemInfo* back = read.GetItemInfo(3001);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->text1, item.text1);
    EXPECT_STREQ(back->text2, item.text2);
    EXPECT_EQ(back->value1, 10u);
    EXPECT_EQ(back->value2, 20u);
    EXPECT_EQ(back->value3, 1u);
    EXPECT_EQ(back->value4, 1u);

    // Cuts of 0 and 3 end before or inside the count, 8 ends after the first item's key, and the
    // last lacks a single byte. The item already present must survive alone, so nothing read
    // before the failure may be kept.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{8}, bytes.size() / 2, bytes.size() - 1}) {
        ShopModel kept;
        kept.InsertItem(Item(7001, 3));
        std::string part = bytes.substr(0, cut);
        NPBinaryStream damaged(static_cast<uint32_t>(part.size()), part.data());
        EXPECT_FALSE(kept.DoSerialization(&damaged, true)) << cut;
        EXPECT_EQ(kept.GetItemCount(), 1u) << cut;
        EXPECT_NE(kept.GetItemInfo(7001), nullptr) << cut;
    }
}

// The cache holds the server's texts as they came: a start in another language that reads the set
// back (the server said it is unchanged) shows it in that language, not in the one it was stored under.
TEST(ShopModelCache, TextsNamingKeysAreStoredAsKeysAndReadInTheLanguageOfTheRead) {
    const testsupport::FileSandbox files;
    const gametables::ScopedLanguage language(files.Bundle(),
                                              "Shop_Name_6001,1,Runner,\xE8\xB7\x91\xE8\x80\x85\n"
                                              "Shop_Desc_6001,2,Fast,\xE5\xBF\xAB\n",
                                              0);
    ShopModel written;
    PkgCS::ItemInfo item = Item(6001, 1);
    std::strcpy(item.text1, "Shop_Name_6001");
    std::strcpy(item.text2, "Shop_Desc_6001");
    PkgCS::ItemInfo plain = Item(6002, 2);
    std::strcpy(plain.text1, "No key here");
    // The server's items are collected apart and become the shop's items only with
    // AdoptIncomingItems, which also puts the texts into the current language.
    written.GetIncomingItems()[6001] = item;
    written.GetIncomingItems()[6002] = plain;
    written.AdoptIncomingItems();
    EXPECT_STREQ(written.GetItemInfo(6001)->text1, "Runner");

    NPBinaryStream out(4096);
    ASSERT_TRUE(written.DoSerialization(&out, false));
    std::string bytes(reinterpret_cast<const char*>(out.GetData()), out.GetPosition());
    // The first item's record: u32 id twice, then the name as a u32 length and its bytes.
    ASSERT_GE(bytes.size(), 4u + 8u + 4u + 14u);
    // The count and the id written twice take 12 bytes. 0x0E is 14, the length of the key, so 4 +
    // 14 = 18 bytes are compared; the size is given because the literal contains zeros.
    EXPECT_EQ(bytes.substr(12, 18), std::string("\x0E\0\0\0Shop_Name_6001", 18));
    // The model itself still shows the player's language after writing.
    EXPECT_STREQ(written.GetItemInfo(6001)->text2, "Fast");

    // The column changes before the read, so the same bytes have to come out in the other wording.
    language.SetColumn(1);
    ShopModel read;
    NPBinaryStream in(static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_TRUE(read.DoSerialization(&in, true));
    EXPECT_STREQ(read.GetItemInfo(6001)->text1, "\xE8\xB7\x91\xE8\x80\x85");
    EXPECT_STREQ(read.GetItemInfo(6001)->text2, "\xE5\xBF\xAB");
    EXPECT_STREQ(read.GetItemInfo(6002)->text1, "No key here");

    // Read and written again, the cache still holds the keys.
    NPBinaryStream again(4096);
    // The model must hold the keys beside the texts it shows; writing the shown texts would give
    // other bytes here and tie the cache to one language.
    ASSERT_TRUE(read.DoSerialization(&again, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.GetData()), again.GetPosition()), bytes);
}

} // namespace

} // namespace ShopModelTestCases
