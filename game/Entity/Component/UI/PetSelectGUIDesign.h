#pragma once

#include "GameGUIWinInterface.h"

class NPGUIControl;
class NPGUIListBoxBase;

// The pet page's layout: the pet list with its scroll arrows, the egg purchase with its animation,
// the hand book panel with its list, and the page's buttons.
class PetSelectGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/PetSelect_new_3.npLayout";

    static NPGUIWindow* CreateInstance();
    // The layout's factory: the page's behaviour class.
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    NPGUIListBoxBase* mPetsList = nullptr;
    NPGUIListBoxBase* mHandBookList = nullptr;
    NPGUIControl* mPurchaseBtn = nullptr;
    NPGUIControl* mCancelBtn = nullptr;
    NPGUIControl* mEgg = nullptr;
    NPGUIControl* mQuestion = nullptr;
    NPGUIControl* mEggAnim = nullptr;
    NPGUIControl* mNewPet = nullptr;
    NPGUIControl* mSelectionPanel = nullptr;
    NPGUIControl* mAtlasPanel = nullptr;
    NPGUIControl* mAtlasCancelBtn = nullptr;
    NPGUIControl* mAtlasButton = nullptr;
    NPGUIControl* mNumPets = nullptr;
    NPGUIControl* mUpButton = nullptr;
    NPGUIControl* mDownButton = nullptr;
};
