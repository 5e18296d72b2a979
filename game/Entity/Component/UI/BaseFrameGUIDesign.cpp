/*
 * Binds the top bar's controls to members by name after the window has loaded its children. Each
 * lookup goes through TopBarBind, which casts to the wanted class and yields null for a missing or
 * differently typed control, so the behaviour class must check before use.
 */
#include "BaseFrameGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(BaseFrameGUIDesign, HalvornGame::ParticleGUIInterface)

namespace {

template <class Control> Control* TopBarBind(NPGUIWindow& page, const std::string& name) {
    return NPDynamicCast<Control>(page.RecChildByName(name));
}

} // namespace

void BaseFrameGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mBtnCoinAdd = TopBarBind<NPGUIButton>(*this, "Btn_CoinAdd");
    mLabCoinVal = TopBarBind<NPGUILabel>(*this, "LB_CoinVal");
    mLabCrystalVal = TopBarBind<NPGUILabel>(*this, "LB_CrystalVal");
    // One index serves both rows: slot 0 takes Life0 and LifeAdd0, up to Life4 and LifeAdd4.
    for (int32_t i = 0; i < kLifeSlots; ++i) {
        mLife[i] = TopBarBind<NPGUIPictureCondition>(*this, "Life" + std::to_string(i));
        mLifeAdd[i] = TopBarBind<NPGUIPicture>(*this, "LifeAdd" + std::to_string(i));
    }
    mBtnAddSwing = TopBarBind<NPGUIButton>(*this, "btn_addswing");
    mLabLiftCount = TopBarBind<NPGUILabel>(*this, "LB_LiftCount");
    mPanelTopInfo = TopBarBind<NPGUIPanel>(*this, "PanelTopInfo");
    mLifeActor = TopBarBind<NPGUIPicture>(*this, "LifeActor");
    mPanJifen = TopBarBind<NPGUIPanel>(*this, "Pan_Jifen");
    mPicPetAnim = TopBarBind<NPGUIPicture>(*this, "Pic_PetAnim");
    mBtnScoreShop = TopBarBind<NPGUIButton>(*this, "Btn_ScoreShop");
    mLabPetWords = TopBarBind<NPGUILabel>(*this, "Lab_PetWords");
    mHomeButton = TopBarBind<NPGUIButton>(*this, "Home_Button");
    mLabMyJifen = TopBarBind<NPGUILabel>(*this, "Lab_MyJifen");
    mLabBPGTemp = TopBarBind<NPGUILabel>(*this, "BPGTemp_Label");
    mLabAnim = TopBarBind<NPGUILabel>(*this, "lab_Anim");
    // Comes after the lookup above it, which sets the label it passes; without that label it
    // passes null.
    SetAnchor(mLabAnim);
}
