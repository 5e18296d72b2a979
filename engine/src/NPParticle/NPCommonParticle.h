#pragma once

#include <cstdint>

#include "NPVector2.h"

class NPParticleSubSFX;

/// One particle of a source's pool. Records are reused: a source clears a record at each birth
/// (keeping its child effect) and never frees it while the pool lives.
class NPCommonParticle {
public:
    /// Position before the last move.
    NPVector2 prevPosition;
    NPVector2 position;
    /// Units per second.
    NPVector2 velocity;
    /// The particle's own constant acceleration, units per second squared.
    NPVector2 acceleration;
    /// Set at birth; (1, 1) before the birth modules run.
    NPVector2 baseSize;
    /// Reset to the base size every frame before the per-frame modules scale it.
    NPVector2 size;
    /// Used only by the orbit module.
    float orbitAngle;
    float orbitRadius;
    /// Packed colours: alpha bits 24-31, red 16-23, green 8-15, blue 0-7.
    uint32_t baseColor;
    uint32_t color;
    /// 0 at birth, 1 at the end of life.
    float age;
    /// 1 / lifetime in seconds; 0 means the particle never ages, never dies and is never drawn.
    float ageRate;
    /// Degrees, clockwise on screen.
    float rotation;
    /// Degrees per second.
    float spin;
    /// Birth scale: multiplies the drawn size and the distances, speeds and accelerations that
    /// modules give at birth.
    float scale;
    /// This record's copy of the child effect, or null. Owned by the source's pool, stays with the
    /// record when the record is reused.
    NPParticleSubSFX* childFx;

    /// Everything zero except the child effect, which stays.
    void Clear() {
        NPParticleSubSFX* keep = childFx;
        *this = NPCommonParticle();
        childFx = keep;
    }

    NPCommonParticle()
        : orbitAngle(0.0f), orbitRadius(0.0f), baseColor(0), color(0), age(0.0f), ageRate(0.0f),
          rotation(0.0f), spin(0.0f), scale(0.0f), childFx(nullptr) {}
};
