/*
 * Accelerates particles towards a fixed point while they live and ends those that come close
 * enough. The source calls OnTick as it updates a live particle; what is added to accel there
 * becomes velocity once the whole module list has run.
 */
#include "NPParticleAttractAccelMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleAttractAccelMOD, NPParticleMOD)

NPParticleAttractAccelMOD::NPParticleAttractAccelMOD() {
    InstallOperations(&NPParticleAttractAccelMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleAttractAccelMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleAttractAccelMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleAttractAccelMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "AttractLocationX", mAttractLocationX);
    NPXmlHelper::ExportValue(element, "AttractLocationY", mAttractLocationY);
    NPXmlHelper::ExportValue(element, "AttractLocationZ", mAttractLocationZ);
    NPXmlHelper::ExportValue(element, "AttractPower", mAttractPower);
    NPXmlHelper::ExportValue(element, "AttractKillZone", mAttractKillZone);
}

void NPParticleAttractAccelMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "AttractLocationX", mAttractLocationX);
    NPXmlHelper::ImportValue(element, "AttractLocationY", mAttractLocationY);
    NPXmlHelper::ImportValue(element, "AttractLocationZ", mAttractLocationZ);
    NPXmlHelper::ImportValue(element, "AttractPower", mAttractPower);
    NPXmlHelper::ImportValue(element, "AttractKillZone", mAttractKillZone);
}

void NPParticleAttractAccelMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                       NPVector2& accel) {
    (void)source;
    const NPVector2 d(mAttractLocationX - particle->position.x, mAttractLocationY - particle->position.y);
    // Squared lengths are compared and the edge counts as inside: with a zone of 10, an offset of
    // (6, 8) gives 36 + 64 = 100 and ends the particle. A zone of 0 or less turns the test off.
    if (mAttractKillZone > 0.0f && d.x * d.x + d.y * d.y <= mAttractKillZone * mAttractKillZone) {
        // UpdateParticle tests the age before it ticks the modules, so the particle still moves
        // this frame and its age is acted on in the next pass.
        particle->age = 1.0f;
        return;
    }
    accel += NPParticleMODUtil::Direction(d) * (mAttractPower * particle->scale);
}
