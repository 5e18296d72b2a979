#pragma once

#include <cstdint>
#include <memory>

#include "NPNode.h"

// A ribbon trail behind a moving node: points laid at a fixed spacing along the path of its
// parent, each fading out, drawn as a strip of quads through the sprite batch. Its points are
// absolute world pixels, so its own world matrix stays the identity.
class MotionStreak : public NPNode {
public:
    NP_DECLARE_RTTI

    struct PathPoint {
        float x;
        float y;
        float life; // 1 when laid, removed once below 0
    };
    struct ScreenPoint {
        float x;
        float y;
    };

    MotionStreak(float fadeSpeed, uint32_t capacity, float halfWidth, float segmentLength);
    ~MotionStreak() override;

    // Follows the parent: fades the points, lays new ones towards the head and refreshes their
    // screen positions. Nothing while invisible.
    void Update(float seconds) override;
    // Draws the ribbon when visible and holding at least two points.
    void Render() override;
    // Screen point i = point i minus the camera offset of the scrolling layer.
    void RefreshScreenPathPos();
    // Forgets every point and the head, so the trail starts afresh where the parent is next.
    void Clear();

    uint32_t GetPointCount() const { return mCount; }
    uint32_t GetCapacity() const { return mCapacity; }
    const PathPoint& GetPoint(uint32_t i) const { return mPoints[i]; }
    const ScreenPoint& GetScreenPoint(uint32_t i) const { return mScreenPoints[i]; }
    bool HasHead() const { return mHasHead; }
    float GetHeadX() const { return mHeadX; }
    float GetHeadY() const { return mHeadY; }

    // Set by the creator right after construction.
    float mColor[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // R, G, B, A
    int32_t mTextureID = -1;                    // into the 2D texture table; -1 draws vertex colour only
    bool mWidthByAlpha = false;
    bool mAlphaByLife = true;
    bool mTextureAlong = false;

private:
    float mFadeSpeed;
    float mSegmentLength;
    float mHalfWidth;
    uint32_t mCapacity;
    std::unique_ptr<PathPoint[]> mPoints;
    std::unique_ptr<ScreenPoint[]> mScreenPoints;
    uint32_t mCount = 0;
    float mHeadX = 0.0f;
    float mHeadY = 0.0f;
    bool mHasHead = false;
};
