/*
 * Tints each particle once, at birth, by multiplying its base colour with a randomly drawn one.
 * OnBorn is installed for the birth step and NoTick for the ticks, so the drawn tint is not
 * revisited here. The limits of the four channels travel to and from XML through SaveSettings and
 * LoadSettings, which have to use the same keys.
 */
#include "NPParticleSeedColorMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedColorMOD, NPParticleMOD)

NPParticleSeedColorMOD::NPParticleSeedColorMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedColorMOD::OnBorn),
                      &NPParticleSeedColorMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedColorMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedColorMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseColorA", mMinBaseColorA);
    NPXmlHelper::ExportValue(element, "MinBaseColorR", mMinBaseColorR);
    NPXmlHelper::ExportValue(element, "MinBaseColorG", mMinBaseColorG);
    NPXmlHelper::ExportValue(element, "MinBaseColorB", mMinBaseColorB);
    NPXmlHelper::ExportValue(element, "MaxBaseColorA", mMaxBaseColorA);
    NPXmlHelper::ExportValue(element, "MaxBaseColorR", mMaxBaseColorR);
    NPXmlHelper::ExportValue(element, "MaxBaseColorG", mMaxBaseColorG);
    NPXmlHelper::ExportValue(element, "MaxBaseColorB", mMaxBaseColorB);
}

void NPParticleSeedColorMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseColorA", mMinBaseColorA);
    NPXmlHelper::ImportValue(element, "MinBaseColorR", mMinBaseColorR);
    NPXmlHelper::ImportValue(element, "MinBaseColorG", mMinBaseColorG);
    NPXmlHelper::ImportValue(element, "MinBaseColorB", mMinBaseColorB);
    NPXmlHelper::ImportValue(element, "MaxBaseColorA", mMaxBaseColorA);
    NPXmlHelper::ImportValue(element, "MaxBaseColorR", mMaxBaseColorR);
    NPXmlHelper::ImportValue(element, "MaxBaseColorG", mMaxBaseColorG);
    NPXmlHelper::ImportValue(element, "MaxBaseColorB", mMaxBaseColorB);
}

void NPParticleSeedColorMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // Each channel has its own draw, so wide R, G and B ranges vary the hue and not just the
    // brightness. Equal limits fix a channel: the default 1 to 1 leaves a colour channel
    // unchanged.
    const float a = NPParticleMODUtil::Range(mMinBaseColorA, mMaxBaseColorA);
    const float r = NPParticleMODUtil::Range(mMinBaseColorR, mMaxBaseColorR);
    const float g = NPParticleMODUtil::Range(mMinBaseColorG, mMaxBaseColorG);
    const float b = NPParticleMODUtil::Range(mMinBaseColorB, mMaxBaseColorB);
    // Modulate takes alpha last, unlike the keys and draws above, which put it first. The current
    // colour is an input, so modules compound: alpha factors of 0.5 and 0.5 leave about a quarter.
    particle->baseColor = NPParticleMODUtil::Modulate(particle->baseColor, r, g, b, a);
}
