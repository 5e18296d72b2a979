/*
 * Gives each particle a random size factor at birth and does nothing on later ticks. The result
 * goes into the particle's base size, so it lasts beyond the birth step.
 */
#include "NPParticleUniformSeedSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleUniformSeedSizeMOD, NPParticleMOD)

NPParticleUniformSeedSizeMOD::NPParticleUniformSeedSizeMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleUniformSeedSizeMOD::OnBorn),
                      &NPParticleUniformSeedSizeMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleUniformSeedSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleUniformSeedSizeMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseSize", mMinBaseSize);
    NPXmlHelper::ExportValue(element, "MaxBaseSize", mMaxBaseSize);
}

void NPParticleUniformSeedSizeMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseSize", mMinBaseSize);
    NPXmlHelper::ImportValue(element, "MaxBaseSize", mMaxBaseSize);
}

void NPParticleUniformSeedSizeMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // A single draw scales the whole base size, which keeps its proportions: a draw of 3 turns (1,
    // 2) into (3, 6). Equal limits give a fixed factor.
    particle->baseSize *= NPParticleMODUtil::Range(mMinBaseSize, mMaxBaseSize);
}
