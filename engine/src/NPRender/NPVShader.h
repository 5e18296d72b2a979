#pragma once

#include "NPShader.h"

/// A vertex shader.
class NPVShader : public NPShader {
public:
    NP_DECLARE_RTTI

    NPVShader();
    ~NPVShader() override;
};
