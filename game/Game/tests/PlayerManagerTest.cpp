// The run's character manager: the speed table and its coefficients, the mount and role factors,
// the relay draw (with its end when no role is published), the relay and revive switch, and the
// resource names.

#include "PlayerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../../Utils/tests/TracedEvents.h"
#include "AIManager.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EventTrace.h"
#include "GameConfig.h"
#include "GameData.h"
#include "GameTransComponent.h"
#include "MountsModel.h"
#include "MountsUpdateParam.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPBinaryStream.h"
#include "NPConfig.h"
#include "PetManager.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "TestSupport.h"

namespace PlayerManagerTestCases {

namespace {

using HalvornGame::PlayerManager;

// Runs the PlayerManager against small hand-made models and entity templates and reads its speeds,
// factors and characters back. The fixture creates the singletons the manager works with, and a
// watcher entity whose trace shows which events were posted. Most values are worked out when a
// character is switched in, so tests set models, pet and run data first and then call
// CreateCharactor and SwitchUseCharactor. Models are locals of a test and are taken back with
// SetPlayerModel(nullptr) before they go. The draw, the published roles and the resource names are
// static functions and are tested without the fixture.
constexpr const char* kTemplates = R"({"EntitySystem": {"EntityTemplate": {"Template": [
    {"TemplateName": "DefaultPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "GliderPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "FlamesPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "EngineerPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "AdjudicatorPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "TrainerPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "BothActerPlayer", "Component": {"ClassName": "GameTransComponent"}},
    {"TemplateName": "Watcher", "Component": {"ClassName": "GameTransComponent"}}
]}}})";

// A run at twice the design scale, with an entity that sees every posted entity event.
class PlayerManagerTest : public ::testing::Test {
protected:
    // The order matters: the component prototype is added before the templates that name it are
    // read, and the watcher exists before the capture starts, so posts made during the setup are
    // not in the counts.
    void SetUp() override {
        HalvornGame::GameConfig::Create();
        HalvornGame::GameConfig::self->InitAdaptation(1920, 1280);
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        HalvornGame::ProfileManager::Create();
        entities()->SetJsonMode(true);
        entities()->AddComponentPrototype(new HalvornGame::GameTransComponent());
        ASSERT_TRUE(
            entities()->ReadTemplates(kTemplates, std::char_traits<char>::length(kTemplates), "test"));
        ASSERT_NE(entities()->CreateEntity("Watcher", "watcher", true), nullptr);
        PlayerManager::Create();
        HalvornGame::EventTrace::StartCapture();
    }
    // Goes back through the setup: the player manager ends while the entities still exist, then
    // they are removed, and one update with no time passed runs before the entity manager itself
    // is destroyed.
    void TearDown() override {
        HalvornGame::EventTrace::Stop();
        PlayerManager::DestroyInstance();
        entities()->RemoveAllEntity(true);
        entities()->Update(0.0f);
        HalvornGame::ProfileManager::DestroyInstance();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        HalvornGame::GameConfig::DestroyInstance();
    }
    static Zudad::EntityManager* entities() { return Zudad::EntityManager::self; }
    static PlayerManager& pm() { return *PlayerManager::self; }
    // A role model whose one upgrade record is of the given level: magnet 6 s, ladder 7 s,
    // invincibility 8 s, flight 1.5 s, score addition 0.1, coin addition 0.2, fly-star rate 0.05.
    static bool LoadLevelRecord(HalvornGame::PlayerModel& model, uint8_t level) {
        HalvornGame::PlayerUpgradeInfo info;
        info.level = level;
        info.magnetTime = 6.0f;
        info.cloudLadderTime = 7.0f;
        info.thirdValue = 0.05f;
        info.invincibleTime = 8.0f;
        info.flyTime = 1.5f;
        info.scoreAddition = 0.1f;
        info.goldAddition = 0.2f;
        // Five bytes stand before the record: a 1 in four bytes, lowest first, for the single
        // record, and then its level. The encoded record therefore starts at offset 5.
        uint8_t bytes[4 + 1 + HalvornGame::PlayerUpgradeInfo::kRecordSize] = {1, 0, 0, 0, level};
        HalvornGame::PlayerModel::EncodeUpgradeInfo(info, bytes + 5);
        NPBinaryStream stream(sizeof(bytes), bytes);
        return model.DoSerialization(&stream, true);
    }
    // Posts seen by the watcher (each live character sees them too).
    static size_t Posted(const std::string& event) { return tracetest::TracedCount(event, "Watcher"); }
};

TEST_F(PlayerManagerTest, SpeedTableWithCoefficientsAndTheScale) {
    const float scale = HalvornGame::GameConfig::self->GetSpeedScale();
    ASSERT_FLOAT_EQ(scale, 2.0f);
    struct Case {
        float speed, sprint, curSpeed, pullSpeed;
    };
    // The expected speeds are in design units and the checks multiply them by the scale: 800 x 2.5
    // = 2000 becomes 4000. The pull speed is 2300 for both sprint values at 800, so it follows the
    // section speed and not the sprint.
    const Case cases[] = {
        {800.0f, 2.5f, 2000.0f, 2300.0f},
        {800.0f, 1.0f, 800.0f, 2300.0f},
        {1600.0f, 1.0f, 1600.0f, 3000.0f},
    };
    for (const Case& c : cases) {
        pm().SetCurSpeed(c.speed);
        pm().SetCurSpeedCoeffSprint(c.sprint);
        EXPECT_FLOAT_EQ(pm().GetCurSpeed(), c.curSpeed * scale) << c.speed << " x " << c.sprint;
        EXPECT_FLOAT_EQ(pm().GetMagnetPullSpeed(), c.pullSpeed * scale) << c.speed;
    }
    // A leap adds its coefficient to the sprint's.
    pm().SetCurSpeedCoeffSprint(2.5f);
    pm().SetCurSpeedCoeffLeap(1.5f);
    // The two coefficients are added with 1 taken off: 2.5 + 1.5 - 1 = 3, so the speed is 3 x 1600
    // x 2 = 9600.
    EXPECT_FLOAT_EQ(pm().GetCurSpeed(), 3.0f * 1600.0f * scale);
    // The run-in stands still whatever the section speed.
    pm().SetRunIn(true);
    EXPECT_EQ(pm().GetCurSpeed(), 0.0f);
    // The run-in hides the speed without clearing it: section speed and both coefficients are back
    // as soon as it ends.
    pm().SetRunIn(false);
    EXPECT_FLOAT_EQ(pm().GetCurSpeed(), 3.0f * 1600.0f * scale);
}

TEST_F(PlayerManagerTest, OnlyAChangedSprintCoefficientTellsTheBackground) {
    pm().SetCurSpeed(800.0f);
    EXPECT_EQ(Posted("10/132"), 1u);
    // A sprint coefficient of 1 is the value in force from the start, so setting it posts nothing.
    pm().SetCurSpeedCoeffSprint(1.0f);
    EXPECT_EQ(Posted("10/133"), 0u);
    pm().SetCurSpeedCoeffSprint(2.0f);
    EXPECT_EQ(Posted("10/133"), 1u);
    pm().SetCurSpeedCoeffSprint(2.0f);
    EXPECT_EQ(Posted("10/133"), 1u);
    // The leap always tells it.
    pm().SetCurSpeedCoeffLeap(1.0f);
    EXPECT_EQ(Posted("10/133"), 2u);
}

TEST_F(PlayerManagerTest, MountFactorsWithoutUpgradeRecords) {
    struct Case {
        int32_t mount;
        float monster, bonus, fever, sprint;
        uint32_t skill;
    };
    // A skill bonus addition of 0.5 rides on the bonus factor.
    const Case cases[] = {
        {0, 1.0f, 1.5f, 1.0f, 1.0f, 0},   {1, 2.0f, 1.5f, 1.0f, 1.0f, 0},   {2, 1.0f, 5.5f, 1.0f, 1.0f, 0},
        {3, 1.0f, 1.5f, 1.0f, 1.0f, 400}, {4, 1.0f, 1.5f, 1.0f, 1.0f, 400}, {5, 1.0f, 1.5f, 3.0f, 1.0f, 400},
        {6, 1.0f, 1.5f, 1.0f, 2.0f, 600}, {7, 3.0f, 1.5f, 1.0f, 1.0f, 600}, {8, 1.0f, 12.5f, 1.0f, 1.0f, 600},
    };
    // Set once before the loop, the addition must survive each refresh: mount 2 shows 5 + 0.5 and
    // mount 8 shows 12 + 0.5.
    pm().SetTBounsAddition(0.5f);
    for (const Case& c : cases) {
        // Each refresh starts from the stock factors again. Mount 1 doubles the monster score, and
        // mount 2 right after it must be back at 1.
        pm().RefreshMountEffect(c.mount, 1);
        EXPECT_FLOAT_EQ(pm().GetMonsterScoreFactor(), c.monster) << c.mount;
        EXPECT_FLOAT_EQ(pm().GetBonusScoreFactor(), c.bonus) << c.mount;
        EXPECT_FLOAT_EQ(pm().GetFeverFactor(), c.fever) << c.mount;
        EXPECT_FLOAT_EQ(pm().GetSprintFactor(), c.sprint) << c.mount;
        EXPECT_EQ(pm().GetMountSkillValue(), c.skill) << c.mount;
    }
}

// A ridden mount's level record adds to the role record's values, and its special values (whole
// numbers) replace the stock factors.
TEST_F(PlayerManagerTest, TheMountsLevelRecordAndSpecialValuesReachTheRunner) {
    HalvornGame::PlayerModel model;
    // The record is for level 1, the role level the characters below are created with; at another
    // level the stock values would stay.
    ASSERT_TRUE(LoadLevelRecord(model, 1));
    pm().SetPlayerModel(&model);
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->Init();
    HalvornGame::MountsModel* mounts = HalvornGame::ConfigCenter::self->GetMountsModel();
    ASSERT_NE(mounts, nullptr);
    // Level 7's record as the game has it (the shipped table's, or this one).
    HalvornGame::MountsUpgradeInfo seven;
    seven.level = 7;
    seven.magnetAddition = 0.5f;
    seven.scoreAddition = 0.03f;
    mounts->InsertUpgradeInfo(seven);
    // The expected values are taken from the record read back, because a record already in the
    // table for level 7 may differ from the one inserted here.
    const HalvornGame::MountsUpgradeInfo* record = mounts->GetMountsUpgradeInfo(7);
    ASSERT_NE(record, nullptr);
    // Mount 5 at level 7: 470 metres of start rush, the fever score factor 3 + 1.
    HalvornGame::UpgradeParams params;
    params.roleType = 5;
    params.level = 7;
    const uint32_t rush = 470, fever = 3;
    // The parameter fields hold floating-point numbers for other roles, but a mount's are whole
    // numbers kept as raw bits. Copying the bytes keeps 470 readable as an integer; an assignment
    // would convert it to a float pattern.
    memcpy(&params.value1, &rush, sizeof(rush));
    memcpy(&params.value2, &fever, sizeof(fever));
    mounts->GetMountsUpdateParam()->SetUpgradeParamInfo(params);
    const HalvornGame::UpgradeParams* q = mounts->GetUpgradeParamInfo(5, 7);
    ASSERT_NE(q, nullptr);

    // The arguments are role, mount, role level and mount level: role 1 at level 1 riding mount 5
    // at level 7.
    pm().SwitchUseCharactor(pm().CreateCharactor(1, 5, 1, 7));
    EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 6.0f + record->magnetAddition);
    // Turning things to gold lasts as long as the magnet, so the mount's magnet addition lengthens
    // both.
    EXPECT_FLOAT_EQ(pm().GetChangeGoldTime(), 6.0f + record->magnetAddition);
    EXPECT_FLOAT_EQ(pm().GetScoreAddition(), 0.1f + record->scoreAddition);
    EXPECT_FLOAT_EQ(pm().GetFlyStarRate(), 0.05f + record->thirdAddition);
    EXPECT_EQ(pm().GetMountSkillValue(), HalvornGame::MountsUpdateParam::FirstValue(*q));
    // The special value 3 plus 1 gives a factor of 4, in place of the 3 that mount 5 has without
    // parameters.
    EXPECT_FLOAT_EQ(pm().GetFeverFactor(),
                    static_cast<float>(HalvornGame::MountsUpdateParam::SecondValue(*q)) + 1.0f);
    // On foot the role record stands alone again.
    pm().SwitchUseCharactor(nullptr);
    pm().SwitchUseCharactor(pm().CreateCharactor(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 6.0f);
    EXPECT_FLOAT_EQ(pm().GetScoreAddition(), 0.1f);
    pm().SwitchUseCharactor(nullptr);
    // The manager outlives this local model, so it has to let go of it before the test returns.
    pm().SetPlayerModel(nullptr);
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

TEST_F(PlayerManagerTest, TheBothActersFeverShareScalesTheThreshold) {
    HalvornGame::PlayerModel model;
    HalvornGame::UpgradeParams params;
    // Parameters are found by role and level together, so role 9 at level 4 and role 1 at level 3
    // both come back without a share.
    params.roleType = 9;
    params.level = 3;
    params.value1 = 0.5f;
    model.GetRoleUpdateParam()->SetUpgradeParamInfo(params);
    pm().SetPlayerModel(&model);

    pm().RefreshCharactorEffect(9, 3);
    // Half of the stock threshold of 800. The second refresh must give 400 again and not 200,
    // which it would if it scaled the last result.
    EXPECT_EQ(pm().GetFeverThreshold(), 400u);
    // Every refresh starts again from the stock threshold.
    pm().RefreshCharactorEffect(9, 3);
    EXPECT_EQ(pm().GetFeverThreshold(), 400u);
    // A level without parameters, and another role, keep it.
    pm().RefreshCharactorEffect(9, 4);
    EXPECT_EQ(pm().GetFeverThreshold(), 800u);
    pm().RefreshCharactorEffect(1, 3);
    EXPECT_EQ(pm().GetFeverThreshold(), 800u);
    // A share of 0 or below changes nothing.
    pm().SetEnterFeverPercent(0.0f);
    // Taken literally, a share of 0 would put the threshold at 0 and a negative one below it, so
    // both leave 800 in place.
    pm().SetEnterFeverPercent(-1.0f);
    EXPECT_EQ(pm().GetFeverThreshold(), 800u);
    // A share whose threshold passes 32 bits holds it at the top.
    pm().SetEnterFeverPercent(3.0e38f);
    // 800 x 3.0e38 is beyond what a float can hold, and converting such a value to a 32-bit
    // integer is undefined in C++. The limit has to be applied before the conversion.
    EXPECT_EQ(pm().GetFeverThreshold(), UINT32_MAX);
    pm().SetEnterFeverPercent(std::numeric_limits<float>::infinity());
    EXPECT_EQ(pm().GetFeverThreshold(), UINT32_MAX);
    pm().SetPlayerModel(nullptr);
}

// The role level's record sets the durations and additions; its third value is the chance of a
// fly star from a broken monster.
TEST_F(PlayerManagerTest, TheCharactersLevelRecordSetsDurationsAndTheFlyStarRate) {
    HalvornGame::PlayerModel model;
    // Only level 2 has a record, so the first character below shows the stock values and the
    // second one the record's.
    ASSERT_TRUE(LoadLevelRecord(model, 2));
    pm().SetPlayerModel(&model);

    // Level 1 has no record: the stock values stay.
    pm().SwitchUseCharactor(pm().CreateCharactor(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 5.0f);
    EXPECT_FLOAT_EQ(pm().GetFlyStarRate(), 0.0f);
    // The second character is switched in straight over the first, with no switch to null between
    // them, and the record still takes effect.
    pm().SwitchUseCharactor(pm().CreateCharactor(1, 0, 2, 1));
    EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 6.0f);
    EXPECT_FLOAT_EQ(pm().GetChangeGoldTime(), 6.0f);
    EXPECT_FLOAT_EQ(pm().GetCloudLadderTime(), 7.0f);
    EXPECT_FLOAT_EQ(pm().GetInvincibleTime(), 8.0f);
    EXPECT_FLOAT_EQ(pm().GetFlyTime(), 1.5f);
    EXPECT_FLOAT_EQ(pm().GetScoreAddition(), 0.1f);
    EXPECT_FLOAT_EQ(pm().GetGoldAddition(), 0.2f);
    EXPECT_FLOAT_EQ(pm().GetFlyStarRate(), 0.05f);
    // One post for each of the two switches, whether or not a level record was found.
    EXPECT_EQ(Posted("10/392"), 2u);
    pm().SwitchUseCharactor(nullptr);
    pm().SetPlayerModel(nullptr);
}

// The run's pet adds its bonuses to the level record's values and its score additions to the
// factors; a bonus-level value of 1 leaves the bonus-level factor as it is.
TEST_F(PlayerManagerTest, ThePetsBonusesAddToTheRunnersValues) {
    HalvornGame::PlayerModel model;
    ASSERT_TRUE(LoadLevelRecord(model, 1));
    pm().SetPlayerModel(&model);
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->Init();
    HalvornGame::PetManager::Create();

    PkgCS::PetConfig pet{};
    pet.petType = 24;
    pet.actionType = 1;
    pet.coinAddition = 0.05f;
    pet.scoreAddition = 0.02f;
    pet.sprintAddition = 1.0f;
    pet.invincibleAddition = 2.0f;
    pet.magnetAddition = 3.0f;
    pet.ladderAddition = 0.5f;
    pet.monsterScoreAddition = 0.1f;
    pet.sprintScoreAddition = 0.2f;
    pet.feverScoreAddition = 0.3f;
    // Role 1 is the role created below, so the bonus of 0.04 is part of the score addition in all
    // three cases.
    pet.intimateRoles[0] = 1;
    pet.intimateBonus = 0.04f;
    pet.pvpScoreBonus = 0.08f;
    struct Case {
        const char* what;
        float bonusScoreAddition;
        uint32_t matchKind;
        float bonusFactor;
        float scoreAddition;
    };
    // The bonus-level value works as a factor, so 1.5 adds 0.5 to the stock 1. The score additions
    // sum to 0.1 + 0.02 + 0.04 = 0.16, and a match adds the pet's 0.08 to make 0.24.
    const Case cases[] = {
        {"bonus-level value 1: no bonus-level gain", 1.0f, 0, 1.0f, 0.1f + 0.02f + 0.04f},
        {"bonus-level value 1.5", 1.5f, 0, 1.5f, 0.1f + 0.02f + 0.04f},
        {"in a match", 1.0f, 2, 1.0f, 0.1f + 0.02f + 0.04f + 0.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pet.bonusScoreAddition = c.bonusScoreAddition;
        // The same pet type is inserted on each pass, so a later insert has to replace the earlier
        // one: the bonus factor goes from 1 to 1.5 and back to 1.
        HalvornGame::ConfigCenter::self->GetPetModel()->InsertInfo(pet);
        HalvornGame::GameData& run = HalvornGame::ProfileManager::self->GetGameData();
        // The lower 16 bits name the run's pet and must match petType above; a word of 0 means no
        // pet. The word and the match kind are set before the switch, which is when the bonuses
        // are added up.
        run.luckyPropWord = (6u << 16) | 24u;
        run.match.matchKind = c.matchKind;
        pm().SwitchUseCharactor(nullptr);
        pm().SwitchUseCharactor(pm().CreateCharactor(1, 0, 1, 1));
        EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 9.0f);
        EXPECT_FLOAT_EQ(pm().GetCloudLadderTime(), 7.5f);
        EXPECT_FLOAT_EQ(pm().GetInvincibleTime(), 10.0f);
        // The pet's sprint addition lengthens the flight, 1.5 + 1 s, while its sprint score
        // addition goes to the sprint factor checked further down.
        EXPECT_FLOAT_EQ(pm().GetFlyTime(), 2.5f);
        EXPECT_FLOAT_EQ(pm().GetScoreAddition(), c.scoreAddition);
        EXPECT_FLOAT_EQ(pm().GetGoldAddition(), 0.25f);
        EXPECT_FLOAT_EQ(pm().GetBonusScoreFactor(), c.bonusFactor);
        EXPECT_FLOAT_EQ(pm().GetMonsterScoreFactor(), 1.1f);
        EXPECT_FLOAT_EQ(pm().GetSprintFactor(), 1.2f);
        EXPECT_FLOAT_EQ(pm().GetFeverFactor(), 1.3f);
        run.match.matchKind = 0;
    }
    // Without a pet the level record's values stand alone.
    HalvornGame::ProfileManager::self->GetGameData().luckyPropWord = 0;
    // Clearing the word alone does not change the values; a fresh switch works them out again
    // without the pet.
    pm().SwitchUseCharactor(nullptr);
    pm().SwitchUseCharactor(pm().CreateCharactor(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(pm().GetMagnetTime(), 6.0f);
    EXPECT_FLOAT_EQ(pm().GetScoreAddition(), 0.1f);
    EXPECT_FLOAT_EQ(pm().GetMonsterScoreFactor(), 1.0f);
    pm().SwitchUseCharactor(nullptr);
    pm().SetPlayerModel(nullptr);
    HalvornGame::PetManager::DestroyInstance();
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

TEST_F(PlayerManagerTest, RoleSkillAdditionsComeOutOfTheirFactorsAgain) {
    pm().SetTMonsterAddition(0.25f);
    // A second addition replaces the first and does not pile up: the factor is 1 + 0.5, not 1.75.
    pm().SetTMonsterAddition(0.5f);
    EXPECT_FLOAT_EQ(pm().GetMonsterScoreFactor(), 1.5f);
    pm().SetTPlayScoreAddition(1.5f); // refused: 1.5 and above
    // The play score is counted in ten-thousandths, so 10000 is a factor of 1 and 1.2 gives 12000.
    // The refused value leaves it at 10000.
    EXPECT_EQ(pm().GetPlayScoreAddition(), 10000u);
    pm().SetTPlayScoreAddition(1.2f);
    EXPECT_EQ(pm().GetPlayScoreAddition(), 12000u);
    pm().ResetTAdditionParam();
    EXPECT_FLOAT_EQ(pm().GetMonsterScoreFactor(), 1.0f);
    EXPECT_EQ(pm().GetMonsterAddition(), 0u);
    EXPECT_EQ(pm().GetPlayScoreAddition(), 10000u);
}

// The draws below give k = draw % 9 + 1, so a draw of n proposes role n + 1.
TEST(PlayerManagerRelayDraw, Rules) {
    struct Case {
        const char* name;
        int32_t runRole;
        bool hasMount;
        std::vector<int32_t> published;
        std::vector<int> draws;
        int32_t expected;
    };
    // Without a mount, the draws 2 and 4 propose role 3, which is the run's own and is passed
    // over, and then role 5. In the third case role 2 is passed over as the run's, role 4 is not
    // published, role 4 again is a repeat, and role 2 is then accepted. A result of 0 means that
    // there is no relay.
    const Case cases[] = {
        {"with a mount the run's own role may come first", 3, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 4}, 3},
        {"without one the run's role is drawn again", 3, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 4}, 5},
        // An unpublished candidate becomes the one not to repeat; the run's role may come later.
        {"unpublished candidates are skipped", 2, false, {2}, {1, 3, 3, 1}, 2},
        {"no role published ends the draw", 3, false, {}, {0}, 0},
        {"a sequence that never meets a published role ends", 3, true, {9}, {0}, 0},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const auto draw = [&] {
            // The last draw repeats for as long as the function asks, so a sequence of one value
            // never runs out. The last two cases finish only because the draw itself gives up.
            const int value = c.draws[std::min(next, c.draws.size() - 1)];
            ++next;
            return value;
        };
        const auto published = [&](int32_t role) {
            return std::find(c.published.begin(), c.published.end(), role) != c.published.end();
        };
        EXPECT_EQ(PlayerManager::DrawRelayRole(c.runRole, c.hasMount, published, draw), c.expected) << c.name;
    }
}

TEST(PlayerManagerRelayRoles, PublishedRolesAreTheLiveShopsRoles) {
    // Without a shop every role counts.
    for (int32_t role : {0, 1, 9, 10}) {
        EXPECT_EQ(PlayerManager::IsRolePublished(role), role >= 1 && role <= 9) << role;
    }
    Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
    HalvornGame::ConfigCenter::self->Init();
    HalvornGame::ShopModel& shop = *HalvornGame::ConfigCenter::self->GetShopModel();
    // Item 6003 stands for role 3 and 6005 for role 5. Having an item in the shop is not enough,
    // since role 5 is there unlisted and must not count as published.
    for (uint32_t id : {6003u, 6005u}) {
        PkgCS::ItemInfo item{};
        item.itemId = id;
        item.value3 = id == 6003 ? 1 : 0; // 6005 is not listed
        shop.InsertItem(item);
    }
    // The role order is refreshed after both items are in, and the queries below come after that.
    shop.RefreshRolesDefaultOrder();
    for (int32_t role : {0, 1, 3, 5, 9}) {
        EXPECT_EQ(PlayerManager::IsRolePublished(role), role == 3) << role;
    }
    Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
}

TEST_F(PlayerManagerTest, ARelayTakesOverOnceAndTheBaseComesBackOnARevive) {
    HalvornGame::ProfileManager::self->GetPlayerData().SetItemCount(
        HalvornGame::ShopModel::kFirstPropItemId + 2, 1);
    // Both characters are made by this one request, and the base is the one that runs first.
    pm().ReqCreateCharactors();
    Zudad::Entity* base = pm().GetBaseCharactor();
    Zudad::Entity* relay = pm().GetRelayCharactor();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(pm().GetCurCharactor(), base);
    EXPECT_TRUE(pm().CanUseRelay());
    entities()->Update(0.0f); // the relay now waits outside the manager
    EXPECT_EQ(relay->GetState(), Zudad::kEntityUnloaded);

    pm().ReqRelay();
    EXPECT_EQ(pm().GetCurCharactor(), relay);
    // The relay is spent with the switch, so a second request could not bring it in again.
    EXPECT_FALSE(pm().CanUseRelay());
    EXPECT_EQ(Posted("10/129"), 1u);
    // The role drawn is recorded in the run's data. It is compared with the relay's own record
    // because the draw may give a different role each time.
    EXPECT_EQ(HalvornGame::ProfileManager::self->GetGameData().relayRoleType,
              pm().GetCharactorInfo(relay)->role);
    EXPECT_FLOAT_EQ(pm().GetCurPos().y, 200.0f);
    entities()->Update(0.0f);

    // The revive puts the base back in place of the relay, although the base was the one set aside
    // by the switch.
    pm().ReqReborn();
    EXPECT_EQ(pm().GetCurCharactor(), base);
    EXPECT_EQ(Posted("10/130"), 1u);
    entities()->Update(0.0f);
    // The relay is kept outside the manager; clearing destroys both without leaks (sanitizers).
    pm().ClearAllCharactors();
    EXPECT_EQ(pm().GetCurCharactor(), nullptr);
    EXPECT_EQ(pm().GetBaseCharactor(), nullptr);
}

TEST_F(PlayerManagerTest, NoPublishedRoleMeansNoRelay) {
    // The same item as in the relay test is in stock, so the missing relay comes from the check
    // that refuses every role.
    HalvornGame::ProfileManager::self->GetPlayerData().SetItemCount(
        HalvornGame::ShopModel::kFirstPropItemId + 2, 1);
    pm().SetRolePublishedCheck([](int32_t) { return false; });
    const size_t before = entities()->GetEntityCount();
    EXPECT_EQ(pm().CreateRelayCharactor(), nullptr);
    // The refusal has to come before an entity is made, or one that nobody uses would be left in
    // the entity manager.
    EXPECT_EQ(entities()->GetEntityCount(), before);
    pm().ReqCreateCharactors();
    EXPECT_NE(pm().GetBaseCharactor(), nullptr);
    EXPECT_FALSE(pm().CanUseRelay());
    pm().ReqRelay(); // nothing to switch to
    EXPECT_EQ(pm().GetCurCharactor(), pm().GetBaseCharactor());
}

// Sprite registries over a bundle holding the characters of roles 2 (with its "Normal" action) and
// 4 (without one); role 6's character is not there at all.
class CharacterFiles {
public:
    CharacterFiles() : mSavedBinary(NPConfig::mBinaryLoad) {
        // The action files written below are plain XML, so binary loading is off while they are in
        // use. It is a global switch; its former value was saved in the initializer and the
        // destructor puts it back.
        NPConfig::mBinaryLoad = false;
        mFiles.Bundle().Write("Action/Character/Character3.npAction",
                              R"(<ActorList><Actor ID="0" Name="Normal"><LayerList/></Actor></ActorList>)");
        mFiles.Bundle().Write("Action/Character/Character4.npAction",
                              R"(<ActorList><Actor ID="0" Name="JumpUp"><LayerList/></Actor></ActorList>)");
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        // These two are the only characters registered here, so role 6 finds no file at all, while
        // role 4 finds one that has just a "JumpUp" action.
        NP2DSActorFileMgr::sInstance->AddFile(70, "Action/Character/", "Character3.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(71, "Action/Character/", "Character4.npAction");
    }
    // The registries shut down in the reverse of the order they were started. The sandbox is a
    // member and is destroyed after this body, so the files exist until the registries are gone.
    ~CharacterFiles() {
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        NPConfig::mBinaryLoad = mSavedBinary;
    }
    // A copy would shut the global registries down a second time, so copying is ruled out.
    CharacterFiles(const CharacterFiles&) = delete;
    CharacterFiles& operator=(const CharacterFiles&) = delete;

private:
    testsupport::FileSandbox mFiles;
    bool mSavedBinary;
};

// A role whose character the content lacks, or whose character has no "Normal" action, would run
// without a figure and without a body: it is refused with a log line and the run plays role 1.
TEST_F(PlayerManagerTest, ARoleWithoutItsCharacterPlaysRoleOne) {
    CharacterFiles files;
    struct Case {
        int32_t role;
        const char* templ;
        int32_t played;
        uint32_t level;
        bool refused;
    };
    // All three ask for level 3. A refused role falls back to role 1 at level 1, so the requested
    // level is dropped along with the role.
    const Case cases[] = {
        {2, "GliderPlayer", 2, 3, false},
        {4, "DefaultPlayer", 1, 1, true},
        {6, "DefaultPlayer", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // A new capture for each case keeps a refusal logged for one role from being found while
        // another is checked.
        testsupport::LogCapture log;
        Zudad::Entity* entity = pm().CreateCharactor(c.role, 0, 3, 1);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetTemplateName(), c.templ);
        ASSERT_NE(pm().GetCharactorInfo(entity), nullptr);
        EXPECT_EQ(pm().GetCharactorInfo(entity)->role, c.played);
        EXPECT_EQ(pm().GetCharactorInfo(entity)->roleLevel, c.level);
        EXPECT_EQ(log.Contains("for role " + std::to_string(c.role) + "; the run plays role 1"), c.refused);
    }
}

TEST(PlayerManagerNames, RoleAndMountResources) {
    EXPECT_EQ(PlayerManager::GetRoleMountResName(1, 1), "Character2_Mount2");
    // The numbers in the names do not follow from the types by adding one: role 1 has Character2
    // but role 9 has Character7, and mount 8 has Mount6.
    EXPECT_EQ(PlayerManager::GetRoleMountResName(9, 8), "Character7_Mount6");
    EXPECT_EQ(PlayerManager::GetRoleMountResName(3, 0), "Character1");
    EXPECT_EQ(PlayerManager::GetRoleMountResName(42, 9), "Character1");
    EXPECT_STREQ(PlayerManager::GetMountTypeResName(6), "Mount7");
    EXPECT_STREQ(PlayerManager::GetRetinueResName(8), "Character9_Pet1");
    EXPECT_STREQ(PlayerManager::GetRetinueResName(5), "AirCraft");
    // A role without a retinue gives an empty string and not a null pointer, which this comparison
    // would reject.
    EXPECT_STREQ(PlayerManager::GetRetinueResName(1), "");
    EXPECT_STREQ(PlayerManager::GetCharactorTemplate(2, false), "GliderPlayer");
    // The tutorial flag goes before the role: role 2 has a template of its own but gets the
    // tutorial's.
    EXPECT_STREQ(PlayerManager::GetCharactorTemplate(2, true), "TutorialPlayer");
    EXPECT_STREQ(PlayerManager::GetCharactorTemplate(3, false), "DefaultPlayer");
    EXPECT_TRUE(PlayerManager::IsMaleCharactor(6));
    EXPECT_FALSE(PlayerManager::IsMaleCharactor(2));
}

} // namespace

} // namespace PlayerManagerTestCases
