#pragma once

#include <cstdint>

#include "MountSelectionGUIDesign.h"

namespace HalvornGame {

// The mount selection page as its owner drives it. The page sends the select and purchase
// requests itself; the owner hands it the replies' outcomes. Until the page's looks come, the
// page is a bare window on which these calls change nothing.
class MountSelectionGUIImpl : public MountSelectionGUIDesign {
public:
    NP_DECLARE_RTTI

    MountSelectionGUIImpl();
    ~MountSelectionGUIImpl() override;

    // The previews of every mount but the checked one may go.
    void OnHide(NPGUIEventArgs& args) override;

    // A mount was upgraded elsewhere (the preparation or level-up page).
    virtual void RefreshMount(uint16_t mount);
    // A list item's count-down ended.
    virtual void RefreshMountsSelectInfo();
    // The shop's item list arrived: the mounts' prices and order.
    virtual void InitSelectionList();
    // The mount is the player's now. Mount item ids have no upper bound, so neither has this.
    virtual void ReqPurchaseSuccess(uint32_t mount);
    // The selection was accepted: the page leaves.
    virtual void ReqHide();
};

} // namespace HalvornGame
