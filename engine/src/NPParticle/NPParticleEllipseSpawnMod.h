#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Spawns particles on an ellipse round the source origin (axes are full diameters), pushing them outwards.
class NPParticleEllipseSpawnMod : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xBF3738CFu;

    NPParticleEllipseSpawnMod();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;
    void Reset() override;

    // Settings, in the order of their keys.
    float mAngleDelta = 0.0f;
    float mEllipseAxisX = 200.0f;
    float mEllipseAxisY = 100.0f;
    float mMinRadialAccel = 0.0f;
    float mMaxRadialAccel = 0.0f;
    float mMinTangentAccel = 0.0f;
    float mMaxTangentAccel = 0.0f;
    float mMinRadialVelocity = 100.0f;
    float mMaxRadialVelocity = 100.0f;
    float mMinArcAngle = 0.0f;
    float mMaxArcAngle = 360.0f;

    /// Angle of the last particle placed, degrees; starts at 0.
    float mSpawnAngle = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
