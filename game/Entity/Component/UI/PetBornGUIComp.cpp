/*
 * Turns game events into what the pet page shows. A hatched pet or one from the mail goes through
 * ShowNewPet, which hands the page its id, while a described type is drawn by type and needs no
 * owned pet. Purchase replies are handled even while the page is hidden, since the egg may have
 * been bought elsewhere, but the reply to taking a pet into runs counts only while the page is
 * visible.
 */
#include "PetBornGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "LocalSaveHelper.h"
#include "PanelCenter.h"
#include "PetBornGUIImpl.h"
#include "PetSelectGUIComp.h"
#include "PetSelectGUIImpl.h"
#include "PopupGUI.h"
#include "RunEventPost.h"
#include "SelectionReplies.h"
#include "ShopModel.h"

namespace HalvornGame {

namespace {

// The special prop a pet egg is sold as.
constexpr int32_t kPetBornEggPropType = 4;
// The seen mark of the pet page among the local options' page marks.
constexpr int32_t kPetBornSeenPage = 2;

} // namespace

const Zudad::RTTI PetBornGUIComp::TYPE("PetBornGUIComp", &GameGUIComponent::TYPE);

PetBornGUIComp::PetBornGUIComp() : GameGUIComponent(kPanelType) {}

PetBornGUIComp::~PetBornGUIComp() = default;

const Zudad::RTTI* PetBornGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PetBornGUIComp::Clone() const {
    return new PetBornGUIComp();
}

bool PetBornGUIComp::ShowInFront() {
    if (mPage == nullptr) {
        return false;
    }
    mPage->Show(true);
    mPage->BringToFront();
    return true;
}

void PetBornGUIComp::ShowNewPet(uint64_t petId) {
    auto* page = NPDynamicCast<PetBornGUIImpl>(mPage);
    if (petId == 0 || page == nullptr) {
        return;
    }
    // The id has to be on the page before it is shown, because the page's OnShow looks the pet up
    // by it and draws it.
    page->SetCurrentPetID(petId);
    ShowInFront();
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_PET_ARRIVED);
}

void PetBornGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<PetBornGUIImpl>(mPage);
    // Being visible implies that there is a page, so cases that test this may use the pointer
    // freely; the others test the page themselves.
    const bool visible = page != nullptr && page->GetVisible();
    switch (event->mId) {
        case EVENT_MENU_PET_SELECTION_UPDATE: {
            if (!visible || event->mData == nullptr || PanelCenter::self == nullptr) {
                break;
            }
            // Passes the changed selection on to the list of the pet selection panel, if that
            // panel is found.
            auto* selection = NPDynamicCast<PetSelectGUIImpl>(
                PanelCenter::self->GetPanel(PetSelectGUIComp::kPanelType, false));
            if (selection != nullptr) {
                selection->UpdatePetsList(SelectionReplies::U64Of(*event));
            }
            break;
        }
        case EVENT_REPLY_PURCHASE_PROPS:
            // Purchase replies come for other props as well; only the item id that belongs to the
            // egg is a hatch.
            if (SelectionReplies::PurchasedItemOf(*event) ==
                ShopModel::GetItemIDFromSPropsType(kPetBornEggPropType)) {
                OnHatchReply(*event);
            }
            break;
        case EVENT_REPLY_SELECT_PLAY_PET:
            if (!visible) {
                break;
            }
            PopupGUI::HideNetworkLoad();
            // A page without its popping panel has no hide animation to leave with.
            if (page->GetAnimRootPanel() != nullptr) {
                // The page leaves whether or not the pet was taken, and a refusal is reported
                // after that.
                page->ReqHide();
            } else {
                page->Hide(true);
            }
            if (const int32_t result = SelectionReplies::ResultOf(*event); result != 0) {
                PopupGUI::ShowNetworkError(result);
            }
            break;
        case EVENT_DESCRIBE_PET_TYPE: {
            const int32_t petType = static_cast<int32_t>(SelectionReplies::U32Of(*event));
            // Type 0 describes nothing. SetCurrentPetType draws the details straight away, so the
            // page is filled before it comes to the front.
            if (petType != 0 && page != nullptr) {
                page->SetCurrentPetType(petType);
                ShowInFront();
            }
            break;
        }
        case EVENT_PET_FROM_MAIL:
            ShowNewPet(SelectionReplies::U32Of(*event));
            break;
        default:
            break;
    }
}

void PetBornGUIComp::OnHatchReply(const Zudad::Event& event) {
    PopupGUI::HideNetworkLoad();
    // Whatever the outcome, the player has met the pets now: the hall's and the pet page's new
    // marks go, once.
    LocalSaveHelper* options = LocalSaveHelper::self;
    if (options != nullptr && !options->GetRecord().pageSeen[kPetBornSeenPage]) {
        // The mark is set and saved before the event is posted, so whoever answers the event
        // already finds the page marked as seen.
        options->SetPageSeen(kPetBornSeenPage, true);
        options->SaveLocalInfo();
        PostToEntityManager(EVENT_CATEGORY_ENTITY, EVENT_PET_PAGE_SEEN);
    }
    const int32_t result = SelectionReplies::ResultOf(event);
    // Only result 0 brings a pet to show. The three named refusals have messages of their own, and
    // every other code gets the general network error.
    switch (result) {
        case SelectionReplies::kResultPayTokenExpired:
            PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
            break;
        case SelectionReplies::kResultPetLimit:
            PopupGUI::ShowLocalizedMessage("TEXT_Reach_Pet_Limit_Num");
            break;
        case SelectionReplies::kResultNotEnough:
            PopupGUI::ShowNotEnoughMsg(SelectionReplies::kPayCoins, nullptr);
            break;
        case 0:
            ShowNewPet(SelectionReplies::HatchedPetOf(event));
            break;
        default:
            PopupGUI::ShowNetworkError(result);
            break;
    }
}

} // namespace HalvornGame
