/*
 * Installs a tick operation and no birth operation, so this module acts on a particle only while
 * it is being updated. OnTick derives a cosine from the particle's age and adds the swinging
 * result to the acceleration passed in, while Clone and the settings methods carry the
 * configuration.
 */
#include "NPParticleSineAccelMOD.h"

#include "NPCommonParticle.h"
#include "NPMathWrap.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSineAccelMOD, NPParticleMOD)

NPParticleSineAccelMOD::NPParticleSineAccelMOD() {
    InstallOperations(&NPParticleSineAccelMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleSineAccelMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleSineAccelMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSineAccelMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "BaseAccelX", mBaseAccelX);
    NPXmlHelper::ExportValue(element, "BaseAccelY", mBaseAccelY);
    NPXmlHelper::ExportValue(element, "BaseAccelZ", mBaseAccelZ);
    NPXmlHelper::ExportValue(element, "Cycle", mCycle);
}

void NPParticleSineAccelMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "BaseAccelX", mBaseAccelX);
    NPXmlHelper::ImportValue(element, "BaseAccelY", mBaseAccelY);
    NPXmlHelper::ImportValue(element, "BaseAccelZ", mBaseAccelZ);
    NPXmlHelper::ImportValue(element, "Cycle", mCycle);
}

void NPParticleSineAccelMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                    NPVector2& accel) {
    (void)source;
    // The scale lengthens the period and also enlarges the swing. With scale 2 and Cycle 2.5 the
    // period is 5 seconds, so 1.25 seconds after birth the angle is 90 degrees and the push is
    // about zero.
    const float s = particle->scale;
    const float period = s * mCycle;
    // A zero period has no phase to advance: the swing stays at its start (cos 0 = 1).
    const float angle = period != 0.0f ? NPParticleMODUtil::TimeSinceBirth(particle) * 360.0f / period : 0.0f;
    const float c = NPMathWrap::LUTCos(angle);
    // Adding, not assigning, keeps what accel already holds.
    accel.x += mBaseAccelX * s * c;
    accel.y += mBaseAccelY * s * c;
}
