/*
 * Sets the texture offset of a sprite particle on each tick from its age and the U and V speeds,
 * does nothing at birth, and carries its settings to and from XML.
 */
#include "NPParticleScrollAnimMOD.h"

#include <algorithm>

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPSpriteParticle.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleScrollAnimMOD, NPParticleMOD)

NPParticleScrollAnimMOD::NPParticleScrollAnimMOD() {
    InstallOperations(&NPParticleScrollAnimMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleScrollAnimMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleScrollAnimMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleScrollAnimMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "SpeedU", mSpeedU);
    NPXmlHelper::ExportValue(element, "SpeedV", mSpeedV);
    NPXmlHelper::ExportValue(element, "Loop", mLoop);
}

void NPParticleScrollAnimMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "SpeedU", mSpeedU);
    NPXmlHelper::ImportValue(element, "SpeedV", mSpeedV);
    NPXmlHelper::ImportValue(element, "Loop", mLoop);
}

void NPParticleScrollAnimMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                     NPVector2& accel) {
    (void)accel;
    // Null when the particle cannot be treated as a sprite; it is then left alone.
    NPSpriteParticle* sprite = NPParticleMODUtil::AsSpriteParticle(particle, source);
    if (sprite == nullptr) {
        return;
    }
    const float t = NPParticleMODUtil::TimeSinceBirth(particle);
    // Computed afresh from the age instead of summed up tick by tick, so the result does not
    // depend on the frame length.
    NPVector2 offset(t * mSpeedU, t * mSpeedV);
    if (!mLoop) {
        // Without looping the scroll stops after one full rectangle: speed 0.5 at time 3 gives
        // 1.5, which is held at 1.
        offset.x = std::min(offset.x, 1.0f);
        offset.y = std::min(offset.y, 1.0f);
    }
    sprite->texOffset = offset;
}
