#pragma once

#include "NPGUIEventHandler.h"

namespace HalvornGame {

/// The stop handler of a control's user animation that plays it again, so that it repeats until
/// another animation of the control replaces it. Each pass hands the same handler on to the next.
class UserAnimLoopHandle : public NPGUIEventHandler {
public:
    /// Plays the control's user animation with a loop handler as its stop handler (the one it
    /// has, or a new one); nothing for null or a control without user animation data.
    static void Start(NPGUIControl* control);

    void operator()(NPGUIEventArgs& args) override;
};

} // namespace HalvornGame
