/*
 * Holds the arithmetic that module classes share: random ranges, fades, spawn angles and launch
 * motion, plus checked access to sprite data. Random values all pass through Draw, so the number
 * and order of calls decide which value each setting receives. The sprite helpers check the
 * source's type record before any cast.
 */
#include "NPParticleMODUtil.h"

#include <cmath>
#include <limits>

#include "HostNumbers.h"
#include "NPCommonParticle.h"
#include "NPCurveChannel.h"
#include "NPParticleCommonSRC.h"
#include "NPParticleCurveIO.h"
#include "NPParticleSpriteSRC.h"
#include "NPSpriteParticle.h"
#include "NPXmlHelper.h"

namespace NPParticleMODUtil {

float Draw() {
    return NPParticleCommonSRC::RandomUnit();
}

float Range(float min, float max) {
    return min + (max - min) * Draw();
}

uint32_t Modulate(uint32_t argb, float r, float g, float b, float a) {
    return NPParticleCommonSRC::MultiplyColor(argb, r, g, b, a);
}

// With begin 0.2 and age 0.6 the result is 0.4 / 0.8 = 0.5. Nothing caps the result, so an age
// above 1 gives more than 1.
float Fade(float age, float begin) {
    if (age < begin) {
        return 0.0f;
    }
    const float span = 1.0f - begin;
    if (span <= 0.0f) {
        return 1.0f;
    }
    return (age - begin) / span;
}

float TimeSinceBirth(const NPCommonParticle* particle) {
    // An age of 0.5 at a rate of 0.25 per second means 2 seconds.
    return particle->ageRate != 0.0f ? particle->age / particle->ageRate : 0.0f;
}

NPVector2 Direction(const NPVector2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated test so that a NaN length also yields the zero vector.
    if (!(length > 0.0f)) {
        return NPVector2();
    }
    return NPVector2(v.x / length, v.y / length);
}

uint32_t ToCount(float value) {
    return host::SaturatedInteger<uint32_t>(value);
}

void SetConstant(NPCurveChannel& curve, float value) {
    curve.Delete();
    NPCurveControlPoint point;
    point.key = 0.0f;
    point.value = value;
    curve.Append(point);
    point.key = 1.0f;
    curve.Append(point);
}

void LoadCurve(TiXmlElement* element, NPCurveChannel& curve, const char* key) {
    if (NPXmlHelper::ImportValue(element, key) == nullptr) {
        return;
    }
    LoadCurveChannel(element, curve, key);
}

float NextSpawnAngle(float current, float delta, float minArc, float maxArc) {
    if (delta == 0.0f) {
        return Range(minArc, maxArc);
    }
    const float angle = current + delta;
    // Reaching or passing an end jumps to the opposite end and drops the overshoot: in an arc of 0
    // to 360, 350 plus 20 gives 0, not 10. The second test serves negative steps.
    if (angle >= maxArc) {
        return minArc;
    }
    if (angle <= minArc) {
        return maxArc;
    }
    return angle;
}

void PushOutwards(NPCommonParticle* particle, const NPVector2& offset, float minRadialVelocity,
                  float maxRadialVelocity, float minRadialAccel, float maxRadialAccel, float minTangentAccel,
                  float maxTangentAccel) {
    const float s = particle->scale;
    const NPVector2 dir = Direction(offset);
    // The direction turned by 90 degrees: (1, 0) becomes (0, 1). A zero offset leaves both vectors
    // zero, so no push is added, yet the three draws are still used up.
    const NPVector2 tangent(-dir.y, dir.x);
    particle->position += offset * s;
    particle->velocity += dir * (Range(minRadialVelocity, maxRadialVelocity) * s);
    particle->acceleration += dir * (Range(minRadialAccel, maxRadialAccel) * s);
    particle->acceleration += tangent * (Range(minTangentAccel, maxTangentAccel) * s);
}

namespace {

const NPParticleSpriteSRC* AsSpriteSource(const NPParticleCommonSRC* source) {
    if (source == nullptr) {
        return nullptr;
    }
    // Walking up the parents lets classes derived from the sprite source qualify too.
    for (const NPRTTI* rtti = source->GetRTTI(); rtti != nullptr; rtti = rtti->GetParent()) {
        if (rtti == &NPParticleSpriteSRC::sRTTI) {
            return static_cast<const NPParticleSpriteSRC*>(source);
        }
    }
    return nullptr;
}

} // namespace

NPSpriteParticle* AsSpriteParticle(NPCommonParticle* particle, const NPParticleCommonSRC* source) {
    if (particle == nullptr || AsSpriteSource(source) == nullptr) {
        return nullptr;
    }
    return static_cast<NPSpriteParticle*>(particle);
}

uint32_t TileCount(const NPParticleCommonSRC* source) {
    const NPParticleSpriteSRC* sprite = AsSpriteSource(source);
    if (sprite == nullptr) {
        return 1;
    }
    const uint32_t tiles = sprite->GetTileCount();
    // A sprite source reporting no tiles counts as one, so callers can divide by the result.
    return tiles > 0 ? tiles : 1;
}

} // namespace NPParticleMODUtil
