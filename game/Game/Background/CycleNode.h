#pragma once

#include <cstdint>
#include <string>

#include "CycleNodeInfo.h"
#include "NPNode.h"

namespace HalvornGame {

/// One endlessly repeating strip of one sprite frame: just enough tiles to cover the render width
/// plus two, scrolled left by whole pixels, each tile moved to the right end once it has fully
/// left the screen. The tiles are the node's children.
class CycleNode : public NPNode {
public:
    NP_DECLARE_RTTI

    /// Builds the tiles at once; sizes come from the renderer's resolution (none: nothing shown).
    explicit CycleNode(const CycleNodeInfo& info);

    /// Nothing at all while the speed is not positive; otherwise the tiles move by
    /// truncate(speed x dt x coefficient) pixels.
    void Update(float seconds) override;

    /// speed := s x proportion.
    void UpdateSpeed(float s);
    void UpdateSpeedCoeff(float c);
    /// Every tile shows the named frame of the strip's file; the tile spacing stays.
    void ChangeFrame(const std::string& frameName);

    const CycleNodeInfo& GetInfo() const { return mInfo; }
    float GetSpeed() const { return mInfo.speed; }
    float GetCoefficient() const { return mInfo.coefficient; }
    float GetTileWidth() const { return mTileWidth; }
    int16_t GetTileCount() const { return mTileCount; }
    float GetScale() const { return mScale; }
    uint32_t GetFrameFileID() const { return mFrameFileID; }

    /// Tile count for a render width and a scaled tile width: enough to cover the width plus two.
    static int16_t TileCountFor(uint32_t renderWidth, float tileWidth);
    /// Render height / 640: the backdrop's pictures are drawn for a 640-pixel-high screen.
    static float ScreenScale();
    static uint32_t RenderWidth();

private:
    void Init();
    void CreateFrames(uint32_t frameID);

    CycleNodeInfo mInfo;
    float mTileWidth = 0.0f;
    int16_t mTileCount = 0;
    float mScale = 1.0f;
    uint32_t mFrameFileID = 0xFFFFFFFFu;
};

} // namespace HalvornGame
