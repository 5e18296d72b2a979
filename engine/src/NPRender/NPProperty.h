#pragma once

#include "NPObjectRef.h"

/// A piece of GL state that a render object applies before it draws. A render object holds at
/// most one of each kind (blend, cull, stencil, textures, depth).
class NPProperty : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    NPProperty();
    ~NPProperty() override;

    /// Applies the state; nothing here.
    virtual void SetGLState();
};
