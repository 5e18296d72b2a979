#pragma once

#include <cstdint>
#include <memory>

#include "NPCurveChannel.h"
#include "NPParticleMOD.h"

/// Every frame replaces the velocity by a pull towards a point, its speed taken from a curve over the life.
class NPParticleAttractVelocityMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xBEEED874u;

    NPParticleAttractVelocityMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mAttractLocationX = 0.0f;
    float mAttractLocationY = 0.0f;
    float mAttractLocationZ = 0.0f;
    NPCurveChannel mCurveAttractPower;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
