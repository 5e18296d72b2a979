/*
 * Places new particles on a ring or arc and sets them moving at birth, with no tick work of its
 * own. mSpawnAngle carries the place on the arc from one birth to the next, so the result depends
 * on the order of births. The source calls Reset in Active, which takes the angle back to its
 * start.
 */
#include "NPParticleCircleSpawnMOD.h"

#include <algorithm>

#include "NPCommonParticle.h"
#include "NPMathWrap.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleCircleSpawnMOD, NPParticleMOD)

NPParticleCircleSpawnMOD::NPParticleCircleSpawnMOD() {
    mSpawnAngle = mInitialAngle;
    InstallOperations(static_cast<BornOperation>(&NPParticleCircleSpawnMOD::OnBorn),
                      &NPParticleCircleSpawnMOD::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleCircleSpawnMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleCircleSpawnMOD::Reset() {
    // Active runs this for repeated cycles too, so they start from the same angle. LoadSettings
    // leaves mSpawnAngle alone; a newly loaded InitialAngle takes effect here.
    mSpawnAngle = mInitialAngle;
}

void NPParticleCircleSpawnMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "AngleDelta", mAngleDelta);
    NPXmlHelper::ExportValue(element, "CircleRadius", mCircleRadius);
    NPXmlHelper::ExportValue(element, "MinRadialAccel", mMinRadialAccel);
    NPXmlHelper::ExportValue(element, "MaxRadialAccel", mMaxRadialAccel);
    NPXmlHelper::ExportValue(element, "MinTangentAccel", mMinTangentAccel);
    NPXmlHelper::ExportValue(element, "MaxTangentAccel", mMaxTangentAccel);
    NPXmlHelper::ExportValue(element, "MinRadialVelocity", mMinRadialVelocity);
    NPXmlHelper::ExportValue(element, "MaxRadialVelocity", mMaxRadialVelocity);
    NPXmlHelper::ExportValue(element, "MinArcAngle", mMinArcAngle);
    NPXmlHelper::ExportValue(element, "MaxArcAngle", mMaxArcAngle);
    NPXmlHelper::ExportValue(element, "DistributeDelta", mDistributeDelta);
    NPXmlHelper::ExportValue(element, "InitialAngle", mInitialAngle);
}

void NPParticleCircleSpawnMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "AngleDelta", mAngleDelta);
    NPXmlHelper::ImportValue(element, "CircleRadius", mCircleRadius);
    NPXmlHelper::ImportValue(element, "MinRadialAccel", mMinRadialAccel);
    NPXmlHelper::ImportValue(element, "MaxRadialAccel", mMaxRadialAccel);
    NPXmlHelper::ImportValue(element, "MinTangentAccel", mMinTangentAccel);
    NPXmlHelper::ImportValue(element, "MaxTangentAccel", mMaxTangentAccel);
    NPXmlHelper::ImportValue(element, "MinRadialVelocity", mMinRadialVelocity);
    NPXmlHelper::ImportValue(element, "MaxRadialVelocity", mMaxRadialVelocity);
    NPXmlHelper::ImportValue(element, "MinArcAngle", mMinArcAngle);
    NPXmlHelper::ImportValue(element, "MaxArcAngle", mMaxArcAngle);
    NPXmlHelper::ImportValue(element, "DistributeDelta", mDistributeDelta);
    NPXmlHelper::ImportValue(element, "InitialAngle", mInitialAngle);
}

void NPParticleCircleSpawnMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    // The angle moves on before it is used, so the first particle gets the result of one step from
    // InitialAngle.
    mSpawnAngle = NPParticleMODUtil::NextSpawnAngle(mSpawnAngle, mAngleDelta, mMinArcAngle, mMaxArcAngle);
    // With radius 150, delta 40 and a draw of 0.5 the particle lands at 130. Without the lower
    // bound a large delta could make the radius negative and put the particle on the opposite
    // side.
    const float r = std::max(0.0f, mCircleRadius - mDistributeDelta * NPParticleMODUtil::Draw());
    // The half turn puts spawn angle 0 at (-r, 0) and spawn angle 90 at (0, -r).
    const float a = mSpawnAngle + 180.0f;
    const NPVector2 offset(r * NPMathWrap::LUTCos(a), r * NPMathWrap::LUTSin(a));
    NPParticleMODUtil::PushOutwards(particle, offset, mMinRadialVelocity, mMaxRadialVelocity, mMinRadialAccel,
                                    mMaxRadialAccel, mMinTangentAccel, mMaxTangentAccel);
    // Points the particle's up side outwards: spawn angle 90 lies at (0, -r) and gives 360, the
    // same heading as the 0 that ComputeParticleDirUp yields for -y. SpawnParticles computes the
    // rotation again from the velocity, so this value lasts only for a particle born without
    // speed.
    if (source != nullptr && source->GetAutoUpDir()) {
        particle->rotation = mSpawnAngle + 270.0f;
    }
}
