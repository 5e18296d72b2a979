#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Multiplies the base colour of each new particle by a random colour; by default a random alpha.
class NPParticleSeedColorMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xFB12331Cu;

    NPParticleSeedColorMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseColorA = 0.0f;
    float mMinBaseColorR = 1.0f;
    float mMinBaseColorG = 1.0f;
    float mMinBaseColorB = 1.0f;
    float mMaxBaseColorA = 1.0f;
    float mMaxBaseColorR = 1.0f;
    float mMaxBaseColorG = 1.0f;
    float mMaxBaseColorB = 1.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
