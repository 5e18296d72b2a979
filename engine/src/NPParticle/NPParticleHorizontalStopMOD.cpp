/*
 * Catches a particle on a floor: each tick draws a height between the two thresholds and, when
 * position.y is at or past it, zeroes the motion but leaves the position where it was.
 */
#include "NPParticleHorizontalStopMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleHorizontalStopMOD, NPParticleMOD)

NPParticleHorizontalStopMOD::NPParticleHorizontalStopMOD() {
    InstallOperations(&NPParticleHorizontalStopMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleHorizontalStopMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleHorizontalStopMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleHorizontalStopMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinStopThreshold", mMinStopThreshold);
    NPXmlHelper::ExportValue(element, "MaxStopThreshold", mMaxStopThreshold);
}

void NPParticleHorizontalStopMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinStopThreshold", mMinStopThreshold);
    NPXmlHelper::ImportValue(element, "MaxStopThreshold", mMaxStopThreshold);
}

void NPParticleHorizontalStopMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                         NPVector2& accel) {
    (void)source;
    // With thresholds 100 and 120 and y at 110, a draw of 0.25 gives 105 and stops the particle,
    // while 0.75 gives 115 and lets it go on. Equal thresholds make the floor fixed.
    const float threshold = NPParticleMODUtil::Range(mMinStopThreshold, mMaxStopThreshold);
    if (particle->position.y >= threshold) {
        accel = NPVector2();
        particle->acceleration = NPVector2();
        particle->velocity = NPVector2();
        particle->spin = 0.0f;
    }
}
