#pragma once

#include <cstdint>

#include "NPGUIPanel.h"
#include "NPGUITemplate.h"

/// One entry of a list box: a panel whose look and children come from an item template, with the
/// index it shows and a free flag through which its list box recycles it. Applications derive
/// their row classes from it (a static Create for the list's item factory, OnLoadChildren binding
/// the cloned children to members, a display function called from ListBoxItemShow). The two
/// fields belong to the list box; they are neither layout properties nor cloned.
class NPGUIListBoxAdvItem : public NPGUIPanel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

    explicit NPGUIListBoxAdvItem(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxAdvItem() override;

    /// The list entry shown while the item is live; kNoIndex for a new, cloned, head or tail item.
    uint32_t GetIndex() const { return mIndex; }
    /// A free item shows nothing and waits in its list's pool.
    bool IsFree() const { return mFree; }
    /// Set by the owning list box only.
    void SetIndex(uint32_t index) { mIndex = index; }
    void SetFree(bool free) { mFree = free; }

private:
    uint32_t mIndex = kNoIndex;
    bool mFree = true;
};
