#pragma once

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

// The top bar's looks: the controls of its layout, bound by name. The bar draws its background
// effect behind lab_Anim.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class BaseFrameGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/BaseMenuFrame_new_3.npLayout";
    static constexpr int32_t kPanelType = 31;
    // Heart slots and refill stages.
    static constexpr int32_t kLifeSlots = 5;

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    BaseFrameGUIDesign() = default;

    NPGUIButton* mBtnCoinAdd = nullptr;
    NPGUILabel* mLabCoinVal = nullptr;
    NPGUILabel* mLabCrystalVal = nullptr;
    NPGUIPictureCondition* mLife[kLifeSlots] = {};
    NPGUIButton* mBtnAddSwing = nullptr;
    NPGUILabel* mLabLiftCount = nullptr;
    NPGUIPanel* mPanelTopInfo = nullptr;
    NPGUIPicture* mLifeActor = nullptr;
    NPGUIPicture* mLifeAdd[kLifeSlots] = {};
    NPGUIPanel* mPanJifen = nullptr;
    NPGUIPicture* mPicPetAnim = nullptr;
    NPGUIButton* mBtnScoreShop = nullptr;
    NPGUILabel* mLabPetWords = nullptr;
    NPGUIButton* mHomeButton = nullptr;
    NPGUILabel* mLabMyJifen = nullptr;
    NPGUILabel* mLabBPGTemp = nullptr;
    NPGUILabel* mLabAnim = nullptr;
};
