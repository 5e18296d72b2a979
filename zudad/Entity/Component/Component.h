#pragma once

#include <cstdint>

#include "EventListener.h"
#include "NPXmlNode.h"
#include "RTTI.h"

namespace Json {
class Value;
}

namespace Zudad {

class Entity;

// Family numbers: the index of a component's slot in its entity. The game adds its own families
// among the free numbers (0, 7 to 15).
enum ComponentFamily : int32_t {
    kFamilyVisual = 1,
    kFamilyTransform = 2,
    kFamilyAI = 3,
    kFamilyPhys = 4,
    kFamilyIA = 5,
    kFamilyGUI = 6,
};

// Slots per entity; every family number stays below it.
constexpr int32_t kFamilySlotCount = 16;

// Base of every component. A component is cloned from its prototype, attached to its entity,
// reads its settings (OnCreate), registers when the entity goes live (OnFinalize), unregisters
// when the entity is released (OnRelease), and is deleted by its entity after OnDetached and
// OnDestroy. Every hook of this base does nothing.
class Component : public EventListener {
public:
    static const RTTI TYPE;

    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    void OnEvent(Event* event) override;
    virtual const RTTI* GetRTTI() const;
    // A new component of the same class in its default state; settings come from OnCreate.
    virtual Component* Clone() const = 0;
    // Reads the settings from the component's JSON object in its template.
    virtual void OnCreate(Json::Value* description);
    // Reads the settings from the component's XML element in its template.
    virtual void OnCreate(TiXmlNode* description);
    // Not called by the framework; kept for components that want it.
    virtual void OnAttached();
    // The entity goes live: register with the family's manager.
    virtual void OnFinalize();
    // The entity is being removed; destroy tells whether it will be deleted.
    virtual void OnRemove(bool destroy);
    // The entity leaves the manager: unregister.
    virtual void OnRelease();
    // The entity is about to be destroyed; every component still exists.
    virtual void OnDetached();
    // Last call before deletion; the component is already detached.
    virtual void OnDestroy();
    // Per-frame update, dt in seconds.
    virtual void OnUpdate(float dt);
    // Re-reads settings from an XML element; not called by the framework.
    virtual bool OnUpdateData(TiXmlNode* description);
    // The family number: the slot this component takes in its entity (below kFamilySlotCount).
    virtual int32_t GetFamily() const = 0;

    void Attach(Entity* entity) { mEntity = entity; }
    // Clears the owning entity; the argument is not looked at.
    void Detach(Entity* entity) {
        (void)entity;
        mEntity = nullptr;
    }
    // The owning entity; null while detached (prototypes are never attached).
    Entity* GetEntity() const { return mEntity; }

    // The component when rtti is its own type record or one of its ancestors, otherwise null.
    static Component* DynamicCast(const RTTI* rtti, Component* component);

    // The same as DynamicCast, typed: C is a component class with a static TYPE record.
    template <class C> static C* Cast(Component* component) {
        return static_cast<C*>(DynamicCast(&C::TYPE, component));
    }

protected:
    Entity* mEntity = nullptr;
};

} // namespace Zudad
