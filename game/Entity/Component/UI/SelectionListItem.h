#pragma once

#include <cstdint>

#include "NPGUIListBoxAdvItem.h"

namespace HalvornGame {

class SelectionListPage;

// One entry of the role or mount selection list. The entry keeps the type it shows in its user
// text (empty on the trailing entry); what it shows follows the rules its page's list keeps, so
// the two row classes differ only in their type records and the list they serve. Its buttons'
// clicks go on to the page, which knows the checked item and asks the purchase question.
class SelectionListItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    // Fills the entry for the type, or makes it the trailing entry.
    void UpdateDisplay(uint8_t type);
    void SetSelected(bool selected);
    // The trial's time left, or the end of the trial once it has run out.
    void UpdateCountDown(uint8_t type);
    void SetPurchasePanel(bool owned);
    void ResetToMaxLv(uint8_t type);

protected:
    SelectionListPage* Page() const;
};

// An entry of the role selection list.
class CharacterListItem : public SelectionListItem {
public:
    NP_DECLARE_RTTI
    static NPGUIListBoxAdvItem* Create();
};

// An entry of the mount selection list.
class MountListItem : public SelectionListItem {
public:
    NP_DECLARE_RTTI
    static NPGUIListBoxAdvItem* Create();
};

} // namespace HalvornGame
