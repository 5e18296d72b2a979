/*
 * Scales the base size of each particle once, at birth, by random factors read from limits that
 * are kept in XML; OnBorn does the work and NoTick fills the tick slot.
 */
#include "NPParticleSeedSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedSizeMOD, NPParticleMOD)

NPParticleSeedSizeMOD::NPParticleSeedSizeMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedSizeMOD::OnBorn),
                      &NPParticleSeedSizeMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedSizeMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseSizeX", mMinBaseSizeX);
    NPXmlHelper::ExportValue(element, "MinBaseSizeY", mMinBaseSizeY);
    NPXmlHelper::ExportValue(element, "MaxBaseSizeX", mMaxBaseSizeX);
    NPXmlHelper::ExportValue(element, "MaxBaseSizeY", mMaxBaseSizeY);
}

void NPParticleSeedSizeMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseSizeX", mMinBaseSizeX);
    NPXmlHelper::ImportValue(element, "MinBaseSizeY", mMinBaseSizeY);
    NPXmlHelper::ImportValue(element, "MaxBaseSizeX", mMaxBaseSizeX);
    NPXmlHelper::ImportValue(element, "MaxBaseSizeY", mMaxBaseSizeY);
}

void NPParticleSeedSizeMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // Separate draws per axis change the proportions too, even when both axes have the same
    // limits.
    const float x = NPParticleMODUtil::Range(mMinBaseSizeX, mMaxBaseSizeX);
    const float y = NPParticleMODUtil::Range(mMinBaseSizeY, mMaxBaseSizeY);
    // Multiplied, not added: two modules at the default factor of 5 enlarge the size 25 times, and
    // a factor of 0 leaves no size for later factors to enlarge.
    particle->baseSize.x *= x;
    particle->baseSize.y *= y;
}
