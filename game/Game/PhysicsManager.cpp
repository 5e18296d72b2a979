#include "PhysicsManager.h"

#include <algorithm>

namespace HalvornGame {

PhysicsManager::PhysicsManager()
    : Zudad::ComponentManager<PhysicsComponent>(kFamilyPhysicsRect), TracedService("PhysicsManager") {}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::AddPhyComponent(int phyID, PhysicsComponent* component) {
    if (component == nullptr) {
        return;
    }
    mByPhyID[phyID].push_back(component);
}

void PhysicsManager::RemovePhyComponent(int phyID, PhysicsComponent* component) {
    auto list = mByPhyID.find(phyID);
    if (list == mByPhyID.end()) {
        return;
    }
    auto found = std::find(list->second.begin(), list->second.end(), component);
    if (found != list->second.end()) {
        list->second.erase(found);
    }
    // An emptied list stays, with its capacity, for the next object of that kind.
}

void PhysicsManager::Unregister(uint32_t entityID, int phyID, PhysicsComponent* component) {
    RemovePhyComponent(phyID, component);
    auto found = mComponents.find(entityID);
    if (found != mComponents.end() && found->second == component) {
        mNodes.Erase(mComponents, found);
    }
}

const std::vector<PhysicsComponent*>& PhysicsManager::GetPhyComponents(int phyID) const {
    static const std::vector<PhysicsComponent*> kNone;
    auto list = mByPhyID.find(phyID);
    return list != mByPhyID.end() ? list->second : kNone;
}

} // namespace HalvornGame
