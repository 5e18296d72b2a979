#pragma once

#include "Component.h"
#include "RTTI.h"

// A component class whose behaviour arrives with its own subsystem. Until then it is a prototype
// the entity templates can name: its type record (bare class name, parent record), a fresh
// instance as its clone and its base's family. Extra members, if any, follow the base ones.
#define HALVORN_COMPONENT_STANDIN(ClassName, BaseName, ...)                                                  \
    class ClassName : public BaseName {                                                                      \
    public:                                                                                                  \
        static const Zudad::RTTI TYPE;                                                                       \
        const Zudad::RTTI* GetRTTI() const override { return &TYPE; }                                        \
        Zudad::Component* Clone() const override { return new ClassName(); }                                 \
        __VA_ARGS__                                                                                          \
    };                                                                                                       \
    inline const Zudad::RTTI ClassName::TYPE {                                                               \
#ClassName, &BaseName::TYPE                                                                          \
    }

namespace HalvornGame {

// The component families the game adds to the framework's.
enum GameComponentFamily : int32_t {
    kFamilyPhysicsRect = 8,
    kFamilyAudio = 9,
    kFamilyNuboVisual = 11,
};

} // namespace HalvornGame
