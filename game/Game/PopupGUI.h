#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ServiceStandIn.h"

namespace HalvornGame {

// The game's message dialog. A message raised before the service exists (a table rejected while
// the configuration comes up, which happens before the dialog service is created) waits and is
// shown when the service is created.
class PopupGUI : public Zudad::Singleton<PopupGUI>, private TracedService {
public:
    struct Message {
        std::string text;
        int32_t buttonType;
    };

    PopupGUI();

    // Shows the modal message dialog; button type -1 gives the single confirming button.
    static void ShowMessage(const std::string& text, int32_t buttonType);

    // The messages shown so far, oldest first.
    const std::vector<Message>& GetShownMessages() const { return mShown; }
    // Messages waiting for the service; empty once it exists.
    static size_t GetPendingCount() { return sPending.size(); }

private:
    void Show(const Message& message);

    std::vector<Message> mShown;
    static inline std::vector<Message> sPending;
};

} // namespace HalvornGame
