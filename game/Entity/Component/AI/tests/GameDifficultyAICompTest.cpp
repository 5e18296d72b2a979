#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../../../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameDifficultyAIComp.h"
#include "GameDifficultyModel.h"

namespace GameDifficultyAICompTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::DifficultyInfo;
using HalvornGame::GameDifficultyAIComp;

// A playable section whose distance field (offset 0, little-endian) tells it apart.
std::string Section(int32_t distance) {
    std::string r(909, '\0');
    gametables::PutU32(r, DifficultyInfo::kDistanceOffset, static_cast<uint32_t>(distance));
    gametables::PutU32(r, DifficultyInfo::kSpeedOffset, 800);
    gametables::PutU32(r, DifficultyInfo::kStageOffset, 1);
    return r;
}

// A configuration center over the tables as they stand.
void LoadConfig() {
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
    Zudad::Singleton<ConfigCenter>::Create();
    ConfigCenter::self->PreInit();
    ConfigCenter::self->Init();
}

void Retry(GameDifficultyAIComp& component) {
    Zudad::Event event(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
    component.OnEvent(&event);
}

} // namespace

// The component reads the normal table (never the advanced one) on finalize, and again on a
// retry, after an update replaced the table; a table of one section has no second distance.
TEST(GameDifficultyAICompTest, KeepsTheNormalTablesCountAndFirstTwoDistances) {
    gametables::TableSandbox tables;
    tables.Write("DifficultyInfo.bin", gametables::Table({Section(1500), Section(2500), Section(3500)}, 909));
    tables.Write("AdvanceDifficultyInfo.bin", gametables::Table({Section(7000), Section(8000)}, 909));
    tables.UseCenterChecker();
    LoadConfig();
    GameDifficultyAIComp component;
    EXPECT_EQ(component.GetTable(), nullptr);
    component.OnFinalize();
    EXPECT_EQ(component.GetTable(), ConfigCenter::self->GetDifficultyModel(0));
    EXPECT_EQ(component.GetSectionCount(), 3u);
    EXPECT_EQ(component.GetSectionDistance(0), 1500);
    EXPECT_EQ(component.GetSectionDistance(1), 2500);

    tables.Write("DifficultyInfo.bin", gametables::Table({Section(900)}, 909));
    LoadConfig();
    Retry(component);
    EXPECT_EQ(component.GetTable(), ConfigCenter::self->GetDifficultyModel(0));
    EXPECT_EQ(component.GetSectionCount(), 1u);
    EXPECT_EQ(component.GetSectionDistance(0), 900);
    EXPECT_EQ(component.GetSectionDistance(1), 0);

    // Other events leave what was read.
    Zudad::Singleton<ConfigCenter>::DestroyInstance();
    Zudad::Event other(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_STAGE_CHANGED);
    component.OnEvent(&other);
    EXPECT_EQ(component.GetSectionCount(), 1u);
    Retry(component);
    EXPECT_EQ(component.GetTable(), nullptr);
    EXPECT_EQ(component.GetSectionCount(), 0u);
    EXPECT_EQ(component.GetSectionDistance(0), 0);
}

} // namespace GameDifficultyAICompTestCases
