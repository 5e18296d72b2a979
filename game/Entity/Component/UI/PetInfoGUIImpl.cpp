/*
 * Shows one pet on the information page and turns the button clicks into a selection request.
 * ShowPetInfo keeps the pet's id in mPetId, and a later click hands that id, or 0 for no pet, to
 * SelectPet. SelectPet sends the request and leaves the page open under the network wait;
 * PetInfoGUIComp ends the wait and hides the page when the reply arrives.
 */
#include "PetInfoGUIImpl.h"

#include <cstring>
#include <string>

#include "ActorAssistant.h"
#include "CollectionRules.h"
#include "ConfigCenter.h"
#include "GameStrDef.h"
#include "NPGUIButton.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetInfoGUIImpl, PetInfoGUIDesign)

PetInfoGUIImpl::~PetInfoGUIImpl() {
    ClearOwner();
}

void PetInfoGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    PetInfoGUIDesign::OnLoadChildren(args);
    // The picture stays hidden until ShowPetInfo has given it a pet's animation.
    SetVisibleNow(mLabSkin, false);
}

void PetInfoGUIImpl::ShowPetInfo(uint64_t petId) {
    const PetModel* pets = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPetModel() : nullptr;
    if (pets == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    mPetId = petId;
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    const PetData* pet = player.GetPetByID(petId);
    const uint64_t current = player.GetCurrentPetId();
    // The id 0 means that no pet is taken, so it never counts as a match.
    const bool taken = current != 0 && current == petId;
    SetVisibleNow(mOneBtnPanel, !taken);
    SetVisibleNow(mTwoBtnPanel, taken);
    // A pet that is not the player's, or of a type without configuration, shows only the choice.
    const PkgCS::PetConfig* config = pet != nullptr ? pets->GetPetDataByType(pet->petType) : nullptr;
    if (config == nullptr) {
        return;
    }
    if (mLabSkin != nullptr) {
        SetLabelShowAnim(mLabSkin, GameStrDef::PET_SKIN_FILENAME,
                         std::string(config->resName, strnlen(config->resName, sizeof(config->resName))));
        // Hidden first so that a page already showing a pet starts the new one's animation.
        mLabSkin->Hide(false);
        mLabSkin->Show(true);
    }
    const std::vector<std::string> lines = CollectionRules::PetInfoBonusLines(*config);
    for (size_t i = 0; i < lines.size() && i < 3; ++i) {
        if (mLines[i] != nullptr) {
            mLines[i]->SetTextA(lines[i]);
        }
    }
}

void PetInfoGUIImpl::SetLabelShowAnim(NPGUIControl* label, const std::string& file,
                                      const std::string& action) {
    if (label == nullptr) {
        return;
    }
    ActorAssistant::SetGUICtrlShowAnim(label,
                                       ActorAssistant::CreateGUIActorRef(GameStrDef::PET_SKIN_FILEPATH, file,
                                                                         action, NPGUIEventType::Show, true));
}

void PetInfoGUIImpl::SelectPet(uint64_t petId) {
    const uint64_t current =
        ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerData().GetCurrentPetId() : 0;
    // Nothing would change, so no request is sent. With pet 7 taken, asking for 7 closes the page,
    // while asking for 0 or 9 goes to the server.
    if (petId == current) {
        Hide(true);
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->SelectPet(petId);
    }
}

void PetInfoGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    PetInfoGUIDesign::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    // The take button sits in the panel shown for a pet already taken, so pressing it normally
    // finds the current pet and just closes the page; the OK button belongs to the panel for a pet
    // not yet taken.
    if (args.sender == mEquipmentBtn || args.sender == mOkBtn) {
        SelectPet(mPetId);
    } else if (args.sender == mUninstallBtn) {
        SelectPet(0);
    }
}

void PetInfoGUIImpl::OnEventHide(NPGUIEventArgs& args) {
    PetInfoGUIDesign::OnEventHide(args);
    if (mLabSkin != nullptr) {
        // ShowPetInfo shows the picture again when the page is next filled.
        mLabSkin->Hide(true);
    }
}

} // namespace HalvornGame
