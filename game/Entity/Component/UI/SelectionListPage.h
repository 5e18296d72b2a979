#pragma once

#include <cstdint>
#include <string>

class NPGUIControl;
class NPGUIListBoxAdvItem;
class NPGUIListBoxRow;
class NPGUIWindow;

namespace HalvornGame {

/// What tells the role list from the mount list: control names, the shop's item range, the
/// records and models read, and the few rules that differ (whether nothing may be checked).
struct SelectionKind {
    const char* listName;
    const char* buyInfoName;
    const char* upInfoName;
    const char* nameLabel;
    const char* portraitName;
    const char* levelBarName;
    const char* levelPanelName;
    const char* moreKey;
    uint32_t maxEntries; // shown before the trailing entry
    uint32_t shopBase;   // shop item id of type 0
    int32_t menuPage;    // the main menu's overlay state
    int32_t countdownEvent;
    bool mount;
    int32_t seenPage;                     // the options' first-opening mark
    NPGUIListBoxAdvItem* (*rowFactory)(); // the list's row class
};

/// A usable item's record as the list reads it; the role and mount records share these fields.
struct SelectionRecord {
    uint32_t state = 0;
    uint32_t level = 1;
    uint32_t expiry = 0;
};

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
    void FillEntry(NPGUIListBoxAdvItem* entry);
    // A tap on an entry or one of its buttons; true when it was the list's.
    bool OnClick(NPGUIControl* sender);
    void SendSelection();
    void ReqHide();
    // The record the page reads for a type; for tests and the owners.
    SelectionRecord RecordOf(uint32_t type) const;

    // Fills an entry for the item type (or the trailing entry).
    void UpdateDisplay(NPGUIListBoxAdvItem* entry, uint32_t type);
    void UpdateCountDown(NPGUIListBoxAdvItem* entry, uint32_t type);
    static void SetSelected(NPGUIListBoxAdvItem* entry, bool selected);
    // The buy panel for an item not owned for good, the level panel for one that is.
    void SetPurchasePanel(NPGUIListBoxAdvItem* entry, bool owned) const;
    // The entry shows the top level's caption in place of its level.
    void ResetToMaxLv(NPGUIListBoxAdvItem* entry, uint32_t type) const;
    // The page whose list holds entry; null for an entry of no selection page.
    static SelectionListPage* Of(const NPGUIControl* entry);
    void SetItemChecked(NPGUIListBoxAdvItem* entry);

private:
    uint32_t TypeAt(uint32_t index) const;
    int32_t PositionOf(uint32_t type) const;
    NPGUIListBoxAdvItem* EntryOf(uint32_t type) const;
    void ReadyToPurchase(uint32_t type);
    std::string NameOf(uint32_t type) const;
    bool Described(uint32_t type) const;
    uint32_t MaxLevelOf(uint32_t type) const;
    uint32_t LevelUpItem(uint32_t level) const;

    NPGUIWindow& mPage;
    const SelectionKind& mKind;
    NPGUIListBoxRow* mList = nullptr;
    uint32_t mChecked = 0;
    uint32_t mAtLastRefresh = 0;
    bool mRefreshOnShow = true;
    uint32_t mCountdownSecond = 0;
};

} // namespace HalvornGame
