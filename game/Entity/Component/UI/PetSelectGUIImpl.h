#pragma once

#include <cstdint>

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The pet selection page as its owners drive it. The page sends the select and harvest requests
// itself and remembers whether it waits for a select reply. Until the page's looks come, the page
// is a bare window on which these calls change nothing and which waits for nothing.
class PetSelectGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetSelect_new_3.npLayout";
    static NPGUIWindow* CreateInstance();

    ~PetSelectGUIImpl() override;

    // The pet taken into runs is now this one.
    virtual void UpdatePetsList(uint64_t /*petId*/) {}
    // The owned pets changed (one was bought).
    virtual void UpdatePetsList() {}
    // The pet page's seen mark changed.
    virtual void RefreshRedPoint() {}
    // Whether a purchase is under way (its buttons wait).
    virtual void SetPurchase(bool /*purchasing*/) {}
    // 1 while the page waits for its select reply, 0 otherwise.
    virtual int32_t WasForNetRespone() const { return 0; }
    virtual void SetNetResponeSend(bool /*waiting*/) {}
    virtual void SelectPetSuccess(int32_t /*result*/) {}
    // The harvest of the page's pet was granted: its harvest text as a tip, the list refreshed.
    virtual void HadHarvestProps() {}
    // A pet item's count-down ended.
    virtual void RefreshPetsListAfterCountDown(int32_t /*value*/) {}
};

} // namespace HalvornGame
