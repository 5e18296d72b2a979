// The run data: the scoring table and the score paths, the final score, the fever counter and
// the recovery file (golden bytes, outside-input bounds, settlement).

#include "GameData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Utils/tests/TracedEvents.h"
#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityManager.h"
#include "EventTrace.h"
#include "GameConfig.h"
#include "PetManager.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "TestSupport.h"

namespace GameDataTestCases {

namespace {

using namespace HalvornGame;

std::string U32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// The run's factor owner and an entity manager with one entity, so a posted fever start shows in
// the event trace.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerManager::Create();
        Zudad::Singleton<Zudad::EntityManager>::Create();
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(new Zudad::Entity(1, "spawner", nullptr)));
        EventTrace::StartCapture();
    }
    void TearDown() override {
        EventTrace::Stop();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        PlayerManager::DestroyInstance();
        PetManager::DestroyInstance();
    }
    static size_t FeverStarts() { return tracetest::TracedCount("10/126"); }
    GameData data;
};

TEST_F(GameDataTest, CoinValuesOfEveryStarKind) {
    const uint32_t expected[] = {5, 3, 1, 6, 4, 2, 10, 7, 9, 10, 10, 8, 10, 12, 13, 50, 30, 10, 60, 40, 20};
    for (uint32_t kind = 0; kind < 21; ++kind) {
        EXPECT_EQ(data.GetGold(kind), expected[kind]) << kind;
    }
    EXPECT_EQ(data.GetGold(21), 0u);
}

TEST_F(GameDataTest, CoinScoresCountGoldChangeFactorsAndTheFlyingStarBonus) {
    // A star of kind 0 with gold change and the stock factors.
    data.goldChange = true;
    data.AddScoreByCoin(0, false);
    EXPECT_EQ(data.curScore, 10u);
    EXPECT_EQ(data.scoreParts[SCORE_TYPE_STAR], 10u);

    // A flying coin star of kind 15 (50) in a fever (x2) with skill 1.5 and a pet of factor 2 plus
    // half a fly-coin addition: the part keeps 150, the score takes 150 x 2.5.
    data.goldChange = false;
    data.feverOn = true;
    PlayerManager::self->SetPlayScoreAddition(15000);
    PlayerManager::self->SetFeverFactor(2.0f);
    PlayerManager::self->SetFlyCoinAddition(5000);
    // The pet is the run's lent pet (lucky prop kind 6) of the catalogue.
    Zudad::Singleton<ConfigCenter>::Create();
    ConfigCenter::self->Init();
    PkgCS::PetConfig pet{};
    pet.petType = 7;
    pet.actionType = PET_ACTION_FLY;
    pet.flyStarBonus = 2;
    ConfigCenter::self->GetPetModel()->InsertInfo(pet);
    ProfileManager::Create();
    ProfileManager::self->GetGameData().luckyPropWord = (6u << 16) | 7u;
    PetManager::Create();
    EXPECT_EQ(PetManager::self->GetFlyStarBron(), 2u);
    EXPECT_EQ(data.AddScoreByCoin(15, true), 0.0f);
    EXPECT_EQ(data.scoreParts[SCORE_TYPE_FLYSTAR_COIN], 150u);
    EXPECT_EQ(data.scoreParts[SCORE_TYPE_FLYSTAR_COUNT], 1u);
    EXPECT_EQ(data.curScore, 10u + 375u);
    PetManager::DestroyInstance();
    ProfileManager::DestroyInstance();
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
}

// A collected star's coins take the sprint factor only while the runner sprints, and a life's
// coin bonus takes the lucky charm's coin bonus (kind 11, in hundredths) beside the role's.
TEST_F(GameDataTest, TheSprintFactorAndTheLuckyCharmOnCoins) {
    PlayerManager::self->SetSprintFactor(3.0f);
    PlayerManager::self->SetGoldAddition(0.25f);
    struct Case {
        bool sprinting;
        uint32_t luckyPropWord;
        uint32_t coins;     // a kind-14 star (13 coins)
        uint32_t coinBonus; // of a life that ends there
    };
    // The bonus of a life of 1000 points: 0.01 x 1000 x (1 + 0.25 + the lucky 0.75).
    const Case cases[] = {
        {false, 0, 13, 12},
        {true, 0, 39, 12},
        {false, (11u << 16) | 75, 13, 20},
        {true, (11u << 16) | 75, 39, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprinting << " " << std::hex << c.luckyPropWord);
        GameData run;
        run.luckyPropWord = c.luckyPropWord;
        PlayerManager::self->SetSprintForTesting(c.sprinting);
        run.AddScoreByCoin(14, false);
        EXPECT_EQ(run.curScore, c.coins);
        EXPECT_EQ(run.scoreParts[SCORE_TYPE_STAR], c.coins);
        run.curScore = 1000;
        run.SaveCurrentStatistic();
        EXPECT_EQ(run.lifeRecords.back().coinBonus, c.coinBonus);
    }
}

TEST_F(GameDataTest, RunFactorsApplyToPlayedScoresOnly) {
    PlayerManager::self->SetPlayScoreAddition(20000);
    PlayerManager::self->SetFeverFactor(2.0f);
    PlayerManager::self->SetSprintFactor(3.0f);
    PlayerManager::self->SetSprintForTesting(true);
    data.feverOn = true;
    ScoreData d;
    d.score = 10;
    d.factor = 1.5f;
    struct Case {
        ScoreType type;
        uint32_t added;
    };
    // 10 x 1.5 = 15; then x 2 (skill), x 2 (fever), x 3 (sprint) for the played kinds.
    for (const Case c :
         {Case{SCORE_TYPE_STAR, 180}, Case{SCORE_TYPE_FLYSTAR_COIN, 180}, Case{SCORE_TYPE_MONSTER, 180},
          Case{SCORE_TYPE_FLYSTAR_COUNT, 180}, Case{SCORE_TYPE_STAR_GROUP, 15}, Case{SCORE_TYPE_THIEF, 15},
          Case{SCORE_TYPE_BLACKHOLE, 15}}) {
        const uint32_t before = data.curScore;
        data.AddScore(d, c.type, 0);
        EXPECT_EQ(data.curScore - before, c.added) << c.type;
        EXPECT_EQ(data.scoreParts[c.type], 10u) << c.type;
    }
    // A factor far outside the range saturates instead of wrapping.
    d.factor = 1e30f;
    data.AddScore(d, SCORE_TYPE_THIEF, 0);
    EXPECT_EQ(data.scoreParts[SCORE_TYPE_THIEF], 20u);
}

TEST_F(GameDataTest, FinalScoreFromDistanceAndTheLivesBonuses) {
    PlayerManager::self->SetScoreAddition(0.5f);
    data.luckyPropWord = (16u << 16) | 50; // lucky score bonus 50/100
    data.curScore = 1000;
    data.SaveCurrentStatistic();
    data.curScore = 1500;
    data.SaveCurrentStatistic();
    ASSERT_EQ(data.lifeRecords.size(), 2u);
    EXPECT_EQ(data.lifeRecords[0].score, 1000u);
    EXPECT_EQ(data.lifeRecords[0].scoreBonus, 2000u);
    EXPECT_EQ(data.lifeRecords[0].coinBonus, 10u);
    EXPECT_EQ(data.lifeRecords[1].score, 500u);
    EXPECT_EQ(data.lifeRecords[1].scoreBonus, 1000u);

    data.distance = 1000;
    data.scoreBonusCoef = 0.5f;
    data.finalScoreCoef = 2.0f;
    data.EndGame();
    // 2 x (1000 x 12 + 0.5 x 3000): no thresholds received, 12 points a metre.
    EXPECT_EQ(data.finalScore, 27000u);
    EXPECT_EQ(data.coinBonusTotal, 15u);
}

TEST_F(GameDataTest, DistanceScoreTakesTheFirstThresholdAtOrAboveTheDistanceOnline) {
    GameConfig::Create();
    ASSERT_TRUE(GameConfig::self->SwitchGameVersion(GameVersionZimo));
    data.distanceScoreParams = {{500, 20}, {2000, 30}};
    EXPECT_EQ(data.GetDistanceScoreParam(500), 20u);
    EXPECT_EQ(data.GetDistanceScoreParam(501), 30u);
    EXPECT_EQ(data.GetDistanceScoreParam(2001), 12u);
    // A server's score per metre times a long run does not wrap.
    data.distanceScoreParams = {{0xFFFFFFFFull, 0xFFFFFFFFu}};
    data.distance = 0xFFFFFFFFu;
    EXPECT_EQ(data.GetRecordSetionByDist(), 0xFFFFFFFFull * 0xFFFFFFFFull);
    for (int32_t offline : {1, 2}) {
        ASSERT_TRUE(GameConfig::self->SwitchGameVersion(static_cast<GameVersion>(offline)));
        EXPECT_EQ(data.GetDistanceScoreParam(500), 12u) << offline;
    }
    GameConfig::DestroyInstance();
}

TEST_F(GameDataTest, TheEighthHundredthStarStartsTheFeverOnce) {
    float fraction = 0.0f;
    for (int i = 0; i < 799; ++i) {
        fraction = data.AddScoreByCoin(2, false);
    }
    EXPECT_FLOAT_EQ(fraction, 799.0f / 800.0f);
    EXPECT_EQ(FeverStarts(), 0u);
    EXPECT_EQ(data.AddScoreByCoin(2, false), 0.0f);
    EXPECT_TRUE(data.feverOn);
    EXPECT_EQ(data.feverStarCount, 0u);
    EXPECT_EQ(FeverStarts(), 1u);
    // Stars of the fever and of a black-hole level leave the counter alone.
    EXPECT_EQ(data.AddScoreByCoin(2, false), 0.0f);
    data.feverOn = false;
    data.blackHoleLevel = true;
    EXPECT_EQ(data.AddScoreByCoin(2, false), 0.0f);
    EXPECT_EQ(data.feverStarCount, 0u);
    EXPECT_EQ(FeverStarts(), 1u);
}

TEST_F(GameDataTest, TheFeverBarFillsTowardsTheThresholdInForce) {
    // A role that halves the threshold fills the bar twice as fast.
    PlayerManager::self->SetFeverThreshold(400);
    float fraction = 0.0f;
    for (int i = 0; i < 200; ++i) {
        fraction = data.AddScoreByCoin(2, false);
    }
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_FLOAT_EQ(data.GetFeverFraction(), 0.5f);
}

TEST_F(GameDataTest, ALuckyRushHoldsTheFeverUntilItEnds) {
    data.SetIsLuckRushing(true);
    float fraction = 0.0f;
    for (int i = 0; i < 801; ++i) {
        fraction = data.AddScoreByCoin(2, false);
    }
    EXPECT_GT(fraction, 1.0f);
    EXPECT_FALSE(data.feverOn);
    data.SetIsLuckRushing(false);
    EXPECT_TRUE(data.feverOn);
    EXPECT_EQ(data.feverStarCount, 0u);
    EXPECT_EQ(FeverStarts(), 1u);
}

TEST_F(GameDataTest, StarGroupChainsCountConsecutiveGroupsBelowTheLargest) {
    for (int32_t group : {4, 3, 5, 5, -1}) {
        data.CollectedAllStars(group);
    }
    EXPECT_EQ(data.completedStarGroups, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(data.starGroupChain, 2u);
    data.CollectedAllStars(7);
    EXPECT_EQ(data.starGroupChain, 0u);
    EXPECT_EQ(data.maxStarGroupChain, 2u);
}

TEST_F(GameDataTest, OvertakenSpecialAccountsLeadAndEachGroupIsNewestFirst) {
    for (const char* account : {"a", "10", "b", "11", "c"}) {
        data.AddRunUpAccount(account);
    }
    EXPECT_EQ(data.runUpAccounts, (std::vector<std::string>{"11", "10", "c", "b", "a"}));
}

TEST_F(GameDataTest, LuckyPropWordGetters) {
    struct Case {
        uint32_t word;
        int32_t prop;
        uint32_t rush;
        int32_t icon;
    };
    const Case cases[] = {
        {(3u << 16) | 3002, 3, 0, 9},    {(3u << 16) | 3004, 1, 0, 8},     {(12u << 16), 4, 400, 13},
        {(15u << 16), 5, 0, 7},          {(10u << 16) | 2000, 0, 2000, 5}, {(10u << 16) | 1999, 0, 1999, 4},
        {(11u << 16) | 5, 0, 0, 6},      {(6u << 16) | 2003, 0, 0, 29},    {(4u << 16) | 0x0903, 0, 0, 23},
        {(5u << 16) | 0x0801, 0, 0, 26}, {(4u << 16) | 0x0101, 0, 0, -1},  {0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        data.luckyPropWord = c.word;
        EXPECT_EQ(data.GetLuckyProp(), c.prop) << std::hex << c.word;
        EXPECT_EQ(data.GetXYFWCCJL(), c.rush) << std::hex << c.word;
        EXPECT_EQ(data.GetLuckPropsIconIndex(), c.icon) << std::hex << c.word;
    }
    data.luckyPropWord = (4u << 16) | 0x0903;
    EXPECT_EQ(data.GetGameRoleData().type, 9);
    EXPECT_EQ(data.GetGameRoleData().level, 3u);
}

TEST(GiftBagTest, ParsesItemsAndSkipsShortPieces) {
    GiftBag bag;
    bag.items.push_back(GiftItem{9, {}});
    GameData::ParseGiftBag("1,100,2|3,7;8,1;2|3,7;8,1|5,9", bag);
    ASSERT_EQ(bag.items.size(), 3u);
    EXPECT_EQ(bag.items[0].type, 1);
    ASSERT_EQ(bag.items[0].subItems.size(), 1u);
    EXPECT_EQ(bag.items[0].subItems[0].id, 100);
    EXPECT_EQ(bag.items[0].subItems[0].count, 2);
    ASSERT_EQ(bag.items[1].subItems.size(), 2u);
    EXPECT_EQ(bag.items[1].subItems[1].id, 8);
    EXPECT_EQ(bag.items[1].subItems[1].count, 2);
    // Lists of different lengths give an item without sub-items.
    EXPECT_EQ(bag.items[2].type, 3);
    EXPECT_TRUE(bag.items[2].subItems.empty());
}

// The recovery file in a sandboxed home.
class RecoveryFileTest : public ::testing::Test {
protected:
    testsupport::FileSandbox files;
    const std::string kName = "Library/Caches/GameDataacc_1-x.dat";
    // Two uses of item 3001 and one revive for 20 crystals, lucky word 0x000A0190.
    const std::string kGolden = U32(3) + U32(1) + U32(3001) + U32(2) + U32(1) + U32(20) + U32(0x000A0190);
};

TEST_F(RecoveryFileTest, HoldsTheItemsRevivesAndLuckyWordAsBuiltByHand) {
    GameData data;
    data.SetAccountId("acc_1-x");
    data.luckyPropWord = 0x000A0190;
    data.StRebornInfo(20);
    data.ConsumeProp(0, 1);
    data.ConsumeProp(0, 1);
    data.ConsumeProp(7, 1); // no shop item: nothing recorded
    EXPECT_EQ(files.Home().Read(kName), kGolden);

    GameData next;
    next.SetAccountId("acc_1-x");
    EXPECT_TRUE(next.LoadLastConsumedProps());
    EXPECT_EQ(next.lastConsumedProps, (std::map<uint32_t, uint32_t>{{3001, 2}}));
    EXPECT_EQ(next.reviveCount, 1u);
    EXPECT_EQ(next.reviveCrystals, 20u);
    EXPECT_EQ(next.luckyPropWord, 0x000A0190u);
}

TEST_F(RecoveryFileTest, ShortForgedOrOtherVersionFilesChangeNothing) {
    std::vector<std::string> bad;
    for (size_t n = 1; n < kGolden.size(); ++n) {
        bad.push_back(kGolden.substr(0, n));
    }
    bad.push_back(U32(3) + U32(0xFFFFFFFFu) + U32(3001) + U32(2) + U32(1) + U32(20) + U32(7));
    bad.push_back(U32(3) + U32(0x20000000u) + U32(3001) + U32(2) + U32(1) + U32(20) + U32(7));
    bad.push_back(U32(2) + kGolden.substr(4));
    bad.push_back(kGolden + std::string(5000, 'x')); // larger than any save
    for (const std::string& bytes : bad) {
        files.Home().Write(kName, bytes);
        GameData data;
        data.SetAccountId("acc_1-x");
        data.reviveCount = 9;
        EXPECT_TRUE(data.LoadLastConsumedProps());
        EXPECT_TRUE(data.lastConsumedProps.empty()) << bytes.size();
        EXPECT_EQ(data.reviveCount, 9u) << bytes.size();
    }
}

TEST_F(RecoveryFileTest, AnAccountIdOutsidePlainCharactersNamesNoFile) {
    for (const char* id : {"../x", "a/b", "a b", "a.b", "\xc3\xa9"}) {
        GameData data;
        data.SetAccountId(id);
        EXPECT_EQ(data.GetSavedPathName(), "") << id;
        EXPECT_FALSE(data.Save()) << id;
        EXPECT_FALSE(data.LoadLastConsumedProps()) << id;
    }
}

TEST_F(RecoveryFileTest, TheSettlementEmptiesTheFile) {
    ProfileManager profile;
    profile.SetAccountId("acc_1-x");
    profile.GetPlayerData().SetLuckyCharm(0x000A0190);
    profile.StartNewGame();
    EXPECT_EQ(profile.GetGameData().luckyPropWord, 0x000A0190u);
    profile.GetGameData().StRebornInfo(20);
    profile.GetGameData().ConsumeProp(0, 2);
    EXPECT_EQ(files.Home().Read(kName), kGolden);
    profile.SettleGame();
    EXPECT_EQ(files.Home().Read(kName), "");
    GameData after;
    after.SetAccountId("acc_1-x");
    EXPECT_TRUE(after.LoadLastConsumedProps());
    EXPECT_TRUE(after.lastConsumedProps.empty());
}

} // namespace

} // namespace GameDataTestCases
