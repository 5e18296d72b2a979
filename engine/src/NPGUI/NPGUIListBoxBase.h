#pragma once

#include "NPGUIScrollable.h"

/// Base of the virtualised list boxes; it builds its own children. It holds only what the control
/// base gives it for now, so that layouts and templates naming the class load; its own properties
/// and behaviour come with the class itself.
class NPGUIListBoxBase : public NPGUIScrollable {
public:
    NP_DECLARE_RTTI

    explicit NPGUIListBoxBase(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxBase() override;
};
