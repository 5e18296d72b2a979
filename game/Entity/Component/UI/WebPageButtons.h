#pragma once

#include <string>

#include "PlayerData.h"

class NPGUIControl;

namespace HalvornGame {

// The buttons of the information pages that lead to a configured web page: the button shows by
// the page's flag and keeps its address as its user text; a tap opens that address in the
// desktop's browser, which leaves the game.
class WebPageButtons {
public:
    // Only plain web addresses are kept: the configuration comes from the server, and anything
    // else (a mail link, a file or a custom scheme) is no page of ours to open.
    static bool IsWebAddress(const std::string& address);
    // Shows or hides the button by the configured page of the type and keeps its address; a type
    // the configuration lacks gives an empty address and a shown button. Nothing for a null button.
    static void Setup(NPGUIControl* button, URLType type);
    // Opens the button's address; nothing for a null button or an empty address.
    static void Open(const NPGUIControl* button);
};

} // namespace HalvornGame
