/*
 * Creates the pet hatch page as its behaviour class and, once the layout has loaded, looks its
 * controls up by name for that class to use.
 */
#include "PetBornGUIDesign.h"

#include "PetBornGUIImpl.h"

NP_IMPLEMENT_RTTI(PetBornGUIDesign, HalvornGame::DirectlyPopupGUIInterface)

NPGUIWindow* PetBornGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* PetBornGUIDesign::Create() {
    return new HalvornGame::PetBornGUIImpl();
}

void PetBornGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    DirectlyPopupGUIInterface::OnLoadChildren(args);
    // PetBornGUIComp later checks this panel to choose between an animated and an immediate hide.
    // The names here must match those in the layout.
    BindAnimRootPanel(RecChildByName("SettingPlane"));
    mEquipmentBtn = RecChildByName("EquipmentBtn");
    mQuitBtn = RecChildByName("QuitBtn");
    mOkBtn = RecChildByName("OkBtn");
    mLabSkin = RecChildByName("LabSkin");
    mLabAnim = RecChildByName("lab_Anim");
    mFirstPanel = RecChildByName("FirstPanel");
    mSecondPanel = RecChildByName("SecondPanel");
    mNormalPanel = RecChildByName("Normal_Panel");
    mAdvancePanel = RecChildByName("Advance_Panel");
    mTitle = RecChildByName("labc_title");
}
