/*
 * Routes game events to the role selection page after the base component has handled them. The
 * page is looked up afresh for each event and may be absent. Upgrade, skill panel and countdown
 * events matter only to a visible page, while the select, purchase and shop replies are processed
 * whether or not one is showing. Purchases take their own path, because the outcome also depends
 * on the page's visibility.
 */
#include "CharacterSelectionGUIComp.h"

#include "CharacterSelectionGUIImpl.h"
#include "EntityEvent.h"
#include "Event.h"
#include "LoadingNet.h"
#include "SelectionReplies.h"

namespace HalvornGame {

const Zudad::RTTI CharacterSelectionGUIComp::TYPE("CharacterSelectionGUIComp", &GameGUIComponent::TYPE);

CharacterSelectionGUIComp::CharacterSelectionGUIComp() : GameGUIComponent(kPanelType) {}

CharacterSelectionGUIComp::~CharacterSelectionGUIComp() = default;

const Zudad::RTTI* CharacterSelectionGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CharacterSelectionGUIComp::Clone() const {
    return new CharacterSelectionGUIComp();
}

void CharacterSelectionGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(mPage);
    // True only with a page, so the branches that test it can use the page without another null
    // check.
    const bool visible = page != nullptr && page->GetVisible();
    switch (event->mId) {
        case EVENT_ITEM_UPGRADED:
            if (visible && event->mData != nullptr) {
                page->RefreshRole(SelectionReplies::U16Of(*event));
            }
            break;
        case EVENT_REPLY_PURCHASE_PROPS:
            OnPurchaseReply(*event);
            break;
        case EVENT_REPLY_SELECT_ROLE_TYPE:
            // The reply is answered first and the page tested second: swapping the two would leave
            // a reply unanswered when there is no page.
            if (SelectionReplies::AnswerSelection(SelectionReplies::ResultOf(*event)) && page != nullptr) {
                page->ReqHide();
            }
            break;
        case EVENT_REPLY_REQUEST_SHOP_ITEM:
            // Taken down before the page test, so the loading display ends even when no list can
            // be filled.
            LoadingNet::HideLoading();
            if (page != nullptr) {
                page->InitSelectionList();
            }
            break;
        case EVENT_MENU_ROLE_SKILL_PANEL:
            if (visible && event->mData != nullptr) {
                page->ReqShowSkillPanel(SelectionReplies::U16Of(*event));
            }
            break;
        case EVENT_ROLE_COUNTDOWN_ENDED:
            if (visible) {
                page->RefreshCharacterSelectInfo();
            }
            break;
        default:
            break;
    }
}

void CharacterSelectionGUIComp::OnPurchaseReply(const Zudad::Event& event) {
    auto* page = NPDynamicCast<CharacterSelectionGUIImpl>(mPage);
    uint32_t granted = 0;
    // Runs with or without a page, as its visibility is passed in as false when there is none.
    // Only the call into the page needs the later null check.
    if (SelectionReplies::PurchaseGrant(event, page != nullptr && page->GetVisible(),
                                        SelectionReplies::kPointItemRole, kFirstRoleItem, kLastRoleItem,
                                        granted) &&
        page != nullptr) {
        page->ReqPurchaseSuccess(static_cast<uint16_t>(granted));
    }
}

} // namespace HalvornGame
