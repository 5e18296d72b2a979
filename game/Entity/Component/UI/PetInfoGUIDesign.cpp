/*
 * Creates the pet information page and binds the layout's named controls to the members that
 * PetInfoGUIImpl works with. Create builds that derived class, so a loaded layout comes with its
 * behaviour.
 */
#include "PetInfoGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "PetInfoGUIImpl.h"

NP_IMPLEMENT_RTTI(PetInfoGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* PetInfoGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* PetInfoGUIDesign::Create() {
    return new HalvornGame::PetInfoGUIImpl();
}

// A control that is missing or of another class leaves its member null, so code using these
// members has to check them first.
void PetInfoGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mLabSkin = NPDynamicCast<NPGUILabel>(RecChildByName("LabSkin"));
    mLines[0] = NPDynamicCast<NPGUILabel>(RecChildByName("lab1"));
    mLines[1] = NPDynamicCast<NPGUILabel>(RecChildByName("lab2"));
    mLines[2] = NPDynamicCast<NPGUILabel>(RecChildByName("lab3"));
    mOneBtnPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("onebtnPanel"));
    mOkBtn = NPDynamicCast<NPGUIButton>(RecChildByName("OKBtn"));
    mTwoBtnPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("TwobtnPanel"));
    mEquipmentBtn = NPDynamicCast<NPGUIButton>(RecChildByName("EquipmentBtn"));
    mUninstallBtn = NPDynamicCast<NPGUIButton>(RecChildByName("UninstallBtn"));
}
