#pragma once

#include <cstdint>

#include "DirectlyPopupGUIInterface.h"

class NPGUIControl;

namespace HalvornGame {

// The pet hatch pop-up: a new pet (hatched from an egg or arrived by mail), or a pet type described,
// with its name, picture, quality, bonuses, skill and harvest product; a pet the player owns can be
// equipped. Built bare (without its layout), it shows nothing of the pet.
class PetBornGUIImpl : public DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetBorn_new_3.npLayout";
    static NPGUIWindow* CreateInstance();

    ~PetBornGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // An owned pet, just hatched or arrived; its details are filled when the page shows.
    virtual void SetCurrentPetID(uint64_t petId);
    // A pet type the player does not need to own.
    virtual void SetCurrentPetType(int32_t petType);
    void UpdatePetUI(uint32_t petType);

    uint64_t GetPetId() const { return mPetId; }
    bool IsClosing() const { return mClosing; }

private:
    void InitPetInfo();
    void UpdateSkillPanel(NPGUIControl* details, uint32_t petType);

    NPGUIControl* mEquipmentBtn = nullptr;
    NPGUIControl* mQuitBtn = nullptr;
    NPGUIControl* mOkBtn = nullptr;
    NPGUIControl* mLabSkin = nullptr;
    NPGUIControl* mFirstPanel = nullptr;
    NPGUIControl* mSecondPanel = nullptr;
    NPGUIControl* mNormalPanel = nullptr;
    NPGUIControl* mAdvancePanel = nullptr;
    NPGUIControl* mTitle = nullptr;
    uint64_t mPetId = 0;
    bool mClosing = false;
    int32_t mMode = 0; // 0 a pet by id, 1 a pet type: the title
};

} // namespace HalvornGame
