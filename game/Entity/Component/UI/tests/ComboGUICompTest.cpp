// The treasure box on the shipped templates and layout: the combo box shows only after an online
// run with a combo reward; the hall's box ("ActiveReward") shows the rewards of its replies or the
// network error; the box opens once, on its content, and 10/407 follows the hide animation.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/ShippedContentFixture.h"
#include "AudioComponent.h"
#include "AudioManager.h"
#include "ComboGUIComp.h"
#include "ComboSettleModel.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "NPConfig.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUILib.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRichText.h"
#include "NPStringUtil.h"
#include "NetworkOpManager.h"
#include "PanelCenter.h"
#include "PetModel.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "SormBinLoader.h"
#include "TestSupport.h"
#include "TextModel.h"
#include "r3aAppPath.h"

namespace ComboGUICompTestCases {

namespace {

using HalvornGame::ComboGUIComp;
using HalvornGame::ComboGUIImpl;
using HalvornGame::NetEventData;
using HalvornGame::Reward;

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

// The sound cues the game's audio manager hands out.
std::vector<int32_t> gComboSounds;

class ComboSoundProbe : public HalvornGame::AudioComponent {
public:
    void OnEvent(Zudad::Event* event) override { gComboSounds.push_back(event->mId); }
};

std::string Words(const char* key) {
    return HalvornGame::ConfigCenter::self->GetTextModel()->GetTextContent(key);
}

class ComboGUICompTest : public contenttest::ShippedContentFixture {
protected:
    void SetUp() override {
        ShippedContentFixture::SetUp();
        NPGUILib::Init();
        Zudad::GUIManager::Create();
        HalvornGame::AudioManager::Create();
        HalvornGame::PanelCenter::Create();
        HalvornGame::PopupGUI::Create();
        // The texts, the shop and the pets as the game ships them: the built content's tables.
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        HalvornGame::SormBinLoader::Init();
        HalvornGame::SormBinLoader::self->SetResPath("Config/");
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->PreInit();
        HalvornGame::ConfigCenter::self->Init();
        ASSERT_FALSE(Words("TEXT_Info_Ke").empty());
        auto entity =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "l", nullptr);
        listener = new Listener();
        entity->AddComponent(listener);
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(entity.release()));
        soundProbe = std::make_unique<Zudad::Entity>(9001, "sound probe", nullptr);
        soundProbe->AddComponent(new ComboSoundProbe());
        soundProbe->Load();
        gComboSounds.clear();
    }
    void TearDown() override {
        for (Zudad::Entity* owner : owners) {
            Zudad::EntityManager::self->RemoveEntity(owner, true);
        }
        Zudad::EntityManager::self->RemoveDeadEntities();
        soundProbe.reset();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        HalvornGame::SormBinLoader::Release();
        HalvornGame::PopupGUI::DestroyInstance();
        HalvornGame::PanelCenter::DestroyInstance();
        HalvornGame::AudioManager::DestroyInstance();
        Zudad::GUIManager::DestroyInstance();
        NPGUILib::ShutDown();
        ShippedContentFixture::TearDown();
    }

    // The shipped owners: the results' "ComboUI" (settle mode) or the hall's "ActiveReward".
    ComboGUIComp* Owner(const char* templateName) {
        Zudad::Entity* entity = Zudad::EntityManager::self->CreateEntity(templateName, templateName, false);
        EXPECT_NE(entity, nullptr);
        if (entity == nullptr) {
            return nullptr;
        }
        auto* owner = entity->GetComponent<ComboGUIComp>(Zudad::kFamilyGUI);
        EXPECT_TRUE(Zudad::EntityManager::self->AddEntity(entity));
        owners.push_back(entity);
        return owner;
    }
    static ComboGUIImpl* Page(ComboGUIComp* owner) {
        return owner != nullptr ? NPDynamicCast<ComboGUIImpl>(owner->GetPage()) : nullptr;
    }
    static void Send(ComboGUIComp* owner, int32_t id, void* payload) {
        Zudad::Event event(10, id, payload);
        owner->OnEvent(&event);
    }
    // A reply as the network layer sends it: the result, and the reward as four words.
    static void Reply(ComboGUIComp* owner, int32_t id, int32_t result, const Reward& reward) {
        uint32_t words[4] = {static_cast<uint32_t>(reward.kind), reward.itemId, reward.amount,
                             static_cast<uint32_t>(reward.rankType)};
        NetEventData reply;
        reply.result = result;
        reply.data = words;
        Send(owner, id, &reply);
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
    static void Frames(int count) {
        for (int frame = 0; frame < count; ++frame) {
            NPGUIDesktop::sInstance->Update(1.0f / 30.0f);
        }
    }
    static bool Visible(ComboGUIImpl* page, const char* name) {
        NPGUIControl* control = page->RecChildByName(name);
        return control != nullptr && control->GetVisible();
    }
    static std::string Text(ComboGUIImpl* page, const char* name) {
        auto* label = NPDynamicCast<NPGUILabel>(page->RecChildByName(name));
        return label != nullptr ? NPStringUtil::UnicodeToUTF8(label->GetText()) : std::string("<none>");
    }
    static NPGUIPictureCondition* Picture(ComboGUIImpl* page) {
        return NPDynamicCast<NPGUIPictureCondition>(page->RecChildByName("RewardPictureCondition"));
    }
    static uint32_t Index(ComboGUIImpl* page) {
        auto* picture = Picture(page);
        return picture != nullptr ? picture->GetIndex() : 999u;
    }
    static size_t SoundCount(int32_t id) {
        size_t n = 0;
        for (int32_t seen : gComboSounds) {
            n += seen == id ? 1 : 0;
        }
        return n;
    }

    // Keeps the app path and the files the content's readers open from the later tests.
    testsupport::FileSandbox sandbox;
    Listener* listener = nullptr; // the entity's
    std::unique_ptr<Zudad::Entity> soundProbe;
    std::vector<Zudad::Entity*> owners;
};

// The results page's share bar lies across the screen's foot while its share panel shows; the box
// that may be up with it keeps its buttons above the bar.
TEST_F(ComboGUICompTest, TheBoxStaysClearOfTheResultsPagesShareBar) {
    ComboGUIImpl* page = Page(Owner("ComboUI"));
    ASSERT_NE(page, nullptr);
    std::ifstream in(contenttest::SourceAssets() + "Layout/GameSettle_new_3.npLayout", std::ios::binary);
    const std::string settle((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t bar = settle.find("Name=\"Pan_Shareto\"");
    ASSERT_NE(bar, std::string::npos);
    const size_t yk = settle.find("yk=\"", settle.find("<RenderPT", bar));
    ASSERT_NE(yk, std::string::npos);
    const float barTop = std::stof(settle.substr(yk + 4)) * NPConfig::mGUIDesktop.y;
    EXPECT_LE(page->GetRenderRealPT().y + page->GetRenderRealSZ().y, barTop);
}

TEST_F(ComboGUICompTest, TheComboBoxShowsOnlyAfterAnOnlineRunWithAComboReward) {
    ComboGUIComp* owner = Owner("ComboUI");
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

    // Nor does a reward reply reach the results' box.
    Reply(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, 0, Reward{0, Reward::kItemGold, 5, 0});
    EXPECT_FALSE(page->GetVisible());

    HalvornGame::ProfileManager::self->GetGameData().maxStarGroupChain = 12;
    HalvornGame::GameConfig::self->SwitchGameVersion(HalvornGame::GameVersionOstrell);
    owner->OnEvent(&show);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_TRUE(Visible(page, "boxPanel"));
    EXPECT_FALSE(Visible(page, "PropPanel"));
    EXPECT_TRUE(Visible(page, "pic_treasurebox"));
    EXPECT_FALSE(Visible(page, "DeterminePicture"));
    EXPECT_EQ(Text(page, "ComboLabel"), "12");

    Click(page, "OpenButton");
    EXPECT_FALSE(Visible(page, "boxPanel"));
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_EQ(Index(page), 1u);
    EXPECT_EQ(Text(page, "RewardLabel"), HalvornGame::ComboSettleModel::GetSettleName(1) + " X 3");
}

TEST_F(ComboGUICompTest, SettleKindsPastTheFourPropsReadAsGold) {
    ComboGUIComp* owner = Owner("ComboUI");
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    struct Case {
        int32_t kind;
        uint32_t frame;
        const char* name;
    };
    for (const Case& c : {Case{0, 0, "TEXT_StartRush"}, Case{3, 3, "TEXT_DeadRush"}, Case{4, 4, "TEXT_Gold"},
                          Case{6, 4, "TEXT_Gold"}, Case{9, 4, "TEXT_Gold"}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Combo().SettleComboData(c.kind, 250);
        page->OpenComboBox();
        EXPECT_EQ(Index(page), c.frame);
        EXPECT_EQ(Text(page, "RewardLabel"), Words(c.name) + " X 250");
    }
}

TEST_F(ComboGUICompTest, RewardRepliesShowTheirRewardOrTheNetworkError) {
    ComboGUIComp* owner = Owner("ActiveReward");
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(owner->IsActive());
    EXPECT_TRUE(page->IsActiveWnd());
    const size_t messages = HalvornGame::PopupGUI::self->GetShownMessages().size();
    const Reward gold{0, Reward::kItemGold, 500, 0};

    // A plain show request never brings up an empty box.
    Zudad::Event show(10, 40, nullptr);
    owner->OnEvent(&show);
    EXPECT_FALSE(page->GetVisible());

    // A failed reply: the error, no box; a reply without a payload does nothing.
    Reply(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, 7, gold);
    EXPECT_EQ(HalvornGame::PopupGUI::self->GetShownMessages().size(), messages + 1);
    EXPECT_FALSE(page->GetVisible());
    Send(owner, HalvornGame::EVENT_REPLY_REPORT_INVITE, nullptr);
    Send(owner, ComboGUIComp::kEventWeekRankReward, nullptr);
    EXPECT_FALSE(page->GetVisible());
    // The weekly ranking waits for its box to close: a box that cannot show reports its close.
    EXPECT_EQ(listener->Count(ComboGUIImpl::kEventBoxClosed), 1u);

    // A plain reward: a closed chest.
    Reply(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, 0, gold);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_EQ(page->GetReward().itemId, Reward::kItemGold);
    EXPECT_EQ(page->GetReward().amount, 500u);
    EXPECT_TRUE(Visible(page, "pic_treasurebox"));
    EXPECT_FALSE(Visible(page, "PropPanel"));
    EXPECT_FALSE(Visible(page, "rt_invite_friends"));
    EXPECT_FALSE(Visible(page, "Pan_InviteBonus"));
    EXPECT_FALSE(Visible(page, "Pan_weekBonus"));

    // The invitation reward shows its content at once, with the friends the server counted.
    HalvornGame::ProfileManager::self->GetPlayerData().SetInviteTotal(4);
    Reply(owner, HalvornGame::EVENT_REPLY_REPORT_INVITE, 0, Reward{Reward::kKindInvite, Reward::kItemWings, 2, 0});
    ASSERT_TRUE(page->GetVisible());
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_TRUE(Visible(page, "Pan_InviteBonus"));
    EXPECT_FALSE(Visible(page, "Pan_weekBonus"));
    auto* line = NPDynamicCast<NPGUIRichText>(page->RecChildByName("rt_invite_friends"));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetRichElemList().size(), 2u);
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(line->GetRichElemList()[1].mText), "4");
    auto* title = NPDynamicCast<NPGUILabelCondition>(page->RecChildByName("labc_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetIndex(), 1u);
    // Its box is open already: the open button plays nothing.
    Click(page, "OpenButton");
    EXPECT_EQ(SoundCount(ComboGUIImpl::kEventOpenSound), 0u);
    EXPECT_TRUE(Visible(page, "PropPanel"));

    // The weekly-rank page's reward: its mode's title and the player's place in that week.
    auto& week = HalvornGame::ProfileManager::self->GetPlayerData().GetWeekRank(1).list;
    week.assign(3, HalvornGame::RankData());
    week[2].isMe = true;
    Reward advanced{Reward::kKindWeekRank, Reward::kItemWings, 2, 1};
    Send(owner, ComboGUIComp::kEventWeekRankReward, &advanced);
    ASSERT_TRUE(page->GetVisible());
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_TRUE(Visible(page, "Pan_weekBonus"));
    EXPECT_FALSE(Visible(page, "Pan_InviteBonus"));
    EXPECT_TRUE(Visible(page, "rt_invite_friends"));
    EXPECT_EQ(title->GetIndex(), 2u);
    EXPECT_EQ(Index(page), static_cast<uint32_t>(ComboGUIImpl::kFrameWings));
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(line->GetRichElemList()[0].mText), Words("TEXT_WeekRank_Advance"));
    std::string third = Words("TEXT_Rank");
    third.replace(third.find("%d"), 2, "3");
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(line->GetRichElemList()[1].mText), third);

    // An invitation afterwards reads its own lead-in again.
    Reply(owner, HalvornGame::EVENT_REPLY_REPORT_INVITE, 0, Reward{Reward::kKindInvite, Reward::kItemGold, 9, 0});
    EXPECT_EQ(line->GetRichElemList()[0].mTextKey, "Combo_Invite_Line");
    EXPECT_NE(line->GetRichElemList()[0].mText, NPStringUtil::UTF8ToUnicode(Words("TEXT_WeekRank_Advance")));
    EXPECT_EQ(NPStringUtil::UnicodeToUTF8(line->GetRichElemList()[1].mText), "4");
}

TEST_F(ComboGUICompTest, TheOpenedBoxShowsTheRewardsPictureNameAndAmount) {
    ComboGUIComp* owner = Owner("ActiveReward");
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    PkgCS::ItemInfo shell{};
    shell.itemId = 3002;
    std::snprintf(shell.text1, sizeof(shell.text1), "Shell");
    HalvornGame::ConfigCenter::self->GetShopModel()->InsertItem(shell);
    // The shipped items' names, in the language the shop's table was read in.
    const auto name = [](uint32_t id) {
        const PkgCS::ItemInfo* item = HalvornGame::ConfigCenter::self->GetShopModel()->GetItemInfo(id);
        return item != nullptr ? std::string(item->text1) : std::string();
    };
    constexpr uint32_t kNone = NPGUIPictureCondition::kNoIndex;
    constexpr uint32_t kKept = 998u; // the frame before stays
    struct Case {
        uint32_t item;
        uint32_t amount;
        uint32_t frame;
        std::string label;
        size_t goldEvents;
    };
    const Case cases[] = {
        {10000, 3, 5, "3 " + Words("TEXT_Wing"), 0},
        {10001, 1, 6, "1 " + Words("TEXT_Invite_Reward_Mount"), 0},
        {10004, 1, 6, "1 " + Words("TEXT_Invite_Reward_Mount"), 0},
        {9999, 500, 4, "500 " + Words("TEXT_Gold"), 1},
        // Run items show their own pictures, never a currency's.
        {3002, 2, ComboGUIImpl::kFrameFirstItem + 1, "2 Shell", 0},
        {3006, 1, ComboGUIImpl::kFrameFirstItem + 5, "1 " + name(3006), 0},
        {3007, 1, ComboGUIImpl::kFrameFirstItem + 6, "1 " + name(3007), 0},
        // Frames made from an id are used only where the picture has them.
        {9000, 1, kNone, "1 ", 0},
        {0, 4, kKept, "4 ", 0},
        {77, 1, kKept, "1 ", 0}, // a pet type the catalogue lacks
        {200, 1, kKept, "1 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        Picture(page)->SetIndex(2);
        const size_t gold = listener->Count(ComboGUIImpl::kEventGoldChanged);
        page->SetActiveReward(Reward{0, c.item, c.amount, 0});
        page->OpenRewardBox();
        EXPECT_TRUE(Visible(page, "PropPanel"));
        EXPECT_FALSE(Visible(page, "boxPanel"));
        EXPECT_FALSE(Visible(page, "OpenButton")) << "an open box has nothing left to open";
        EXPECT_EQ(Index(page), c.frame == kKept ? 2u : c.frame);
        EXPECT_EQ(Text(page, "RewardLabel"), c.label);
        EXPECT_EQ(listener->Count(ComboGUIImpl::kEventGoldChanged) - gold, c.goldEvents);
    }
}

TEST_F(ComboGUICompTest, ALaterPetReplacesThePetFrameAndItemsNeverShowIt) {
    ComboGUIComp* owner = Owner("ActiveReward");
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    HalvornGame::PetModel* pets = HalvornGame::ConfigCenter::self->GetPetModel();
    ASSERT_NE(pets, nullptr);
    PkgCS::PetConfig third{};
    third.petType = 3;
    std::snprintf(third.resName, sizeof(third.resName), "Kit");
    pets->InsertInfo(third);
    NPGUIPictureCondition* picture = Picture(page);
    ASSERT_NE(picture, nullptr);
    const size_t layoutFrames = picture->GetRenderDataList().size();
    ASSERT_EQ(layoutFrames, 14u);

    // Pet 3 twice, then pet 1: one pet frame, holding the last pet's picture ("Kit" is frame 1 of
    // the pets' sprite file, "Pup" frame 0).
    struct Case {
        uint32_t type;
        uint32_t spriteFrame;
    };
    for (const Case& c : {Case{3, 1}, Case{3, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "pet " << c.type);
        page->SetActiveReward(Reward{0, c.type, 1, 0});
        page->OpenRewardBox();
        ASSERT_EQ(picture->GetRenderDataList().size(), layoutFrames + 1);
        EXPECT_EQ(picture->GetIndex(), layoutFrames);
        EXPECT_EQ(picture->GetRenderDataList().back().GetFrameRef().GetFrameID(), c.spriteFrame);
        EXPECT_EQ(Text(page, "RewardLabel"), "1 " + Words("TEXT_Info_Pet"));
    }

    // Item 3008 has no picture; it never shows the pet's.
    page->SetActiveReward(Reward{0, 3008, 1, 0});
    page->OpenRewardBox();
    EXPECT_EQ(picture->GetIndex(), NPGUIPictureCondition::kNoIndex);
}

TEST_F(ComboGUICompTest, TheBoxOpensOnceAndReportsItsCloseAfterTheHideAnimation) {
    ComboGUIComp* owner = Owner("ActiveReward");
    ComboGUIImpl* page = Page(owner);
    ASSERT_NE(page, nullptr);
    Reply(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, 0, Reward{0, Reward::kItemWings, 3, 0});
    ASSERT_TRUE(page->GetVisible());
    Frames(30);

    Click(page, "OpenButton");
    Click(page, "OpenButton");
    EXPECT_EQ(SoundCount(ComboGUIImpl::kEventOpenSound), 1u);
    EXPECT_FALSE(Visible(page, "pic_treasurebox"));
    EXPECT_TRUE(Visible(page, "DeterminePicture"));
    // The content shows when the opening animation ends.
    EXPECT_FALSE(Visible(page, "PropPanel"));
    Frames(60);
    EXPECT_TRUE(Visible(page, "PropPanel"));
    EXPECT_EQ(Index(page), static_cast<uint32_t>(ComboGUIImpl::kFrameWings));
    Click(page, "OpenButton");
    EXPECT_EQ(SoundCount(ComboGUIImpl::kEventOpenSound), 1u);

    Click(page, "EnterButton");
    EXPECT_EQ(listener->Count(ComboGUIImpl::kEventBoxClosed), 0u);
    EXPECT_TRUE(page->GetVisible());
    Frames(30);
    EXPECT_FALSE(page->GetVisible());
    EXPECT_EQ(listener->Count(ComboGUIImpl::kEventBoxClosed), 1u);

    // Shown again, the box is closed again and opens again.
    Reply(owner, HalvornGame::EVENT_REPLY_REQUEST_ACTIVE_REWARD, 0, Reward{0, Reward::kItemGold, 9, 0});
    ASSERT_TRUE(page->GetVisible());
    EXPECT_FALSE(page->IsBoxOpened());
    EXPECT_TRUE(Visible(page, "pic_treasurebox"));
    Frames(30);
    Click(page, "OpenButton");
    EXPECT_EQ(SoundCount(ComboGUIImpl::kEventOpenSound), 2u);
}

} // namespace

} // namespace ComboGUICompTestCases
