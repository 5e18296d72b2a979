#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "Component.h"
#include "Entity.h"
#include "Event.h"
#include "EventListener.h"
#include "MapNodeReuse.h"

namespace Zudad {

// Keeps the components of one family by entity id (ascending, one per id), updates those of live
// entities and hands events to them. Components register themselves from OnFinalize and leave
// from OnRelease. The manager does not own its components.
//
// Passes step from id to id by key rather than by iterator, so a component may add or remove
// entities while it is being updated or handed an event: a component registered during a pass
// with a higher entity id than the current one is reached in the same pass.
template <class T> class ComponentManager : public EventListener {
public:
    explicit ComponentManager(int32_t family) : mFamily(family) {}
    ComponentManager(const ComponentManager&) = delete;
    ComponentManager& operator=(const ComponentManager&) = delete;
    ~ComponentManager() override = default;

    // For each registered component in ascending entity id, while the continue flag stays set:
    // DispatchEventToComponent.
    void OnEvent(Event* event) override {
        if (event == nullptr) {
            return;
        }
        ++mEventCount;
        for (auto it = mComponents.begin(); it != mComponents.end();) {
            if (!event->mContinue) {
                break;
            }
            const uint32_t id = it->first;
            DispatchEventToComponent(it->second, event);
            it = mComponents.upper_bound(id);
        }
    }

    // A category-10 event goes to the component's entity (all its components in insertion order);
    // any other category to the component itself, unless its entity is being destroyed.
    void DispatchEventToComponent(T* component, Event* event) {
        if (component == nullptr || event == nullptr) {
            return;
        }
        Entity* entity = component->GetEntity();
        if (entity == nullptr) {
            return;
        }
        if (event->mCategory == 10) {
            entity->OnEvent(event);
        } else if (entity->GetState() != kEntityDestroying) {
            if (mObserved && event->mContinue) {
                if (EntityEventObserver observer = Entity::GetEventObserver()) {
                    observer(*event, *entity);
                }
            }
            component->OnEvent(event);
        }
    }

    // Registers the component under its entity's id, replacing whatever was registered there.
    // A detached component has no id and is not registered.
    void AddComponent(T* component) {
        if (component == nullptr || component->GetEntity() == nullptr) {
            return;
        }
        mNodes.Assign(mComponents, component->GetEntity()->GetId(), component);
    }

    // Makes room for `count` more registrations than there are now, so that they do not allocate.
    void ReserveRoom(std::size_t count) { mNodes.Reserve(mComponents, count); }

    // Forgets the component. Only the component itself is taken out: when another one has since
    // replaced it under the same id, that one stays registered.
    void RemoveComponent(T* component) {
        if (component == nullptr || component->GetEntity() == nullptr) {
            return;
        }
        auto it = mComponents.find(component->GetEntity()->GetId());
        if (it != mComponents.end() && it->second == component) {
            mNodes.Erase(mComponents, it);
        }
    }

    // One pass: OnUpdate(dt) of each registered component whose entity is live, in ascending id.
    void Update(float dt) {
        ++mUpdateCount;
        const bool outer = mUpdating;
        mUpdating = true;
        for (auto it = mComponents.begin(); it != mComponents.end();) {
            const uint32_t id = it->first;
            T* component = it->second;
            Entity* entity = component->GetEntity();
            if (entity != nullptr && entity->GetState() == kEntityLive) {
                component->OnUpdate(dt);
            }
            it = mComponents.upper_bound(id);
        }
        mUpdating = outer;
    }

    // True while an Update pass runs; GetUpdateCount then numbers that pass.
    bool IsUpdating() const { return mUpdating; }

    // The component registered under an entity id, or null.
    T* GetComponent(uint32_t entityId) const {
        auto it = mComponents.find(entityId);
        return it != mComponents.end() ? it->second : nullptr;
    }
    const std::map<uint32_t, T*>& GetComponents() const { return mComponents; }
    int32_t GetFamily() const { return mFamily; }

    // Update passes and events received since creation; frame-order checks read them.
    uint32_t GetUpdateCount() const { return mUpdateCount; }
    uint32_t GetEventCount() const { return mEventCount; }

protected:
    // Set by the managers whose direct deliveries (categories other than 10, which the entity
    // reports itself) the entity event observer sees.
    bool mObserved = false;
    std::map<uint32_t, T*> mComponents;
    // Entries are added and erased through it (Assign, Erase).
    MapNodeReuse<std::map<uint32_t, T*>> mNodes;
    int32_t mFamily;
    uint32_t mUpdateCount = 0;
    uint32_t mEventCount = 0;
    bool mUpdating = false;
};

} // namespace Zudad
