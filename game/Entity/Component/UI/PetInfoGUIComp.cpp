#include "PetInfoGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "MainMenuGUIComp.h"
#include "PetInfoGUIImpl.h"
#include "PopupGUI.h"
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

void PetInfoGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<PetInfoGUIImpl>(mPage);
    switch (event->mId) {
        case EVENT_SHOW_PET_INFO:
            if (event->mData == nullptr) {
                break;
            }
            if (page != nullptr) {
                page->ShowPetInfo(SelectionReplies::U64Of(*event));
            }
            MainMenuGUIComp::ShowPetInfo();
            break;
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
