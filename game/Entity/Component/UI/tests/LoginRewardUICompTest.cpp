// The login reward page stand-in and its owner on the shipped layout and texts: each show fills one
// row per day from the login rewards' gift bags, and the close button ends the queued page.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LoginRewardGUIImpl.h"
#include "LoginRewardModel.h"
#include "LoginRewardUIComp.h"
#include "MenuPagesFixture.h"
#include "NPGUILabel.h"
#include "PkgCS.h"
#include "ShopModel.h"

namespace LoginRewardUICompTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::LoginReward;
using HalvornGame::LoginRewardGUIImpl;
using HalvornGame::LoginRewardUIComp;

// A login reward record: day, second value, gift text in 1024 bytes.
std::string LoginRewardRecord(uint32_t day, const std::string& gifts) {
    std::string r(1032, '\0');
    gametables::PutU32(r, 0, day);
    gametables::PutText(r, 8, gifts, 1024);
    return r;
}

class LoginRewardUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Files().Bundle().Write(LoginRewardGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(LoginRewardGUIImpl::kLayoutFile));
        tables.Write("LoginReward.bin",
                     gametables::Table({LoginRewardRecord(1, "0,0,500"), LoginRewardRecord(2, "1,0,5|2,0,10"),
                                        LoginRewardRecord(4, "3,3001;3002,2;1"),
                                        LoginRewardRecord(7, "19,0,0|7,1,1|1,0")},
                                       1032));
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        PkgCS::ItemInfo shell{};
        shell.itemId = 3001;
        std::strcpy(shell.text1, "Shell");
        ConfigCenter::self->GetShopModel()->InsertItem(shell);
        owner = Adopt(new LoginRewardUIComp());
        page = NPDynamicCast<LoginRewardGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
    }
    std::string Row(int32_t day) const {
        NPGUIControl* panel = page->RecChildByName("PackageAdvItem" + std::to_string(day));
        auto* label = panel != nullptr
                          ? NPDynamicCast<NPGUILabel>(panel->RecChildByName(LoginRewardGUIImpl::kGiftLabel))
                          : nullptr;
        return label != nullptr ? label->GetTextA() : "<no row>";
    }

    LoginRewardUIComp* owner = nullptr;
    LoginRewardGUIImpl* page = nullptr;
};

TEST_F(LoginRewardUICompTest, EachShowFillsTheDaysFromTheGiftBags) {
    EXPECT_EQ(owner->GetPanelType(), 28);
    EXPECT_FALSE(page->GetVisible());
    Send(owner, 10, 40);
    EXPECT_TRUE(page->GetVisible());
    const std::pair<int32_t, const char*> rows[] = {
        {1, "Day 1: 500 Coins"}, {2, "Day 2: 5 wings, 10 crystals"},
        {3, "Day 3:"},           {4, "Day 4: 2 Shell, 1 #3002"},
        {7, "Day 7: a gift"}, // kind 7 is not shown; a piece of two fields is no gift
    };
    for (const auto& [day, text] : rows) {
        EXPECT_EQ(Row(day), text) << day;
    }

    // The server's list reaches the page at its next show.
    LoginReward day3;
    day3.day = 3;
    day3.giftText = "0,0,50";
    ConfigCenter::self->GetLoginRewardModel()->AddReward(day3);
    Send(owner, 10, 41);
    Send(owner, 10, 40);
    EXPECT_EQ(Row(3), "Day 3: 50 Coins");
}

TEST_F(LoginRewardUICompTest, CloseEndsTheQueuedPage) {
    Send(owner, 10, 40);
    menupagestest::MenuPosts().clear();
    Tap(page->RecChildByName("btn_close"));
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{48});
}

} // namespace

} // namespace LoginRewardUICompTestCases
