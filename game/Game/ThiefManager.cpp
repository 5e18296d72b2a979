#include "ThiefManager.h"

#include "EntityManager.h"
#include "GameData.h"
#include "GameStrDef.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "ThiefAIComp.h"
#include "ThiefVisualComp.h"
#include "r3aLog.h"

namespace HalvornGame {

ThiefManager::~ThiefManager() {
    // Without an entity manager nothing can tell whether it still holds the thief.
    if (Zudad::EntityManager::self != nullptr) {
        DestroyThief();
    }
}

void ThiefManager::CreateThief() {
    ProfileManager* profile = ProfileManager::self;
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (profile == nullptr || entities == nullptr || !profile->GetGameData().thiefRun) {
        return;
    }
    // A thief left from before (a retry that skipped DestroyThief) must not be lost.
    DestroyThief();
    Zudad::Entity* thief = entities->CreateEntity(GameStrDef::THIEF, GameStrDef::THIEF, true);
    if (thief == nullptr) {
        r3aLog("ThiefManager: no \"%s\" template; the run has no thief", GameStrDef::THIEF);
        return;
    }
    // Kept, not destroyed: after the end-of-frame clean-up this manager owns it.
    entities->RemoveEntity(thief, false);
    mCurThief = thief;
    mReleased = false;
    if (auto* visual = SceneObjectParts::VisualOf<ThiefVisualComp>(thief)) {
        visual->Init();
    }
}

void ThiefManager::EmancipateThief() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (mCurThief == nullptr || entities == nullptr || mReleased) {
        return;
    }
    if (!entities->AddEntity(mCurThief)) {
        r3aLog("ThiefManager: the thief could not enter the world");
        return;
    }
    if (auto* ai = mCurThief->GetComponent<ThiefAIComp>(Zudad::kFamilyAI)) {
        ai->StartEntrapp();
    }
    mReleased = true;
    SceneObjectParts::PostToEntityManager(ThiefAIComp::kEventThiefEnters, nullptr);
}

void ThiefManager::RecoverThief() {
    Zudad::EntityManager* entities = Zudad::EntityManager::self;
    if (mCurThief == nullptr || entities == nullptr) {
        return;
    }
    if (mReleased) {
        entities->RemoveEntity(mCurThief, false);
    }
    mReleased = false;
    SceneObjectParts::PostToEntityManager(ThiefAIComp::kEventThiefLeaves, nullptr);
}

void ThiefManager::DestroyThief() {
    if (mCurThief == nullptr) {
        return;
    }
    Zudad::Entity* thief = mCurThief;
    mCurThief = nullptr;
    mReleased = false;
    if (Zudad::EntityManager::self != nullptr) {
        // Marks a held thief for the clean-up; deletes a kept one at once.
        Zudad::EntityManager::self->DestroyExternEntity(thief);
    }
}

Zudad::Vec2D<float> ThiefManager::getThiefPos() const {
    return SceneObjectParts::Position(mCurThief);
}

} // namespace HalvornGame
