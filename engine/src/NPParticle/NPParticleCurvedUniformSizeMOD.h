#pragma once

#include <cstdint>
#include <memory>

#include "NPCurveChannel.h"
#include "NPParticleMOD.h"

/// Scales the size on both axes by one curve over the life.
class NPParticleCurvedUniformSizeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x85E88758u;

    NPParticleCurvedUniformSizeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    NPCurveChannel mCurveSize;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
