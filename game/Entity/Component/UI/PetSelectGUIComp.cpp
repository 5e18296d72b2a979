/*
 * Passes events to the pet selection page, mostly server replies to its requests. Nearly every
 * case acts only while the page is visible, since the page rebuilds its data whenever it is shown.
 * The page sends its select, harvest and purchase requests itself and raises the network wait; the
 * select and harvest replies end that wait here before the page is told the outcome.
 */
#include "PetSelectGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "PetSelectGUIImpl.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "SelectionReplies.h"

namespace HalvornGame {

const Zudad::RTTI PetSelectGUIComp::TYPE("PetSelectGUIComp", &GameGUIComponent::TYPE);

PetSelectGUIComp::PetSelectGUIComp() : GameGUIComponent(kPanelType) {}

PetSelectGUIComp::~PetSelectGUIComp() = default;

const Zudad::RTTI* PetSelectGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PetSelectGUIComp::Clone() const {
    return new PetSelectGUIComp();
}

void PetSelectGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<PetSelectGUIImpl>(mPage);
    // Covers a missing page and one of another class too, so the cases below can use the page once
    // this is true.
    const bool visible = page != nullptr && page->GetVisible();
    switch (event->mId) {
        case EVENT_MENU_PET_SELECTION_UPDATE:
            if (visible && event->mData != nullptr) {
                page->UpdatePetsList(SelectionReplies::U64Of(*event));
            }
            break;
        case EVENT_PET_PAGE_SEEN:
            if (visible) {
                page->RefreshRedPoint();
            }
            break;
        case EVENT_REPLY_PURCHASE_PROPS:
            if (visible) {
                // The purchase state is cleared after a failed purchase as well, so that the
                // player can try again; the list is rebuilt only after a successful one.
                page->SetPurchase(false);
                if (SelectionReplies::ResultOf(*event) == 0) {
                    page->UpdatePetsList();
                }
            } else if (ProfileManager::self != nullptr) {
                PlayerData& player = ProfileManager::self->GetPlayerData();
                // Only a pending pet item is dropped; one of another kind stays pending.
                if (player.GetPendingPointItemType() == SelectionReplies::kPointItemPet) {
                    player.SetPendingPointItemType(PlayerData::kNoPendingPointItem);
                }
            }
            break;
        case EVENT_REPLY_SELECT_PLAY_PET:
            // The information and hatching pages send this request too: a reply the page is not
            // waiting for is theirs, and so is its network wait.
            if (visible && page->WasForNetRespone() == 1) {
                PopupGUI::HideNetworkLoad();
                // Cleared as soon as the awaited reply is in, so that a later reply to another
                // page's request is not taken for this one.
                page->SetNetResponeSend(false);
                page->SelectPetSuccess(SelectionReplies::ResultOf(*event));
            }
            break;
        case EVENT_REPLY_REQUEST_PET_REWARD:
            if (!visible) {
                break;
            }
            PopupGUI::HideNetworkLoad();
            if (SelectionReplies::ResultOf(*event) != 0) {
                PopupGUI::ShowLocalizedMessage("TEXT_Server_Logic_Error");
            } else {
                // The reply is not asked for a pet: the page remembers which one it requested the
                // harvest for.
                page->HadHarvestProps();
                PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_PET_ARRIVED);
            }
            break;
        case EVENT_PET_COUNTDOWN_ENDED:
            if (visible && event->mData != nullptr) {
                // The cast back to signed keeps the entry's -1 for a pet not found negative, and
                // the page ignores a negative index.
                page->RefreshPetsListAfterCountDown(static_cast<int32_t>(SelectionReplies::U32Of(*event)));
            }
            break;
        default:
            break;
    }
}

} // namespace HalvornGame
