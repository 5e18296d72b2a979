#pragma once

#include "PhysicsComponent.h"

// A physics rectangle class that differs from PhysicsComponent only in the key the physics
// manager lists it under, so that the collision code can ask for one kind of object at a time.
#define HALVORN_KEYED_PHYSICS(ClassName, PhyID)                                                              \
    class ClassName : public PhysicsComponent {                                                              \
    public:                                                                                                  \
        static const Zudad::RTTI TYPE;                                                                       \
        static constexpr int kPhyID = PhyID;                                                                 \
        const Zudad::RTTI* GetRTTI() const override { return &TYPE; }                                        \
        Zudad::Component* Clone() const override { return new ClassName(); }                                 \
        int GetPhyID() override { return kPhyID; }                                                           \
    };                                                                                                       \
    inline const Zudad::RTTI ClassName::TYPE {                                                               \
#ClassName, &PhysicsComponent::TYPE                                                                  \
    }
