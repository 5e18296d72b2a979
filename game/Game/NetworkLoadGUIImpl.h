#pragma once

#include <string>

#include "GameGUIWinInterface.h"

class NPGUIControl;
class NPGUILabel;

namespace HalvornGame {

// The network-wait overlay (page 8): a waiting text and a spinner panel; the platform spinner is
// centred on "pan_Aniloading".
class NetworkLoadGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 8;
    static NPGUIWindow* CreateInstance();

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Any hiding of the page stops the spinner with it.
    void OnHide(NPGUIEventArgs& args) override;

    void SetLabelText(const std::string& text);
    void ShowLoadingPanel();
    void HideLoadingPanel();

private:
    static NPGUIWindow* Create();

    NPGUILabel* mTip = nullptr;
    NPGUIControl* mSpinnerPanel = nullptr;
    NPGUIControl* mSpinnerSpot = nullptr;
};

} // namespace HalvornGame
