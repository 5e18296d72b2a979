#pragma once

#include <cstdint>

#include "PetModel.h"
#include "RunDefines.h"
#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// The run's pet: at most one companion entity, built from "CrawlPet" or "FlyPet" by the pet's
// movement kind, and the pet's bonuses as the character service and the run data read them.
// The pet is held by its entity id, so an entity the world has already torn down is never read.
class PetManager : public Zudad::Singleton<PetManager> {
public:
    // The pet types whose skills have a hint icon on the run display.
    static constexpr uint32_t kIconPetBurrower = 24;
    static constexpr uint32_t kIconPetGlimmer = 25;
    static constexpr int16_t kIconBurrower = 19;
    static constexpr int16_t kIconGlimmer = 20;

    PetManager() = default;
    virtual ~PetManager();
    PetManager(const PetManager&) = delete;
    PetManager& operator=(const PetManager&) = delete;

    // The run's pet (the lent one, else the selected one); false without one the catalogue
    // knows or that runs along.
    bool CreatePet();
    // Replaces the current pet with one of the given movement kind; false (and no pet) for a
    // kind that does not run along or a template the world lacks.
    bool CreatePet(uint32_t petType, PetActionType action);
    // Removes the pet entity (destroyed by the entity manager's clean-up).
    void DestroyPet();
    // The pet's movement back to its start (a retried run); its skill stays used.
    void Reset();

    Zudad::Entity* GetCurrentPet() const;
    static uint32_t GetCurrentPetType();
    // Where the pet stands; (0, 0) without a pet.
    Zudad::Vec2D<float> GetPetPostion() const;

    // The run display's icon for the pet's skill hint; -1: the hint is not shown.
    static int16_t GetPetSkillIconIndex();
    // The multiplier of the coins of fly stars; computed once per pet, 1 without a pet.
    uint32_t GetFlyStarBron();

    // Score bonuses of the run's pet; 0 without a pet or record.
    static float GetIntimateBonus(RoleType role, MountsType mount);
    static float GetBackGroundBonus();
    static float GetPVPScoreBonus();
    static float GetPVPPointBonus();

    // The catalogue record of the run's pet; null without one.
    static const PkgCS::PetConfig* CurrentPetRecord();

private:
    uint32_t ComputerFlyStarBron() const;

    uint32_t mPetId = 0;
    // 0: not computed since the pet was created.
    uint32_t mFlyStarBron = 0;
};

} // namespace HalvornGame
