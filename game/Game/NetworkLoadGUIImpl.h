#pragma once

#include <string>

#include "NetworkLoadGUIDesign.h"

namespace HalvornGame {

// The network-wait overlay's behaviour: the waiting text and the spinner panel, in which the
// platform spinner is centred on "pan_Aniloading".
class NetworkLoadGUIImpl : public NetworkLoadGUIDesign {
public:
    NP_DECLARE_RTTI

    // Any hiding of the page stops the spinner with it.
    void OnHide(NPGUIEventArgs& args) override;

    void SetLabelText(const std::string& text);
    void ShowLoadingPanel();
    void HideLoadingPanel();
};

} // namespace HalvornGame
