#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// Base of the dragged controls: scroll values, ranges and scroll bars. It holds only what the
/// control base gives it for now, so that layouts and templates naming the class load; its own
/// properties and behaviour come with the class itself.
class NPGUIScrollable : public NPGUIControl {
public:
    NP_DECLARE_RTTI

    explicit NPGUIScrollable(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIScrollable() override;
};
