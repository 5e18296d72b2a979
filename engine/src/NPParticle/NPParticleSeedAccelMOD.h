/*
 * Declares a birth-only particle module: its constructor installs OnBorn, which draws from the min
 * and max fields that SaveSettings and LoadSettings exchange with XML.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Gives each new particle a random constant acceleration.
class NPParticleSeedAccelMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xABCDD4B8u;

    NPParticleSeedAccelMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseAccelX = -100.0f;
    float mMinBaseAccelY = -100.0f;
    // The two Z limits are saved, loaded and cloned with the rest, but OnBorn does not read them.
    float mMinBaseAccelZ = 0.0f;
    float mMaxBaseAccelX = 100.0f;
    float mMaxBaseAccelY = 100.0f;
    float mMaxBaseAccelZ = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
