#pragma once

#include "NPCommonParticle.h"
#include "NPVector2.h"

/// A particle of a sprite source: the common record plus the part of the texture its quad shows.
class NPSpriteParticle : public NPCommonParticle {
public:
    /// Tile number (a whole number held as a float), counted row by row from the top-left.
    float tileIndex = 0.0f;
    /// Shift of the whole used texture rectangle; (0, 0) shows the tile instead.
    NPVector2 texOffset;

    /// Everything zero except the child effect, which stays.
    void Clear() {
        NPCommonParticle::Clear();
        tileIndex = 0.0f;
        texOffset = NPVector2();
    }
};
