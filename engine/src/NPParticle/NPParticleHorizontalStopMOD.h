#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Halts a particle (velocity, acceleration and spin) once it reaches a floor drawn anew every frame.
class NPParticleHorizontalStopMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x6629E4C8u;

    NPParticleHorizontalStopMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinStopThreshold = 0.0f;
    float mMaxStopThreshold = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
