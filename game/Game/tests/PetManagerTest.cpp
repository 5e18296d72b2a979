// The run's pet as the pet manager makes it: which template a pet's movement kind takes, the
// actor and body its visual gives it, the skill icon, the fly-star multiplier and the bonuses the
// character service reads, with and without a pet.

#include "PetManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../../Entity/Component/tests/SceneObjectFixture.h"
#include "ConfigCenter.h"
#include "CrawlPetAIComp.h"
#include "EntityManager.h"
#include "FlyPetAIComp.h"
#include "GameTransComponent.h"
#include "PetModel.h"
#include "PetPhyComp.h"
#include "PetVisualComp.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace PetManagerTestCases {

using HalvornGame::PetManager;

namespace {

// Drives the pet manager through its singleton against a small catalogue built per test: AddPet
// stores a record, LendPet writes the pet type into the run's state, and CreatePet turns the two
// into an entity. The static getters are checked from the lent type and its record alone, while
// the entity, its position and the fly-star multiplier are read from the manager's instance. A
// test therefore has to add and lend before it creates, and a record changed later shows at once
// in some getters but not in the multiplier.
constexpr const char* kPetTemplates =
    R"({"EntitySystem":{"EntityTemplate":{"Template":[)"
    R"({"TemplateName":"CrawlPet","Component":[{"ClassName":"GameTransComponent"},)"
    R"({"ClassName":"CrawlPetAIComp","Gravity":"2400","JumpSpeed":"0.5"},{"ClassName":"PetPhyComp"},)"
    R"({"ClassName":"PetVisualComp","Layer":"3","ResPath":"Action/Pet/"}]},)"
    R"({"TemplateName":"FlyPet","Component":[{"ClassName":"GameTransComponent"},)"
    R"({"ClassName":"FlyPetAIComp"},{"ClassName":"PetPhyComp"},)"
    R"({"ClassName":"PetVisualComp","Layer":"3","ResPath":"Action/Pet/"}]}]}}})";

// A pet's frame file with one body frame, and its actor whose "Body" layer shows it.
constexpr const char* kPetFrames =
    R"(<FrameList><Frame ID="0" Name="CrawlBody"><ColliderList>)"
    R"(<Collider Name="Body" Type="0" LT="-24" TP="-46" RT="24" BM="0"/></ColliderList></Frame></FrameList>)";
// The numbers tie the test data together: Resfile 5620 is the id the frame file is added under,
// Frameid 0 is the frame in kPetFrames, and "Pup" is also the resName of the pet record. Changing
// one means changing its partner.
constexpr const char* kPupActor =
    R"(<FrameFile><File Resfile="5620"/></FrameFile><ActorList><Actor ID="0" Name="Pup"><Loop>True</Loop>)"
    R"(<LayerList><Layer Name="Body"><FrameRef Resfile="5620" Frameid="0"><Time>0</Time></FrameRef>)"
    R"(</Layer></LayerList></Actor></ActorList>)";

class PetManagerTest : public sceneobjecttest::SceneObjectFixture {
protected:
    // The order matters: JSON mode is set before the JSON templates are read, and the five
    // prototypes registered first are the classes those templates name. A failed read ends SetUp
    // there, so googletest skips the test body but still runs TearDown.
    void SetUp() override {
        SceneObjectFixture::SetUp();
        Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
        HalvornGame::ConfigCenter::self->Init();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        Zudad::EntityManager* entities = Zudad::EntityManager::self;
        entities->SetJsonMode(true);
        entities->AddComponentPrototype(new HalvornGame::GameTransComponent());
        entities->AddComponentPrototype(new HalvornGame::CrawlPetAIComp());
        entities->AddComponentPrototype(new HalvornGame::FlyPetAIComp());
        entities->AddComponentPrototype(new HalvornGame::PetPhyComp());
        entities->AddComponentPrototype(new HalvornGame::PetVisualComp());
        ASSERT_TRUE(entities->ReadTemplates(kPetTemplates, std::strlen(kPetTemplates), "pets"));
        PetManager::Create();
    }
    // Undoes SetUp in reverse: the pet manager goes first, while the entity manager and the
    // configuration it works with still exist, and the fixture's own state goes last.
    void TearDown() override {
        PetManager::DestroyInstance();
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        SceneObjectFixture::TearDown();
    }

    // Returns the record held by the model, not the local one, so a caller can set further fields
    // after the insert. Fields not named here start at zero, and flyStarBonus starts at 1, the
    // neutral multiplier. Adding a type again has to replace its record: the tests reuse types 30
    // and 27 and expect the new values. A resName too long for its array is cut and still
    // terminated.
    static PkgCS::PetConfig& AddPet(uint32_t type, uint32_t action, const char* resName) {
        PkgCS::PetConfig pet{};
        pet.petType = type;
        pet.actionType = action;
        pet.flyStarBonus = 1;
        std::snprintf(pet.resName, sizeof(pet.resName), "%s", resName);
        HalvornGame::PetModel* model = HalvornGame::ConfigCenter::self->GetPetModel();
        model->InsertInfo(pet);
        return const_cast<PkgCS::PetConfig&>(*model->GetPetDataByType(type));
    }
    // The run's pet is the one the lucky prop lends (kind 6).
    static void LendPet(uint32_t type) { Run().luckyPropWord = (6u << 16) | type; }
    static PetManager& pets() { return *PetManager::self; }
};

TEST_F(PetManagerTest, WithoutAPetThereIsNoEntityAndNoBonus) {
    EXPECT_FALSE(pets().CreatePet());
    EXPECT_EQ(pets().GetCurrentPet(), nullptr);
    EXPECT_EQ(PetManager::GetCurrentPetType(), 0u);
    EXPECT_EQ(pets().GetFlyStarBron(), 1u);
    EXPECT_EQ(PetManager::GetPetSkillIconIndex(), -1);
    EXPECT_FLOAT_EQ(PetManager::GetIntimateBonus(HalvornGame::ROLE_DEFAULT, HalvornGame::MOUNTS_1), 0.0f);
    EXPECT_FLOAT_EQ(PetManager::GetBackGroundBonus(), 0.0f);
    EXPECT_FLOAT_EQ(PetManager::GetPVPScoreBonus(), 0.0f);
    EXPECT_FLOAT_EQ(PetManager::GetPVPPointBonus(), 0.0f);
    // Neither call has a pet to work on here; both must simply return, and the position then reads
    // as 0.
    pets().Reset();
    pets().DestroyPet();
    EXPECT_FLOAT_EQ(pets().GetPetPostion().x, 0.0f);

    // A pet type the catalogue lacks is no pet either.
    LendPet(9);
    // The run does name a pet, its word being (6 << 16) | 9 = 393225, but no record of type 9 was
    // added, so creation fails and the multiplier stays at 1.
    EXPECT_FALSE(pets().CreatePet());
    EXPECT_EQ(pets().GetFlyStarBron(), 1u);
}

TEST_F(PetManagerTest, TheMovementKindPicksTheTemplate) {
    const struct {
        uint32_t action;
        bool created;
        const char* templateName;
    } cases[] = {{1, true, "CrawlPet"}, {2, true, "FlyPet"}, {3, false, ""}, {0, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Type 30 is used again with a new movement kind in each round, so only the kind can
        // change the outcome. No actor file is added in this test, so creation must not depend on
        // finding one.
        AddPet(30, c.action, "Pup");
        LendPet(30);
        EXPECT_EQ(pets().CreatePet(), c.created);
        Zudad::Entity* pet = pets().GetCurrentPet();
        ASSERT_EQ(pet != nullptr, c.created);
        if (pet != nullptr) {
            EXPECT_EQ(pet->GetName(), c.templateName);
            auto* ai = dynamic_cast<HalvornGame::PetAIComp*>(pet->GetComponent(Zudad::kFamilyAI));
            ASSERT_NE(ai, nullptr);
            // The component's pet type is the movement kind, 1 or 2, not the catalogue type 30.
            EXPECT_EQ(static_cast<uint32_t>(ai->GetPetType()), c.action);
        }
        pets().DestroyPet();
        // The manager must forget its pet at once, before the entity manager's next update, and
        // also in the rounds where none was made.
        EXPECT_EQ(pets().GetCurrentPet(), nullptr);
        Zudad::EntityManager::self->Update(0.0f);
    }
}

TEST_F(PetManagerTest, ThePetsActorGivesItsBody) {
    AddFrameFile(5620, "Sprite/Pet/", "PetRun.npSprite", kPetFrames);
    AddActorFile(5630, "Action/Pet/", "Pup.npAction", kPupActor);
    AddPet(1, 1, "Pup");
    LendPet(1);
    ASSERT_TRUE(pets().CreatePet());
    Zudad::Entity* pet = pets().GetCurrentPet();
    ASSERT_NE(pet, nullptr);
    auto* visual = HalvornGame::SceneObjectParts::VisualOf<HalvornGame::PetVisualComp>(pet);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->GetResPath(), "Action/Pet/");
    EXPECT_NE(visual->GetPetActor(), nullptr);
    HalvornGame::PhysicsComponent* body = HalvornGame::SceneObjectParts::Physics(pet);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPhyID(), 11);
    const Zudad::ORect<float> rect = body->GetBodyCollision();
    const float s = HalvornGame::SceneObjectRules::GlobalScale();
    // The expected edges are those of the frame's "Body" collider times the global scale. The
    // collider's bottom is 0, so that edge stays at 0 whatever the scale.
    EXPECT_FLOAT_EQ(rect.left, -24.0f * s);
    EXPECT_FLOAT_EQ(rect.top, -46.0f * s);
    EXPECT_FLOAT_EQ(rect.right, 24.0f * s);
    EXPECT_FLOAT_EQ(rect.bottom, 0.0f);
    // The pet starts at its home place, ahead of the runner's screen x.
    auto* ai = dynamic_cast<HalvornGame::PetAIComp*>(pet->GetComponent(Zudad::kFamilyAI));
    ASSERT_NE(ai, nullptr);
    EXPECT_FLOAT_EQ(pets().GetPetPostion().x, ai->GetHomeX());

    // A second pet replaces the first.
    const uint32_t first = pet->GetId();
    // The id was copied beforehand, so the comparison does not touch the first entity after its
    // replacement.
    ASSERT_TRUE(pets().CreatePet());
    EXPECT_NE(pets().GetCurrentPet()->GetId(), first);
}

TEST_F(PetManagerTest, SkillIconsAndTheFlyStarMultiplier) {
    const struct {
        uint32_t type;
        int16_t icon;
        uint32_t flyStarBonus;
        uint32_t multiplier;
    } cases[] = {{24, 19, 3, 3}, {25, 20, 2, 2}, {26, -1, 1, 1}, {27, -1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The bonus is written into the stored record before CreatePet, which is when the
        // multiplier is taken. A bonus of 0 still gives a multiplier of 1, as type 27 shows.
        AddPet(c.type, 2, "Kit").flyStarBonus = c.flyStarBonus;
        LendPet(c.type);
        // Read before this round's CreatePet: the icon follows the lent type, not the entity. In
        // the first round no pet exists yet.
        EXPECT_EQ(PetManager::GetPetSkillIconIndex(), c.icon);
        pets().CreatePet();
        EXPECT_EQ(pets().GetFlyStarBron(), c.multiplier);
    }
    // The multiplier is kept for the pet's life: a changed record counts from the next pet on.
    AddPet(27, 2, "Kit").flyStarBonus = 5;
    // The current pet was made while type 27 had a bonus of 0, so it keeps 1 although the record
    // now says 5.
    EXPECT_EQ(pets().GetFlyStarBron(), 1u);
    pets().CreatePet();
    EXPECT_EQ(pets().GetFlyStarBron(), 5u);
}

// One match, role or mount, is enough, and both together still give 0.05 rather than 0.10. Role 5
// sits in slot 11 and mount 3 in slot 0, so the search must reach beyond the first role slot.
// Unused slots hold 0, yet role 0 with mount 0 earns nothing: zero is not a match. No pet entity
// is created in this test.
TEST_F(PetManagerTest, IntimacyAndMatchBonuses) {
    PkgCS::PetConfig& pet = AddPet(24, 1, "Creature");
    pet.intimateRoles[11] = 5;
    pet.intimateMounts[0] = 3;
    pet.intimateBonus = 0.05f;
    pet.pvpScoreBonus = 0.1f;
    pet.pvpPointBonus = 0.2f;
    LendPet(24);
    const struct {
        int32_t role;
        int32_t mount;
        float bonus;
    } cases[] = {{5, 0, 0.05f}, {5, 3, 0.05f}, {2, 3, 0.05f}, {2, 4, 0.0f}, {0, 3, 0.05f}, {0, 0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.role << "/" << c.mount);
        EXPECT_FLOAT_EQ(PetManager::GetIntimateBonus(static_cast<HalvornGame::RoleType>(c.role),
                                                     static_cast<HalvornGame::MountsType>(c.mount)),
                        c.bonus);
    }
    // Match bonuses count only in a match run.
    EXPECT_FLOAT_EQ(PetManager::GetPVPScoreBonus(), 0.0f);
    EXPECT_FLOAT_EQ(PetManager::GetPVPPointBonus(), 0.0f);
    Run().match.matchKind = 2;
    EXPECT_FLOAT_EQ(PetManager::GetPVPScoreBonus(), 0.1f);
    EXPECT_FLOAT_EQ(PetManager::GetPVPPointBonus(), 0.2f);
    Run().match.matchKind = 0;
}

} // namespace

} // namespace PetManagerTestCases
