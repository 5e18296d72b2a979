#pragma once

#include <cstdint>
#include <string>

#include "AnchoredParticle.h"
#include "PetBornGUIDesign.h"

class NPGUIControl;

namespace HalvornGame {

// The pet hatch pop-up: a new pet (hatched from an egg or arrived by mail), or a pet type described,
// with its name, picture, quality, bonuses, skill and harvest product; a pet the player owns can be
// equipped. Built bare (without its layout), it shows nothing of the pet.
class PetBornGUIImpl : public PetBornGUIDesign {
public:
    NP_DECLARE_RTTI

    ~PetBornGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void Update(float seconds) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    // The shine is drawn behind the pet from the anchor's background pass.
    void OnEventRenderBack(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // An owned pet, just hatched or arrived; its details are filled when the page shows.
    virtual void SetCurrentPetID(uint64_t petId);
    // A pet type the player does not need to own.
    virtual void SetCurrentPetType(int32_t petType);
    void UpdatePetUI(uint32_t petType);

    uint64_t GetPetId() const { return mPetId; }
    bool IsClosing() const { return mClosing; }
    const AnchoredParticle& GetParticle() const { return mParticle; }
    void SpawnParticle(const std::string& file) { mParticle.Spawn(file); }

private:
    void InitPetInfo();
    void UpdateSkillPanel(NPGUIControl* details, uint32_t petType);

    AnchoredParticle mParticle;
    uint64_t mPetId = 0;
    bool mClosing = false;
    int32_t mMode = 0; // 0 a pet by id, 1 a pet type: the title
};

} // namespace HalvornGame
