#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Moves particles round a centre at a steady angular rate, the radius shrinking by an offset per second.
class NPParticleOrbitLocationMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0xD4F63E01u;

    NPParticleOrbitLocationMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mOrbitX = 0.0f;
    float mOrbitY = 0.0f;
    float mOrbitRate = 90.0f;
    float mOrbitOffset = 0.0f;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
