/*
 * Picks a sprite particle's tile once, at birth, and leaves it alone afterwards because no tick
 * operation is installed. OnBorn asks the source for its tile count and keeps the stored index
 * within it, for fixed and random choices alike.
 */
#include "NPParticleTileSubTexMOD.h"

#include <algorithm>
#include <cmath>

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPSpriteParticle.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleTileSubTexMOD, NPParticleMOD)

NPParticleTileSubTexMOD::NPParticleTileSubTexMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleTileSubTexMOD::OnBorn),
                      &NPParticleTileSubTexMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleTileSubTexMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleTileSubTexMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "TileIndex", mTileIndex);
}

void NPParticleTileSubTexMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "TileIndex", mTileIndex);
}

void NPParticleTileSubTexMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    NPSpriteParticle* sprite = NPParticleMODUtil::AsSpriteParticle(particle, source);
    // Particles without a tile field are left untouched.
    if (sprite == nullptr) {
        return;
    }
    const uint32_t tiles = NPParticleMODUtil::TileCount(source);
    // Zero is handled first because tiles - 1 would wrap round to the largest unsigned value.
    if (tiles == 0) {
        sprite->tileIndex = 0.0f;
        return;
    }
    if (mTileIndex >= 0) {
        // An index past the end shows the last tile: 9 with 4 tiles gives 3.
        sprite->tileIndex = static_cast<float>(std::min(static_cast<uint32_t>(mTileIndex), tiles - 1));
        return;
    }
    // A draw of exactly 1 would pick the tile one past the last.
    const float pick = std::floor(NPParticleMODUtil::Draw() * static_cast<float>(tiles));
    sprite->tileIndex = std::min(pick, static_cast<float>(tiles - 1));
}
