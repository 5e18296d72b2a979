/*
 * Creates and removes the pet entity of a run and answers which bonuses the current pet gives. The
 * pet type comes from the profile's game data and its record from the pet configuration, both read
 * again on each query; only the fly star factor is cached, until the parameterless CreatePet
 * clears it. The entity is held by id, with 0 for no pet, and looked up when needed.
 */
#include "PetManager.h"

#include "AlternateBGModel.h"
#include "ConfigCenter.h"
#include "EntityManager.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "PetAIComp.h"
#include "PetVisualComp.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

const GameData* PetRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

bool PetInMatchRun() {
    const GameData* data = PetRunData();
    return data != nullptr && data->match.matchKind != 0;
}

} // namespace

// Only the id is held, so the entity has to be removed explicitly here.
PetManager::~PetManager() {
    DestroyPet();
}

bool PetManager::CreatePet() {
    // Cleared before the early return, so the factor is worked out again for the new run even when
    // no pet is created.
    mFlyStarBron = 0;
    const uint32_t type = GetCurrentPetType();
    const PkgCS::PetConfig* record = CurrentPetRecord();
    if (type == 0 || record == nullptr) {
        DestroyPet();
        return false;
    }
    return CreatePet(type, static_cast<PetActionType>(record->actionType));
}

bool PetManager::CreatePet(uint32_t petType, PetActionType action) {
    // The old pet goes first. Every failure below therefore leaves no pet at all, not the previous
    // one.
    DestroyPet();
    const char* templateName = nullptr;
    if (action == PET_ACTION_CRAWL) {
        templateName = GameStrDef::CRAWL_PET;
    } else if (action == PET_ACTION_FLY) {
        templateName = GameStrDef::FLY_PET;
    }
    // Actions other than crawl and fly have no template and end here with false.
    if (templateName == nullptr || Zudad::EntityManager::self == nullptr) {
        return false;
    }
    Zudad::Entity* pet = Zudad::EntityManager::self->CreateEntity(templateName, templateName, true);
    if (pet == nullptr) {
        r3aLog("PetManager: no entity of template \"%s\"", templateName);
        return false;
    }
    mPetId = pet->GetId();
    r3aLog("PetManager: pet %u runs along (%s)", petType, templateName);
    // An entity without this visual component still counts as created; it just gets no pet type.
    if (auto* visual = SceneObjectParts::VisualOf<PetVisualComp>(pet)) {
        visual->Init(petType);
    }
    return true;
}

void PetManager::DestroyPet() {
    if (mPetId != 0 && Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(mPetId, true);
    }
    // Zeroed even when there is no entity manager, so a second call does nothing.
    mPetId = 0;
}

// Resets the AI component only; the entity, its id and the cached fly star factor stay.
void PetManager::Reset() {
    Zudad::Entity* pet = GetCurrentPet();
    if (pet == nullptr) {
        return;
    }
    if (auto* ai = dynamic_cast<PetAIComp*>(pet->GetComponent(Zudad::kFamilyAI))) {
        ai->Reset();
    }
}

Zudad::Entity* PetManager::GetCurrentPet() const {
    if (mPetId == 0 || Zudad::EntityManager::self == nullptr) {
        return nullptr;
    }
    return Zudad::EntityManager::self->GetEntity(mPetId);
}

uint32_t PetManager::GetCurrentPetType() {
    const GameData* data = PetRunData();
    const int32_t type = data != nullptr ? data->GetCurrentPetType() : 0;
    // Negative types become 0, meaning no pet. A plain cast would turn -3 into 4294967293.
    return type > 0 ? static_cast<uint32_t>(type) : 0u;
}

const PkgCS::PetConfig* PetManager::CurrentPetRecord() {
    const uint32_t type = GetCurrentPetType();
    const PetModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    return type != 0 && model != nullptr ? model->GetPetDataByType(type) : nullptr;
}

Zudad::Vec2D<float> PetManager::GetPetPostion() const {
    return SceneObjectParts::Position(GetCurrentPet());
}

int16_t PetManager::GetPetSkillIconIndex() {
    switch (GetCurrentPetType()) {
        case kIconPetBurrower:
            return kIconBurrower;
        case kIconPetGlimmer:
            return kIconGlimmer;
        default:
            return -1;
    }
}

// 0 marks the factor as not yet computed. This works because ComputerFlyStarBron never returns 0:
// a missing record or a zero bonus gives 1.
uint32_t PetManager::GetFlyStarBron() {
    if (mFlyStarBron == 0) {
        mFlyStarBron = ComputerFlyStarBron();
    }
    return mFlyStarBron;
}

uint32_t PetManager::ComputerFlyStarBron() const {
    const PkgCS::PetConfig* record = CurrentPetRecord();
    // A record of 0 would wipe out every fly star's coins; the catalogue means "unchanged".
    return record != nullptr && record->flyStarBonus != 0 ? record->flyStarBonus : 1u;
}

float PetManager::GetIntimateBonus(RoleType role, MountsType mount) {
    const uint32_t type = GetCurrentPetType();
    const PetModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    if (type == 0 || model == nullptr) {
        return 0.0f;
    }
    float bonus = 0.0f;
    if (role != ROLE_NONE) {
        bonus = model->GetRoleIntimateBonus(type, role);
    }
    // The mount counts only when the role gave nothing positive, and the two are never added. A
    // role bonus of 0.2 with a mount bonus of 0.5 gives 0.2; a role bonus of 0 gives 0.5.
    if (!(bonus > 0.0f) && mount != MOUNTS_NONE) {
        bonus = model->GetHorseIntimateBonus(type, mount);
    }
    return bonus;
}

float PetManager::GetBackGroundBonus() {
    const PkgCS::PetConfig* record = CurrentPetRecord();
    const AlternateBGModel* backgrounds =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetAlternateBGModel() : nullptr;
    if (record == nullptr || backgrounds == nullptr) {
        return 0.0f;
    }
    // The bonus applies only while the pet's preferred background equals the current game type;
    // otherwise it is 0.
    return static_cast<int64_t>(record->preferredBackground) == backgrounds->GetGameType()
               ? record->backgroundBonus
               : 0.0f;
}

float PetManager::GetPVPScoreBonus() {
    const PkgCS::PetConfig* record = CurrentPetRecord();
    // Outside a match, when matchKind is 0, the result is 0 whatever the record holds.
    return record != nullptr && PetInMatchRun() ? record->pvpScoreBonus : 0.0f;
}

float PetManager::GetPVPPointBonus() {
    const PkgCS::PetConfig* record = CurrentPetRecord();
    return record != nullptr && PetInMatchRun() ? record->pvpPointBonus : 0.0f;
}

} // namespace HalvornGame
