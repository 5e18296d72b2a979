#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Scales the size from the Min factors (until FadeBeginTime) to the Max factors at the end of the life.
class NPParticleOverLifeSizeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xD42B5A2Au;

    NPParticleOverLifeSizeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseSizeX = 5.0f;
    float mMinBaseSizeY = 5.0f;
    float mMaxBaseSizeX = 15.0f;
    float mMaxBaseSizeY = 15.0f;
    float mFadeBeginTime = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
