/*
 * Places each new particle on an ellipse and gives it velocity and acceleration drawn from the
 * configured ranges. The work happens at birth only, and the module has no tick of its own. Its
 * angle is run-time state carried from one birth to the next, so a particle's place can depend on
 * those born before it; Reset returns the angle to 0.
 */
#include "NPParticleEllipseSpawnMod.h"

#include "NPCommonParticle.h"
#include "NPMathWrap.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleEllipseSpawnMod, NPParticleMOD)

NPParticleEllipseSpawnMod::NPParticleEllipseSpawnMod() {
    mSpawnAngle = 0.0f;
    InstallOperations(static_cast<BornOperation>(&NPParticleEllipseSpawnMod::OnBorn),
                      &NPParticleEllipseSpawnMod::NoTick);
}

std::unique_ptr<NPParticleMOD> NPParticleEllipseSpawnMod::Clone() const {
    return CopyOf(*this);
}

void NPParticleEllipseSpawnMod::Reset() {
    // Sources reset their modules when they start again, so a restarted effect begins its sweep
    // from the same angle.
    mSpawnAngle = 0.0f;
}

void NPParticleEllipseSpawnMod::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "AngleDelta", mAngleDelta);
    NPXmlHelper::ExportValue(element, "EllipseAxisX", mEllipseAxisX);
    NPXmlHelper::ExportValue(element, "EllipseAxisY", mEllipseAxisY);
    NPXmlHelper::ExportValue(element, "MinRadialAccel", mMinRadialAccel);
    NPXmlHelper::ExportValue(element, "MaxRadialAccel", mMaxRadialAccel);
    NPXmlHelper::ExportValue(element, "MinTangentAccel", mMinTangentAccel);
    NPXmlHelper::ExportValue(element, "MaxTangentAccel", mMaxTangentAccel);
    NPXmlHelper::ExportValue(element, "MinRadialVelocity", mMinRadialVelocity);
    NPXmlHelper::ExportValue(element, "MaxRadialVelocity", mMaxRadialVelocity);
    NPXmlHelper::ExportValue(element, "MinArcAngle", mMinArcAngle);
    NPXmlHelper::ExportValue(element, "MaxArcAngle", mMaxArcAngle);
}

void NPParticleEllipseSpawnMod::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "AngleDelta", mAngleDelta);
    NPXmlHelper::ImportValue(element, "EllipseAxisX", mEllipseAxisX);
    NPXmlHelper::ImportValue(element, "EllipseAxisY", mEllipseAxisY);
    NPXmlHelper::ImportValue(element, "MinRadialAccel", mMinRadialAccel);
    NPXmlHelper::ImportValue(element, "MaxRadialAccel", mMaxRadialAccel);
    NPXmlHelper::ImportValue(element, "MinTangentAccel", mMinTangentAccel);
    NPXmlHelper::ImportValue(element, "MaxTangentAccel", mMaxTangentAccel);
    NPXmlHelper::ImportValue(element, "MinRadialVelocity", mMinRadialVelocity);
    NPXmlHelper::ImportValue(element, "MaxRadialVelocity", mMaxRadialVelocity);
    NPXmlHelper::ImportValue(element, "MinArcAngle", mMinArcAngle);
    NPXmlHelper::ImportValue(element, "MaxArcAngle", mMaxArcAngle);
}

void NPParticleEllipseSpawnMod::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    // The result is stored back because the next birth continues from it, with the step and the
    // arc limits taken from the settings.
    mSpawnAngle = NPParticleMODUtil::NextSpawnAngle(mSpawnAngle, mAngleDelta, mMinArcAngle, mMaxArcAngle);
    // Half a turn flips the sign of both sine and cosine. With the default axes, angle 0 gives the
    // offset (0, -50) and angle 90 gives (-100, 0).
    const float a = mSpawnAngle + 180.0f;
    const NPVector2 offset(mEllipseAxisX * 0.5f * NPMathWrap::LUTSin(a),
                           mEllipseAxisY * 0.5f * NPMathWrap::LUTCos(a));
    // The velocity range comes before the acceleration ranges here, while the settings list
    // acceleration first. All six are floats, so a swapped pair would still compile.
    NPParticleMODUtil::PushOutwards(particle, offset, mMinRadialVelocity, mMaxRadialVelocity, mMinRadialAccel,
                                    mMaxRadialAccel, mMinTangentAccel, mMaxTangentAccel);
}
