#pragma once

#include <memory>

#include "NPGUIEventHandler.h"

namespace HalvornGame {

/// The stop handler of a control's user animation that plays it again, so that it repeats until
/// another animation of the control replaces it. Each pass hands the same handler on to the next.
class UserAnimLoopHandle : public NPGUIEventHandler {
public:
    /// Plays the control's user animation with a loop handler as its stop handler (the one it
    /// has, or a new one); nothing for null or a control without user animation data.
    static void Start(NPGUIControl* control);
    /// Ends the loop of the control's user animation, if it runs one: the control gets back the
    /// stop handler it had before the loop began, so that its next animation rebinds that handler
    /// and makes none. The animation itself plays on until the control is stopped or plays another.
    static void Stop(NPGUIControl* control);

    void operator()(NPGUIEventArgs& args) override;

private:
    /// The control's own stop handler, set aside while the loop runs.
    std::unique_ptr<NPGUIEventHandler> mReplaced;
};

} // namespace HalvornGame
