#include "EntityManager.h"

#include "Event.h"

namespace Zudad {

EntityManager::EntityManager() = default;

EntityManager::~EntityManager() {
    // TODO(Entity): RemoveAllEntity(false), RemoveAllComponentPrototypes, RemoveAllEntityTemplate.
}

void EntityManager::Initialize(const char* baseName) {
    (void)baseName;
    // TODO(EntityTemplate): read baseName + ".json" (bundle only) or ".xml" (through the update
    // overlay) and register each template.
    mPendingRemovals = 0;
}

void EntityManager::Reset() {
    // TODO(Entity): RemoveAllEntity(false): mark every non-"Constant" entity for destruction and
    // destroy the waiting ones at once.
}

void EntityManager::RemoveAllComponentPrototypes() {
    // TODO(Component): delete and forget every registered prototype.
}

void EntityManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(Entity): RemoveDeadEntities when removals are pending, then admit waiting entities.
    mPendingRemovals = 0;
}

void EntityManager::OnEvent(Event* event) {
    if (event == nullptr || event->mCategory != 10) {
        return;
    }
    ++mEventCount;
    // TODO(Entity): hand the event to every entity in ascending id while mContinue stays set.
}

} // namespace Zudad
