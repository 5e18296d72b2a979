#pragma once

#include <cstdint>
#include <memory>

#include "NPParticleMOD.h"

/// Chooses the tile a sprite particle shows: a fixed one, or a random one when TileIndex is negative.
class NPParticleTileSubTexMOD : public NPParticleMOD {
public:
    static const NPRTTI sRTTI;
    static constexpr uint32_t kTypeHash = 0x67E0030Cu;

    NPParticleTileSubTexMOD();

    const NPRTTI* GetRTTI() const override { return &sRTTI; }
    uint32_t GetTypeHash() const override { return kTypeHash; }
    void DrawWidget() override {}
    std::unique_ptr<NPParticleMOD> Clone() const override;

    // Settings, in the order of their keys.
    int32_t mTileIndex = -1;

protected:
    void SaveSettings(TiXmlElement* element) const override;
    void LoadSettings(TiXmlElement* element) override;

private:
    void OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source);
};
