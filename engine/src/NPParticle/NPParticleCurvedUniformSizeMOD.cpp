/*
 * Scales particles over their life by a single curve, sampled at the particle's age on every tick
 * and applied to both axes alike.
 */
#include "NPParticleCurvedUniformSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleCurvedUniformSizeMOD, NPParticleMOD)

NPParticleCurvedUniformSizeMOD::NPParticleCurvedUniformSizeMOD() {
    // The constant 1 keeps the size unchanged until another curve is loaded or set.
    NPParticleMODUtil::SetConstant(mCurveSize, 1.0f);
    InstallOperations(&NPParticleCurvedUniformSizeMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleCurvedUniformSizeMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleCurvedUniformSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleCurvedUniformSizeMOD::SaveSettings(TiXmlElement* element) const {
    SaveCurveChannel(element, mCurveSize, "CurveSize");
}

void NPParticleCurvedUniformSizeMOD::LoadSettings(TiXmlElement* element) {
    NPParticleMODUtil::LoadCurve(element, mCurveSize, "CurveSize");
}

void NPParticleCurvedUniformSizeMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                            NPVector2& accel) {
    (void)source;
    (void)accel;
    // One sample multiplies both axes, so the proportions hold: 40 by 20 with a sample of 1.5
    // becomes 60 by 30.
    particle->size *= mCurveSize.Sample(particle->age);
}
