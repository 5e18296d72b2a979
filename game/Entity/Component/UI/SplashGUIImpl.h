#pragma once

#include <cstdint>

#include "SplashGUIDesign.h"

namespace HalvornGame {

class SplashUIComp;

// The login page (page type 2): the messaging-app login buttons (both, or the Zimo one alone when
// the Ostrell app is not installed) with their retry countdowns, the guest button that plays a run
// at once, the offline debug button (only when the command line offers it) and the debug account
// panel. Its owner, the "Splash" entity's SplashUIComp, carries the logins out. Slot 0 is
// Ostrell, slot 1 Zimo.
class SplashGUIImpl : public ::SplashGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kSlotOstrell = 0;
    static constexpr int32_t kSlotZimo = 1;

    ~SplashGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Plays the decorations' show animations.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    // The page clicks silently; the guest toggle looks pushed while the guest button is held.
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;

    // A guest run: offline, with the first role, at once.
    void PlayGuestGame();
    // Shows the debug account panel filled from the saved account, or hides it.
    void ShowPCLogin(bool show);
    // Offers the login buttons the installed apps allow, with the version.
    void ShowLoginPanel();
    void HideLoginPanel();
    // The slot's countdown in whole seconds (cut toward zero).
    void UpdateWaitTime(int32_t slot, float seconds);
    // A disabled slot shows its countdown instead of taking taps.
    void EnableLoginButton(int32_t slot, bool enable);

private:
    SplashUIComp* Owner() const;
};

} // namespace HalvornGame
