#pragma once

#include "NPShader.h"

/// A fragment ("pixel") shader.
class NPPShader : public NPShader {
public:
    NP_DECLARE_RTTI

    NPPShader();
    ~NPPShader() override;
};
