#include "PopupGUI.h"

#include "r3aLog.h"

namespace HalvornGame {

PopupGUI::PopupGUI() : TracedService("PopupGUI") {
    std::vector<Message> pending;
    pending.swap(sPending);
    for (const Message& message : pending) {
        Show(message);
    }
}

void PopupGUI::ShowMessage(const std::string& text, int32_t buttonType) {
    if (self == nullptr) {
        sPending.push_back({text, buttonType});
        return;
    }
    self->Show({text, buttonType});
}

void PopupGUI::Show(const Message& message) {
    // The dialog page itself arrives with the pages; until then the text goes to the log.
    r3aLog("PopupGUI: %s", message.text.c_str());
    mShown.push_back(message);
}

} // namespace HalvornGame
