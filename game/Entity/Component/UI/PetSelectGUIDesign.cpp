#include "PetSelectGUIDesign.h"

#include "NPGUIListBoxBase.h"
#include "PetSelectGUIImpl.h"

NP_IMPLEMENT_RTTI(PetSelectGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

NPGUIControl* DesignChild(const NPGUIControl* parent, const char* name) {
    return parent != nullptr ? parent->RecChildByName(name) : nullptr;
}

HalvornGame::PetSelectGUIImpl* PageOf(const NPGUIControl* item) {
    const NPGUIControl* at = item;
    while (at != nullptr &&
           NPDynamicCast<HalvornGame::PetSelectGUIImpl>(const_cast<NPGUIControl*>(at)) == nullptr) {
        at = at->GetParent();
    }
    return NPDynamicCast<HalvornGame::PetSelectGUIImpl>(const_cast<NPGUIControl*>(at));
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
    if (mPetsList != nullptr) {
        mPetsList->SetItemFactory(&HalvornGame::PetBoxItem::Create);
    }
    if (mHandBookList != nullptr) {
        mHandBookList->SetItemFactory(&HalvornGame::HandBookItem::Create);
    }
    mPurchaseBtn = RecChildByName("PruchaseBtn");
    mSelectionPanel = RecChildByName("PetSelectionPanel");
    mAtlasPanel = RecChildByName("Atlas_Panel");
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

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetBoxItem, NPGUIListBoxAdvItem)
NP_IMPLEMENT_RTTI(HandBookItem, NPGUIListBoxAdvItem)

NPGUIListBoxAdvItem* PetBoxItem::Create() {
    return new PetBoxItem();
}

void PetBoxItem::UpdateDisplay(const PetData& pet) {
    if (PetSelectGUIImpl* page = PageOf(this)) {
        page->FillPetEntry(this, pet);
    }
}

NPGUIListBoxAdvItem* HandBookItem::Create() {
    return new HandBookItem();
}

void HandBookItem::UpdateDisplay(uint32_t petType) {
    if (PetSelectGUIImpl* page = PageOf(this)) {
        page->FillHandBookEntry(this, petType);
    }
}

} // namespace HalvornGame
