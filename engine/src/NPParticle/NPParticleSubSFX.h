#pragma once

#include "NPMatrix4x4.h"
#include "NPParticleSFX.h"

/// The child effect a source attaches to each of its particles: it follows its particle, which
/// writes the matrix it is drawn through and the colour multiplied into its own particles. Its
/// sources never load child effects of their own.
class NPParticleSubSFX : public NPParticleSFX {
public:
    NP_DECLARE_RTTI

    NPParticleSubSFX();
    ~NPParticleSubSFX() override;

    const NPMatrix4x4& GetParentMatrix() const { return mParentMatrix; }
    void SetParentMatrix(const NPMatrix4x4& matrix) { mParentMatrix = matrix; }
    /// R, G, B, A, each 0..1; (1, 1, 1, 1) until the owning particle passes its colour on.
    const float* GetColor() const { return mColor; }
    void SetColor(float r, float g, float b, float a) {
        mColor[0] = r;
        mColor[1] = g;
        mColor[2] = b;
        mColor[3] = a;
    }

protected:
    NPParticleSFX* NewSameClass() const override;

private:
    NPMatrix4x4 mParentMatrix;
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
