// The preparation page (still without its shop) and its owner on the shipped layout: the lucky
// charms when it shows, the heart that flies from the top bar's point to the start button only
// while the page is shown and loads the run when it lands, the start and back buttons, the hall
// guide's way back, and the start by itself under HALVORN_AUTO_RUN.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GUIUtils.h"
#include "MenuPagesFixture.h"
#include "NPCSSocketService.h"
#include "NPGUILabel.h"
#include "NPVector2.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "PurchaseMenuGUIComp.h"
#include "PurchaseMenuGUIImpl.h"
#include "ShopModel.h"

namespace PurchaseMenuGUICompTestCases {

namespace {

using HalvornGame::GUIUtils;
using HalvornGame::PurchaseMenuGUIComp;
using HalvornGame::PurchaseMenuGUIImpl;
using menupagestest::MenuPosts;

class PurchaseMenuGUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        HalvornGame::ProfileManager::self->GetPlayerData().SetLuckyCharm(4);
        owner = Adopt(new PurchaseMenuGUIComp());
        page = NPDynamicCast<PurchaseMenuGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        heart = page->RecChildByName("pic_Heart");
        start = page->RecChildByName("btn_Start");
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(start, nullptr);
    }
    void ShowPage() {
        Send(owner, 10, 40);
        Frames(1.0f);
        MenuPosts().clear();
    }
    // Frames of the owner, the page's animations and the timers.
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            owner->OnUpdate(0.05f);
            HalvornGame::TimerManager::self->Update(0.05f);
            page->Update(0.05f);
        }
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : std::string("<none>");
    }

    PurchaseMenuGUIComp* owner = nullptr;
    PurchaseMenuGUIImpl* page = nullptr;
    NPGUIControl* heart = nullptr;
    NPGUIControl* start = nullptr;
};

TEST_F(PurchaseMenuGUICompTest, ShowingThePageShowsTheLuckyCharms) {
    EXPECT_EQ(owner->GetPanelType(), 13);
    for (const char* name : {"pan_Prepare", "btn_Start", "btn_Back", "lab_LuckyCharm", "pic_Heart"}) {
        EXPECT_NE(page->RecChildByName(name), nullptr) << name;
    }
    EXPECT_FALSE(page->GetVisible());
    ShowPage();
    EXPECT_TRUE(page->GetVisible());
    EXPECT_FALSE(heart->GetVisible());
    EXPECT_EQ(Text("lab_LuckyCharm"), "Lucky charms: 4");
}

TEST_F(PurchaseMenuGUICompTest, TheHeartFliesOnlyOnAShownPageAndTheRunLoadsWhenItLands) {
    NPVector2 counter(880.0f, 24.0f);
    Send(owner, 10, 54, &counter);
    Send(owner, 10, 54); // no point
    EXPECT_FALSE(page->IsHeartFlying());
    ShowPage();
    Send(owner, 10, 54);
    EXPECT_FALSE(page->IsHeartFlying());
    Frames(1.0f);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE) << "54 while hidden is not kept";

    Send(owner, 10, 54, &counter);
    ASSERT_TRUE(page->IsHeartFlying());
    EXPECT_TRUE(heart->GetVisible());
    NPVector2 at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_FLOAT_EQ(at.x, counter.x);
    EXPECT_FLOAT_EQ(at.y, counter.y);

    const NPVector2 button = GUIUtils::GetAbsRenderRealPT(start);
    const NPVector2 target(button.x + (start->GetRenderRealSZ().x - heart->GetRenderRealSZ().x) * 0.5f,
                           button.y + (start->GetRenderRealSZ().y - heart->GetRenderRealSZ().y) * 0.5f);
    for (int frame = 0; frame < 6; ++frame) { // 0.3 s of 0.6
        owner->OnUpdate(0.05f);
    }
    EXPECT_TRUE(page->IsHeartFlying());
    EXPECT_EQ(Requested(), HalvornGame::LOAD_NONE);
    at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_NEAR(at.x, (counter.x + target.x) * 0.5f, 1.0f);
    EXPECT_NEAR(at.y, (counter.y + target.y) * 0.5f, 1.0f);

    for (int frame = 0; frame < 7; ++frame) {
        owner->OnUpdate(0.05f);
    }
    EXPECT_FALSE(page->IsHeartFlying());
    EXPECT_FALSE(heart->GetVisible());
    at = GUIUtils::GetAbsRenderRealPT(heart);
    EXPECT_NEAR(at.x, target.x, 0.5f);
    EXPECT_NEAR(at.y, target.y, 0.5f);
    EXPECT_EQ(Requested(), HalvornGame::LOAD_GAME);
}

TEST_F(PurchaseMenuGUICompTest, StartAsksForTheRunAndBothWaysBackTurnThePageAway) {
    const struct {
        const char* button; // null: the hall guide's 10/372
        std::vector<int32_t> posts;
    } cases[] = {{"btn_Start", {51}}, {"btn_Back", {69, 70}}, {nullptr, {70}}};
    for (const auto& c : cases) {
        Send(owner, 10, 41);
        Frames(1.0f);
        ShowPage();
        if (c.button != nullptr) {
            Tap(page->RecChildByName(c.button));
        } else {
            Send(owner, 10, 372);
        }
        Frames(1.0f);
        EXPECT_EQ(MenuPosts(), c.posts) << (c.button != nullptr ? c.button : "372");
    }
}

TEST_F(PurchaseMenuGUICompTest, UnderAutoRunTheShownPagePressesStartOnce) {
    const struct {
        const char* setting;
        bool hideFirst;
        size_t runs;
    } cases[] = {{"1", false, 1}, {"1", true, 0}, {"", false, 0}};
    const auto runs = [] {
        size_t count = 0;
        for (int32_t id : MenuPosts()) {
            count += id == 51 ? 1 : 0;
        }
        return count;
    };
    for (const auto& c : cases) {
        setenv("HALVORN_AUTO_RUN", c.setting, 1);
        Send(owner, 10, 41);
        Frames(1.0f);
        Send(owner, 10, 40);
        MenuPosts().clear();
        Frames(0.4f);
        EXPECT_EQ(runs(), 0u) << "not before its delay";
        if (c.hideFirst) {
            Send(owner, 10, 41);
        }
        Frames(2.0f);
        EXPECT_EQ(runs(), c.runs) << c.setting << " " << c.hideFirst;
    }
}

int64_t PurchaseClock() {
    return 1000;
}

// The shop's items, sales and gift boxes as a test sets them, the toasts and boxes the player
// sees, at a server time of 1000 s.
class PurchaseShopTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        Zudad::Singleton<HalvornGame::PopupGUI>::Create();
        HalvornGame::NPCSSocketService::Create();
        HalvornGame::NPCSSocketService::self->SetLocalClock(&PurchaseClock);
        shop = HalvornGame::ConfigCenter::self->GetShopModel();
        ASSERT_NE(shop, nullptr);
        notify = std::make_unique<PkgCS::CSActivityNtf>();
        notify->construct();
        notify->count = 0;
    }
    void TearDown() override {
        HalvornGame::NPCSSocketService::DestroyInstance();
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    void Item(uint32_t id, const char* name, uint32_t coins, uint32_t crystals) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        std::snprintf(item.text1, sizeof(item.text1), "%s", name);
        item.value1 = coins;
        item.value2 = crystals;
        shop->InsertItem(item);
    }
    PkgCS::ActivityData& Activity(int32_t type) {
        PkgCS::CSActivityData& data = notify->activities[notify->count++];
        data.value1 = 700 + static_cast<uint64_t>(notify->count);
        data.value2 = 0;
        data.value3 = 5000;
        data.data.type = type;
        return data.data;
    }
    void Sale(uint32_t id, uint32_t percent) {
        PkgCS::ShopItemDiscount& sale = Activity(HalvornGame::ShopModel::kActivitySale).activity.mShopItemDiscount;
        sale.count = 1;
        sale.items[0] = {id, percent};
    }
    // A gift box with its contents {item id, count}.
    void Box(uint32_t id, const char* name, uint32_t coins, uint32_t crystals,
             const std::vector<uint32_t>& contents = {}) {
        PkgCS::ShopPackInfo& box = Activity(HalvornGame::ShopModel::kActivityGiftBox).activity.mShopPackInfo;
        box.value1 = id;
        box.value3 = coins;
        box.value4 = crystals;
        std::snprintf(box.text1, sizeof(box.text1), "%s", name);
        box.count = static_cast<int32_t>(contents.size());
        for (size_t i = 0; i < contents.size(); ++i) {
            box.items[i] = {contents[i], 1};
        }
    }
    // The activities added so far reach the shop.
    void Publish() {
        shop->CreateActivity(notify.get());
        notify->count = 0;
    }
    static std::vector<std::string> Tips() { return HalvornGame::PopupGUI::self->GetShownTips(); }

    HalvornGame::ShopModel* shop = nullptr;
    std::unique_ptr<PkgCS::CSActivityNtf> notify;
};

TEST_F(PurchaseShopTest, TheToastNamesThePricePaidAndTheThing) {
    Item(3002, "Shell", 15, 0);
    Item(3003, "Magnet", 0, 20);
    Item(3004, "Free gift", 0, 0);
    Item(3005, "Rush", 40, 2); // coins win
    Sale(3002, 90);
    Box(10001, "Big box", 30, 0);
    Box(10002, "Gem box", 0, 5);
    Publish();
    const struct {
        uint64_t id;
        bool box;
        const char* toast; // null: none
    } cases[] = {
        {3002, false, "Bought for 13.5coins: Shell"},
        {3003, false, "Bought for 20crystals: Magnet"},
        {3004, false, "Bought for : Free gift"},
        {3005, false, "Bought for 40coins: Rush"},
        {3999, false, nullptr},
        {10001, true, "Bought for 30coins: Big box"},
        {10002, true, "Bought for 5crystals: Gem box"},
        {10003, true, nullptr},
        {0x100000000ull + 10001, true, nullptr},
    };
    for (const auto& c : cases) {
        const size_t before = Tips().size();
        if (c.box) {
            PurchaseMenuGUIComp::ShowGiftBoxTipMsg(c.id);
        } else {
            PurchaseMenuGUIComp::ShowTipMsg(static_cast<uint32_t>(c.id));
        }
        if (c.toast == nullptr) {
            EXPECT_EQ(Tips().size(), before) << c.id;
        } else {
            ASSERT_EQ(Tips().size(), before + 1) << c.id;
            EXPECT_EQ(Tips().back(), c.toast) << c.id;
        }
    }
}

TEST_F(PurchaseShopTest, ANameFillingItsFieldIsShownAsItStands) {
    Item(3002, std::string(63, 'n').c_str(), 0, 0);
    Item(3003, (std::string(61, 'n') + "%n").c_str(), 0, 0);
    PurchaseMenuGUIComp::ShowTipMsg(3002);
    PurchaseMenuGUIComp::ShowTipMsg(3003);
    ASSERT_EQ(Tips().size(), 2u);
    EXPECT_EQ(Tips()[0], "Bought for : " + std::string(63, 'n'));
    EXPECT_EQ(Tips()[1], "Bought for : " + std::string(61, 'n') + "%n") << "a name is never a format";
}

} // namespace

} // namespace PurchaseMenuGUICompTestCases
