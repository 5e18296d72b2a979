#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Steps a sprite particle through the tiles at a frame rate, looping or stopping on the last tile.
class NPParticleFlipbookUVMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x4BB9A385u;

    NPParticleFlipbookUVMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    float mFramerate = 24.0f;
    bool mLoop = true;
    uint32_t mStartTile = 0u;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
    void OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source, NPVector2& accel);
};
