#pragma once

#include <cstdint>

#include "Singleton.h"

namespace HalvornGame {

// The run's pet. For now only the flying-star factor the run data reads; the pet itself arrives
// with its subsystem. Absent outside a run: no pet, factor 1.
class PetManager : public Zudad::Singleton<PetManager> {
public:
    uint32_t GetFlyStarBron() const { return mFlyStarBron; }
    void SetFlyStarBron(uint32_t factor) { mFlyStarBron = factor; }

private:
    uint32_t mFlyStarBron = 1;
};

} // namespace HalvornGame
