/*
 * Puts a fly star into the world, its kind drawn by the weights of the current difficulty section.
 * SpawnFlyStar looks up the section's lists, and CreateFlyStar draws from them and sets up the
 * entity. The star ends in mFlyStars, the list that UpdateFlyStarCollision tests for the runner
 * and the pet.
 */
#include <algorithm>

#include "ConfigAssistant.h"
#include "EntityManager.h"
#include "FlyStarAIComp.h"
#include "GameDifficultyModel.h"
#include "SceneSpawnAIComp.h"
#include "WeightedDraw.h"

namespace HalvornGame {

void SceneSpawnAIComp::SpawnFlyStar(const Zudad::Vec2D<float>& position, bool allowPowerUps) {
    const GameDifficultyModel* model = GetDifficultyModel();
    if (model == nullptr || model->GetCount() == 0) {
        return;
    }
    const int32_t last = static_cast<int32_t>(model->GetCount()) - 1;
    // Sections past the end use the last one: with 3 sections, 7 becomes 2. The empty model is
    // ruled out above, as clamp needs last to be at least 0.
    const int32_t section = std::clamp(mSections.GetCurSection(), 0, last);
    const DifficultyInfo* info = model->GetSectionInfo(static_cast<int16_t>(section));
    if (info != nullptr) {
        CreateFlyStar(position, info->GetFlyStarTypes(), info->GetFlyStarWeights(), allowPowerUps);
    }
}

void SceneSpawnAIComp::CreateFlyStar(const Zudad::Vec2D<float>& position, const std::string& kinds,
                                     const std::string& weights, bool allowPowerUps) {
    ConfigAssistant::SplitStrToIntVec(kinds, ';', mScratchInts);
    ConfigAssistant::SplitStrToFloatVec(weights, ';', mScratchFloats);
    const int index = WeightedDraw::Pick(mScratchFloats, WeightedDraw::NextRandom());
    if (index < 0 || static_cast<size_t>(index) >= mScratchInts.size()) {
        return; // the weights fall short, or name a kind the list does not hold
    }
    const int32_t kind =
        FlyStarAIComp::KindFromSection(mScratchInts[static_cast<size_t>(index)], allowPowerUps);
    if (kind < 0) {
        return;
    }
    // Fetched only once the kind is settled, so a failed draw leaves no unused entity behind.
    Zudad::Entity* entity = FetchEntity(ET_FLYSTAR);
    if (entity == nullptr) {
        return;
    }
    AddToManager(entity);
    SetEntityPosition(entity, position);
    if (auto* ai = entity->GetComponent<FlyStarAIComp>(Zudad::kFamilyAI)) {
        ai->SetStarType(kind);
        ai->BeginFly();
    }
    mFlyStars.push_back(EntityData{ET_FLYSTAR, entity});
}

} // namespace HalvornGame
