/*
 * Caches the normal-mode difficulty table with its section count and first two section distances,
 * so the getters answer without asking the configuration center; finalisation and the run-retried
 * event both refill the cache through one read.
 */
#include "GameDifficultyAIComp.h"

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameDifficultyModel.h"

namespace HalvornGame {

const Zudad::RTTI GameDifficultyAIComp::TYPE{"GameDifficultyAIComp", &Zudad::AIComponent::TYPE};

namespace {

constexpr int32_t kNormalGame = 0;

} // namespace

void GameDifficultyAIComp::OnFinalize() {
    Zudad::AIComponent::OnFinalize();
    ReadTable();
}

void GameDifficultyAIComp::OnEvent(Zudad::Event* event) {
    Zudad::AIComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == EVENT_RUN_RETRIED) {
        ReadTable();
    }
}

void GameDifficultyAIComp::ReadTable() {
    // With no configuration center or no table, the pointer, count and distances all go to null or
    // 0, so nothing from an earlier read survives.
    mTable = ConfigCenter::self != nullptr ? ConfigCenter::self->GetDifficultyModel(kNormalGame) : nullptr;
    mSectionCount = mTable != nullptr ? mTable->GetCount() : 0;
    for (int16_t section = 0; section < 2; ++section) {
        const DifficultyInfo* info = mTable != nullptr ? mTable->GetSectionInfo(section) : nullptr;
        mDistances[section] = info != nullptr ? info->GetDistance() : 0;
    }
}

} // namespace HalvornGame
