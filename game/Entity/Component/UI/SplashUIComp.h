#pragma once

#include "ComponentStandIn.h"
#include "Event.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

// TODO(SplashUIComp): the login page; until it exists the start-up logins of the command line hear
// their answers here (the platform's 10/211 and 10/212, the role list's 10/216), and the page's
// data requests are its own.
HALVORN_COMPONENT_STANDIN(
    SplashUIComp, GameGUIComponent,
    // Asks the game server for the account's data after a login, in the order the login page does;
    // only the role list's answer (10/216) moves the flow on. False when nothing could be asked.
    static bool UpdateNetConfig();
    // The platform (1 Ostrell, 2 Zimo) the first login page logs in with; 0: none.
    static void SetLaunchPlatformLogin(int32_t platform);
    void OnFinalize() override;
    void OnEvent(Zudad::Event* event) override;);

} // namespace HalvornGame
