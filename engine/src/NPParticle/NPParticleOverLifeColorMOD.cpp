/*
 * Tints a particle over its life by multiplying its colour with factors that run from the Max
 * settings to the Min settings. Fade turns the particle's age into a blend weight, and each
 * channel is interpolated separately with that weight. No state is kept in the module, so one
 * instance can serve many particles.
 */
#include "NPParticleOverLifeColorMOD.h"

#include "NPCommonParticle.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleOverLifeColorMOD, NPParticleMOD)

NPParticleOverLifeColorMOD::NPParticleOverLifeColorMOD() {
    // Nothing is prepared at birth, because each tick works from the particle's current age and
    // colour.
    InstallOperations(&NPParticleOverLifeColorMOD::NoBorn,
                      static_cast<TickOperation>(&NPParticleOverLifeColorMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleOverLifeColorMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleOverLifeColorMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "MinBaseColorA", mMinBaseColorA);
    NPXmlHelper::ExportValue(element, "MinBaseColorR", mMinBaseColorR);
    NPXmlHelper::ExportValue(element, "MinBaseColorG", mMinBaseColorG);
    NPXmlHelper::ExportValue(element, "MinBaseColorB", mMinBaseColorB);
    NPXmlHelper::ExportValue(element, "MaxBaseColorA", mMaxBaseColorA);
    NPXmlHelper::ExportValue(element, "MaxBaseColorR", mMaxBaseColorR);
    NPXmlHelper::ExportValue(element, "MaxBaseColorG", mMaxBaseColorG);
    NPXmlHelper::ExportValue(element, "MaxBaseColorB", mMaxBaseColorB);
    NPXmlHelper::ExportValue(element, "FadeBeginTime", mFadeBeginTime);
}

// Keys must match those in SaveSettings exactly; a setting whose key is absent keeps its value.
void NPParticleOverLifeColorMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "MinBaseColorA", mMinBaseColorA);
    NPXmlHelper::ImportValue(element, "MinBaseColorR", mMinBaseColorR);
    NPXmlHelper::ImportValue(element, "MinBaseColorG", mMinBaseColorG);
    NPXmlHelper::ImportValue(element, "MinBaseColorB", mMinBaseColorB);
    NPXmlHelper::ImportValue(element, "MaxBaseColorA", mMaxBaseColorA);
    NPXmlHelper::ImportValue(element, "MaxBaseColorR", mMaxBaseColorR);
    NPXmlHelper::ImportValue(element, "MaxBaseColorG", mMaxBaseColorG);
    NPXmlHelper::ImportValue(element, "MaxBaseColorB", mMaxBaseColorB);
    NPXmlHelper::ImportValue(element, "FadeBeginTime", mFadeBeginTime);
}

void NPParticleOverLifeColorMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                        NPVector2& accel) {
    (void)source;
    (void)accel;
    const float f = NPParticleMODUtil::Fade(particle->age, mFadeBeginTime);
    // The weight runs from Max to Min, the reverse of NPParticleOverLifeSizeMOD: with red Max 1
    // and Min 0, a weight of 0.25 gives 0.75. Alpha goes last here, although it comes first among
    // the saved keys. The product replaces the stored colour, so the result builds on whatever the
    // colour held before this call.
    particle->color =
        NPParticleMODUtil::Modulate(particle->color, mMaxBaseColorR + (mMinBaseColorR - mMaxBaseColorR) * f,
                                    mMaxBaseColorG + (mMinBaseColorG - mMaxBaseColorG) * f,
                                    mMaxBaseColorB + (mMinBaseColorB - mMaxBaseColorB) * f,
                                    mMaxBaseColorA + (mMinBaseColorA - mMaxBaseColorA) * f);
}
