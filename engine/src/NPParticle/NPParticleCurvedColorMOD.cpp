/*
 * Tints particles over their life by sampling four independent curves at the particle's age on
 * each tick and multiplying the matching colour channels by the results.
 */
#include "NPParticleCurvedColorMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleCurvedColorMOD, NPParticleMOD)

NPParticleCurvedColorMOD::NPParticleCurvedColorMOD() {
    // All four curves start at the neutral factor 1, so changing one of them affects its own
    // channel and leaves the others alone.
    NPParticleMODUtil::SetConstant(mCurveR, 1.0f);
    NPParticleMODUtil::SetConstant(mCurveG, 1.0f);
    NPParticleMODUtil::SetConstant(mCurveB, 1.0f);
    NPParticleMODUtil::SetConstant(mCurveA, 1.0f);
    InstallOperations(&NPParticleCurvedColorMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleCurvedColorMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleCurvedColorMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleCurvedColorMOD::SaveSettings(TiXmlElement* element) const {
    SaveCurveChannel(element, mCurveR, "CurveR");
    SaveCurveChannel(element, mCurveG, "CurveG");
    SaveCurveChannel(element, mCurveB, "CurveB");
    SaveCurveChannel(element, mCurveA, "CurveA");
}

void NPParticleCurvedColorMOD::LoadSettings(TiXmlElement* element) {
    // These keys have to match the ones SaveSettings writes, or a saved curve would not be found
    // again.
    NPParticleMODUtil::LoadCurve(element, mCurveR, "CurveR");
    NPParticleMODUtil::LoadCurve(element, mCurveG, "CurveG");
    NPParticleMODUtil::LoadCurve(element, mCurveB, "CurveB");
    NPParticleMODUtil::LoadCurve(element, mCurveA, "CurveA");
}

void NPParticleCurvedColorMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                      NPVector2& accel) {
    (void)source;
    (void)accel;
    const float age = particle->age;
    // The factors go in as red, green, blue, alpha. Samples of 1, 0.5, 0 and 1 keep red, halve
    // green, remove blue and leave alpha as it was.
    particle->color = NPParticleMODUtil::Modulate(particle->color, mCurveR.Sample(age), mCurveG.Sample(age),
                                                  mCurveB.Sample(age), mCurveA.Sample(age));
}
