#pragma once

#include "NPGUIActorKeyCtrlScroll.h"

/// Plays a scrollable's horizontal scroll value and horizontal bar alpha.
class NPGUIActorKeyCtrlHScroll : public NPGUIActorKeyCtrlScroll {
public:
    explicit NPGUIActorKeyCtrlHScroll(NPGUIControl* control);
    ~NPGUIActorKeyCtrlHScroll() override;

    void UpdateControl() override;
};
