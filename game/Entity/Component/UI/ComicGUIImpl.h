#pragma once

#include "ComicGUIDesign.h"

namespace HalvornGame {

// The opening comic page: plays the comic panel's show animation when shown and requests the
// main menu world, behind the loading view, when any animation of that panel stops.
class ComicGUIImpl : public ::ComicGUIDesign {
public:
    NP_DECLARE_RTTI

    ~ComicGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
};

} // namespace HalvornGame
