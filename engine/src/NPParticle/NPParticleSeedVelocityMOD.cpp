/*
 * Gives each particle a random start velocity, added once at birth to the velocity it already has.
 * OnBorn draws one value per axis and one common multiplier, then applies the particle's scale;
 * NoTick fills the tick slot, so this module does not steer the particle afterwards. SaveSettings
 * and LoadSettings exchange the limits with XML under matching keys.
 */
#include "NPParticleSeedVelocityMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleSeedVelocityMOD, NPParticleMOD)

NPParticleSeedVelocityMOD::NPParticleSeedVelocityMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleSeedVelocityMOD::OnBorn),
                      &NPParticleSeedVelocityMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleSeedVelocityMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleSeedVelocityMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseVelocityX", mMinBaseVelocityX);
    NPXmlHelper::ExportValue(element, "MinBaseVelocityY", mMinBaseVelocityY);
    NPXmlHelper::ExportValue(element, "MinBaseVelocityZ", mMinBaseVelocityZ);
    NPXmlHelper::ExportValue(element, "MaxBaseVelocityX", mMaxBaseVelocityX);
    NPXmlHelper::ExportValue(element, "MaxBaseVelocityY", mMaxBaseVelocityY);
    NPXmlHelper::ExportValue(element, "MaxBaseVelocityZ", mMaxBaseVelocityZ);
    NPXmlHelper::ExportValue(element, "MinMultiplier", mMinMultiplier);
    NPXmlHelper::ExportValue(element, "MaxMultiplier", mMaxMultiplier);
}

void NPParticleSeedVelocityMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseVelocityX", mMinBaseVelocityX);
    NPXmlHelper::ImportValue(element, "MinBaseVelocityY", mMinBaseVelocityY);
    NPXmlHelper::ImportValue(element, "MinBaseVelocityZ", mMinBaseVelocityZ);
    NPXmlHelper::ImportValue(element, "MaxBaseVelocityX", mMaxBaseVelocityX);
    NPXmlHelper::ImportValue(element, "MaxBaseVelocityY", mMaxBaseVelocityY);
    NPXmlHelper::ImportValue(element, "MaxBaseVelocityZ", mMaxBaseVelocityZ);
    NPXmlHelper::ImportValue(element, "MinMultiplier", mMinMultiplier);
    NPXmlHelper::ImportValue(element, "MaxMultiplier", mMaxMultiplier);
}

void NPParticleSeedVelocityMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // The Z limits are saved and loaded but not drawn from: only x and y of the velocity are set.
    const float x = NPParticleMODUtil::Range(mMinBaseVelocityX, mMaxBaseVelocityX);
    const float y = NPParticleMODUtil::Range(mMinBaseVelocityY, mMaxBaseVelocityY);
    // One factor serves both axes, so it changes the speed and keeps the drawn direction. With x =
    // 30, y = 40, scale 0.5 and a multiplier of 3, m is 1.5 and the velocity gains 45 and 60:
    // speed 75 instead of 50.
    const float m = particle->scale * NPParticleMODUtil::Range(mMinMultiplier, mMaxMultiplier);
    particle->velocity.x += x * m;
    particle->velocity.y += y * m;
}
