#pragma once

#include <cstdint>

#include "DirectlyPopupGUIInterface.h"

namespace HalvornGame {

// The pet hatching and description page as its owner drives it: a new pet (hatched from an egg
// or arrived by mail), or a pet type described. Until the page's looks come, the page is a bare
// window that shows nothing of the pet.
class PetBornGUIImpl : public DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetBorn_new_3.npLayout";
    static NPGUIWindow* CreateInstance();

    ~PetBornGUIImpl() override;

    // An owned pet, just hatched or arrived.
    virtual void SetCurrentPetID(uint64_t /*petId*/) {}
    // A pet type the player does not need to own.
    virtual void SetCurrentPetType(int32_t /*petType*/) {}
};

} // namespace HalvornGame
