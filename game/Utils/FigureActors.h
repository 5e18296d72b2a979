#pragma once

#include <cstdint>
#include <string>

#include "NPVector3.h"

class NPGUIControl;

namespace HalvornGame {

// The menus' animated figures of the player's role, mount and pet: which animation file and actor
// show each, and putting one on a control as its looping show animation.
class FigureActors {
public:
    struct Source {
        std::string path;
        std::string file;
        // Empty when the role, mount or pet type is unknown.
        std::string actor;
    };

    static Source Role(int32_t role);
    static Source Mount(int32_t mount);
    static Source Pet(uint32_t petType);

    // Makes a looping figure of source, at scale, the control's only show animation and shows the
    // control again so it plays. The control stays hidden, with no animation, when the figure is
    // unknown or its file lacks it.
    static bool ShowOn(NPGUIControl* control, const Source& source, const NPVector3& scale);
};

} // namespace HalvornGame
