/*
 * Turns game events into calls on the mount selection page. The base class sees each event first,
 * then the page is looked up again from mPage, so no pointer is kept between events. Upgrades and
 * ended count-downs reach the page only while it is visible, whereas an accepted selection or a
 * new shop list needs only that it exists.
 */
#include "MountSelectionGUIComp.h"

#include <cstdint>

#include "EntityEvent.h"
#include "Event.h"
#include "LoadingNet.h"
#include "MountSelectionGUIImpl.h"
#include "SelectionReplies.h"

namespace HalvornGame {

const Zudad::RTTI MountSelectionGUIComp::TYPE("MountSelectionGUIComp", &GameGUIComponent::TYPE);

MountSelectionGUIComp::MountSelectionGUIComp() : GameGUIComponent(kPanelType) {}

MountSelectionGUIComp::~MountSelectionGUIComp() = default;

const Zudad::RTTI* MountSelectionGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MountSelectionGUIComp::Clone() const {
    // The clone is built by the default constructor and takes no state from this component.
    return new MountSelectionGUIComp();
}

void MountSelectionGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    auto* page = NPDynamicCast<MountSelectionGUIImpl>(mPage);
    // True implies a non-null page, so the cases that test it call the page directly.
    const bool visible = page != nullptr && page->GetVisible();
    switch (event->mId) {
        case EVENT_ITEM_UPGRADED:
            if (visible && event->mData != nullptr) {
                page->RefreshMount(SelectionReplies::U16Of(*event));
            }
            break;
        case EVENT_REPLY_PURCHASE_PROPS:
            OnPurchaseReply(*event);
            break;
        case EVENT_REPLY_SELECT_MOUNT_TYPE:
            // AnswerSelection stands first so that it runs for every select reply, even without a
            // page to hide.
            if (SelectionReplies::AnswerSelection(SelectionReplies::ResultOf(*event)) && page != nullptr) {
                page->ReqHide();
            }
            break;
        case EVENT_REPLY_REQUEST_SHOP_ITEM:
            LoadingNet::HideLoading();
            if (page != nullptr) {
                page->InitSelectionList();
            }
            break;
        case EVENT_MOUNT_COUNTDOWN_ENDED:
            if (visible) {
                page->RefreshMountsSelectInfo();
            }
            break;
        default:
            break;
    }
}

void MountSelectionGUIComp::OnPurchaseReply(const Zudad::Event& event) {
    auto* page = NPDynamicCast<MountSelectionGUIImpl>(mPage);
    uint32_t granted = 0;
    // PurchaseGrant is asked before the page is tested, so it handles the reply even with no page;
    // granted is used only when it returns true.
    if (SelectionReplies::PurchaseGrant(event, page != nullptr && page->GetVisible(),
                                        SelectionReplies::kPointItemMount, kFirstMountItem, UINT32_MAX,
                                        granted) &&
        page != nullptr) {
        page->ReqPurchaseSuccess(granted);
    }
}

} // namespace HalvornGame
