#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Scrolls the texture of a sprite particle at a steady speed, in units of the used texture rectangle.
class NPParticleScrollAnimMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x03850CB0u;

    NPParticleScrollAnimMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mSpeedU = 0.0f;
    float mSpeedV = 0.0f;
    bool mLoop = true;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
