// The account data's owned items: queries that never make records, trials that end at a server
// time with the message telling the player, and backgrounds that run out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "Event.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "Singleton.h"
#include "TimeWraper.h"

namespace PlayerDataItemsTestCases {

namespace {

using gametables::PutText;
using gametables::Table;
using gametables::Text;
using HalvornGame::BGPData;
using HalvornGame::MountsData;
using HalvornGame::PetData;
using HalvornGame::PlayerData;
using HalvornGame::PopupGUI;
using HalvornGame::RoleData;

// Hears the GUI events (category 9) the GUI manager hands out.
class PageListener : public Zudad::GUIComponent {
public:
    explicit PageListener(std::vector<int32_t>* heard) : mHeard(heard) {}
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 9) {
            mHeard->push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new PageListener(mHeard); }

private:
    std::vector<int32_t>* mHeard;
};

// A 204-byte description record of a role or mount: type, name, maximum level.
std::string Desc(uint8_t type, const std::string& name) {
    std::string r(204, '\0');
    r[0] = static_cast<char>(type);
    PutText(r, 1, name, 202);
    r[203] = 30;
    return r;
}

// Names as long as the role table holds: two of them make a message longer than 256 bytes.
const std::string kLongName(170, 'L');
const std::string kOtherLongName(170, 'M');

// The local clock of these tests stands still, so a trial can end exactly at the current second.
constexpr unsigned int kPinnedSecond = 1'800'000'000u;
unsigned int PinnedClock() {
    return kPinnedSecond;
}

class PlayerDataItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.Write(
            "TextInfo.bin",
            Table({Text("TEXT_Roles", "role"), Text("TEXT_Mounts", "mount"), Text("TEXT_Pets", "pet"),
                   Text("TEXT_InUse_Expired", "[%s in use:%s]"), Text("TEXT_NoInUse_Expired", "[%s:%s]")},
                  640));
        tables.Write("PlayerDesc.bin", Table({Desc(1, "Runner"), Desc(2, "Glider"), Desc(3, "Diver"),
                                              Desc(4, kLongName), Desc(5, kOtherLongName)},
                                             204));
        tables.Write("MountsDesc.bin", Table({Desc(1, "Horse"), Desc(2, "Wolf")}, 204));
        tables.UseCenterChecker();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        PkgCS::PetConfig cat{};
        cat.petType = 7;
        cat.rarity = 3;
        PutName(cat, "Cat");
        HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(cat);
        PkgCS::PetConfig owl{};
        owl.petType = 8;
        PutName(owl, "Owl");
        HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(owl);

        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        auto* listening = new Zudad::Entity(9000, "listener", nullptr);
        listening->AddComponent(new PageListener(&pageEvents));
        Zudad::EntityManager::self->AddEntity(listening);
        PopupGUI::Create();
        while (PopupGUI::self->GetCurrentMessage() != nullptr) {
            PopupGUI::self->PressButton(0);
        }
        HalvornGame::TimeWraper::SetSecondsClock(&PinnedClock);
        now = HalvornGame::TimeWraper::GetServerTime();
    }
    void TearDown() override {
        HalvornGame::TimeWraper::SetSecondsClock(nullptr);
        PopupGUI::DestroyInstance();
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
    }

    static void PutName(PkgCS::PetConfig& config, const std::string& name) {
        name.copy(config.displayName, sizeof(config.displayName) - 1);
    }
    // The texts of the boxes waiting, answered one by one with their first button.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        while (const HalvornGame::MessageInfo* box = PopupGUI::self->GetCurrentMessage()) {
            texts.push_back(box->GetText());
            PopupGUI::self->PressButton(0);
        }
        return texts;
    }
    // A role of type; a trial ending expiresIn seconds from now (negative: already ended), or a
    // permanent one when expiresIn is 0.
    RoleData Role(int32_t type, int64_t expiresIn) const {
        RoleData role;
        role.type = type;
        role.state = 1;
        role.expiry = expiresIn == 0 ? 0 : static_cast<uint32_t>(now + expiresIn);
        return role;
    }

    gametables::TableSandbox tables;
    std::vector<int32_t> pageEvents;
    uint32_t now = 0;
    PlayerData player;
};

TEST_F(PlayerDataItemsTest, QueriesOfItemsNotOwnedMakeNoRecord) {
    const RoleData role = player.GetRoleData(5);
    EXPECT_EQ(role.type, 0);
    EXPECT_EQ(role.state, 0u);
    EXPECT_EQ(role.level, 1u);
    EXPECT_EQ(role.previousLevel, 1u);
    EXPECT_EQ(player.GetCurrentRoleType(), 1);
    player.SetCurrentRoleType(5);
    EXPECT_EQ(player.GetCurrentRoleType(), 1); // not owned
    EXPECT_EQ(player.GetMountsData(2).type, 0);
    EXPECT_EQ(player.GetMountsState(2), 0u);
    EXPECT_EQ(player.GetCurrentMountsType(), 0);
    EXPECT_EQ(player.GetPetByID(9), nullptr);
    EXPECT_EQ(player.GetBGPByType(1), nullptr);
    EXPECT_EQ(player.GetPointItemByID(5301), nullptr);
    EXPECT_TRUE(player.GetRoles().empty());
    EXPECT_TRUE(player.GetMounts().empty());

    player.SetRoleData(Role(5, 0));
    EXPECT_EQ(player.GetCurrentRoleType(), 5);
    player.SetRoleDataInactive(5);
    EXPECT_EQ(player.GetRoleState(5), 0u);
    player.ResetCurrentRoleType();
    EXPECT_EQ(player.GetCurrentRoleType(), 1);
    EXPECT_EQ(MountsData(4, 1, 3).previousLevel, 2u);
    EXPECT_EQ(MountsData(4, 1, 1).previousLevel, 1u);

    // Point-mall items by their first word (the type) and their fifth (the item id).
    HalvornGame::PointItemData item;
    item.kind = 2;
    item.values[3] = 5301;
    player.GetPointItems().push_back(item);
    EXPECT_EQ(player.GetPointItemByType(2), &player.GetPointItems()[0]);
    EXPECT_EQ(player.GetPointItemByID(5301), &player.GetPointItems()[0]);
    EXPECT_EQ(player.GetPointItemByType(5301), nullptr);
    EXPECT_EQ(player.GetPointItemByID(2), nullptr);
}

TEST_F(PlayerDataItemsTest, EndedRoleTrialsAreNamedTheCurrentOneFirst) {
    struct Case {
        const char* name;
        int32_t current;
        std::vector<std::pair<int32_t, int64_t>> roles; // type, expiry from now
        int32_t result;
        std::vector<std::string> messages;
        std::vector<int32_t> stillOn; // trials left running
    };
    const Case cases[] = {
        {"two end, neither current: the first only, not in use",
         3,
         {{1, -5}, {2, -1}, {3, 0}},
         1,
         {"[role: Runner]"},
         {3}},
        {"the current ends too: in use, listed first",
         3,
         {{1, -5}, {2, -1}, {3, -9}},
         2,
         {"[role in use: Diver  Runner]"},
         {}},
        {"the current one first in key order", 1, {{1, -5}, {2, -1}}, 2, {"[role in use: Runner ]"}, {}},
        {"not yet ended, or permanent", 1, {{1, 100}, {2, 0}}, 0, {}, {1, 2}},
        {"long names are shown whole",
         5,
         {{4, -1}, {5, -1}},
         2,
         {"[role in use: " + kOtherLongName + "  " + kLongName + "]"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.GetRoles().clear();
        for (const auto& [type, expiresIn] : c.roles) {
            player.SetRoleData(Role(type, expiresIn));
        }
        player.SetCurrentRoleType(c.current);
        EXPECT_EQ(player.RefreshRoleExpiredTime(), c.result);
        EXPECT_EQ(Messages(), c.messages);
        for (const auto& [type, expiresIn] : c.roles) {
            const bool on = std::find(c.stillOn.begin(), c.stillOn.end(), type) != c.stillOn.end();
            EXPECT_EQ(player.GetRoleState(type), on ? 1u : 0u) << type;
            EXPECT_EQ(player.GetRoleData(type).expiry == 0, !on || expiresIn == 0) << type;
        }
    }
}

TEST_F(PlayerDataItemsTest, TheNextTrialCheckFollowsAMessageAboutTrialsNotInUse) {
    player.SetRoleData(Role(1, 0));
    player.SetRoleData(Role(2, -1));
    player.SetCurrentRoleType(1);
    // The role in use has not ended: nothing to check, nothing shown.
    EXPECT_EQ(player.CheckUseRoleExpired(), 0);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
    EXPECT_EQ(player.RefreshRoleExpiredTime(), 1);
    Messages();
    EXPECT_EQ(pageEvents, std::vector<int32_t>{436});
    // Ended silently: no message, no event.
    player.SetRoleData(Role(3, -1));
    player.RefreshRoleExpiredData();
    EXPECT_EQ(player.GetRoleState(3), 0u);
    EXPECT_EQ(PopupGUI::self->GetCurrentMessage(), nullptr);
}

TEST_F(PlayerDataItemsTest, MountTrialsWithoutExpiryNeverEnd) {
    player.GetMounts().emplace(1, MountsData(1, 1, 2));
    MountsData wolf(2, 1, 1);
    wolf.expiry = now - 1;
    player.GetMounts().emplace(2, wolf);
    player.SetCurrentMountsType(2);
    EXPECT_EQ(player.CheckUseMountExpired(), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"[mount in use: Wolf ]"});
    EXPECT_EQ(player.GetMountsState(1), 1u);
    EXPECT_EQ(player.GetMountsState(2), 0u);
    EXPECT_EQ(player.CheckUseMountExpired(), 0);
}

TEST_F(PlayerDataItemsTest, EndedPetTrialsAreRemovedAndTheCurrentPetCleared) {
    auto pet = [this](uint64_t id, uint32_t type, int64_t expiresIn) {
        PetData p;
        p.petId = id;
        p.petType = type;
        p.state = expiresIn != 0 ? 1 : 0;
        p.expireTime = expiresIn == 0 ? 0 : static_cast<uint32_t>(now + expiresIn);
        return p;
    };
    player.GetPets() = {pet(11, 7, -1), pet(12, 8, 0), pet(13, 9, 50)};
    EXPECT_EQ(player.ClearPetsByType(99), 0u);
    EXPECT_EQ(player.GetPets().size(), 3u);
    player.SetCurrentPetId(11);
    EXPECT_EQ(player.GetSelectedPetType(), 7);
    EXPECT_EQ(player.CheckUsePetExpired(), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"[pet in use: Cat ]"});
    EXPECT_EQ(player.GetCurrentPetId(), 0u);
    ASSERT_EQ(player.GetPets().size(), 2u);
    EXPECT_EQ(player.GetPets()[0].petId, 12u);
    // The first pet of a type goes at index 0, a later one keeps the others' order.
    EXPECT_EQ(player.ClearPetsByType(9), 1u);
    EXPECT_EQ(player.ClearPetsByType(8), 0u);
    EXPECT_TRUE(player.GetPets().empty());

    // Forced: the server says the pet in use ran out before its expiry here.
    player.GetPets() = {pet(21, 8, 500), pet(22, 7, 500)};
    player.SetCurrentPetId(22);
    player.ForcePetsExpired();
    EXPECT_EQ(player.GetCurrentPetId(), 22u) << "the message's button lets it go";
    EXPECT_EQ(Messages(), std::vector<std::string>{"[pet in use: Cat ]"});
    EXPECT_EQ(player.GetCurrentPetId(), 0u);
    ASSERT_EQ(player.GetPets().size(), 1u);
    EXPECT_EQ(player.GetPets()[0].petId, 21u);
}

// An owned pet listed before a trial of its type: ending the trial must not take the owned one.
TEST_F(PlayerDataItemsTest, AnEndedPetTrialTakesOnlyItselfNotAnOwnedPetOfItsType) {
    PetData owned;
    owned.petId = 31;
    owned.petType = 7;
    PetData trial = owned;
    trial.petId = 32;
    trial.state = 1;
    trial.expireTime = now - 1;
    PetData other = owned;
    other.petId = 33;
    other.petType = 8;

    player.GetPets() = {owned, trial, other};
    player.SetCurrentPetId(32);
    EXPECT_EQ(player.CheckUsePetExpired(), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"[pet in use: Cat ]"});
    std::vector<uint64_t> ids;
    for (const PetData& pet : player.GetPets()) {
        ids.push_back(pet.petId);
    }
    EXPECT_EQ(ids, (std::vector<uint64_t>{31, 33}));

    // Not in use: the hall's sweep of every trial.
    player.GetPets() = {owned, trial};
    player.SetCurrentPetId(31);
    EXPECT_EQ(player.RefreshPetExpiredTime(), 1);
    Messages();
    ASSERT_EQ(player.GetPets().size(), 1u);
    EXPECT_EQ(player.GetPets()[0].petId, 31u);
    EXPECT_EQ(player.GetCurrentPetId(), 31u);

    // Forced by the server's refusal of a run.
    player.GetPets() = {owned, trial};
    trial.expireTime = now + 500;
    player.GetPets()[1] = trial;
    player.SetCurrentPetId(32);
    player.ForcePetsExpired();
    Messages();
    ASSERT_EQ(player.GetPets().size(), 1u);
    EXPECT_EQ(player.GetPets()[0].petId, 31u);
    EXPECT_FALSE(player.ClearPetByID(32));
}

// A trial ends once its expiry lies before the server's clock: at the very second it still runs.
TEST_F(PlayerDataItemsTest, ATrialEndsOnlyAfterItsExpirySecond) {
    struct Case {
        int64_t expiresIn;
        bool ended;
    };
    for (const Case c : {Case{-1, true}, Case{0, false}, Case{1, false}}) {
        SCOPED_TRACE(c.expiresIn);
        const uint32_t expiry = static_cast<uint32_t>(now + c.expiresIn);
        RoleData role = Role(2, 1);
        role.expiry = expiry;
        player.SetRoleData(role);
        player.SetCurrentRoleType(2);
        MountsData mount(2, 1, 1);
        mount.expiry = expiry;
        player.GetMounts()[2] = mount;
        player.SetCurrentMountsType(2);
        PetData pet;
        pet.petId = 41;
        pet.petType = 8;
        pet.state = 1;
        pet.expireTime = expiry;
        player.GetPets() = {pet};
        player.SetCurrentPetId(41);

        const int32_t expected = c.ended ? 2 : 0;
        EXPECT_EQ(player.CheckUseRoleExpired(), expected);
        EXPECT_EQ(player.CheckUseMountExpired(), expected);
        EXPECT_EQ(player.CheckUsePetExpired(), expected);
        Messages();
        EXPECT_EQ(player.GetRoleState(2), c.ended ? 0u : 1u);
        EXPECT_EQ(player.GetMountsState(2), c.ended ? 0u : 1u);
        EXPECT_EQ(player.GetPets().empty(), c.ended);
    }
}

TEST_F(PlayerDataItemsTest, ForcedRoleAndMountExpiryTellWithoutChangingRecords) {
    player.SetRoleData(Role(2, 500));
    player.SetCurrentRoleType(2);
    player.ForceRoleExpired();
    player.ForceMountsExpired(); // no current mount: no message
    EXPECT_EQ(Messages(), std::vector<std::string>{"[role in use: Glider ]"});
    EXPECT_EQ(player.GetRoleState(2), 1u);
}

TEST_F(PlayerDataItemsTest, AForcedExpiryOfAnItemWithoutANameStillTellsThePlayer) {
    // A mount the configuration does not describe: the refused start must not pass in silence.
    player.SetCurrentMountsType(7);
    player.ForceMountsExpired();
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("mount in use"), std::string::npos) << shown[0];
}

TEST_F(PlayerDataItemsTest, TrialTextsAreCheckedAndNeverCut) {
    EXPECT_EQ(PlayerData::TrialExpiredText(false, "role", " Runner"), "[role: Runner]");
    // A text as long as the table holds, with a long name, passes every fixed limit.
    const std::string longText(500, 't');
    tables.Write("TextInfo.bin", Table({Text("TEXT_InUse_Expired", longText + "%s%s"),
                                        Text("TEXT_NoInUse_Expired", "%d of %s")},
                                       640));
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->Init();
    EXPECT_EQ(PlayerData::TrialExpiredText(true, "role", " " + kLongName + " "),
              longText + "role " + kLongName + " ");
    // A text that does not take two strings is shown as it stands.
    EXPECT_EQ(PlayerData::TrialExpiredText(false, "role", " Runner"), "%d of %s");
}

TEST_F(PlayerDataItemsTest, AnEndedCurrentBackgroundFallsBackToTheOtherOnce) {
    player.GetBGPs() = {BGPData{2, now - 1}, BGPData{1, now + 1000}};
    player.SetCurrentBGP(2);
    player.UpdateBGPInfo(0.016f);
    EXPECT_EQ(player.GetCurrentBGP(), 1u);
    EXPECT_EQ(pageEvents, std::vector<int32_t>{435});
    ASSERT_EQ(player.GetBGPs().size(), 1u);
    EXPECT_EQ(player.GetBGPs()[0].type, 1u);
    player.UpdateBGPInfo(0.016f);
    EXPECT_EQ(pageEvents, std::vector<int32_t>{435});

    // The last one ending leaves none; one that is not current goes without an event.
    player.GetBGPs() = {BGPData{2, now - 1}, BGPData{1, now - 1}};
    player.SetCurrentBGP(1);
    pageEvents.clear();
    player.UpdateBGPInfo(0.016f);
    EXPECT_EQ(player.GetCurrentBGP(), 0u);
    EXPECT_EQ(pageEvents, std::vector<int32_t>{435});
    EXPECT_TRUE(player.GetBGPs().empty());
}

} // namespace

} // namespace PlayerDataItemsTestCases
