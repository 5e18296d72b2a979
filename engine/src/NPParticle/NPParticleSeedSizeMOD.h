#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Multiplies the base size of each new particle by random factors per axis.
class NPParticleSeedSizeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x8FC2AA86u;

    NPParticleSeedSizeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseSizeX = 5.0f;
    float mMinBaseSizeY = 5.0f;
    float mMaxBaseSizeX = 5.0f;
    float mMaxBaseSizeY = 5.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
