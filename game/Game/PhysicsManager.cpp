/*
 * Lists physics components by physics id in vectors of their own, beside the map by entity id that
 * the base class keeps. The two indexes are handled separately: AddPhyComponent and
 * RemovePhyComponent touch only the lists, while Unregister takes a component out of both.
 */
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
    std::vector<PhysicsComponent*>& list = mByPhyID[phyID];
    // Capacity 0 marks a list that has no room yet, so one already sized by ReserveId keeps its
    // size.
    if (list.capacity() == 0) {
        // The course objects of a kind come and go by the dozen.
        list.reserve(32);
    }
    list.push_back(component);
}

void PhysicsManager::ReserveId(int phyID, std::size_t count) {
    std::vector<PhysicsComponent*>& list = mByPhyID[phyID];
    // Room is added to what is listed: 5 components and a count of 10 ask for 15.
    list.reserve(list.size() + count);
}

void PhysicsManager::ReserveRoom(std::size_t count) {
    Zudad::ComponentManager<PhysicsComponent>::ReserveRoom(count);
    for (auto& entry : mByPhyID) {
        entry.second.reserve(entry.second.size() + count);
    }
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
    // When another component has since taken this entity id, its registration must survive.
    if (found != mComponents.end() && found->second == component) {
        mNodes.Erase(mComponents, found);
    }
}

// The reference is to the live list, so adding or removing under the same id during a loop can
// invalidate its iterators.
const std::vector<PhysicsComponent*>& PhysicsManager::GetPhyComponents(int phyID) const {
    static const std::vector<PhysicsComponent*> kNone;
    auto list = mByPhyID.find(phyID);
    return list != mByPhyID.end() ? list->second : kNone;
}

} // namespace HalvornGame
