// The point-pack panel on a panel built here with the template's names: the packs' days and
// points from their names, the background marks, closing, and the confirmation of a purchase.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuPagesFixture.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "PointBuyUITemplate.h"
#include "PopupGUI.h"
#include "ShopModel.h"

namespace PointBuyUITemplateTestCases {

namespace {

using HalvornGame::PointBuyUITemplate;

// Builds by hand the control tree that PointBuyUITemplate searches by name, then drives the panel
// with button events and reads back labels, marks and popups. SetUp builds the tree and stores two
// packs in the shop model; the fixture's tests then create a panel on that root and call Init
// before checking or clicking anything. Controls and shop records outlast a single panel, so a
// test looping over cases sees what the previous case left until Init or the test sets it anew.
template <class T> T* PointBuyAdd(NPGUIControl* parent, const char* name) {
    auto* control = new T();
    control->SetName(name);
    parent->AddChild(control);
    return control;
}

// Both options use the same child names, so a search for "Lab_Day1" must start at one option and
// not at the root.
NPGUIPanel* PointBuyOption(NPGUIControl* root, const char* name) {
    auto* option = PointBuyAdd<NPGUIPanel>(root, name);
    PointBuyAdd<NPGUILabel>(option, "Lab_Day1");
    PointBuyAdd<NPGUILabel>(option, "Lab_Jifen1");
    PointBuyAdd<NPGUIPictureCondition>(option, "PetPictureCondition");
    PointBuyAdd<NPGUIPicture>(option, "RolePic");
    PointBuyAdd<NPGUIPicture>(option, "MountPic");
    PointBuyAdd<NPGUIPicture>(option, "pic_check");
    PointBuyAdd<NPGUIPictureCondition>(option, "piccon_frame");
    return option;
}

class PointBuyUITemplateTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        MenuPagesFixture::SetUp();
        // The popup lives inside the base fixture's lifetime: created after its SetUp and
        // destroyed before its TearDown.
        Zudad::Singleton<HalvornGame::PopupGUI>::Create();
        root.SetName("Pan_JifenBuy");
        for (const char* name : {"Btn_Hide", "Btn_Buy1", "Btn_Buy2", "Select1_Button", "Select2_Button"}) {
            PointBuyAdd<NPGUIButton>(&root, name);
        }
        PointBuyAdd<NPGUILabel>(&root, "Lab_Price1");
        PointBuyAdd<NPGUILabel>(&root, "Lab_Price2");
        options[0] = PointBuyOption(&root, "pan_fram1");
        options[1] = PointBuyOption(&root, "pan_fram2");
        // Hidden at first, so that a visible root after Init shows that Init opened it.
        root.SetVisible(false);
        // The name holds numbers split by semicolons: the second is a time in seconds and the
        // third the points. 604800 / 86400 gives the 7 days of the second pack.
        Pack(5301, "1;129600;100", 6);
        Pack(5302, "2;604800;700", 30);
    }
    void TearDown() override {
        Zudad::Singleton<HalvornGame::PopupGUI>::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    // Storing a pack under an id already in use must replace the old record; the test of days and
    // points relies on this to change pack 5301 for each case.
    static void Pack(uint32_t id, const std::string& name, uint32_t crystals) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        std::snprintf(item.text1, sizeof(item.text1), "%s", name.c_str());
        // Only 5301 gets the small pack's key; another id gets the large one's.
        std::snprintf(item.text2, sizeof(item.text2), "%s",
                      id == 5301 ? "TEXT_PointPack_Small" : "TEXT_PointPack_Large");
        item.value2 = crystals;
        HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(item);
    }
    std::string Label(int option, const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(options[option]->RecChildByName(name));
        return label != nullptr ? label->GetTextA() : "<none>";
    }
    // Meant for names that occur once under the root, such as the prices; Label serves the names
    // that both options share.
    std::string Text(const char* name) const {
        auto* label = NPDynamicCast<NPGUILabel>(root.RecChildByName(name));
        return label != nullptr ? label->GetTextA() : "<none>";
    }
    bool Checked(int option) const { return options[option]->RecChildByName("pic_check")->GetVisible(); }
    uint32_t Frame(int option) const {
        return NPDynamicCast<NPGUIPictureCondition>(options[option]->RecChildByName("piccon_frame"))
            ->GetIndex();
    }
    // Hands the event straight to the panel's handler, which must return true to report that it
    // dealt with the button.
    void Click(PointBuyUITemplate& panel, const char* name) {
        NPGUIEventArgs args(root.RecChildByName(name));
        EXPECT_TRUE(panel.OnEventButtonClick(args)) << name;
    }
    static HalvornGame::PlayerData& Player() { return HalvornGame::ProfileManager::self->GetPlayerData(); }
    static void Own(uint32_t type) {
        HalvornGame::BGPData bgp;
        bgp.type = type;
        Player().GetBGPs().push_back(bgp);
    }

    NPGUIPanel root;
    NPGUIPanel* options[2] = {};
};

TEST_F(PointBuyUITemplateTest, APackShowsItsWholeDaysAndPointsOrIsNotOffered) {
    // Days are whole and never below zero: 129600 / 86400 is 1.5 and shows 1, 86399 shows 0, and
    // -86400 shows 0 rather than -1. A fourth number is ignored, so "1;86399;5;9" still shows 5
    // points.
    const struct {
        const char* name;
        bool offered;
        const char* days;
        const char* points;
    } cases[] = {
        {"1;129600;100", true, "Days left: 1", "100"}, // a day and a half
        {"1;604800;250", true, "Days left: 7", "250"},
        {"1;86399;5;9", true, "Days left: 0", "5"},
        {"1;-86400;5", true, "Days left: 0", "5"},
        {"1;86400", false, nullptr, nullptr}, // two numbers: no points to show
        {"", false, nullptr, nullptr},
        {"1;one day;5", false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Pack(5301, c.name, 6);
        PointBuyUITemplate panel(&root, true);
        panel.Init();
        EXPECT_TRUE(root.GetVisible());
        EXPECT_EQ(options[0]->GetVisible(), c.offered) << c.name;
        if (c.offered) {
            EXPECT_EQ(Label(0, "Lab_Day1"), c.days) << c.name;
            EXPECT_EQ(Label(0, "Lab_Jifen1"), c.points) << c.name;
        }
        // The price is written even when the pack is not offered, and a bad first pack leaves the
        // second option as it was.
        EXPECT_EQ(Text("Lab_Price1"), "6");
        EXPECT_EQ(Label(1, "Lab_Day1"), "Days left: 7");
        EXPECT_EQ(Text("Lab_Price2"), "30");
    }
}

TEST_F(PointBuyUITemplateTest, OnlyAnOwnedBackgroundCanBeChosenAndClosingSendsOnlyAChange) {
    // Background 2 is owned but not current, and background 1 is current but not added to the
    // owned list. No server answer arrives during the test, so the current one stays 1 and every
    // case starts with the first option checked.
    Own(2);
    Player().SetCurrentBGP(1);
    const struct {
        const char* select; // null: none
        bool second;        // the second option marked afterwards
        bool sent;          // closing asks the server
    } cases[] = {{nullptr, false, false}, {"Select2_Button", true, true}, {"Select1_Button", false, false}};
    for (const auto& c : cases) {
        // Clears the wait left by the second case, which would otherwise make the third seem to
        // have sent a request.
        HalvornGame::PopupGUI::HideNetworkLoad();
        PointBuyUITemplate panel(&root, true);
        panel.Init();
        EXPECT_TRUE(Checked(0));
        EXPECT_EQ(Frame(0), 0u);
        EXPECT_EQ(Frame(1), 1u);
        if (c.select != nullptr) {
            Click(panel, c.select);
        }
        EXPECT_EQ(Checked(1), c.second) << (c.select ? c.select : "none");
        EXPECT_EQ(Checked(0), !c.second);
        Click(panel, "Btn_Hide");
        EXPECT_FALSE(root.GetVisible());
        EXPECT_EQ(HalvornGame::PopupGUI::IsNetworkWaitingShown(), c.sent) << (c.select ? c.select : "none");
    }
}

TEST_F(PointBuyUITemplateTest, BuyingAPackAsksFirstAndOnlyTheConfirmationBuys) {
    PointBuyUITemplate panel(&root, true);
    panel.Init();
    Click(panel, "Btn_Buy2");
    const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    // The price comes from value2 of pack 5302 and the name from its text key.
    EXPECT_EQ(box->GetText(), "Spend 30 crystals on Large point pack?");
    // Button 1 cancels and button 0 confirms. Cancelling comes first, while no wait is shown, so
    // the wait seen at the end can only come from the confirmation.
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(1));
    EXPECT_FALSE(HalvornGame::PopupGUI::IsNetworkWaitingShown()) << "cancel buys nothing";
    Click(panel, "Btn_Buy1");
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(0));
    EXPECT_TRUE(HalvornGame::PopupGUI::IsNetworkWaitingShown());
}

// The server's records arrive with their names already in the player's language: the question
// names the pack whether its record holds a key or the text it stood for.
TEST_F(PointBuyUITemplateTest, TheQuestionNamesAPackWhoseNameCameInThePlayersLanguage) {
    HalvornGame::ShopModel* shop = HalvornGame::ConfigCenter::self->GetShopModel();
    // Works on a copy, so the stored record changes only when InsertItem puts it back.
    PkgCS::ItemInfo item = *shop->GetItemInfo(5302);
    std::snprintf(item.text2, sizeof(item.text2), "%s", "Large point pack");
    shop->InsertItem(item);
    PointBuyUITemplate panel(&root, true);
    panel.Init();
    Click(panel, "Btn_Buy2");
    const HalvornGame::MessageInfo* box = HalvornGame::PopupGUI::self->GetCurrentMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "Spend 30 crystals on Large point pack?");
}

// Runs without the fixture, so no shop model or popup is set up for it. The host has no matching
// child, so Init and SetVisible must cope with a null panel, and the click must return false as
// not handled.
TEST(PointBuyUITemplateAlone, WithoutItsTemplateThePanelIsAbsentAndHarmless) {
    NPGUIPanel host;
    PointBuyUITemplate panel(&host, false);
    EXPECT_EQ(panel.GetPanel(), nullptr);
    panel.Init();
    panel.SetVisible(false);
    NPGUIEventArgs args(&host);
    EXPECT_FALSE(panel.OnEventButtonClick(args));
    EXPECT_EQ(PointBuyUITemplate::ParsePackNumbers("3;4;5"), (std::vector<int64_t>{3, 4, 5}));
    // Parsing stops at the first field that is not a number and keeps what came before. "1;one
    // day;5" therefore yields fewer than the three numbers an offer needs.
    EXPECT_EQ(PointBuyUITemplate::ParsePackNumbers("3;;5"), (std::vector<int64_t>{3}));
}

} // namespace

} // namespace PointBuyUITemplateTestCases
