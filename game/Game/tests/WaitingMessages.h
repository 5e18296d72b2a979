#pragma once

// The messages raised while there is no dialog service wait, process-wide, for the next one to be
// made: a test that raises one without the service takes it off again.

#include <vector>

#include "PopupGUI.h"

namespace popuptest {

// The waiting messages, oldest first (at most PopupGUI::kShownKept), taken off the queue: a dialog
// service is made, which takes them, and taken down again. Empty when none waits.
inline std::vector<HalvornGame::MessageInfo> TakeWaitingMessages() {
    using HalvornGame::PopupGUI;
    // Messages wait only while there is no service, so the one made here is the test's own.
    if (PopupGUI::GetPendingCount() == 0) {
        return {};
    }
    PopupGUI::Create();
    std::vector<HalvornGame::MessageInfo> taken = PopupGUI::self->GetShownMessages();
    PopupGUI::DestroyInstance();
    return taken;
}

} // namespace popuptest
