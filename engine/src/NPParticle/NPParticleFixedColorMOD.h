#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Multiplies the base colour of each new particle by a fixed colour.
class NPParticleFixedColorMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xC1368471u;

    NPParticleFixedColorMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mBaseColorA = 1.0f;
    float mBaseColorR = 1.0f;
    float mBaseColorG = 1.0f;
    float mBaseColorB = 1.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
