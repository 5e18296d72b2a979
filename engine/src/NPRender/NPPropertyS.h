#pragma once

#include "NPProperty.h"

/// The stencil slot: sets no state.
class NPPropertyS : public NPProperty {
public:
    NP_DECLARE_RTTI

    NPPropertyS();
    ~NPPropertyS() override;
};
