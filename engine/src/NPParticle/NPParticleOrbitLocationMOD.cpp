/*
 * Carries a particle round a fixed centre using polar coordinates kept in the particle itself.
 * OnBorn converts the birth position to a radius and an angle in degrees, and OnTick advances both
 * and writes the position back from them. Birth must therefore come first, and any movement made
 * to the position between ticks is overwritten.
 */
#include "NPParticleOrbitLocationMOD.h"

#include <algorithm>
#include <cmath>

#include "NPCommonParticle.h"
#include "NPMathWrap.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleMODUtil.h"
#include "NPVector2.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPParticleOrbitLocationMOD, NPParticleMOD)

NPParticleOrbitLocationMOD::NPParticleOrbitLocationMOD() {
    InstallOperations(static_cast<BornOperation>(&NPParticleOrbitLocationMOD::OnBorn),
                      static_cast<TickOperation>(&NPParticleOrbitLocationMOD::OnTick));
}

std::unique_ptr<NPParticleMOD> NPParticleOrbitLocationMOD::Clone() const {
    return CopyOf(*this);
}

void NPParticleOrbitLocationMOD::SaveSettings(TiXmlElement* element) const {
    NPXmlHelper::ExportValue(element, "OrbitX", mOrbitX);
    NPXmlHelper::ExportValue(element, "OrbitY", mOrbitY);
    NPXmlHelper::ExportValue(element, "OrbitRate", mOrbitRate);
    NPXmlHelper::ExportValue(element, "OrbitOffset", mOrbitOffset);
}

void NPParticleOrbitLocationMOD::LoadSettings(TiXmlElement* element) {
    NPXmlHelper::ImportValue(element, "OrbitX", mOrbitX);
    NPXmlHelper::ImportValue(element, "OrbitY", mOrbitY);
    NPXmlHelper::ImportValue(element, "OrbitRate", mOrbitRate);
    NPXmlHelper::ImportValue(element, "OrbitOffset", mOrbitOffset);
}

void NPParticleOrbitLocationMOD::OnBorn(NPCommonParticle* particle, NPParticleCommonSRC* source) {
    (void)source;
    const NPVector2 d(particle->position.x - mOrbitX, particle->position.y - mOrbitY);
    const float radius = std::sqrt(d.x * d.x + d.y * d.y);
    particle->orbitRadius = radius;
    if (radius <= 0.0f) {
        // A particle born on the centre has no direction; it starts at angle 0.
        particle->orbitAngle = 0.0f;
        return;
    }
    // Rounding can push the ratio just past 1, where acos would return NaN, hence the clamp.
    const float angle = std::acos(std::clamp(d.x / radius, -1.0f, 1.0f)) * 180.0f / NPMathWrap::PI;
    // acos covers just 0 to 180 degrees, so the sign supplies the other half: about centre (0, 0),
    // a particle at (0, -5) gets radius 5 and angle -90.
    particle->orbitAngle = particle->position.y > mOrbitY ? angle : -angle;
}

void NPParticleOrbitLocationMOD::OnTick(NPCommonParticle* particle, NPParticleCommonSRC* source,
                                        NPVector2& accel) {
    (void)accel;
    const float dt = source != nullptr ? source->GetDeltaTime() : 0.0f;
    // At the default rate of 90, a step of 0.5 seconds adds 45 degrees. Without a source the step
    // is 0 and the orbit stands still.
    particle->orbitAngle += mOrbitRate * dt;
    // A positive offset shrinks the orbit and a negative one widens it.
    particle->orbitRadius -= mOrbitOffset * dt;
    particle->position.x = mOrbitX + particle->orbitRadius * NPMathWrap::LUTCos(particle->orbitAngle);
    particle->position.y = mOrbitY + particle->orbitRadius * NPMathWrap::LUTSin(particle->orbitAngle);
}
