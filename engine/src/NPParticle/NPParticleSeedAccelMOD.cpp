/*
 * Draws a random acceleration once per particle, at birth, and adds it to what the particle
 * already has. The constructor installs OnBorn for the birth step and NoTick for the ticks, so
 * this module does not touch the value again. SaveSettings and LoadSettings carry the ranges to
 * and from XML.
 */
#include "NPParticleSeedAccelMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedAccelMOD, NPParticleMOD)

NPParticleSeedAccelMOD::NPParticleSeedAccelMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedAccelMOD::OnBorn),
                      &NPParticleSeedAccelMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedAccelMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedAccelMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseAccelX", mMinBaseAccelX);
    NPXmlHelper::ExportValue(element, "MinBaseAccelY", mMinBaseAccelY);
    NPXmlHelper::ExportValue(element, "MinBaseAccelZ", mMinBaseAccelZ);
    NPXmlHelper::ExportValue(element, "MaxBaseAccelX", mMaxBaseAccelX);
    NPXmlHelper::ExportValue(element, "MaxBaseAccelY", mMaxBaseAccelY);
    NPXmlHelper::ExportValue(element, "MaxBaseAccelZ", mMaxBaseAccelZ);
}

// Each key has to match the one SaveSettings writes, or the stored value is not found again.
void NPParticleSeedAccelMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseAccelX", mMinBaseAccelX);
    NPXmlHelper::ImportValue(element, "MinBaseAccelY", mMinBaseAccelY);
    NPXmlHelper::ImportValue(element, "MinBaseAccelZ", mMinBaseAccelZ);
    NPXmlHelper::ImportValue(element, "MaxBaseAccelX", mMaxBaseAccelX);
    NPXmlHelper::ImportValue(element, "MaxBaseAccelY", mMaxBaseAccelY);
    NPXmlHelper::ImportValue(element, "MaxBaseAccelZ", mMaxBaseAccelZ);
}

void NPParticleSeedAccelMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // X and Y are drawn independently; the Z range is stored but takes no part here.
    const float x = NPParticleMODUtil::Range(mMinBaseAccelX, mMaxBaseAccelX);
    const float y = NPParticleMODUtil::Range(mMinBaseAccelY, mMaxBaseAccelY);
    // Added, so several such modules sum up. A draw of 50 on a particle of scale 2 adds 100.
    particle->acceleration.x += x * particle->scale;
    particle->acceleration.y += y * particle->scale;
}
