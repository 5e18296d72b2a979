// The role and mount selection pages on their shipped layouts: the list's entries (one per item in
// the shop's order and the trailing one), the sale, trial and owned states, a trial that ends while
// the page is open on a fake clock (the role twin falls back to role 1, the mount twin to none), and
// a tap on the checked mount that leaves no mount checked, entries that answer their own buttons, and
// the sound of a bought role or mount.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioComponent.h"
#include "AudioManager.h"
#include "CharacterSelectionGUIComp.h"
#include "CharacterSelectionGUIImpl.h"
#include "ConfigCenter.h"
#include "GameConfig.h"
#include "LocalSaveHelper.h"
#include "MenuPagesFixture.h"
#include "MountSelectionGUIComp.h"
#include "MountSelectionGUIImpl.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPanel.h"
#include "NPTexture.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "ResManager.h"
#include "SelectionListItem.h"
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
    // A button of an entry clicked as the engine raises it: the event goes up from the button
    // through its row to the page.
    static void Press(const NPGUIControl* entry, const char* name) {
        NPGUIControl* button = entry != nullptr ? entry->RecChildByName(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        NPGUIEventArgs click(button);
        button->HandleEvent(NPGUIEventType::ButtonClick, click);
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

// An owned entry's arrow opens the level-up dialog (the main menu's show request 45) below and at
// the top level; the points-only mark's button and a tap on a role sold for points only open the
// points mall (push request 80). Below the top level the price panel tells the next level's price.
TEST_F(SelectionPagesTest, TheLevelUpArrowOpensTheLevelUpDialogAndThePointsButtonTheMall) {
    Stock(4);
    ShopModel* shop = ConfigCenter::self->GetShopModel();
    shop->InsertItem(ShopRecord(6004, 0, 0, 4)); // role 4: points only
    shop->InsertItem(ShopRecord(5, 1500, 0, 0)); // the role level after level 5
    shop->RefreshRolesDefaultOrder();
    Player().GetRoles()[1] = RoleData{1, 1, 0, 5, 0, 4, 0};
    Player().GetRoles()[2] = RoleData{2, 1, 0, 10, 0, 9, 0};
    Player().SetCurrentRoleType(1);
    auto* owner = Adopt(new CharacterSelectionGUIComp());
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "RoleSelectList");
    constexpr int32_t kShowPage = 45;
    constexpr int32_t kPushPage = 80;
    const struct {
        uint32_t index;
        const char* control; // null: the entry itself
        int32_t post;
        bool price;
    } cases[] = {
        {0, "PurchaseButton", kShowPage, true}, // level 5 of 10
        {1, "btn_LvMax", kShowPage, false},     // the top level
        {3, "Btn_Jifen", kPushPage, false},
        {3, nullptr, kPushPage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        NPGUIListBoxAdvItem* entry = Entry(page, "RoleSelectList", c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(NPDynamicCast<CharacterListItem>(entry), nullptr) << "the list's rows are role rows";
        if (c.index < 2) {
            EXPECT_EQ(Shown(entry, "DiamondsPanel"), c.price);
        }
        menupagestest::MenuPosts().clear();
        if (c.control != nullptr) {
            // The row answers its button; the page, which hears the click after it, adds nothing.
            Press(entry, c.control);
        } else {
            EXPECT_TRUE(page->GetList().OnClick(entry));
        }
        EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{c.post});
    }
    auto* cost = NPDynamicCast<NPGUILabel>(Entry(page, "RoleSelectList", 0)->RecChildByName("LB_CostVal"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->GetTextA(), "1500");
}

// Each entry answers its own buttons, and the page hears the click after it without acting on it a
// second time: a trial's arrow asks the purchase question once, the skill button asks for the
// role's skill panel once, and the trailing entry's buttons do nothing.
TEST_F(SelectionPagesTest, EntriesAnswerTheirOwnButtonsOnce) {
    PopupGUI::Create();
    Stock(4);
    Player().GetRoles()[1] = RoleData{1, 1, 0, 1, 0, 1, 0};
    Player().GetRoles()[3] = RoleData{3, 1, 0, 1, 0, 1, gNow + 3600};
    Player().SetCurrentRoleType(1);
    auto* owner = Adopt(new CharacterSelectionGUIComp());
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "RoleSelectList");
    const size_t before = PopupGUI::self->GetShownMessages().size();

    NPGUIListBoxAdvItem* trial = Entry(page, "RoleSelectList", 2);
    ASSERT_NE(NPDynamicCast<CharacterListItem>(trial), nullptr);
    EXPECT_EQ(NPDynamicCast<CharacterListItem>(trial)->GetType(), 3u);
    Press(trial, "PurchaseButton");
    ASSERT_EQ(PopupGUI::self->GetShownMessages().size(), before + 1) << "one question";
    EXPECT_EQ(PopupGUI::self->GetShownMessages().back().GetText(), "Spend 3000 coins on Role3?");
    EXPECT_TRUE(PopupGUI::self->PressButton(1));

    // The row alone answers: the click handed to it and to nothing above it.
    menupagestest::MenuPosts().clear();
    NPGUIEventArgs skill(trial->RecChildByName("Btn_Skill"));
    NPDynamicCast<CharacterListItem>(trial)->OnEventButtonClick(skill);
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{409});

    menupagestest::MenuPosts().clear();
    Press(trial, "Btn_Skill");
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{409});
    const uint32_t role = 3;
    ASSERT_NE(page->GetSkillPanel(role), nullptr);
    EXPECT_TRUE(page->GetSkillPanel(role)->GetVisible()) << "the owner showed the role's skill panel";

    NPGUIListBoxAdvItem* more = Entry(page, "RoleSelectList", 4);
    ASSERT_NE(more, nullptr);
    menupagestest::MenuPosts().clear();
    for (const char* button : {"PurchaseButton", "btn_LvMax", "Btn_Skill", "Btn_Jifen"}) {
        Press(more, button);
    }
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{});
    EXPECT_EQ(PopupGUI::self->GetShownMessages().size(), before + 1);
    PopupGUI::DestroyInstance();
}

// The sounds the audio manager was handed, and the category-10 events the entities saw.
std::vector<int32_t>& SelectionSounds() {
    static std::vector<int32_t> sounds;
    return sounds;
}

class SelectionPageSoundProbe : public AudioComponent {
public:
    void OnEvent(Zudad::Event* event) override { SelectionSounds().push_back(event->mId); }
};

class SelectionPageEntityProbe : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10) {
            ids.push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new SelectionPageEntityProbe(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<int32_t> ids;
};

// A role or mount bought while its page is open becomes the checked one and plays the purchase
// sound 10/327 through the audio manager; nothing goes to the entities.
TEST_F(SelectionPagesTest, ABoughtRoleOrMountPlaysItsSoundThroughTheAudioManager) {
    AudioManager::Create();
    auto sounds = std::make_unique<Zudad::Entity>(9001, "sound probe", nullptr);
    sounds->AddComponent(new SelectionPageSoundProbe());
    sounds->Load();
    auto* listener = new Zudad::Entity(9002, "entity probe", nullptr);
    auto* entities = new SelectionPageEntityProbe();
    listener->AddComponent(entities);
    Zudad::EntityManager::self->AddEntity(listener);
    Stock(4);
    Player().GetRoles()[1] = RoleData{1, 1, 0, 1, 0, 1, 0};
    Player().SetCurrentRoleType(1);
    for (const bool mount : {false, true}) {
        SCOPED_TRACE(mount ? "mount" : "role");
        GameGUIComponent* owner =
            mount ? static_cast<GameGUIComponent*>(Adopt(new MountSelectionGUIComp()))
                  : static_cast<GameGUIComponent*>(Adopt(new CharacterSelectionGUIComp()));
        NPGUIWindow* page = owner->GetPage();
        ASSERT_NE(page, nullptr);
        SelectionListPage& selection = mount ? NPDynamicCast<MountSelectionGUIImpl>(page)->GetList()
                                             : NPDynamicCast<CharacterSelectionGUIImpl>(page)->GetList();
        const char* list = mount ? "MountsSelectList" : "RoleSelectList";
        if (mount) {
            Open(NPDynamicCast<MountSelectionGUIImpl>(page), list);
        } else {
            Open(NPDynamicCast<CharacterSelectionGUIImpl>(page), list);
        }
        SelectionSounds().clear();
        entities->ids.clear();
        // Not the player's yet: nothing changes and nothing plays.
        selection.ReqPurchaseSuccess(2);
        EXPECT_TRUE(SelectionSounds().empty());
        if (mount) {
            Player().GetMounts()[2] = MountsData(2, 1, 1);
        } else {
            Player().GetRoles()[2] = RoleData{2, 1, 0, 1, 0, 1, 0};
        }
        selection.ReqPurchaseSuccess(2);
        EXPECT_EQ(SelectionSounds(), std::vector<int32_t>{327});
        EXPECT_EQ(entities->ids, std::vector<int32_t>{});
        EXPECT_EQ(selection.GetChecked(), 2u);
        EXPECT_TRUE(Shown(Entry(page, list, 1), "PanelSelected"));
        page->Hide(false);
    }
    sounds.reset();
    AudioManager::DestroyInstance();
}

// A texture without GL: only its presence in the cache matters here.
class StubTexture : public NPTexture {
public:
    bool RecreateGLTexture() override { return false; }
};

NPTexture* MakeStub(const std::string& /*fullPath*/, bool /*async*/) {
    return new StubTexture();
}

// Opening a page marks it seen; hiding it drops the previews of every role or mount but the
// checked one (mount type 1's preview stays with any of the five basic mounts, which share it).
TEST_F(SelectionPagesTest, HidingAPageReleasesThePreviewsOfAllButTheCheckedItem) {
    tables.Files().Bundle().Write("Config/LoadConfig.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<CharactersUIFiles>
    <Role TypeID="1" Path="Texture/Role/" Name="r1.png"/>
    <Role TypeID="2" Name="r2.png"/>
    <Role TypeID="3" Name="r3.png"/>
</CharactersUIFiles>
<MountsUIFiles>
    <Mount TypeID="1" Path="Texture/Mount/" Name="m1.png"/>
    <Mount TypeID="3" Name="m3.png"/>
    <Mount TypeID="7" Name="m7.png"/>
</MountsUIFiles>
)");
    const NPTexturePalette::TextureFactory savedFactory = NPTexturePalette::GetTextureFactory();
    const bool savedBinary = NPConfig::mBinaryLoad;
    NPTexturePalette::SetTextureFactory(&MakeStub);
    NPConfig::mBinaryLoad = false;
    NP2DSTextureCache::Init();
    ResManager::Create();
    const auto resident = [](const std::string& path) {
        const auto& names = NP2DSTextureCache::sInstance->GetNameMap();
        const auto found = names.find(path);
        return found != names.end() &&
               NP2DSTextureCache::sInstance->GetTextureWrap(found->second)->texture != nullptr;
    };
    Stock(4);
    Player().GetRoles()[2] = RoleData{2, 1, 0, 1, 0, 1, 0};
    Player().SetCurrentRoleType(2);
    Player().GetMounts()[3] = MountsData(3, 1, 1);
    Player().SetCurrentMountsType(3);
    const struct {
        bool mount;
        int32_t seenPage;
        std::vector<std::string> kept;
        std::vector<std::string> dropped;
    } cases[] = {
        {false, 0, {"Texture/Role/r2.png"}, {"Texture/Role/r1.png", "Texture/Role/r3.png"}},
        {true, 1, {"Texture/Mount/m1.png", "Texture/Mount/m3.png"}, {"Texture/Mount/m7.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mount ? "mounts" : "roles");
        GameGUIComponent* owner =
            c.mount ? static_cast<GameGUIComponent*>(Adopt(new MountSelectionGUIComp()))
                    : static_cast<GameGUIComponent*>(Adopt(new CharacterSelectionGUIComp()));
        NPGUIWindow* page = owner->GetPage();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(LocalSaveHelper::self->GetRecord().pageSeen[c.seenPage]);
        page->Show(false);
        EXPECT_TRUE(LocalSaveHelper::self->GetRecord().pageSeen[c.seenPage]) << "the first opening is kept";
        // The previews the shown page drew.
        for (const std::vector<std::string>* names : {&c.kept, &c.dropped}) {
            for (const std::string& name : *names) {
                const size_t slash = name.rfind('/') + 1;
                NP2DSTextureCache::sInstance->GetTextureID(name.substr(0, slash), name.substr(slash), true,
                                                           false);
            }
        }
        for (const std::string& name : c.kept) {
            EXPECT_TRUE(resident(name)) << name << " while shown";
        }
        page->Hide(false);
        for (const std::string& name : c.kept) {
            EXPECT_TRUE(resident(name)) << name;
        }
        for (const std::string& name : c.dropped) {
            EXPECT_FALSE(resident(name)) << name;
        }
    }
    ResManager::DestroyInstance();
    NP2DSTextureCache::ShutDown();
    NPConfig::mBinaryLoad = savedBinary;
    NPTexturePalette::SetTextureFactory(savedFactory);
}

// The skill overlay's close button hides the overlay and every skill panel with their hide
// animations and drops the in-game textures the previews brought.
TEST_F(SelectionPagesTest, TheSkillOverlayClosesWithItsPanels) {
    Stock(4);
    auto* owner = Adopt(new CharacterSelectionGUIComp());
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(owner->GetPage());
    ASSERT_NE(page, nullptr);
    Open(page, "RoleSelectList");
    page->ReqShowSkillPanel(3);
    const uint32_t role = 3;
    NPGUIPanel* panel = page->GetSkillPanel(role);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetVisible());
    const uint32_t none = 1;
    EXPECT_EQ(page->GetSkillPanel(none), nullptr) << "the first role has no skill";
    NPGUIControl* close = page->RecChildByName("Btn_SkHide");
    ASSERT_NE(close, nullptr);
    NPGUIEventArgs click{};
    click.sender = close;
    page->OnEventButtonClick(click);
    page->Update(5.0f);
    EXPECT_FALSE(panel->GetVisible());
    EXPECT_FALSE(page->RecChildByName("Pan_Skill")->GetVisible());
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
