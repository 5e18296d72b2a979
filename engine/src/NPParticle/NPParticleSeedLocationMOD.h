#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Offsets each new particle by a random amount in a box (scaled by its birth scale).
class NPParticleSeedLocationMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x29BAB14Eu;

    NPParticleSeedLocationMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseLocationX = 0.0f;
    float mMinBaseLocationY = 0.0f;
    float mMinBaseLocationZ = 0.0f;
    float mMaxBaseLocationX = 0.0f;
    float mMaxBaseLocationY = 0.0f;
    float mMaxBaseLocationZ = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
