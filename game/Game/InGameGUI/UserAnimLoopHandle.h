#pragma once

#include "NPGUIEventHandler.h"

namespace HalvornGame {

/// The stop handler of a control's user animation that plays it again, so that it repeats until
/// another animation of the control replaces it. Each pass installs a fresh handler in its own
/// place; the move controller keeps the running one alive until its call has returned.
class UserAnimLoopHandle : public NPGUIEventHandler {
public:
    /// Plays the control's user animation and makes a new handler its stop handler; nothing for
    /// null or a control without user animation data.
    static void Start(NPGUIControl* control);

    void operator()(NPGUIEventArgs& args) override;
};

} // namespace HalvornGame
