#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Scales the size on both axes from the Min factor (until FadeBeginTime) to the Max factor at the end of the
/// life.
class NPParticleUniformOverLifeSizeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xA36FC378u;

    NPParticleUniformOverLifeSizeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mMinBaseSize = 5.0f;
    float mMaxBaseSize = 15.0f;
    float mFadeBeginTime = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
