// The role, mount and pet owners on test pages of their page classes: purchase replies with the
// pages shown and closed, pending point items, the egg's hatching reply, the select-pet reply the
// three pet owners share, and owners whose page was never built.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "AudioComponent.h"
#include "AudioManager.h"
#include "CharacterSelectionGUIComp.h"
#include "CharacterSelectionGUIImpl.h"
#include "MenuPagesFixture.h"
#include "MountSelectionGUIComp.h"
#include "MountSelectionGUIImpl.h"
#include "NPGUIDesktop.h"
#include "NetworkOpManager.h"
#include "PetBornGUIComp.h"
#include "PetBornGUIImpl.h"
#include "PetInfoGUIComp.h"
#include "PetInfoGUIImpl.h"
#include "PetSelectGUIComp.h"
#include "PetSelectGUIImpl.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace SelectionGUICompTestCases {

namespace {

using namespace HalvornGame;

// What the test pages were asked to do, "Operation argument".
std::vector<std::string> gCalls;
// The sounds the audio manager was handed.
std::vector<int32_t> gSounds;

// Values are widened to uint64_t and operations without an argument pass 0, so a hide reads
// "ReqHide 0" and a negative int32_t passed directly would read as a huge number.
void Record(const std::string& call, uint64_t value) {
    gCalls.push_back(call + " " + std::to_string(value));
}

// Each override replaces the page's own work with a record and does not call the base, so the
// tests see just what the owner asked for and with which argument.
class TestRolePage : public CharacterSelectionGUIImpl {
public:
    void RefreshRole(uint16_t role) override { Record("RefreshRole", role); }
    void ReqShowSkillPanel(uint16_t role) override { Record("ReqShowSkillPanel", role); }
    void RefreshCharacterSelectInfo() override { Record("RefreshCharacterSelectInfo", 0); }
    void InitSelectionList() override { Record("InitSelectionList", 0); }
    void ReqPurchaseSuccess(uint16_t role) override { Record("ReqPurchaseSuccess", role); }
    // Since this only records, a hide that goes through it leaves the page as visible as it was.
    void ReqHide() override { Record("ReqHide", 0); }
};

class TestMountPage : public MountSelectionGUIImpl {
public:
    void RefreshMount(uint16_t mount) override { Record("RefreshMount", mount); }
    void RefreshMountsSelectInfo() override { Record("RefreshMountsSelectInfo", 0); }
    void InitSelectionList() override { Record("InitSelectionList", 0); }
    // The mount type is 32 bits wide here, against 16 for the role, so a type such as 5000 from
    // item 12000 is recorded in full.
    void ReqPurchaseSuccess(uint32_t mount) override { Record("ReqPurchaseSuccess", mount); }
    void ReqHide() override { Record("ReqHide", 0); }
};

// Besides recording, this page carries one piece of state, the waiting flag, through which a test
// decides whether a select-pet reply belongs to it.
class TestPetPage : public PetSelectGUIImpl {
public:
    void UpdatePetsList(uint64_t petId) override { Record("UpdatePetsList", petId); }
    // Records the same text as the overload above called with 0, so the two cannot be told apart
    // in gCalls for a zero id.
    void UpdatePetsList() override { Record("UpdatePetsList", 0); }
    void RefreshRedPoint() override { Record("RefreshRedPoint", 0); }
    void SetPurchase(bool purchasing) override { Record("SetPurchase", purchasing); }
    int32_t WasForNetRespone() const override { return waiting ? 1 : 0; }
    // The flag is really changed, not just recorded: once the owner passes false,
    // WasForNetRespone() answers 0 again.
    void SetNetResponeSend(bool send) override {
        waiting = send;
        Record("SetNetResponeSend", send);
    }
    void SelectPetSuccess(int32_t result) override {
        // The cast keeps a negative result at 32 bits: -3 would be recorded as 4294967293 instead
        // of a sign-extended 64-bit number.
        Record("SelectPetSuccess", static_cast<uint32_t>(result));
    }
    void HadHarvestProps() override { Record("HadHarvestProps", 0); }
    void RefreshPetsListAfterCountDown(int32_t value) override {
        Record("RefreshPetsListAfterCountDown", value);
    }
    // Public so that a test can set it directly, which leaves no "SetNetResponeSend" entry in
    // gCalls.
    bool waiting = false;
};

class TestPetInfoPage : public PetInfoGUIImpl {
public:
    void ShowPetInfo(uint64_t petId) override { Record("ShowPetInfo", petId); }
};

// Only the two setters are replaced. Showing and hiding stay those of the base, which lets the
// tests check GetVisible() for real.
class TestPetBornPage : public PetBornGUIImpl {
public:
    void SetCurrentPetID(uint64_t petId) override { Record("SetCurrentPetID", petId); }
    void SetCurrentPetType(int32_t petType) override { Record("SetCurrentPetType", petType); }
};

// One instantiation per page class gives RegisterPanel a plain function pointer. The desktop
// instance is used unchecked, so it must exist before a panel is built.
template <class Page> NPGUIWindow* BuildSelectionTestPage() {
    auto* page = new Page();
    NPGUIDesktop::sInstance->AddChild(page);
    return page;
}

class SelectionSoundProbe : public AudioComponent {
public:
    // Keeps the id of whatever event arrives, without looking at its category.
    void OnEvent(Zudad::Event* event) override { gSounds.push_back(event->mId); }
};

// Every category-10 event the entities see.
class SelectionEntityProbe : public Zudad::Component {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10) {
            ids.push_back(event->mId);
        }
    }
    // A clone starts with an empty id list; what this probe has collected is not copied.
    Zudad::Component* Clone() const override { return new SelectionEntityProbe(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<int32_t> ids;
};

// SetUp stocks it for 200 coins and no crystals, which is why a reply of -5 for it must ask for
// coins (currency 1).
constexpr uint32_t kEgg = 3005;

// Builds the five owners on recording pages and adds two probes, one for sounds and one for entity
// events. Tests drive the owners with Post, Send or Broadcast, then compare gCalls, gSounds and
// the popup's lists with what they held before.
class SelectionGUICompTest : public menupagestest::MenuPagesFixture {
protected:
    void SetUp() override {
        // The base goes first, because the steps below use EntityManager::self and
        // ConfigCenter::self, which nothing here creates.
        MenuPagesFixture::SetUp();
        PopupGUI::Create();
        AudioManager::Create();
        // The fixture owns this entity and does not hand it to the entity manager as it does the
        // listener below, so it loads the entity itself.
        mSoundProbe = std::make_unique<Zudad::Entity>(9001, "sound probe", nullptr);
        mSoundProbe->AddComponent(new SelectionSoundProbe());
        mSoundProbe->Load();
        auto* listener = new Zudad::Entity(9002, "entity probe", nullptr);
        // Only a borrowed pointer is kept for reading the ids; the fixture never deletes the
        // listener or its component.
        entityProbe = new SelectionEntityProbe();
        listener->AddComponent(entityProbe);
        Zudad::EntityManager::self->AddEntity(listener);
        // The virtual call picks the derived fixture's answer, since SetUp runs on the fully
        // constructed object.
        if (UsePages()) {
            PanelCenter::RegisterPanel(11, &BuildSelectionTestPage<TestRolePage>);
            PanelCenter::RegisterPanel(12, &BuildSelectionTestPage<TestMountPage>);
            PanelCenter::RegisterPanel(15, &BuildSelectionTestPage<TestPetPage>);
            PanelCenter::RegisterPanel(18, &BuildSelectionTestPage<TestPetInfoPage>);
            PanelCenter::RegisterPanel(23, &BuildSelectionTestPage<TestPetBornPage>);
        } else {
            for (PanelType type : {11, 12, 15, 18, 23}) {
                // A null builder leaves the owner with a null GetPage(), the state
                // SelectionWithoutPagesTest needs.
                PanelCenter::RegisterPanel(type, nullptr);
            }
        }
        // The owners follow the registrations because the tests read GetPage() straight after
        // SetUp, with no further step that would build a page.
        role = Adopt(new CharacterSelectionGUIComp());
        mount = Adopt(new MountSelectionGUIComp());
        pets = Adopt(new PetSelectGUIComp());
        petInfo = Adopt(new PetInfoGUIComp());
        petBorn = Adopt(new PetBornGUIComp());

        ShopModel* shop = ConfigCenter::self->GetShopModel();
        // Each tuple is id, coins, crystals. Ids 6500, 7999 and 3001, which the tests also send,
        // are not stocked here.
        for (const auto& [id, coins, crystals] : {std::tuple{6003u, 0u, 30u}, std::tuple{7001u, 500u, 0u},
                                                  std::tuple{12000u, 0u, 80u}, std::tuple{kEgg, 200u, 0u}}) {
            PkgCS::ItemInfo item{};
            item.itemId = id;
            std::strcpy(item.text1, "Thing");
            item.value1 = coins;
            item.value2 = crystals;
            shop->InsertItem(item);
        }
        // Drops whatever building the pages and owners recorded. ClosedPagesIgnoreTheirRefreshes
        // relies on this, as it never clears the lists itself.
        gCalls.clear();
        gSounds.clear();
    }
    void TearDown() override {
        // The registrations are static and would otherwise outlive the test, leaving these
        // builders in place for the next fixture.
        for (PanelType type : {11, 12, 15, 18, 23}) {
            PanelCenter::UnregisterPanel(type);
        }
        // Teardown runs in reverse: the sound probe goes while the audio manager still exists, and
        // the base fixture goes last.
        mSoundProbe.reset();
        AudioManager::DestroyInstance();
        PopupGUI::DestroyInstance();
        MenuPagesFixture::TearDown();
    }
    virtual bool UsePages() const { return true; }

    template <class Page> Page* PageOf(GameGUIComponent* owner) const {
        // The result is used unchecked by the callers, so this suits only fixtures whose
        // UsePages() is true.
        return NPDynamicCast<Page>(owner->GetPage());
    }
    PlayerData& Player() const { return ProfileManager::self->GetPlayerData(); }
    const std::vector<MessageInfo>& Messages() const { return PopupGUI::self->GetShownMessages(); }
    // The texts of the boxes shown since count boxes were.
    std::vector<std::string> MessagesSince(size_t count) const {
        std::vector<std::string> texts;
        // Callers take count before the action and the list keeps growing, so the slice holds just
        // the new boxes in order. With nothing added the loop does not run and the result is
        // empty.
        for (size_t i = count; i < Messages().size(); ++i) {
            texts.push_back(Messages()[i].GetText());
        }
        return texts;
    }
    // Reaches this one owner in category 10, whereas Broadcast lets every entity see the event.
    static void Post(GameGUIComponent* owner, int32_t id, void* payload) { Send(owner, 10, id, payload); }
    // An event to every entity, as the entity manager hands out category 10.
    static void Broadcast(int32_t category, int32_t id, void* payload) {
        // The event lives on this stack frame and the payloads on the callers', so they are valid
        // only until OnEvent returns.
        Zudad::Event event(category, id, payload);
        Zudad::EntityManager::self->OnEvent(&event);
    }

    CharacterSelectionGUIComp* role = nullptr;
    MountSelectionGUIComp* mount = nullptr;
    PetSelectGUIComp* pets = nullptr;
    PetInfoGUIComp* petInfo = nullptr;
    PetBornGUIComp* petBorn = nullptr;
    SelectionEntityProbe* entityProbe = nullptr;

private:
    std::unique_ptr<Zudad::Entity> mSoundProbe;
};

std::string Text(const char* key) {
    // Looking the text up by key keeps the expectations independent of the wording in the language
    // table.
    return StrUtils::GetLocalizetionString(key);
}

// Two paths are covered. A closed page ignores the item id and goes by the pending point-item
// type, 4 for roles and 5 for mounts. A shown page works from the item id and leaves the pending
// type alone.
TEST_F(SelectionGUICompTest, PurchaseRepliesOfTheRoleAndMountPages) {
    enum Owner { Role, Mount };
    struct Case {
        const char* what;
        Owner owner;
        bool shown;
        int32_t pending;    // the pending point-item type before the reply
        uint32_t pointItem; // type of the point item the player owns, 0 none
        uint32_t itemId;
        // 0 is success. Any other value counts as a refusal, the positive 10001 as well as the
        // negative codes.
        int32_t result;
        std::vector<std::string> calls;
        std::vector<std::string> boxes;
        int32_t pendingAfter;
        bool waitHidden; // the network wait shown before the reply is gone
        size_t tips;
    };
    // On a closed page the reported type is the point item's first value, 7, whatever the item id.
    // On a shown page it is the id less the base: 6003 - 6000 = 3 for a role, 12000 - 7000 = 5000
    // for a mount. A pending type of the owner's kind is used up even when the item is absent or
    // the reply refused, but a role reply leaves the mount's 5 in place.
    const Case cases[] = {
        {"closed, nothing pending", Role, false, -1, 4, 6500, 0, {}, {}, -1, false, 0},
        {"closed, a role point item", Role, false, 4, 4, 6500, 0, {"ReqPurchaseSuccess 7"}, {}, -1, false, 0},
        {"closed, pending without the item", Role, false, 4, 0, 6500, 0, {}, {}, -1, false, 0},
        {"closed, pending but refused", Role, false, 4, 4, 6500, -9, {}, {}, -1, false, 0},
        {"closed, the mount's pending item", Role, false, 5, 5, 6500, 0, {}, {}, 5, false, 0},
        {"closed, a mount point item",
         Mount,
         false,
         5,
         5,
         7001,
         0,
         {"ReqPurchaseSuccess 7"},
         {},
         -1,
         false,
         0},
        {"closed, mount pending without the item", Mount, false, 5, 0, 7001, 0, {}, {}, -1, false, 0},
        {"shown, a role bought", Role, true, 4, 4, 6003, 0, {"ReqPurchaseSuccess 3"}, {}, 4, true, 1},
        {"shown, not a role", Role, true, -1, 0, 7001, 0, {}, {}, -1, true, 0},
        {"shown, pay token expired",
         Role,
         true,
         -1,
         0,
         6003,
         -10,
         {},
         {Text("TEXT_PayToken_Expire")},
         -1,
         true,
         0},
        {"shown, other failure", Role, true, -1, 0, 6003, -7, {}, {PopupGUI::GetErrorDesc(-7)}, -1, true, 0},
        {"shown, a mount without upper bound",
         Mount,
         true,
         -1,
         0,
         12000,
         0,
         {"ReqPurchaseSuccess 5000"},
         {},
         -1,
         true,
         1},
        {"shown, not a mount", Mount, true, -1, 0, 6003, 0, {}, {}, -1, true, 0},
        {"shown, mount refused",
         Mount,
         true,
         -1,
         0,
         7001,
         10001,
         {},
         {PopupGUI::GetErrorDesc(10001)},
         -1,
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameGUIComponent* owner = c.owner == Role ? static_cast<GameGUIComponent*>(role) : mount;
        Post(owner, c.shown ? 40 : 41, nullptr);
        // An assertion that stops the test, because every expectation below depends on the page
        // being open or closed as the case says.
        ASSERT_EQ(owner->GetPage()->GetVisible(), c.shown);
        // Point items left by the previous case would otherwise satisfy a case that expects none.
        Player().GetPointItems().clear();
        if (c.pointItem != 0) {
            PointItemData item;
            item.kind = c.pointItem;
            // Differs from any type the item ids give, so a recorded 7 can only come from the
            // point item.
            item.values[0] = 7;
            Player().GetPointItems().push_back(item);
        }
        Player().SetPendingPointItemType(c.pending);
        // The wait is put up first so that its absence afterwards is the reply's doing; a closed
        // page must leave it standing.
        PopupGUI::ShowNetworkWaiting(false);
        gCalls.clear();
        const size_t boxes = Messages().size();
        const size_t tips = PopupGUI::self->GetShownTips().size();

        uint32_t itemId = c.itemId;
        // The reply only points at itemId, so the local has to outlive the Post below.
        NetEventData reply{c.result, {}, &itemId, nullptr};
        Post(owner, 221, &reply);

        EXPECT_EQ(gCalls, c.calls);
        EXPECT_EQ(MessagesSince(boxes), c.boxes);
        EXPECT_EQ(Player().GetPendingPointItemType(), c.pendingAfter);
        EXPECT_EQ(PopupGUI::IsNetworkWaitingShown(), !c.waitHidden);
        // Shown tips accumulate over the cases, so the difference is compared, not the total.
        EXPECT_EQ(PopupGUI::self->GetShownTips().size() - tips, c.tips);
        // Presses until no box answers, so that an open box cannot affect the next case.
        while (PopupGUI::self->PressButton(0)) {
        }
        // Closed cases leave the wait on screen, and it has to be gone before the next case
        // starts.
        PopupGUI::HideNetworkLoad();
    }
}

// Result -5 means too little currency. The box carries the currency in userData, taken from the
// item's price: 0 for 12000 at 80 crystals, 1 for 7001 at 500 coins. Without a shop item there is
// no price to go by and no box.
TEST_F(SelectionGUICompTest, ShortCurrencyAsksForTheItemsCurrency) {
    const std::pair<uint32_t, int64_t> cases[] = {
        {12000, 0}, {7001, 1}, {7999, -1}}; // crystals, coins, unknown
    Post(mount, 40, nullptr);
    for (const auto& [itemId, currency] : cases) {
        SCOPED_TRACE(itemId);
        const size_t boxes = Messages().size();
        uint32_t item = itemId;
        NetEventData reply{-5, {}, &item, nullptr};
        Post(mount, 221, &reply);
        // Stops the test on a wrong count, as back() below needs at least one box.
        ASSERT_EQ(Messages().size() - boxes, currency < 0 ? 0u : 1u);
        if (currency >= 0) {
            EXPECT_EQ(Messages().back().userData, currency);
            PopupGUI::self->PressButton(1);
        }
    }
}

// The reply is broadcast with the pages closed, so all five owners see it, yet it must give no
// more than one box. Hatching takes both a zero result and a non-zero pet id; success with pet id
// 0 shows nothing and plays nothing.
TEST_F(SelectionGUICompTest, EggPurchaseReachesTheHatchingOwnerWhateverPageIsOpen) {
    struct Case {
        int32_t result;
        uint64_t petId;
        std::vector<std::string> boxes;
        bool hatched;
    };
    const Case cases[] = {
        {-8, 0, {Text("TEXT_Reach_Pet_Limit_Num")}, false},
        {0, 77, {}, true},
        {0, 0, {}, false},
        {-10, 0, {Text("TEXT_PayToken_Expire")}, false},
        {-3, 0, {PopupGUI::GetErrorDesc(-3)}, false},
    };
    // Were this text empty, comparing it with the box's text would prove little.
    ASSERT_FALSE(Text("TEXT_Reach_Pet_Limit_Num").empty());
    // The starting state for the check after the loop that the egg reply is what marks the page
    // seen.
    ASSERT_FALSE(LocalSaveHelper::self->GetRecord().pageSeen[2]);
    auto* born = PageOf<PetBornGUIImpl>(petBorn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // A page left open by the hatching case would make the next case look hatched.
        born->Hide(false);
        gCalls.clear();
        gSounds.clear();
        const size_t boxes = Messages().size();
        uint32_t itemId = kEgg;
        uint64_t petId = c.petId;
        // The pet id pointer is set even when the id is 0, so the owner has to look at the value
        // and not just the pointer.
        NetEventData reply{c.result, {}, &itemId, &petId};
        Broadcast(10, 221, &reply);

        EXPECT_EQ(MessagesSince(boxes), c.boxes);
        EXPECT_EQ(born->GetVisible(), c.hatched);
        const std::vector<std::string> hatched{"SetCurrentPetID 77"};
        EXPECT_EQ(gCalls, c.hatched ? hatched : std::vector<std::string>{});
        EXPECT_EQ(gSounds, c.hatched ? std::vector<int32_t>{66} : std::vector<int32_t>{});
        while (PopupGUI::self->PressButton(0)) {
        }
    }
    // The first egg reply marked the pet page seen and told the pages, once.
    EXPECT_TRUE(LocalSaveHelper::self->GetRecord().pageSeen[2]);
    // The probe's list is never cleared here, so the count covers all five replies: the first
    // posts 153, and the later ones find the page already seen.
    EXPECT_EQ(std::count(entityProbe->ids.begin(), entityProbe->ids.end(), 153), 1);

    // Coins short for an egg; another item is not the hatching owner's.
    const std::pair<uint32_t, size_t> others[] = {{kEgg, 1}, {3001, 0}};
    for (const auto& [item, expected] : others) {
        const size_t boxes = Messages().size();
        uint32_t itemId = item;
        NetEventData reply{-5, {}, &itemId, nullptr};
        // Sent to the hatching owner alone, so a box can come only from it and not from another
        // owner that knows the item.
        Send(petBorn, 10, 221, &reply);
        ASSERT_EQ(Messages().size() - boxes, expected) << item;
        if (expected != 0) {
            EXPECT_EQ(Messages().back().userData, 1); // coins
            PopupGUI::self->PressButton(1);
        }
    }
}

// The 252 reply reaches all three pet owners. When the selection page is not waiting, the other
// two close their pages and report the failure; when it waits, it alone takes the reply.
TEST_F(SelectionGUICompTest, SelectPetReplyIsTheSelectionPagesOnlyWhileItWaits) {
    auto* selection = PageOf<TestPetPage>(pets);
    auto* info = PageOf<PetInfoGUIImpl>(petInfo);
    auto* born = PageOf<PetBornGUIImpl>(petBorn);
    Send(pets, 10, 40);
    Send(petInfo, 10, 40);
    born->SetVisibleDirectly(true);
    // Opening the pages may itself post to the menu, and the check below wants the single post 81.
    menupagestest::MenuPosts().clear();
    gCalls.clear();
    size_t boxes = Messages().size();
    NetEventData refused{-3, {}, nullptr, nullptr};
    Broadcast(10, 252, &refused);
    EXPECT_EQ(gCalls, std::vector<std::string>{});
    EXPECT_FALSE(info->GetVisible());
    EXPECT_FALSE(born->GetVisible());
    EXPECT_TRUE(selection->GetVisible());
    // The information page leaves the menu's back stack too.
    EXPECT_EQ(menupagestest::MenuPosts(), std::vector<int32_t>{81});
    // Two identical boxes, matching the two pages that closed.
    EXPECT_EQ(MessagesSince(boxes), std::vector<std::string>(2, PopupGUI::GetErrorDesc(-3)));
    while (PopupGUI::self->PressButton(0)) {
    }

    // Set directly, so the only "SetNetResponeSend" in the list is the owner's own.
    selection->waiting = true;
    PopupGUI::ShowNetworkWaiting(false);
    boxes = Messages().size();
    NetEventData accepted{0, {}, nullptr, nullptr};
    Broadcast(10, 252, &accepted);
    // The order matters: the waiting flag is cleared before the page handles its success.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"SetNetResponeSend 0", "SelectPetSuccess 0"}));
    EXPECT_FALSE(PopupGUI::IsNetworkWaitingShown());
    EXPECT_EQ(Messages().size(), boxes);
}

// Each row sends one event to one owner and expects the exact page calls and sounds. For the
// hatching owner a value of 0 is ignored and its page stays hidden.
TEST_F(SelectionGUICompTest, PageEventsReachTheShownPages) {
    struct Case {
        GameGUIComponent* owner;
        int32_t category;
        int32_t id;
        uint64_t value; // the payload's value
        // The test only tells zero from non-zero here: 0 sends a null payload, and any other width
        // documents what the owner reads.
        size_t bytes;   // the payload's width, 0 none
        std::vector<std::string> calls;
        std::vector<int32_t> sounds;
    };
    auto* born = PageOf<PetBornGUIImpl>(petBorn);
    const Case cases[] = {
        {role, 10, 172, 2, 2, {"RefreshRole 2"}, {}},
        {role, 10, 409, 3, 2, {"ReqShowSkillPanel 3"}, {}},
        {role, 10, 433, 0, 0, {"RefreshCharacterSelectInfo 0"}, {}},
        {role, 10, 266, 0, 0, {"InitSelectionList 0"}, {}},
        {mount, 10, 172, 4, 2, {"RefreshMount 4"}, {}},
        {mount, 10, 432, 0, 0, {"RefreshMountsSelectInfo 0"}, {}},
        {pets, 9, 317, 1234567890123ull, 8, {"UpdatePetsList 1234567890123"}, {}},
        {pets, 10, 153, 0, 0, {"RefreshRedPoint 0"}, {}},
        {pets, 10, 434, 6, 4, {"RefreshPetsListAfterCountDown 6"}, {}},
        {petInfo, 10, 65, 42, 8, {"ShowPetInfo 42"}, {}},
        {petBorn, 10, 429, 3, 4, {"SetCurrentPetType 3"}, {}},
        {petBorn, 10, 429, 0, 4, {}, {}},
        {petBorn, 10, 412, 9, 4, {"SetCurrentPetID 9"}, {66}},
        {petBorn, 10, 412, 0, 4, {}, {}},
    };
    // Only these three are opened. Events 65, 429 and 412 must reach the information and hatching
    // owners without their pages being shown first.
    Post(role, 40, nullptr);
    Post(mount, 40, nullptr);
    Post(pets, 40, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.id));
        born->Hide(false);
        gCalls.clear();
        gSounds.clear();
        uint64_t payload = c.value;
        // The payload is always the full 64-bit variable. An owner that reads 2 or 4 bytes gets
        // the right number because the low bytes come first on a little-endian machine.
        Send(c.owner, c.category, c.id, c.bytes != 0 ? &payload : nullptr);
        EXPECT_EQ(gCalls, c.calls);
        EXPECT_EQ(gSounds, c.sounds);
        if (c.owner == petBorn) {
            EXPECT_EQ(born->GetVisible(), !c.calls.empty());
        }
    }
    // The information page is asked for through the menu.
    EXPECT_NE(std::find(menupagestest::MenuPosts().begin(), menupagestest::MenuPosts().end(), 80),
              menupagestest::MenuPosts().end());

    // A harvest: refused without payload or result, granted with a sound.
    const std::string logicError = Text("TEXT_Server_Logic_Error");
    NetEventData granted{0, {}, nullptr, nullptr};
    NetEventData refused{-2, {}, nullptr, nullptr};
    // A missing payload and a refusal give the same logic-error text, unlike a refused 252, whose
    // box describes the error code.
    for (NetEventData* reply : {static_cast<NetEventData*>(nullptr), &refused, &granted}) {
        gCalls.clear();
        gSounds.clear();
        const size_t boxes = Messages().size();
        Send(pets, 10, 253, reply);
        const bool ok = reply == &granted;
        EXPECT_EQ(MessagesSince(boxes),
                  ok ? std::vector<std::string>{} : std::vector<std::string>{logicError});
        EXPECT_EQ(gCalls, ok ? std::vector<std::string>{"HadHarvestProps 0"} : std::vector<std::string>{});
        EXPECT_EQ(gSounds, ok ? std::vector<int32_t>{66} : std::vector<int32_t>{});
        while (PopupGUI::self->PressButton(0)) {
        }
    }
}

// No page is opened first, and the payload is a non-zero 5, so a refresh that got through could
// not be mistaken for one ignored for its zero value.
TEST_F(SelectionGUICompTest, ClosedPagesIgnoreTheirRefreshes) {
    for (GameGUIComponent* owner :
         {static_cast<GameGUIComponent*>(role), static_cast<GameGUIComponent*>(mount),
          static_cast<GameGUIComponent*>(pets)}) {
        uint64_t payload = 5;
        for (int32_t id : {172, 409, 433, 432, 153, 434, 317, 253}) {
            Send(owner, 10, id, &payload);
        }
    }
    EXPECT_EQ(gCalls, std::vector<std::string>{});
    EXPECT_TRUE(gSounds.empty());
}

// The pages come later than their owners: until a page is built, every event leaves it alone.
class SelectionWithoutPagesTest : public SelectionGUICompTest {
protected:
    bool UsePages() const override { return false; }
};

TEST_F(SelectionWithoutPagesTest, EveryEventDoesNoHarm) {
    for (GameGUIComponent* owner :
         {static_cast<GameGUIComponent*>(role), static_cast<GameGUIComponent*>(mount),
          static_cast<GameGUIComponent*>(pets), static_cast<GameGUIComponent*>(petInfo),
          static_cast<GameGUIComponent*>(petBorn)}) {
        // Confirms that the null builders really left the owners without pages; otherwise the rest
        // would prove nothing.
        ASSERT_EQ(owner->GetPage(), nullptr);
    }
    // With type 4 pending, the role owner takes the closed-page path on reply 221, where success
    // would normally lead to a call on its page.
    Player().SetPendingPointItemType(4);
    uint32_t itemId = kEgg;
    uint64_t petId = 77;
    NetEventData reply{0, {}, &itemId, &petId};
    uint64_t payload = 3;
    // Both categories are tried with every id. The ids are split by payload: a plain number for
    // the first list, a full purchase reply for the second.
    for (int32_t category : {9, 10}) {
        for (int32_t id : {40, 41, 69, 65, 153, 172, 317, 409, 412, 429, 432, 433, 434}) {
            Broadcast(category, id, &payload);
        }
        for (int32_t id : {221, 237, 238, 252, 253, 266}) {
            Broadcast(category, id, &reply);
        }
    }
    // The pending type is used up even with no page to tell, as in the closed cases of the
    // purchase test.
    EXPECT_EQ(Player().GetPendingPointItemType(), -1);
    // Pet id 77 with result 0 would hatch with sound 66 if the page existed; without it the owner
    // stays silent.
    EXPECT_TRUE(gSounds.empty());
    // Marking the pet page seen depends on the egg reply alone, not on a built page.
    EXPECT_TRUE(LocalSaveHelper::self->GetRecord().pageSeen[2]);
}

} // namespace

} // namespace SelectionGUICompTestCases
