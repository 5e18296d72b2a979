/*
 * Tints particles once, at birth, by multiplying their base colour by four fixed channel factors.
 */
#include "NPParticleFixedColorMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleFixedColorMOD, NPParticleMOD)

NPParticleFixedColorMOD::NPParticleFixedColorMOD() {
    // Only the birth operation is this class's own; repeating the multiplication on every tick
    // would compound the tint.
    InstallOperations(static_cast<BornOperation>(&NPParticleFixedColorMOD::OnBorn),
                      &NPParticleFixedColorMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleFixedColorMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleFixedColorMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "BaseColorA", mBaseColorA);
    NPXmlHelper::ExportValue(element, "BaseColorR", mBaseColorR);
    NPXmlHelper::ExportValue(element, "BaseColorG", mBaseColorG);
    NPXmlHelper::ExportValue(element, "BaseColorB", mBaseColorB);
}

void NPParticleFixedColorMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "BaseColorA", mBaseColorA);
    NPXmlHelper::ImportValue(element, "BaseColorR", mBaseColorR);
    NPXmlHelper::ImportValue(element, "BaseColorG", mBaseColorG);
    NPXmlHelper::ImportValue(element, "BaseColorB", mBaseColorB);
}

void NPParticleFixedColorMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // The existing base colour is multiplied rather than replaced, so several such modules
    // combine: red factors 0.5 and 0.5 leave about a quarter. Alpha goes last here, although the
    // settings and their keys list it first.
    particle->baseColor =
        NPParticleMODUtil::Modulate(particle->baseColor, mBaseColorR, mBaseColorG, mBaseColorB, mBaseColorA);
}
