/*
 * Grows or shrinks a particle during its life by multiplying its current size on each tick. The
 * birth operation is left empty, and the factor is worked out anew from the particle's age, so the
 * module keeps no state per particle.
 */
#include "NPParticleUniformOverLifeSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleUniformOverLifeSizeMOD, NPParticleMOD)

NPParticleUniformOverLifeSizeMOD::NPParticleUniformOverLifeSizeMOD() {
    InstallOperations(&NPParticleUniformOverLifeSizeMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleUniformOverLifeSizeMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleUniformOverLifeSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleUniformOverLifeSizeMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseSize", mMinBaseSize);
    NPXmlHelper::ExportValue(element, "MaxBaseSize", mMaxBaseSize);
    NPXmlHelper::ExportValue(element, "FadeBeginTime", mFadeBeginTime);
}

void NPParticleUniformOverLifeSizeMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseSize", mMinBaseSize);
    NPXmlHelper::ImportValue(element, "MaxBaseSize", mMaxBaseSize);
    NPXmlHelper::ImportValue(element, "FadeBeginTime", mFadeBeginTime);
}

void NPParticleUniformOverLifeSizeMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                              NPVector2& accel) {
    (void)source;
    (void)accel;
    const float f = NPParticleMODUtil::Fade(particle->age, mFadeBeginTime);
    // With the default factors 5 and 15, a fade of 0.5 gives 10. Multiplying preserves factors
    // already applied to size, but needs size to be set afresh before each tick, or the growth
    // would compound.
    particle->size *= mMinBaseSize + (mMaxBaseSize - mMinBaseSize) * f;
}
