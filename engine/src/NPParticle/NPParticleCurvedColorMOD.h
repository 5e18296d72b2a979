/*
 * Declares the module that holds one curve per colour channel and applies them through a private
 * tick operation.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "NPCurveChannel.h"
#include "NPParticleMOD.h"

/// Multiplies the colour by four curves over the life.
class NPParticleCurvedColorMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    // Source loading skips modules whose type hash it does not know, so changing this value would
    // make existing effect files lose the module.
    static constexpr uint32_t kTypeHash = 0x85FAB0A2u;

    NPParticleCurvedColorMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    NPCurveChannel mCurveR;
    NPCurveChannel mCurveG;
    NPCurveChannel mCurveB;
    NPCurveChannel mCurveA;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    // Not an override: it is reached through the pointer the constructor installs.
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
