#pragma once

#include <cstdint>
#include <string>

#include "NPVector2.h"
#include "NPXmlNode.h"

class NPCommonParticle;
class NPCurveChannel;
class NPParticleCommonSRC;
class NPSpriteParticle;

/// Arithmetic shared by the module classes.
namespace NPParticleMODUtil {

/// One draw of the particle generator, in [0, 1].
float Draw();
/// min + (max - min) x one draw.
float Range(float min, float max);

/// Packed colour times per-channel factors (see NPParticleCommonSRC::MultiplyColor).
uint32_t Modulate(uint32_t argb, float r, float g, float b, float a);

/// Fade factor of the over-life modules: 0 before `begin`, then rising linearly to 1 at the end of
/// the life. A fade that begins at or after the end of the life jumps straight to 1 when reached.
float Fade(float age, float begin);

/// Seconds since the particle's birth (age / age rate); 0 for a particle that does not age.
float TimeSinceBirth(const NPCommonParticle* particle);

/// v / |v|, or (0, 0) for a zero vector.
NPVector2 Direction(const NPVector2& v);

/// Non-negative float to a count, toward zero; negative and NaN give 0, huge values saturate.
uint32_t ToCount(float value);

/// Makes the curve constant: points (0, value) and (1, value).
void SetConstant(NPCurveChannel& curve, float value);
/// Reads the curve stored under key when that element is present; an absent key keeps the curve
/// as it was, like every other setting.
void LoadCurve(TiXmlElement* element, NPCurveChannel& curve, const char* key);

/// The spawn shapes' next angle: random in the arc when delta is 0, else stepped by delta and
/// wrapped at the ends of the arc.
float NextSpawnAngle(float current, float delta, float minArc, float maxArc);
/// Places a spawn-shape particle at `offset` from the source origin and gives it radial velocity,
/// radial acceleration and tangential acceleration (three draws, in that order), all times its
/// birth scale.
void PushOutwards(NPCommonParticle* particle, const NPVector2& offset, float minRadialVelocity,
                  float maxRadialVelocity, float minRadialAccel, float maxRadialAccel, float minTangentAccel,
                  float maxTangentAccel);

/// The particle as a sprite particle when the source is a sprite source (whose records are
/// NPSpriteParticle), else null: texture modules do nothing on other sources.
NPSpriteParticle* AsSpriteParticle(NPCommonParticle* particle, const NPParticleCommonSRC* source);
/// Tile count of a sprite source (at least 1); 1 for any other source.
uint32_t TileCount(const NPParticleCommonSRC* source);

} // namespace NPParticleMODUtil
