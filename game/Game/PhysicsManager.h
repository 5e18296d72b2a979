#pragma once

#include <map>
#include <vector>

#include "ComponentManager.h"
#include "PhysicsComponent.h"
#include "TracedService.h"
#include "Singleton.h"

namespace HalvornGame {

// Keeps the physics rectangles (family 8): one per entity id, and per physics id a list in
// registration order. It holds registrations only: no per-frame work, no collision query.
class PhysicsManager : public Zudad::ComponentManager<PhysicsComponent>,
                       public Zudad::Singleton<PhysicsManager>,
                       private TracedService {
public:
    PhysicsManager();
    ~PhysicsManager() override;

    // Appends the component to the list of its physics id.
    void AddPhyComponent(int phyID, PhysicsComponent* component);
    // Takes the first occurrence of the component out of the list of that id; the others keep
    // their order. An id whose list runs empty keeps it, with its room, for the next one.
    void RemovePhyComponent(int phyID, PhysicsComponent* component);
    // Forgets the component under the entity id it was registered with (only when it is still the
    // one registered there) and in the list of its physics id; needs no live entity.
    void Unregister(uint32_t entityID, int phyID, PhysicsComponent* component);
    // The components listed under the id, in registration order (empty for an unknown id).
    const std::vector<PhysicsComponent*>& GetPhyComponents(int phyID) const;
    // Makes room for `count` more registrations, in the map by entity and in every id's list.
    void ReserveRoom(std::size_t count);
    // Makes the list of a physics id ahead, with room for `count` components.
    void ReserveId(int phyID, std::size_t count);

private:
    std::map<int, std::vector<PhysicsComponent*>> mByPhyID;
};

} // namespace HalvornGame
