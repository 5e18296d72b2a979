#pragma once

#include <cstdint>
#include <memory>

#include "NPCurveChannel.h"
#include "NPParticleMOD.h"

/// Multiplies the alpha by a curve over the life.
class NPParticleCurvedAlphaMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xC82A0E7Bu;

    NPParticleCurvedAlphaMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    NPCurveChannel mCurveA;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
