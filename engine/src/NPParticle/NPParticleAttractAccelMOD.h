#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Pulls particles towards a point; a particle that enters the kill zone ends at its next aging step.
class NPParticleAttractAccelMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x2794B9EFu;

    NPParticleAttractAccelMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mAttractLocationX = 0.0f;
    float mAttractLocationY = 0.0f;
    float mAttractLocationZ = 0.0f;
    float mAttractPower = 0.0f;
    float mAttractKillZone = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
