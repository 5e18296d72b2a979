/*
 * Animates a sprite particle by choosing its tile from the time since its birth, either looping
 * through the tiles or stopping on the last one.
 */
#include "NPParticleFlipbookUVMOD.h"

#include <algorithm>

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPSpriteParticle.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleFlipbookUVMOD, NPParticleMOD)

NPParticleFlipbookUVMOD::NPParticleFlipbookUVMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleFlipbookUVMOD::OnBorn),
                      static_cast<TickOperation>(&NPParticleFlipbookUVMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleFlipbookUVMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleFlipbookUVMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "Framerate", mFramerate);
    NPXmlHelper::ExportValue(element, "Loop", mLoop);
    NPXmlHelper::ExportValue(element, "StartTile", mStartTile);
}

void NPParticleFlipbookUVMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "Framerate", mFramerate);
    NPXmlHelper::ImportValue(element, "Loop", mLoop);
    NPXmlHelper::ImportValue(element, "StartTile", mStartTile);
}

void NPParticleFlipbookUVMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    NPSpriteParticle* sprite = NPParticleMODUtil::AsSpriteParticle(particle, source);
    // A particle that does not come back as a sprite particle has no tile to set and is left
    // alone.
    if (sprite != nullptr) {
        sprite->tileIndex = static_cast<float>(mStartTile);
    }
}

void NPParticleFlipbookUVMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                     NPVector2& accel) {
    (void)accel;
    NPSpriteParticle* sprite = NPParticleMODUtil::AsSpriteParticle(particle, source);
    if (sprite == nullptr) {
        return;
    }
    const uint32_t tiles = NPParticleMODUtil::TileCount(source);
    // Without tiles the modulo below would divide by zero and tiles - 1 would wrap to the largest
    // unsigned value, so the index falls back to 0.
    if (tiles == 0) {
        sprite->tileIndex = 0.0f;
        return;
    }
    // The tile is recomputed from the time since birth instead of being stepped each frame, so
    // uneven frame times do not build up an error.
    const uint32_t n =
        mStartTile + NPParticleMODUtil::ToCount(NPParticleMODUtil::TimeSinceBirth(particle) * mFramerate);
    // With start tile 1, 10 tiles per second and 0.5 seconds of life, n is 6. On a sheet of 4
    // tiles, looping shows tile 2 and not looping holds tile 3.
    sprite->tileIndex = static_cast<float>(mLoop ? n % tiles : std::min(n, tiles - 1));
}
