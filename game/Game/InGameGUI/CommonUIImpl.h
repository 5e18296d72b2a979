#pragma once

#include "CommonUIDesign.h"

namespace HalvornGame {

// The common panel: its pause box resumes the game or leaves for the login world, and the end of
// its lose animation leaves for the login world too. Nothing opens it; whoever shows it pauses the
// game first.
class CommonUIImpl : public ::CommonUIDesign {
public:
    NP_DECLARE_RTTI

    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

private:
    static void LeaveForLogin();
};

} // namespace HalvornGame
