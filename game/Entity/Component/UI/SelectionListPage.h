#pragma once

#include <cstdint>

#include "SelectionKind.h"

class NPGUIControl;
class NPGUIListBoxAdvItem;
class NPGUIListBoxRow;
class NPGUIWindow;

namespace HalvornGame {

class SelectionListItem;

/// The role and mount selection pages' list: entries in the shop's display order with their sale,
/// trial and owned states, the checked entry, purchases, the once-a-second trial countdown and the
/// selection sent on close. The page window owns one and forwards its events.
class SelectionListPage {
public:
    SelectionListPage(NPGUIWindow& page, const SelectionKind& kind);

    void Bind();
    uint32_t GetChecked() const { return mChecked; }

    void InitSelectionList();
    // The page comes on screen: ended trials end, the selection is read again once after each hide.
    void OnShow();
    // The page left the screen: the previews of every item but the checked one may go.
    void OnHide() const;
    void RefreshSelectInfo();
    void RefreshItem(uint32_t type);
    void ReqPurchaseSuccess(uint32_t type);
    // The countdown pass, at most once per wall-clock second over the entries on screen.
    void UpdateCDState();
    // A row came on screen: it shows the type at its position, checked when it is the checked one.
    void FillEntry(NPGUIListBoxAdvItem* entry);
    // A tap on an entry outside its buttons (which answer for themselves); true when it was the list's.
    bool OnClick(NPGUIControl* sender);
    void SendSelection();
    void ReqHide();
    // The record the page reads for a type; for tests and the owners.
    SelectionRecord RecordOf(uint32_t type) const { return mKind.RecordOf(type); }
    void SetItemChecked(SelectionListItem* entry);
    // Asks whether to buy the type, and buys it on the player's yes.
    void ReadyToPurchase(uint32_t type);

private:
    SelectionListItem* EntryAt(uint32_t index) const;
    SelectionListItem* EntryOf(uint32_t type) const;

    NPGUIWindow& mPage;
    const SelectionKind& mKind;
    NPGUIListBoxRow* mList = nullptr;
    uint32_t mChecked = 0;
    uint32_t mAtLastRefresh = 0;
    bool mRefreshOnShow = true;
    uint32_t mCountdownSecond = 0;
};

} // namespace HalvornGame
