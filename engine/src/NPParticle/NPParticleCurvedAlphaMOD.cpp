/*
 * Fades particles by multiplying the alpha of their colour, on each tick, by a curve sampled at
 * the particle's age.
 */
#include "NPParticleCurvedAlphaMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleCurvedAlphaMOD, NPParticleMOD)

NPParticleCurvedAlphaMOD::NPParticleCurvedAlphaMOD() {
    // A constant 1 is the neutral factor, so a new module does not fade anything until its curve
    // is changed.
    NPParticleMODUtil::SetConstant(mCurveA, 1.0f);
    InstallOperations(&NPParticleCurvedAlphaMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleCurvedAlphaMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleCurvedAlphaMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleCurvedAlphaMOD::SaveSettings(TiXmlElement* element) const {
    SaveCurveChannel(element, mCurveA, "CurveA");
}

void NPParticleCurvedAlphaMOD::LoadSettings(TiXmlElement* element) {
    NPParticleMODUtil::LoadCurve(element, mCurveA, "CurveA");
}

void NPParticleCurvedAlphaMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                      NPVector2& accel) {
    (void)source;
    (void)accel;
    // Red, green and blue get factor 1, which leaves the curve to act on alpha alone. The product
    // replaces the current colour, so it builds on whatever earlier modules put there.
    particle->color =
        NPParticleMODUtil::Modulate(particle->color, 1.0f, 1.0f, 1.0f, mCurveA.Sample(particle->age));
}
