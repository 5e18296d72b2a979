#pragma once

#include <cstdint>
#include <memory>

#include "NPCurveChannel.h"
#include "NPParticleMOD.h"

/// Scales the size per axis by two curves over the life.
class NPParticleCurvedSizeMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x51916D2Fu;

    NPParticleCurvedSizeMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    NPCurveChannel mCurveX;
    NPCurveChannel mCurveY;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
