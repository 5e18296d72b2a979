#pragma once

#include "GameGUIWinInterface.h"

class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;

// The controls of the network-wait overlay (page 8): a waiting text and a spinner panel holding the
// spot the platform spinner is centred on. Only its behaviour class is ever built.
class NetworkLoadGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 8;
    static NPGUIWindow* CreateInstance();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    NetworkLoadGUIDesign() = default;

    // Allocates the behaviour class; defined beside it.
    static NPGUIWindow* Create();

    NPGUILabel* mTip = nullptr;
    NPGUIPanel* mSpinnerPanel = nullptr;
    NPGUIControl* mSpinnerSpot = nullptr;
};
