/*
 * Steers particles by overwriting their velocity on every tick with one aimed at a fixed location.
 * Speed gathered on earlier frames or given at birth is lost that way, while the acceleration of
 * the current frame is still added afterwards by the source.
 */
#include "NPParticleAttractVelocityMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleAttractVelocityMOD, NPParticleMOD)

NPParticleAttractVelocityMOD::NPParticleAttractVelocityMOD() {
    // Until another curve is loaded or set, the power is 0 and the module holds the velocity at
    // zero.
    NPParticleMODUtil::SetConstant(mCurveAttractPower, 0.0f);
    InstallOperations(&NPParticleAttractVelocityMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleAttractVelocityMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleAttractVelocityMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleAttractVelocityMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "AttractLocationX", mAttractLocationX);
    NPXmlHelper::ExportValue(element, "AttractLocationY", mAttractLocationY);
    NPXmlHelper::ExportValue(element, "AttractLocationZ", mAttractLocationZ);
    SaveCurveChannel(element, mCurveAttractPower, "CurveAttractPower");
}

void NPParticleAttractVelocityMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "AttractLocationX", mAttractLocationX);
    NPXmlHelper::ImportValue(element, "AttractLocationY", mAttractLocationY);
    NPXmlHelper::ImportValue(element, "AttractLocationZ", mAttractLocationZ);
    NPParticleMODUtil::LoadCurve(element, mCurveAttractPower, "CurveAttractPower");
}

void NPParticleAttractVelocityMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                          NPVector2& accel) {
    (void)source;
    (void)accel;
    // Age is the share of life used up, with 1 as its end, so the curve stretches with the
    // lifetime instead of running in seconds.
    const float power = mCurveAttractPower.Sample(particle->age);
    const NPVector2 dir = NPParticleMODUtil::Direction(
        NPVector2(mAttractLocationX - particle->position.x, mAttractLocationY - particle->position.y));
    // Scale multiplies the speed: a sampled power of 80 gives a factor of 40 at scale 0.5 and 160
    // at scale 2.
    particle->velocity = dir * (power * particle->scale);
}
