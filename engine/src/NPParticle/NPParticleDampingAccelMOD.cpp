/*
 * Slows particles by adding, on each tick, an acceleration opposed to their velocity and
 * proportional to it.
 */
#include "NPParticleDampingAccelMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleDampingAccelMOD, NPParticleMOD)

NPParticleDampingAccelMOD::NPParticleDampingAccelMOD() {
    InstallOperations(&NPParticleDampingAccelMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleDampingAccelMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleDampingAccelMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleDampingAccelMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "DampingSize", mDampingSize);
}

void NPParticleDampingAccelMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "DampingSize", mDampingSize);
}

void NPParticleDampingAccelMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                       NPVector2& accel) {
    (void)source;
    // Velocity (100, -50) with a damping of 0.5 changes the acceleration by (-50, 25). The default
    // of 0 adds nothing, and a negative setting would speed particles up instead.
    accel -= particle->velocity * mDampingSize;
}
