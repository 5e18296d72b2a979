/*
 * Turns each particle by a random start angle and gives it a random spin rate, both drawn once at
 * birth by OnBorn; the tick slot gets NoTick, and the limits are kept in XML.
 */
#include "NPParticleSeedRotation2DMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedRotation2DMOD, NPParticleMOD)

NPParticleSeedRotation2DMOD::NPParticleSeedRotation2DMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedRotation2DMOD::OnBorn),
                      &NPParticleSeedRotation2DMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedRotation2DMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedRotation2DMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinSpinRate", mMinSpinRate);
    NPXmlHelper::ExportValue(element, "MaxSpinRate", mMaxSpinRate);
    NPXmlHelper::ExportValue(element, "MinInitSpin", mMinInitSpin);
    NPXmlHelper::ExportValue(element, "MaxInitSpin", mMaxInitSpin);
}

void NPParticleSeedRotation2DMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinSpinRate", mMinSpinRate);
    NPXmlHelper::ImportValue(element, "MaxSpinRate", mMaxSpinRate);
    NPXmlHelper::ImportValue(element, "MinInitSpin", mMinInitSpin);
    NPXmlHelper::ImportValue(element, "MaxInitSpin", mMaxInitSpin);
}

void NPParticleSeedRotation2DMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // The InitSpin limits feed the angle and the SpinRate limits the speed of turning. Both are
    // added to what is there: rotation 30 with a draw of 45 becomes 75. Particle scale is left
    // out, since angles do not grow with size.
    particle->rotation += NPParticleMODUtil::Range(mMinInitSpin, mMaxInitSpin);
    particle->spin += NPParticleMODUtil::Range(mMinSpinRate, mMaxSpinRate);
}
