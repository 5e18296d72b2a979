#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Gives each new particle a random lifetime; a second lifetime module adds to the first.
class NPParticleSeedLifetimeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x14474AFDu;

    NPParticleSeedLifetimeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseLifetime = 2.5f;
    float mMaxBaseLifetime = 2.5f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
