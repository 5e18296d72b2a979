/*
 * Creates the pet selection page and binds the layout's named controls to the members that
 * PetSelectGUIImpl works with. The two panels are bound before the buttons that are looked up
 * inside them.
 */
#include "PetSelectGUIDesign.h"

#include "NPGUIListBoxBase.h"
#include "PetSelectGUIImpl.h"

NP_IMPLEMENT_RTTI(PetSelectGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// A missing panel gives a null button instead of a call through a null pointer.
NPGUIControl* DesignChild(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? parent->RecChildByName(name) : nullptr;
}

} // namespace

NPGUIWindow* PetSelectGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* PetSelectGUIDesign::Create() {
    return new HalvornGame::PetSelectGUIImpl();
}

void PetSelectGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mPetsList = NPDynamicCast<NPGUIListBoxBase>(RecChildByName("PetsList"));
    mHandBookList = NPDynamicCast<NPGUIListBoxBase>(RecChildByName("handbookList"));
    mPurchaseBtn = RecChildByName("PruchaseBtn");
    mSelectionPanel = RecChildByName("PetSelectionPanel");
    mAtlasPanel = RecChildByName("Atlas_Panel");
    // Both panels have a button of this name, so each is searched for within its own panel; a
    // search of the whole page could not tell them apart.
    mCancelBtn = DesignChild(mSelectionPanel, "CancelBtn");
    mAtlasCancelBtn = DesignChild(mAtlasPanel, "CancelBtn");
    mEgg = RecChildByName("Pic_Egg");
    mQuestion = RecChildByName("Pic_ques");
    mEggAnim = RecChildByName("lab_Aniegg");
    mNewPet = RecChildByName("NewPet_Picture");
    mAtlasButton = RecChildByName("Atlas_Button");
    mNumPets = RecChildByName("lab_numPets");
    mUpButton = RecChildByName("Up_Button");
    mDownButton = RecChildByName("Down_Button");
}
