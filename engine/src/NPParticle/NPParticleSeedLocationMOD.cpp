/*
 * Shifts each particle once, at birth, by a random offset from a configurable box. The constructor
 * pairs OnBorn with NoTick, so after birth this module no longer affects the position. The limits
 * are kept in XML by SaveSettings and LoadSettings; at their default of zero the offset is zero.
 */
#include "NPParticleSeedLocationMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedLocationMOD, NPParticleMOD)

NPParticleSeedLocationMOD::NPParticleSeedLocationMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedLocationMOD::OnBorn),
                      &NPParticleSeedLocationMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedLocationMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedLocationMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseLocationX", mMinBaseLocationX);
    NPXmlHelper::ExportValue(element, "MinBaseLocationY", mMinBaseLocationY);
    NPXmlHelper::ExportValue(element, "MinBaseLocationZ", mMinBaseLocationZ);
    NPXmlHelper::ExportValue(element, "MaxBaseLocationX", mMaxBaseLocationX);
    NPXmlHelper::ExportValue(element, "MaxBaseLocationY", mMaxBaseLocationY);
    NPXmlHelper::ExportValue(element, "MaxBaseLocationZ", mMaxBaseLocationZ);
}

// The keys mirror SaveSettings; renaming one on a single side would lose that limit between saving
// and loading.
void NPParticleSeedLocationMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseLocationX", mMinBaseLocationX);
    NPXmlHelper::ImportValue(element, "MinBaseLocationY", mMinBaseLocationY);
    NPXmlHelper::ImportValue(element, "MinBaseLocationZ", mMinBaseLocationZ);
    NPXmlHelper::ImportValue(element, "MaxBaseLocationX", mMaxBaseLocationX);
    NPXmlHelper::ImportValue(element, "MaxBaseLocationY", mMaxBaseLocationY);
    NPXmlHelper::ImportValue(element, "MaxBaseLocationZ", mMaxBaseLocationZ);
}

void NPParticleSeedLocationMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // The Z keys are kept for the file format only: particles live in a plane.
    const float x = NPParticleMODUtil::Range(mMinBaseLocationX, mMaxBaseLocationX);
    // Drawn apart from x, so offsets fill a rectangle along the axes and are not tied to its
    // diagonal.
    const float y = NPParticleMODUtil::Range(mMinBaseLocationY, mMaxBaseLocationY);
    // Added to the position set so far, so several location modules sum up. Limits of -10 and 10
    // on a particle of scale 0.5 give a shift between -5 and 5.
    particle->position.x += x * particle->scale;
    particle->position.y += y * particle->scale;
}
