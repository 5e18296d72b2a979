#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Component.h"
#include "EventListener.h"

namespace Zudad {

class Entity;
class EntityTemplate;
class Event;

// Sees every event an entity takes, before its components do (a debugging and test aid).
using EntityEventObserver = void (*)(const Event& event, const Entity& receiver);

// Life-cycle states of an entity.
enum EntityState : int32_t {
    // Created and not in the manager, or released by it.
    kEntityUnloaded = 0,
    kEntityLive = 1,
    // Removed and kept: released at the end of the frame, the object returned to its caller.
    kEntityRemoved = 2,
    // Being destroyed: deleted at the end of the frame.
    kEntityDestroying = 3,
};

// A game object: an id, a name and at most one component per family. Components are kept in the
// order they were added; every delivery and every life-cycle call follows that order. The entity
// owns its components.
class Entity : public EventListener {
public:
    // templ may be null; the entity only remembers the template's name.
    Entity(uint32_t id, const std::string& name, const EntityTemplate* templ);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // Runs OnDestroy when components are still held (an entity deleted by its owner rather than
    // by the manager), so they get their hooks and are deleted. Never delete an entity the manager
    // holds: remove it instead.
    ~Entity() override;

    // Hands a category-10 event to each component in insertion order while the continue flag
    // stays set; ignored while being destroyed.
    void OnEvent(Event* event) override;

    // One observer for all entities; null (the default) turns it off and costs one test per
    // delivery. The AI and GUI managers report their direct deliveries to it too.
    static void SetEventObserver(EntityEventObserver observer);
    static EntityEventObserver GetEventObserver() { return sEventObserver; }

    // Takes ownership of component and attaches it. Refused (false; the caller keeps it) for a
    // null component, a family outside 0 to 15 or a family this entity already holds.
    bool AddComponent(Component* component);

    // Goes live: each component's OnFinalize, then state 1. The flag has no effect.
    void Load(bool flag = false);
    void OnFinalize();
    // State 3 when destroy is set, else 2; then each component's OnRemove(destroy).
    void OnRemove(bool destroy);
    // Each component's OnRelease, then state 0.
    void Release();
    void OnRelease();
    // OnDetached of every component, then each one detached, OnDestroy and deleted; state 3.
    void OnDestroy();

    // The component of a family, or null (also for a family outside 0 to 15).
    Component* GetComponent(int32_t family) const;
    // The component of C's family when it is a C (or derives from it), otherwise null.
    template <class C> C* GetComponent(int32_t family) const {
        return Component::Cast<C>(GetComponent(family));
    }
    // Family numbers in the order their components were added.
    const std::vector<int32_t>& GetFamilyOrder() const { return mOrder; }

    uint32_t GetId() const { return mId; }
    const std::string& GetName() const { return mName; }
    const std::string& GetTemplateName() const { return mTemplateName; }
    int32_t GetState() const { return mState; }
    void SetState(int32_t state) { mState = state; }
    bool IsLive() const { return mState == kEntityLive; }

private:
    static inline EntityEventObserver sEventObserver = nullptr;

    Component* mSlots[kFamilySlotCount] = {};
    std::vector<int32_t> mOrder;
    int32_t mState = kEntityUnloaded;
    std::string mName;
    std::string mTemplateName;
    uint32_t mId;
};

} // namespace Zudad
