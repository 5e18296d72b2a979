/*
 * Lets a child effect create a fresh effect of its own class.
 */
#include "NPParticleSubSFX.h"

NP_IMPLEMENT_RTTI(NPParticleSubSFX, NPParticleSFX)

NPParticleSubSFX::NPParticleSubSFX() = default;

NPParticleSubSFX::~NPParticleSubSFX() = default;

NPParticleSFX* NPParticleSubSFX::NewSameClass() const {
    return new NPParticleSubSFX();
}
