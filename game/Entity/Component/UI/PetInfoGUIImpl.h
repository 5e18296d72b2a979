#pragma once

#include <cstdint>
#include <string>

#include "PetInfoGUIDesign.h"

namespace HalvornGame {

// The pet information page: one of the player's pets with its picture and up to three bonus lines,
// taken into runs, kept, or left at home. The choice goes to the server; the owner closes the page
// on the answer. Built bare (without its layout), it shows nothing of the pet.
class PetInfoGUIImpl : public PetInfoGUIDesign {
public:
    NP_DECLARE_RTTI

    ~PetInfoGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Fills the page with the owned pet.
    virtual void ShowPetInfo(uint64_t petId);
    // Takes the pet into runs (0: none); the current pet again only closes the page.
    void SelectPet(uint64_t petId);
    uint64_t GetShownPetId() const { return mPetId; }
    // Gives the label the pet actor file's named action as its only show animation.
    static void SetLabelShowAnim(NPGUIControl* label, const std::string& file, const std::string& action);

private:
    uint64_t mPetId = 0;
};

} // namespace HalvornGame
