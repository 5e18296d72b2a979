#pragma once

// Helpers of the owner tests that put a reporting page in place of the real one and read what
// the player was shown after a server reply.

#include <cstdint>
#include <string>
#include <vector>

#include "NetworkOpManager.h"
#include "PopupGUI.h"

namespace pagereplytest {

// The builder of a test page class for PanelCenter::RegisterPanel: the page's layout when the
// content has it, bare otherwise.
template <class Page> NPGUIWindow* BuildProbePage() {
    return Page::LoadOrBarePage(Page::kLayoutFile, [] { return static_cast<NPGUIWindow*>(new Page()); });
}

// A reply whose data names the item (the id must outlive the reply).
inline HalvornGame::NetEventData ItemReply(int32_t result, uint32_t& itemId) {
    HalvornGame::NetEventData reply;
    reply.result = result;
    reply.data = &itemId;
    return reply;
}

// seen, then each message box shown from the index from on: "box <text> #<user data>".
inline std::vector<std::string> WithBoxes(std::vector<std::string> seen, size_t from) {
    const auto& shown = HalvornGame::PopupGUI::self->GetShownMessages();
    for (size_t i = from; i < shown.size(); ++i) {
        seen.push_back("box " + shown[i].GetText() + " #" + std::to_string(shown[i].userData));
    }
    return seen;
}

} // namespace pagereplytest
