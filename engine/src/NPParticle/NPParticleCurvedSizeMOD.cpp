/*
 * Stretches or shrinks particles over their life, with a separate curve for each axis sampled at
 * the particle's age on every tick.
 */
#include "NPParticleCurvedSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleCurvedSizeMOD, NPParticleMOD)

NPParticleCurvedSizeMOD::NPParticleCurvedSizeMOD() {
    // Both axes start at the neutral factor 1, so a module with only one curve changed scales
    // along that axis alone.
    NPParticleMODUtil::SetConstant(mCurveX, 1.0f);
    NPParticleMODUtil::SetConstant(mCurveY, 1.0f);
    InstallOperations(&NPParticleCurvedSizeMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleCurvedSizeMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleCurvedSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleCurvedSizeMOD::SaveSettings(TiXmlElement* element) const {
    SaveCurveChannel(element, mCurveX, "CurveX");
    SaveCurveChannel(element, mCurveY, "CurveY");
}

void NPParticleCurvedSizeMOD::LoadSettings(TiXmlElement* element) {
    NPParticleMODUtil::LoadCurve(element, mCurveX, "CurveX");
    NPParticleMODUtil::LoadCurve(element, mCurveY, "CurveY");
}

void NPParticleCurvedSizeMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                     NPVector2& accel) {
    (void)source;
    (void)accel;
    // The samples are factors on the current size, not sizes themselves: 40 by 20 with samples 0.5
    // and 2 becomes 20 by 40.
    particle->size.x *= mCurveX.Sample(particle->age);
    particle->size.y *= mCurveY.Sample(particle->age);
}
