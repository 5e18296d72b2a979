#pragma once

#include <cstdint>
#include <vector>

#include "PetSelectGUIDesign.h"

class NPGUIListBoxAdvItem;

namespace HalvornGame {

struct PetData;

// The pet selection page: the player's pets highest rarity first with their bonuses, skill, trial
// time and harvest, the egg purchase and the hand book of every pet the game knows. Closing sends the
// highlighted pet. Built bare (without its layout), its calls change nothing and it waits for nothing.
class PetSelectGUIImpl : public PetSelectGUIDesign {
public:
    NP_DECLARE_RTTI

    struct PetHandBookData {
        uint32_t petType = 0;
        int32_t rarity = 0;
    };

    ~PetSelectGUIImpl() override;

    // Installs the rows of the pet list and the hand book.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void Update(float seconds) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventVScrollChanged(NPGUIEventArgs& args) override;

    // The pet taken into runs is now this one.
    virtual void UpdatePetsList(uint64_t petId);
    // The owned pets changed (one was bought or harvested).
    virtual void UpdatePetsList();
    // The pet page's seen mark changed.
    virtual void RefreshRedPoint();
    // Whether an egg purchase is under way.
    virtual void SetPurchase(bool purchasing) { mPurchasing = purchasing; }
    // 1 while the page waits for its select reply, 0 otherwise.
    virtual int32_t WasForNetRespone() const { return mWaiting ? 1 : 0; }
    virtual void SetNetResponeSend(bool waiting) { mWaiting = waiting; }
    virtual void SelectPetSuccess(int32_t result);
    // The harvest of the page's pet was granted: its harvest text as a tip, the list refreshed.
    virtual void HadHarvestProps();
    // A trial pet ran out; its entry at this list index goes.
    virtual void RefreshPetsListAfterCountDown(int32_t index);

    void ShowHandBook(bool open);
    void HarvestProps(uint64_t petId);
    uint64_t GetHighlightedPet() const { return mHighlighted; }
    uint64_t GetHarvestPet() const { return mHarvestPet; }
    const std::vector<PetHandBookData>& GetHandBook() const { return mHandBook; }

private:
    void InitPetsList();
    void InitHandBook();
    void RefreshPetsData();
    void TryPurchasePet();
    void PurchasePet();
    void UpdateCDState();

    bool mWaiting = false;
    uint64_t mPreviousPet = 0;
    uint64_t mHighlighted = 0;
    bool mPurchasing = false;
    uint64_t mHarvestPet = 0;
    uint32_t mCountdownSecond = 0;
    std::vector<PetHandBookData> mHandBook;
};

} // namespace HalvornGame
