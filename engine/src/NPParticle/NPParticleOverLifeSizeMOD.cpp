/*
 * Multiplies a particle's size by factors that move from Min to Max as it ages, with the weight
 * taken from Fade and each axis interpolated on its own.
 */
#include "NPParticleOverLifeSizeMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleOverLifeSizeMOD, NPParticleMOD)

NPParticleOverLifeSizeMOD::NPParticleOverLifeSizeMOD() {
    InstallOperations(&NPParticleOverLifeSizeMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleOverLifeSizeMOD::OnTick));
}

// The copy includes the installed operation pointers, so the clone ticks exactly like its source.
std::unique_ptr<NPParticleMOD> NPParticleOverLifeSizeMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleOverLifeSizeMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseSizeX", mMinBaseSizeX);
    NPXmlHelper::ExportValue(element, "MinBaseSizeY", mMinBaseSizeY);
    NPXmlHelper::ExportValue(element, "MaxBaseSizeX", mMaxBaseSizeX);
    NPXmlHelper::ExportValue(element, "MaxBaseSizeY", mMaxBaseSizeY);
    NPXmlHelper::ExportValue(element, "FadeBeginTime", mFadeBeginTime);
}

void NPParticleOverLifeSizeMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseSizeX", mMinBaseSizeX);
    NPXmlHelper::ImportValue(element, "MinBaseSizeY", mMinBaseSizeY);
    NPXmlHelper::ImportValue(element, "MaxBaseSizeX", mMaxBaseSizeX);
    NPXmlHelper::ImportValue(element, "MaxBaseSizeY", mMaxBaseSizeY);
    NPXmlHelper::ImportValue(element, "FadeBeginTime", mFadeBeginTime);
}

void NPParticleOverLifeSizeMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                       NPVector2& accel) {
    (void)source;
    (void)accel;
    const float f = NPParticleMODUtil::Fade(particle->age, mFadeBeginTime);
    // The settings are multipliers, not sizes: with the defaults 5 and 15 and no fade delay, age
    // 0.5 gives a factor of 10, so a width of 2 becomes 20. Before the fade begins the weight is 0
    // and the Min factor still applies.
    particle->size.x *= mMinBaseSizeX + (mMaxBaseSizeX - mMinBaseSizeX) * f;
    particle->size.y *= mMinBaseSizeY + (mMaxBaseSizeY - mMinBaseSizeY) * f;
}
