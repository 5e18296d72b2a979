/*
 * Declares the braking module, whose single setting is the factor between velocity and the
 * opposing acceleration.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Brakes particles in proportion to their velocity.
class NPParticleDampingAccelMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xFD70FB4Du;

    NPParticleDampingAccelMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mDampingSize = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    // The acceleration is passed by reference and adjusted in place, so the contribution adds to
    // what is already in it and must not overwrite it.
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
