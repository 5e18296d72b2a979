#include "PetInfoGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "MainMenuGUIComp.h"
#include "PetInfoGUIImpl.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "SelectionReplies.h"

namespace HalvornGame {

const Zudad::RTTI PetInfoGUIComp::TYPE("PetInfoGUIComp", &GameGUIComponent::TYPE);

PetInfoGUIComp::PetInfoGUIComp() : GameGUIComponent(kPanelType) {}

PetInfoGUIComp::~PetInfoGUIComp() = default;

const Zudad::RTTI* PetInfoGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PetInfoGUIComp::Clone() const {
    return new PetInfoGUIComp();
}

uint64_t PetInfoGUIComp::DefaultPetId() {
    if (ProfileManager::self == nullptr) {
        return 0;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (player.GetCurrentPetId() != 0 && player.GetPetByID(player.GetCurrentPetId()) != nullptr) {
        return player.GetCurrentPetId();
    }
    return player.GetPets().empty() ? 0 : player.GetPets().front().petId;
}

void PetInfoGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<PetInfoGUIImpl>(mPage);
    switch (event->mId) {
        case EVENT_SHOW_PET_INFO: {
            // No screen sends the pet's id yet: without one the page shows the pet taken into
            // runs, else the first pet, so that the page can be reached at all.
            uint64_t petId = event->mData != nullptr ? SelectionReplies::U64Of(*event) : DefaultPetId();
            if (petId == 0) {
                break;
            }
            if (page != nullptr) {
                page->ShowPetInfo(petId);
            }
            MainMenuGUIComp::ShowPetInfo();
            break;
        }
        case EVENT_REPLY_SELECT_PLAY_PET:
            if (page == nullptr || !page->GetVisible()) {
                break;
            }
            PopupGUI::HideNetworkLoad();
            // Popped, so that the back stack leads to the pet selection again; hidden here as
            // well when no menu holds it.
            MainMenuGUIComp::HidePetInfo();
            if (page->GetVisible()) {
                page->Hide(true);
            }
            if (const int32_t result = SelectionReplies::ResultOf(*event); result != 0) {
                PopupGUI::ShowNetworkError(result);
            }
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
