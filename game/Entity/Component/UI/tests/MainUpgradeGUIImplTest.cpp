// The level-up dialog on its shipped layout with a role and a mount of hand-made level tables:
// the figures, bars and "maximum" marks against the top level, the next level's price and the
// slots of its improvements, the top level's panel, the ability's cool-down text and the upgrade
// purchase's coin check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainUpgradeGUIComp.h"
#include "MainUpgradeGUIImpl.h"
#include "MenuPagesFixture.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIProgressBar.h"
#include "NPGUITouchProc.h"
#include "PageReplyProbe.h"
#include "PopupGUI.h"
#include "RoleData.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace MainUpgradeGUIImplTestCases {

namespace {

using HalvornGame::MainUpgradeGUIComp;
using HalvornGame::MainUpgradeGUIImpl;
using HalvornGame::PopupGUI;
using menupagestest::UpgradeRecord;

// Role 2 and mount 1 reach level 10. The fly-star rate never changes (its bar has no span); from
// level 3 to 4 only the sprint improves, from 4 to 5 the magnet, invincible and ladder times.
const std::vector<std::vector<float>> kLevels = {
    // magnet, ladder, fly-star, invincible, sprint, score, coin
    {5.0f, 7.0f, 0.1f, 6.0f, 1.0f, 0.0f, 0.0f},    {5.5f, 7.5f, 0.1f, 6.5f, 1.5f, 0.01f, 0.02f},
    {6.0f, 8.0f, 0.1f, 7.0f, 2.0f, 0.02f, 0.04f},  {6.0f, 8.0f, 0.1f, 7.0f, 2.5f, 0.03f, 0.06f},
    {6.5f, 8.5f, 0.1f, 7.5f, 2.5f, 0.04f, 0.08f},  {7.0f, 9.0f, 0.1f, 8.0f, 3.0f, 0.05f, 0.1f},
    {7.5f, 9.5f, 0.1f, 8.5f, 3.5f, 0.06f, 0.12f},  {8.0f, 10.0f, 0.1f, 9.0f, 4.0f, 0.07f, 0.14f},
    {8.5f, 10.5f, 0.1f, 9.5f, 4.5f, 0.08f, 0.16f}, {9.0f, 11.0f, 0.1f, 10.0f, 5.0f, 0.1f, 0.2f},
};

std::string LevelTable() {
    std::vector<std::string> records;
    for (size_t i = 0; i < kLevels.size(); ++i) {
        records.push_back(UpgradeRecord(static_cast<uint8_t>(i + 1), kLevels[i]));
    }
    return gametables::Table(records, 37);
}

class MainUpgradeGUIImplTest : public menupagestest::MenuPagesFixture {
protected:
    void WriteTables() override {
        tables.Write("PlayerDesc.bin", gametables::Table({menupagestest::DescRecord(2, "Glider", 10)}, 204));
        tables.Write("MountsDesc.bin", gametables::Table({menupagestest::DescRecord(1, "Pony", 10)}, 204));
        tables.Write("PlayerUpgradeInfo.bin", LevelTable());
        tables.Write("MountsUpgradeInfo.bin", LevelTable());
    }
    void SetUp() override {
        MenuPagesFixture::SetUp();
        tables.Files().Bundle().Write(MainUpgradeGUIImpl::kLayoutFile,
                                      menupagestest::ReadShipped(MainUpgradeGUIImpl::kLayoutFile));
        Zudad::Singleton<PopupGUI>::Create();
        // Level items: role levels 1 to 8 for coins (100 per level), mount levels for crystals;
        // role level 9 has no item.
        for (uint32_t level = 1; level <= 8; ++level) {
            AddItem(level, level * 100, 0);
            AddItem(level + 400, 0, level * 3);
        }
        owner = Adopt(new MainUpgradeGUIComp());
        page = NPDynamicCast<MainUpgradeGUIImpl>(owner->GetPage());
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->IsBare());
    }
    void TearDown() override {
        Zudad::Singleton<PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    static void AddItem(uint32_t id, uint32_t coins, uint32_t crystals) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        item.value1 = coins;
        item.value2 = crystals;
        HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(item);
    }
    void Show(uint32_t level, bool mount) {
        auto& player = HalvornGame::ProfileManager::self->GetPlayerData();
        if (mount) {
            player.GetMounts()[1] = HalvornGame::MountsData(1, 1, level);
        } else {
            HalvornGame::RoleData role;
            role.type = 2;
            role.state = 1;
            role.level = level;
            player.SetRoleData(role);
        }
        uint16_t value = mount ? 0x101 : 2;
        Send(owner, 10, 40, &value);
        Advance(1.0f, page);
    }
    NPGUIControl* Control(const char* name) const {
        NPGUIControl* control = page->RecChildByName(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(Control(name));
        return label != nullptr ? label->GetTextA() : "<none>";
    }
    bool Shown(const char* name) const {
        NPGUIControl* control = Control(name);
        return control != nullptr && control->GetVisible();
    }
    // The improvement slots as "<caption> <name>" each, "-" for a hidden slot.
    std::string Slots() const {
        std::string out;
        for (const auto& slot : {std::pair{"lab_NextParam1", "lab_NexttipsParam1"},
                                 std::pair{"lab_NextParam2", "lab_NexttipsParam2"}}) {
            out += out.empty() ? "" : " | ";
            out += Shown(slot.first) ? Text(slot.first) + " " + Text(slot.second) : "-";
        }
        return out;
    }
    std::string Bars() const {
        std::string out;
        for (const char* name : {"PB_Magnet", "PB_Invincible", "PB_FlyStar", "PB_Sprint", "PB_Ladder"}) {
            auto* bar = NPDynamicCast<NPGUIProgressBar>(Control(name));
            out += (out.empty() ? "" : " ") +
                   (bar != nullptr ? HalvornGame::UpgradeFigures::DefaultText(bar->GetProgress()) : "?");
        }
        return out;
    }
    std::string MaxMarks() const {
        std::string out;
        for (const char* name :
             {"PicMax_Magnet", "PicMax_Invincible", "PicMax_FlyStar", "PicMax_Sprint", "PicMax_Ladder"}) {
            out += Shown(name) ? "1" : "0";
        }
        return out;
    }

    MainUpgradeGUIComp* owner = nullptr;
    MainUpgradeGUIImpl* page = nullptr;
};

TEST_F(MainUpgradeGUIImplTest, EachLevelShowsItsFiguresPriceAndImprovements) {
    const struct {
        uint32_t level;
        bool mount;
        const char* bars;
        const char* marks;
        const char* slots; // null: the top level's panel
        const char* price;
        bool buyable;
    } cases[] = {
        {1, false, "0 0 1 0 0", "00100", "Better: Magnet time | Better: Ladder time", "100", true},
        {3, false, "0.25 0.25 1 0.25 0.25", "00100", "Better: Sprint time | -", "300", true},
        {4, false, "0.25 0.25 1 0.375 0.25", "00100", "Better: Magnet time | Better: Ladder time", "400",
         true},
        {9, false, "0.875 0.875 1 0.875 0.875", "00100", "Better: Magnet time | Better: Ladder time", nullptr,
         false},
        {10, false, "1 1 1 1 1", "11111", nullptr, nullptr, false},
        {4, true, "0.25 0.25 1 0.375 0.25", "00100", "Better: Magnet time | Better: Ladder time", "12", true},
        {10, true, "1 1 1 1 1", "11111", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.mount ? " mount" : " role"));
        Show(c.level, c.mount);
        EXPECT_EQ(Text("lab_Level"), "Lv." + std::to_string(c.level));
        EXPECT_EQ(Text("lab_Name"), c.mount ? "Pony" : "Glider");
        EXPECT_EQ(Bars(), c.bars);
        EXPECT_EQ(MaxMarks(), c.marks);
        EXPECT_FALSE(c.mount && Shown("Pan_Ability")) << "a mount has no ability";
        EXPECT_EQ(Shown("pan_LVNormal"), c.slots != nullptr);
        EXPECT_EQ(Shown("pan_LVMax"), c.slots == nullptr);
        if (c.slots == nullptr) {
            continue;
        }
        EXPECT_EQ(Slots(), c.slots);
        auto* button = NPDynamicCast<NPGUIButton>(Control("Btn_Upgrade"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetEnable(), c.buyable);
        if (c.price != nullptr) {
            EXPECT_EQ(Text("LB_UpgradePrice"), c.price);
        }
    }
    Show(4, false);
    EXPECT_EQ(Text("lab_Magnet"), "6 s");
    EXPECT_EQ(Text("lab_FlyStar"), "10%");
    EXPECT_EQ(Text("lab_money"), "+6%");
    EXPECT_EQ(Text("lab_Score"), "+3%");
    EXPECT_EQ(Text("lab_NextCoin"), "+8%");
    EXPECT_EQ(Text("lab_NextScore"), "+4%");
}

TEST_F(MainUpgradeGUIImplTest, TheCoolDownTextOfEachKindOfRole) {
    const struct {
        uint16_t role;
        float coolDown;
        const char* text;
    } cases[] = {
        {9, 0.8f, "25%"},     {9, 0.5f, "100%"},    {9, 0.0f, "99899%"},
        {9, -1.0f, "99899%"}, {7, 3.0f, "3 times"}, {2, 1.5f, "1.5 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MainUpgradeGUIImpl::CoolDownText(c.role, c.coolDown), c.text)
            << c.role << " " << c.coolDown;
    }
}

TEST_F(MainUpgradeGUIImplTest, TooFewCoinsShowTheNotEnoughBoxAndTheUpgradeIsMarkedTried) {
    auto& player = HalvornGame::ProfileManager::self->GetPlayerData();
    player.SetCoin(299);
    Show(3, false);
    const size_t shown = PopupGUI::self->GetShownMessages().size() + PopupGUI::GetPendingCount();
    EXPECT_FALSE(
        HalvornGame::LocalSaveHelper::self->GetGuideFlag(HalvornGame::LocalSaveHelper::GUIDE_UPGRADE_BOUGHT));
    Tap(Control("Btn_Upgrade"));
    EXPECT_EQ(PopupGUI::self->GetShownMessages().size() + PopupGUI::GetPendingCount(), shown + 1);
    EXPECT_TRUE(
        HalvornGame::LocalSaveHelper::self->GetGuideFlag(HalvornGame::LocalSaveHelper::GUIDE_UPGRADE_BOUGHT));
}

// The level-up effects take touches away while they play; once both have ended the game takes
// touches again (else no page answered a touch after a level-up).
TEST_F(MainUpgradeGUIImplTest, TouchesComeBackWhenTheLevelUpEffectsEnd) {
    NPGUITouchProc::Init();
    Show(3, false);
    page->PlayUpgradeEffect();
    EXPECT_FALSE(NPGUITouchProc::sInstance->GetAcceptInput());
    EXPECT_TRUE(Shown("LvUP_Effect1"));
    Advance(2.0f, page);
    EXPECT_FALSE(Shown("LvUP_Effect1"));
    EXPECT_FALSE(Shown("LvUP_Effect2"));
    EXPECT_TRUE(NPGUITouchProc::sInstance->GetAcceptInput());
    NPGUITouchProc::ShutDown();
}

// The figures' text: the default stream's form, six significant digits, small figures included
// (a figure that prints as a denormal comes from a table or a server record of the wrong kind, and
// is mended there, not hidden here).
TEST(UpgradeFiguresTextTest, FiguresReadInTheStreamsDefaultForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{8.5, "8.5"},       {12.0, "12"},
                 {0.875, "0.875"},   {0.001, "0.001"},
                 {0.0004, "0.0004"}, {1.4013e-45, "1.4013e-45"},
                 {-2e-9, "-2e-09"},  {0.0, "0"},
                 {-1.5, "-1.5"},     {1234567.0, "1.23457e+06"},
                 {5.2f, "5.2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(HalvornGame::UpgradeFigures::DefaultText(c.value), c.text) << c.value;
    }
}

} // namespace

} // namespace MainUpgradeGUIImplTestCases
