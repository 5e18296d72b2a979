/*
 * Checks the two-stage start of ConfigCenter against small tables in a sandbox. The fixture writes
 * the tables, creates the singleton and runs PreInit, so a test starts with the start-up models
 * and calls Init itself when it needs the rest. The tests then look through the getters at what
 * each stage has loaded, where an updated text table wins over the shipped one, and what a
 * repeated Init leaves alone. The text "TEXT_Tip" and the first byte of a difficulty record tell
 * which table a model was read from.
 */
#include <gtest/gtest.h>

#include "ConfigCenter.h"
#include "GameDifficultyModel.h"
#include "GameTables.h"
#include "MountsModel.h"
#include "NetConfigManager.h"
#include "PetModel.h"
#include "PlayerModel.h"
#include "QAndAConfig.h"
#include "RatingModel.h"
#include "ShareModel.h"
#include "ShopModel.h"
#include "TextModel.h"
#include "TranslationConfig.h"
#include "TutorialModel.h"
#include "WhiteModel.h"
#include "r3aFile.h"

namespace ConfigCenterTestCases {

namespace {

using gametables::Table;
using namespace HalvornGame;

// A playable section (speed 800, stage 1) told apart by its first byte.
std::string Difficulty(char mark) {
    // 909 bytes is the size of a difficulty record; all fields but the three set below stay zero.
    std::string r(909, '\0');
    r[0] = mark;
    gametables::PutU32(r, DifficultyInfo::kSpeedOffset, 800);
    gametables::PutU32(r, DifficultyInfo::kStageOffset, 1);
    return r;
}

// The sandbox is a member, so it outlives TearDown and the tables are still there while the
// singleton is destroyed.
class ConfigCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tables.Write("TextInfo.bin",
                     Table({gametables::Text("TEXT_Tip", "shipped")}, TextModel::kTextInfoSize));
        tables.Write("DifficultyInfo.bin", Table({Difficulty('n')}, 909));
        tables.Write("AdvanceDifficultyInfo.bin", Table({Difficulty('a'), Difficulty('b')}, 909));
        tables.Write("RatingInfo.bin", Table({std::string(5, 'r')}, 5));
        tables.Files().Bundle().Write("Config/translation_cfg.xml",
                                      "<Data><TranslationList><Translation ID=\"1\" Title=\"one\"/>"
                                      "</TranslationList></Data>");
        // Comes before PreInit, which already reads TextInfo.bin.
        tables.UseCenterChecker();
        Zudad::Singleton<ConfigCenter>::Create();
        ConfigCenter::self->PreInit();
    }
    // The instance is global, so it has to go before the next test's SetUp creates one over its
    // own tables.
    void TearDown() override { Zudad::Singleton<ConfigCenter>::DestroyInstance(); }
    static ConfigCenter& Config() { return *ConfigCenter::self; }
    // Asks for the text model at each call and holds no pointer, so the answer follows whatever
    // Init has done to the model.
    static std::string Tip() { return Config().GetTextModel()->GetTextContent("TEXT_Tip"); }

    gametables::TableSandbox tables;
};

// Until Init has run, the getters of the later models return null, and code that runs this early
// has to expect that.
TEST_F(ConfigCenterTest, PreInitServesTheStartUpScreensOnly) {
    EXPECT_NE(Config().GetDeviceAdaptor(), nullptr);
    EXPECT_EQ(Tip(), "shipped");
    EXPECT_FALSE(Config().IsInited());
    EXPECT_EQ(Config().GetTranslationConfig(), nullptr);
    EXPECT_EQ(Config().GetDifficultyModel(0), nullptr);
    EXPECT_EQ(Config().GetWhiteModel(), nullptr);
    EXPECT_EQ(Config().GetPlayerModel(), nullptr);
    EXPECT_EQ(Config().GetShopModel(), nullptr);
}

TEST_F(ConfigCenterTest, InitReadsUpdatedTablesAndBuildsEveryModel) {
    // The resource update has downloaded a newer text table with lists that name it and the tables
    // it leaves as shipped.
    const std::string updated = Table({gametables::Text("TEXT_Tip", "updated")}, TextModel::kTextInfoSize);
    tables.Files().Home().Write("Library/Caches/Upgrade/Config/TextInfo.bin", updated);
    const std::string shipped[] = {"Config/DifficultyInfo.bin", "Config/AdvanceDifficultyInfo.bin",
                                   "Config/RatingInfo.bin"};
    // The new lists replace the shipped ones as a whole. Each table Init is to accept must
    // therefore be named with the bytes it will be read with: the updated text table and the three
    // shipped tables.
    sormtest::TableFiles listed{{"Config/TextInfo.bin", updated}};
    for (const std::string& path : shipped) {
        listed.emplace_back(path, tables.Files().Bundle().Read(path));
    }
    sormtest::WriteLists(tables.Files(), listed, "Library/Caches/Upgrade/");
    // Names the files to be taken from the update directory: the text table and the two integrity
    // lists, which are stored under the names of a background module and a sprite.
    tables.Files().Home().Write("Library/Caches/Upgrade/Upgrade.list",
                                "Config/TextInfo.bin\n"
                                "Module/BackGround/bg001.npModule.bin\n"
                                "Sprite/Character/Chara_Test.npSprite.bin\n");
    // Upgrade.list was written after PreInit, so it is read again here. The text model keeps what
    // it loaded earlier until Init runs.
    r3aFileReloadUpdateList();
    EXPECT_EQ(Tip(), "shipped");

    Config().Init();
    EXPECT_TRUE(Config().IsInited());
    EXPECT_EQ(Tip(), "updated");
    EXPECT_EQ(Config().GetTranslationConfig()->GetTitle(1), "one");
    ASSERT_EQ(Config().GetDifficultyModel(0)->GetCount(), 1u);
    EXPECT_EQ(Config().GetDifficultyModel(0)->GetSectionInfo(0)->bytes[0], 'n');
    // Game version 1 plays the advanced table.
    ASSERT_EQ(Config().GetDifficultyModel(1)->GetCount(), 2u);
    EXPECT_EQ(Config().GetDifficultyModel(1)->GetSectionInfo(1)->bytes[0], 'b');
    EXPECT_EQ(Config().GetDifficultyModel(2), nullptr);
    EXPECT_EQ(Config().GetComboSettleModel()->settleType, -1);
    EXPECT_EQ(Config().GetComboSettleModel()->settleValue, 0u);
    EXPECT_EQ(Config().GetRatingModel()->GetCount(), 1u);
    // Missing tables leave their models empty, and the rest still load.
    EXPECT_EQ(Config().GetWhiteModel()->GetCount(), 0u);
    EXPECT_TRUE(Config().GetQAndAConfig()->GetQA().empty());
    EXPECT_EQ(Config().GetTutorialModel()->GetTutorialInfo(1), nullptr);
    EXPECT_EQ(Config().GetShareModel()->GetShareInfo(1), nullptr);
    EXPECT_NE(Config().GetLoginRewardModel(), nullptr);
    // The server configuration's models are the cache's own.
    const NetConfigManager* cache = Config().GetNetConfigManager();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(Config().GetPlayerModel(), cache->GetConfigModel(NetConfigManager::ROLE_UPGRADE_INFO));
    EXPECT_EQ(Config().GetMountsModel(), cache->GetConfigModel(NetConfigManager::MOUNT_UPGRADE_INFO));
    EXPECT_EQ(Config().GetPetModel(), cache->GetConfigModel(NetConfigManager::PET_INFO));
    EXPECT_EQ(Config().GetShopModel(), cache->GetConfigModel(NetConfigManager::SHOP_INFO));
    // The comparison above would also hold with null on both sides, so one model is checked to
    // exist.
    EXPECT_NE(Config().GetShopModel(), nullptr);
}

// The tables are rewritten between the two calls, so a second load would show as "rewritten" and
// as two sections in place of one.
TEST_F(ConfigCenterTest, ASecondInitChangesNothing) {
    Config().Init();
    TextModel* texts = Config().GetTextModel();
    GameDifficultyModel* normal = Config().GetDifficultyModel(0);
    tables.Write("TextInfo.bin",
                 Table({gametables::Text("TEXT_Tip", "rewritten")}, TextModel::kTextInfoSize));
    tables.Write("DifficultyInfo.bin", Table({Difficulty('x'), Difficulty('y')}, 909));

    Config().Init();
    // The same addresses mean that pointers taken after the first Init stay usable; the contents
    // below show that nothing was reloaded in place either.
    EXPECT_EQ(Config().GetTextModel(), texts);
    EXPECT_EQ(Config().GetDifficultyModel(0), normal);
    EXPECT_EQ(Tip(), "shipped");
    EXPECT_EQ(normal->GetCount(), 1u);
}

} // namespace

} // namespace ConfigCenterTestCases
