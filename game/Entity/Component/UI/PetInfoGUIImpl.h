#pragma once

#include <cstdint>

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The pet information page as its owner drives it. Until the page's looks come, the page is a
// bare window that shows nothing of the pet.
class PetInfoGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetInformation_new_2.npLayout";
    static NPGUIWindow* CreateInstance();

    ~PetInfoGUIImpl() override;

    // Fills the page with the owned pet.
    virtual void ShowPetInfo(uint64_t /*petId*/) {}
};

} // namespace HalvornGame
