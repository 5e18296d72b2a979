#pragma once

#include "NPGUIActorKeyCtrlScroll.h"

/// Plays a scrollable's vertical scroll value and vertical bar alpha.
class NPGUIActorKeyCtrlVScroll : public NPGUIActorKeyCtrlScroll {
public:
    explicit NPGUIActorKeyCtrlVScroll(NPGUIControl* control);
    ~NPGUIActorKeyCtrlVScroll() override;

    void UpdateControl() override;
};
