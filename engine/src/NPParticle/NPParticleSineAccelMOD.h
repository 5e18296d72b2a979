#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Adds an acceleration that swings with the cosine of the time since birth; the period is scale x Cycle
/// seconds.
class NPParticleSineAccelMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x383F6C77u;

    NPParticleSineAccelMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mBaseAccelX = -100.0f;
    float mBaseAccelY = -100.0f;
    float mBaseAccelZ = 0.0f;
    float mCycle = 2.5f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
