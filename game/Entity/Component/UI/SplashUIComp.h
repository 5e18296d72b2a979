#pragma once

#include "ComponentStandIn.h"
#include "Event.h"
#include "GameGUIComponent.h"

namespace HalvornGame {

// TODO(SplashUIComp): the login page; until it exists the start-up login of the command line hears
// the role list's answer here, and the page's data requests are its own.
HALVORN_COMPONENT_STANDIN(
    SplashUIComp, GameGUIComponent,
    // Asks the game server for the account's data after a login, in the order the login page does;
    // only the role list's answer (10/216) moves the flow on. False when nothing could be asked.
    static bool UpdateNetConfig();
    void OnEvent(Zudad::Event* event) override;);

} // namespace HalvornGame
