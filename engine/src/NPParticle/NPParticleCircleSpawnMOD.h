#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Spawns particles on a circle round the source origin, pushing them outwards; the spawn angle is random per
/// particle or steps round the arc.
class NPParticleCircleSpawnMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x85849DEAu;

    NPParticleCircleSpawnMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;
    void Reset() override;

    // Settings, in the order of their keys.
    float mAngleDelta = 0.0f;
    float mCircleRadius = 150.0f;
    float mMinRadialAccel = 0.0f;
    float mMaxRadialAccel = 0.0f;
    float mMinTangentAccel = 0.0f;
    float mMaxTangentAccel = 0.0f;
    float mMinRadialVelocity = 100.0f;
    float mMaxRadialVelocity = 100.0f;
    float mMinArcAngle = 0.0f;
    float mMaxArcAngle = 360.0f;
    float mDistributeDelta = 0.0f;
    float mInitialAngle = 0.0f;

    /// Angle of the last particle placed, degrees; starts at InitialAngle.
    float mSpawnAngle = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
