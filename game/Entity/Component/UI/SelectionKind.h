#pragma once

#include <cstdint>
#include <string>

class NPGUIListBoxAdvItem;

namespace PkgCS {
struct ItemInfo;
}

namespace HalvornGame {

/// A usable item's record as the lists read it; the role and mount records share these fields.
struct SelectionRecord {
    uint32_t state = 0;
    uint32_t level = 1;
    uint32_t expiry = 0;
};

/// What tells the role list from the mount list: control names, the shop's item range, the
/// records and models read, and the few rules that differ (whether nothing may be checked). The
/// page and its rows read the profile and the tables through it, so both read them alike.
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
    int32_t panelType;                    // the page's type in the page registry

    // The player's record of the type; a type the player never had reads as state 0, level 1.
    SelectionRecord RecordOf(uint32_t type) const;
    // Whether the tables describe the type (an undescribed type shows as the trailing entry).
    bool Described(uint32_t type) const;
    std::string NameOf(uint32_t type) const;
    // The introduction as the entry shows it: a mount's "@" breaks the line.
    std::string IntroOf(uint32_t type) const;
    uint32_t MaxLevelOf(uint32_t type) const;
    // The shop item that buys the level after this one.
    uint32_t LevelUpItem(uint32_t level) const;
    // The type at a position of the shop's display order (0 beyond it), and back (-1 when absent).
    uint32_t TypeAt(uint32_t index) const;
    int32_t PositionOf(uint32_t type) const;
    // The shop's record of the type, or null.
    const PkgCS::ItemInfo* ShopItemOf(uint32_t type) const;
    static const PkgCS::ItemInfo* ShopItem(uint32_t itemId);
};

} // namespace HalvornGame
