/*
 * Keeps one follower entity across its stays in the entity manager. Bring creates it or adds it
 * again and sets its target, Leave takes it out and forgets it only when it is destroyed, and
 * Destroy frees it with or without a manager.
 */
#include "RetinueHolder.h"

#include "Entity.h"
#include "EntityManager.h"
#include "RetinueAIComp.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

RetinueAIComp* FollowerAI(const Zudad::Entity* entity) {
    return entity != nullptr ? entity->GetComponent<RetinueAIComp>(Zudad::kFamilyAI) : nullptr;
}

} // namespace

Zudad::Entity* RetinueHolder::Bring(const std::string& templateName, Zudad::Entity* target) {
    Zudad::EntityManager* manager = Zudad::EntityManager::self;
    if (manager == nullptr) {
        return nullptr;
    }
    if (mEntity == nullptr) {
        mEntity = manager->CreateEntity(templateName, templateName, true);
        if (mEntity == nullptr) {
            r3aLog("RetinueHolder: no follower of template \"%s\"", templateName.c_str());
            return nullptr;
        }
    } else if (!manager->AddEntity(mEntity)) {
        // Another entity took its id meanwhile: the kept one is still ours to free.
        Destroy();
        // Destroy has cleared mEntity, so this second call takes the creating branch and cannot
        // come back here.
        return Bring(templateName, target);
    }
    if (RetinueAIComp* ai = FollowerAI(mEntity)) {
        ai->SetFollowTarget(target);
    }
    return mEntity;
}

void RetinueHolder::Leave(bool destroy) {
    if (mEntity == nullptr) {
        return;
    }
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->RemoveEntity(mEntity, destroy);
    }
    if (destroy) {
        mEntity = nullptr;
    }
}

void RetinueHolder::Destroy() {
    // The member is cleared before anything is freed, so a second Destroy does nothing and Get no
    // longer returns the entity.
    Zudad::Entity* entity = mEntity;
    mEntity = nullptr;
    if (entity == nullptr) {
        return;
    }
    // The follower drops its pointer to the runner first, since that runner is going away as well.
    if (RetinueAIComp* ai = FollowerAI(entity)) {
        ai->SetFollowTarget(nullptr);
    }
    if (Zudad::EntityManager::self != nullptr) {
        Zudad::EntityManager::self->DestroyExternEntity(entity);
    } else if (entity->GetState() == Zudad::kEntityUnloaded) {
        // Kept outside a manager that is gone: nobody else holds it.
        delete entity;
    }
}

} // namespace HalvornGame
