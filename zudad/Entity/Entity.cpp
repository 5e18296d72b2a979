/*
 * Carries an entity through its life: components are added, finalised, sent events, released and
 * destroyed, with mOrder fixing the order and mSlots finding a component by family. Outside
 * OnDestroy, a family listed in mOrder has a filled slot. AddComponent only attaches; a component
 * added after the entity went live is not finalised here.
 */
#include "Entity.h"

#include "EntityTemplate.h"
#include "Event.h"
#include "r3aLog.h"

namespace Zudad {

void Entity::SetEventObserver(EntityEventObserver observer) {
    sEventObserver = observer;
}

Entity::Entity(uint32_t id, const std::string& name, const EntityTemplate* templ)
    : mName(name), mTemplateName(templ != nullptr ? templ->GetName() : std::string()), mId(id) {}

Entity::~Entity() {
    // An entity the caller owns (never added, or released with "keep") still owns its components.
    if (!mOrder.empty()) {
        OnDestroy();
    }
}

void Entity::OnEvent(Event* event) {
    if (event == nullptr || mState == kEntityDestroying || event->mCategory != 10) {
        return;
    }
    if (sEventObserver != nullptr && event->mContinue) {
        sEventObserver(*event, *this);
    }
    // By index: a component may add another one to this entity while it handles the event.
    for (size_t i = 0; i < mOrder.size(); ++i) {
        if (!event->mContinue) {
            return;
        }
        // Looked up afresh each time; a component added during this loop lands at the end and gets
        // the same event.
        mSlots[mOrder[i]]->OnEvent(event);
    }
}

bool Entity::AddComponent(Component* component) {
    if (component == nullptr) {
        return false;
    }
    const int32_t family = component->GetFamily();
    if (family < 0 || family >= kFamilySlotCount) {
        r3aDebug("Entity %u: component family %d is outside the slots", mId, family);
        return false;
    }
    if (mSlots[family] != nullptr) {
        r3aDebug("You should not add 2 components with same family.");
        return false;
    }
    mSlots[family] = component;
    mOrder.push_back(family);
    component->Attach(this);
    return true;
}

void Entity::Load(bool flag) {
    (void)flag;
    OnFinalize();
}

void Entity::OnFinalize() {
    for (size_t i = 0; i < mOrder.size(); ++i) {
        mSlots[mOrder[i]]->OnFinalize();
    }
    // Set last, so IsLive is still false inside the components' OnFinalize when an entity first
    // goes live, though events already get through.
    mState = kEntityLive;
}

void Entity::OnRemove(bool destroy) {
    // Set first: when destroying, events sent from the OnRemove hooks are already dropped by
    // OnEvent.
    mState = destroy ? kEntityDestroying : kEntityRemoved;
    for (size_t i = 0; i < mOrder.size(); ++i) {
        mSlots[mOrder[i]]->OnRemove(destroy);
    }
}

void Entity::Release() {
    OnRelease();
}

void Entity::OnRelease() {
    for (size_t i = 0; i < mOrder.size(); ++i) {
        mSlots[mOrder[i]]->OnRelease();
    }
    mState = kEntityUnloaded;
}

void Entity::OnDestroy() {
    for (size_t i = 0; i < mOrder.size(); ++i) {
        // A full pass before deleting, so each hook runs while its siblings still exist.
        mSlots[mOrder[i]]->OnDetached();
    }
    // Take the list first: a component's OnDestroy must not find half-deleted siblings in it.
    std::vector<int32_t> order;
    order.swap(mOrder);
    for (int32_t family : order) {
        Component* component = mSlots[family];
        // With the slot empty, GetComponent returns null for this family instead of a component
        // being deleted.
        mSlots[family] = nullptr;
        component->Detach(this);
        component->OnDestroy();
        delete component;
    }
    mState = kEntityDestroying;
}

Component* Entity::GetComponent(int32_t family) const {
    if (family < 0 || family >= kFamilySlotCount) {
        return nullptr;
    }
    return mSlots[family];
}

} // namespace Zudad
