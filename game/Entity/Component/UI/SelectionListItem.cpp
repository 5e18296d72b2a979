#include "SelectionListItem.h"

#include "SelectionListPage.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(SelectionListItem, NPGUIListBoxAdvItem)
NP_IMPLEMENT_RTTI(CharacterListItem, SelectionListItem)
NP_IMPLEMENT_RTTI(MountListItem, SelectionListItem)

NPGUIListBoxAdvItem* CharacterListItem::Create() {
    return new CharacterListItem();
}

NPGUIListBoxAdvItem* MountListItem::Create() {
    return new MountListItem();
}

SelectionListPage* SelectionListItem::Page() const {
    return SelectionListPage::Of(this);
}

void SelectionListItem::UpdateDisplay(uint8_t type) {
    if (SelectionListPage* page = Page()) {
        page->UpdateDisplay(this, type);
    }
}

void SelectionListItem::SetSelected(bool selected) {
    SelectionListPage::SetSelected(this, selected);
}

void SelectionListItem::UpdateCountDown(uint8_t type) {
    if (SelectionListPage* page = Page()) {
        page->UpdateCountDown(this, type);
    }
}

void SelectionListItem::SetPurchasePanel(bool owned) {
    if (const SelectionListPage* page = Page()) {
        page->SetPurchasePanel(this, owned);
    }
}

void SelectionListItem::ResetToMaxLv(uint8_t type) {
    if (const SelectionListPage* page = Page()) {
        page->ResetToMaxLv(this, type);
    }
}

} // namespace HalvornGame
