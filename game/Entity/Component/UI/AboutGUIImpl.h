#pragma once

#include "AboutGUIDesign.h"

namespace HalvornGame {

// The about page, opened from the options: the player's name and best score, the game's web site
// and user agreement (when the configuration shows them) and a replay of the opening story. A tap
// anywhere else on the page closes it.
class AboutGUIImpl : public ::AboutGUIDesign {
public:
    NP_DECLARE_RTTI

    ~AboutGUIImpl() override;

    // The window's show, then the page is filled anew.
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;

private:
    void Refresh();
};

} // namespace HalvornGame
