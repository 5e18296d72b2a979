#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Gives each new particle a random velocity times a random multiplier; by default straight up at 100 per
/// second.
class NPParticleSeedVelocityMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xBB55B0F7u;

    NPParticleSeedVelocityMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseVelocityX = 0.0f;
    float mMinBaseVelocityY = -100.0f;
    float mMinBaseVelocityZ = 0.0f;
    float mMaxBaseVelocityX = 0.0f;
    float mMaxBaseVelocityY = -100.0f;
    float mMaxBaseVelocityZ = 0.0f;
    float mMinMultiplier = 1.0f;
    float mMaxMultiplier = 1.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
