#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Gives each new particle a random start rotation and spin rate (degrees, degrees per second).
class NPParticleSeedRotation2DMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x61334946u;

    NPParticleSeedRotation2DMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinSpinRate = 0.0f;
    float mMaxSpinRate = 0.0f;
    float mMinInitSpin = 0.0f;
    float mMaxInitSpin = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
