// The treasure box on the shipped template and layout: the combo box shows only after an online
// run with a combo reward; reward replies show their reward or the network error; the box opens
// on its content and closes with 10/407.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "ComboGUIComp.h"
#include "ComboSettleModel.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUILib.h"
#include "NPGUIPictureCondition.h"
#include "NPStringUtil.h"
#include "PanelCenter.h"
#include "PopupGUI.h"
#include "ShopModel.h"

namespace ComboGUICompTestCases {

namespace {

using HalvornGame::ComboGUIComp;
using HalvornGame::ComboGUIImpl;
using HalvornGame::Reward;
using HalvornGame::RewardReply;

// Counts the category-10 events that reach the entities (family 7).
class Listener : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10) {
            ids.push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new Listener(); }
    int32_t GetFamily() const override { return 7; }
    size_t Count(int32_t id) const {
        size_t n = 0;
        for (int32_t seen : ids) {
            n += seen == id ? 1 : 0;
        }
        return n;
    }
    std::vector<int32_t> ids;
};

class ComboGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::PopupGUI::Create();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        auto entity =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "l", nullptr);
        listener = new Listener();
        entity->AddComponent(listener);
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity.release()));
    }
    void TearDown() override {
        for (Zudad::Entity* owner : owners) {
            Zudad::EntityManager::self->RemoveEntity(owner, true);
        }
        Zudad::EntityManager::self->RemoveDeadEntities();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }

    // The shipped "ComboUI" owner, in reward mode when active.
    ComboGUIComp* Owner(bool active) {
        Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity("ComboUI", "ComboUI", false);
        EXPECT_NE(entity, nullptr);
        auto* owner = entity->GetComponent<ComboGUIComp>(Zudad::kFamilyGUI);
        if (active) {
            Json::Value settings;
            settings["Active"] = "1";
            owner->OnCreate(&settings);
        }
        EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        owners.push_back(entity);
        return owner;
    }
    static ComboGUIImpl* Page(ComboGUIComp* owner) { return NPDynamicCast<ComboGUIImpl>(owner->GetPage()); }
    static void Send(ComboGUIComp* owner, int32_t id, void* payload) {
        Zudad::Event event(10, id, payload);
        owner->OnEvent(&event);
    }
    static HalvornGame::ComboSettleModel& Combo() {
        return *HalvornGame::ConfigCenter::self->GetComboSettleModel();
    }
    static void Click(ComboGUIImpl* page, const char* name) {
        NPGUIControl* button = page->RecChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        NPGUIEventArgs args(button);
        button->HandleEvent(NPGUIEventType::ButtonClick, args);
    }
    static bool Visible(ComboGUIImpl* page, const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    static std::string Text(ComboGUIImpl* page, const char* name) {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? NPStringUtil::UnicodeToUTF8(label->GetText()) : std::string("<none>");
    }
    static uint32_t Index(ComboGUIImpl* page, const char* name) {
        auto* picture = NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName(name));
        return picture != nullptr ? picture->GetIndex() : 999u;
    }

    Listener* listener = nullptr; // the entity's
    std::vector<Zudad::Entity*> owners;
};

TEST_F(ComboGUICompTest, TheComboBoxShowsOnlyAfterAnOnlineRunWithAComboReward) {
    ComboGUIComp* owner = Owner(false);
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsActiveWnd());
    EXPECT_FALSE(page->GetVisible());
    Zudad::Event show(10, 40, nullptr);

    // The settlement request clears the reward; a reply without one leaves it so.
    Combo().SettleComboData(1, 3);
    Combo().InitComboSettleNode();
    EXPECT_EQ(Combo().settleType, -1);
    EXPECT_EQ(Combo().settleValue, 0u);
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionZimo);
    owner->OnEvent(&show);
    EXPECT_FALSE(page->GetVisible());

    // An offline run never shows it, even with a reward kept.
    Combo().SettleComboData(HalvornGame::COMBO_SETTLE_SHELL, 3);
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionDebug);
    owner->OnEvent(&show);
    EXPECT_FALSE(page->GetVisible());

    HalvornGame::ProfileManager::self->GetGameData().maxStarGroupChain = 12;
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionOstrell);
    owner->OnEvent(&show);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_TRUE(Visible(page, "boxPanel"));
    EXPECT_FALSE(Visible(page, "PropPanel"));
    EXPECT_EQ(Text(page, "ComboLabel"), "12");

    Click(page, "OpenButton");
    EXPECT_FALSE(Visible(page, "boxPanel"));
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_EQ(Index(page, "RewardPictureCondition"), 1u);
    EXPECT_EQ(Text(page, "RewardLabel"), HalvornGame::ComboSettleModel::GetSettleName(1) + " X 3");

    Click(page, "EnterButton");
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(listener->Count(ComboGUIImpl::kEventBoxClosed), 1u);
}

TEST_F(ComboGUICompTest, RewardRepliesShowTheirRewardOrTheNetworkError) {
    ComboGUIComp* owner = Owner(true);
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsActiveWnd());
    const size_t messages = HalvornGame::PopupGUI::self->GetShownMessages().size();

    // A failed reply: the error, no box.
    Reward gold{0, Reward::kItemGold, 500, 0};
    RewardReply failed{7, 0, &gold};
    Send(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, &failed);
    EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), messages + 1);
    EXPECT_FALSE(page->GetVisible());
    // A reply without a payload does nothing.
    Send(owner, HalvornGame::EVENT_REPLY_REPORT_INVITE, nullptr);
    EXPECT_FALSE(page->GetVisible());

    // A plain reward: a closed chest that opens, once, on the content.
    RewardReply granted{0, 0, &gold};
    Send(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, &granted);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_EQ(page->GetReward().itemId, Reward::kItemGold);
    EXPECT_TRUE(Visible(page, "pic_treasurebox"));
    EXPECT_FALSE(Visible(page, "PropPanel"));
    EXPECT_FALSE(Visible(page, "rt_invite_friends"));
    Click(page, "OpenButton");
    EXPECT_TRUE(page->IsBoxOpened());
    EXPECT_FALSE(Visible(page, "pic_treasurebox"));
    page->OpenRewardBox();
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_EQ(Index(page, "RewardPictureCondition"), static_cast<uint32_t>(ComboGUIImpl::kFrameGold));
    EXPECT_EQ(listener->Count(ComboGUIImpl::kEventGoldChanged), 1u);

    // A shop item is named by the shop.
    PkgCS::ItemInfo shell{};
    shell.itemId = 3002;
    std::snprintf(shell.text1, sizeof(shell.text1), "Shell");
    HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(shell);
    Click(page, "EnterButton");
    Reward item{0, 3002, 2, 0};
    RewardReply itemGranted{0, 0, &item};
    Send(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, &itemGranted);
    ASSERT_TRUE(page->GetVisible());
    Click(page, "OpenButton");
    page->OpenRewardBox();
    EXPECT_EQ(Index(page, "RewardPictureCondition"), 1u);
    EXPECT_EQ(Text(page, "RewardLabel").rfind("Shell 2", 0), 0u) << Text(page, "RewardLabel");

    // The weekly-rank page's reward shows its content at once, under its own title.
    Click(page, "EnterButton");
    Reward wings{Reward::kKindWeekRank, Reward::kItemWings, 2, 0};
    Send(owner, ComboGUIComp::kEventWeekRankReward, &wings);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_TRUE(Visible(page, "Pan_weekBonus"));
    EXPECT_FALSE(Visible(page, "Pan_InviteBonus"));
    EXPECT_EQ(Index(page, "RewardPictureCondition"), static_cast<uint32_t>(ComboGUIImpl::kFrameWings));
    auto* title = NPDynamicCast<NPGUILabelCondition>(page->RecChildByName("labc_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetIndex(), 2u);
}

} // namespace

} // namespace ComboGUICompTestCases
