#pragma once

#include <cstdint>

#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run's pet. For now only the flying-star factor the run data reads; the pet itself arrives
// with its subsystem. Absent outside a run: no pet, factor 1.
// TODO(PetManager): create the selected pet's entity and its bonuses.
class PetManager : public Zudad::Singleton<PetManager> {
public:
    // The run's pet entity: none yet.
    void CreatePet() {}
    void DestroyPet() { mCurrentPet = nullptr; }
    void Reset() {}
    Zudad::Entity* GetCurrentPet() const { return mCurrentPet; }
    // Where the pet stands (its transform's local position); (0, 0) without a pet.
    Zudad::Vec2D<float> GetPetPostion() const;

    uint32_t GetFlyStarBron() const { return mFlyStarBron; }
    void SetFlyStarBron(uint32_t factor) { mFlyStarBron = factor; }

private:
    uint32_t mFlyStarBron = 1;
    Zudad::Entity* mCurrentPet = nullptr; // not owned
};

} // namespace HalvornGame
