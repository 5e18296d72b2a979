#pragma once

#include <cstddef>
#include <cstdint>

#include "AIComponent.h"

namespace HalvornGame {

class GameDifficultyModel;

// Keeps the normal difficulty table at hand with its section count and the distances of its
// first two sections: read when the component is finalized and again when a run is retried
// (10/91), since a resource update may have replaced the table in between.
class GameDifficultyAIComp : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;
    const Zudad::RTTI* GetRTTI() const override { return &TYPE; }
    Zudad::Component* Clone() const override { return new GameDifficultyAIComp(); }
    void OnFinalize() override;
    void OnEvent(Zudad::Event* event) override;

    // The normal table (owned by the configuration center), or null when there is none.
    const GameDifficultyModel* GetTable() const { return mTable; }
    size_t GetSectionCount() const { return mSectionCount; }
    // The distance of section 0 or 1; 0 for a section the table lacks.
    int32_t GetSectionDistance(size_t section) const { return section < 2 ? mDistances[section] : 0; }

private:
    void ReadTable();

    const GameDifficultyModel* mTable = nullptr;
    size_t mSectionCount = 0;
    int32_t mDistances[2] = {0, 0};
};

} // namespace HalvornGame
