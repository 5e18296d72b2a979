#include "NPParticleSeedLifetimeMOD.h"

#include <limits>

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedLifetimeMOD, NPParticleMOD)

NPParticleSeedLifetimeMOD::NPParticleSeedLifetimeMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedLifetimeMOD::OnBorn),
                      &NPParticleSeedLifetimeMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedLifetimeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedLifetimeMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseLifetime", mMinBaseLifetime);
    NPXmlHelper::ExportValue(element, "MaxBaseLifetime", mMaxBaseLifetime);
}

void NPParticleSeedLifetimeMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseLifetime", mMinBaseLifetime);
    NPXmlHelper::ImportValue(element, "MaxBaseLifetime", mMaxBaseLifetime);
}

void NPParticleSeedLifetimeMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    float life = NPParticleMODUtil::Range(mMinBaseLifetime, mMaxBaseLifetime);
    if (particle->ageRate != 0.0f) {
        life += 1.0f / particle->ageRate;
    }
    // A lifetime that is not positive ends the particle at its first aging step instead of
    // dividing by zero (an infinite rate times the first step's zero time would give NaN).
    particle->ageRate = life > 0.0f ? 1.0f / life : std::numeric_limits<float>::max();
}
