#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "ComponentManager.h"
#include "RTTI.h"
#include "r3aLog.h"

namespace Zudad {

// A component manager with a second index: one group per most-derived class (its type record),
// so that an event can address every component of exactly one class.
template <class T> class GroupCompManager : public ComponentManager<T> {
public:
    explicit GroupCompManager(int32_t family) : ComponentManager<T>(family) {}

    // Registers under the entity id (replacing whatever was there) and in the group of the
    // component's class, creating the group when needed.
    void AddComponent(T* component) {
        if (component == nullptr || component->GetEntity() == nullptr) {
            return;
        }
        const uint32_t id = component->GetEntity()->GetId();
        auto old = this->mComponents.find(id);
        if (old != this->mComponents.end() && old->second != component) {
            // The replaced component must not stay reachable through its group.
            EraseFromGroup(old->second, id);
        }
        this->mNodes.Assign(this->mComponents, id, component);
        mGroupNodes.Assign(mGroups[component->GetRTTI()], id, component);
    }

    // As the id map's ReserveRoom, for the groups' entries too (the groups themselves are made
    // once per class).
    void ReserveRoom(std::size_t count) {
        ComponentManager<T>::ReserveRoom(count);
        mGroupNodes.Reserve(this->mComponents, count);
    }

    // Makes the (empty) group of a class ahead, so that its first member registers without
    // allocating; an empty group counts for nothing.
    void ReserveGroup(const RTTI* type) {
        if (type != nullptr) {
            mGroups[type];
        }
    }

    // Takes the component out of its group and out of the id map.
    void RemoveComponent(T* component) {
        if (component == nullptr || component->GetEntity() == nullptr) {
            return;
        }
        const uint32_t id = component->GetEntity()->GetId();
        if (mGroups.find(component->GetRTTI()) == mGroups.end()) {
            r3aDebug("Group Component not exist.");
        } else {
            EraseFromGroup(component, id);
        }
        ComponentManager<T>::RemoveComponent(component);
    }

    // Hands the event to the components whose class is exactly C (not its subclasses), in
    // ascending entity id, while the continue flag stays set.
    template <class C> void OnGroupEvent(Event* event) {
        if (event == nullptr) {
            return;
        }
        bool started = false;
        uint32_t last = 0;
        while (event->mContinue) {
            // The group may change or vanish while its members handle the event: look it up anew
            // at every step.
            auto group = mGroups.find(&C::TYPE);
            if (group == mGroups.end()) {
                return;
            }
            auto it = started ? group->second.upper_bound(last) : group->second.begin();
            if (it == group->second.end()) {
                return;
            }
            started = true;
            last = it->first;
            this->DispatchEventToComponent(it->second, event);
        }
    }

    // The number of classes with at least one registered component.
    size_t GetGroupCount() const {
        return static_cast<size_t>(std::count_if(mGroups.begin(), mGroups.end(),
                                                 [](const auto& group) { return !group.second.empty(); }));
    }
    // The components of class C by entity id, or null when none is registered.
    template <class C> const std::map<uint32_t, T*>* GetGroup() const {
        auto group = mGroups.find(&C::TYPE);
        return group != mGroups.end() && !group->second.empty() ? &group->second : nullptr;
    }

private:
    void EraseFromGroup(T* component, uint32_t id) {
        auto group = mGroups.find(component->GetRTTI());
        if (group == mGroups.end()) {
            return;
        }
        auto member = group->second.find(id);
        if (member != group->second.end() && member->second == component) {
            mGroupNodes.Erase(group->second, member);
        }
        // An emptied group stays: the run's course objects leave and come back all the time, and
        // dropping it would cost its class a new map entry every time.
    }

    std::map<const RTTI*, std::map<uint32_t, T*>> mGroups;
    // The groups' entries; one node type serves every group.
    MapNodeReuse<std::map<uint32_t, T*>> mGroupNodes;
};

} // namespace Zudad
