/*
 * Draws a fading ribbon behind a moving node. Update takes the head from the parent, drops expired
 * points, lays new ones towards the head at even spacing and refreshes their screen positions;
 * Render then joins points and head with quads. The path is kept oldest first in world pixels, and
 * the camera offset is subtracted only for drawing. Render reads the screen positions Update left,
 * so Update comes first.
 */
#include "MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "NP2DSRenderStep.h"
#include "NPVector2.h"
#include "NuboVisualManager.h"

NP_IMPLEMENT_RTTI(MotionStreak, NPNode)

namespace {

constexpr float kPi = 3.14159265358979f;
// Below this angle between the neighbours the path folds back on itself.
constexpr float kSharpTurn = kPi * 7.0f / 18.0f;
// From this angle on the path runs straight.
constexpr float kStraight = kPi * 17.0f / 18.0f;
// Texture mode 1 modulates the texture by the vertex colour; mode 4 draws the vertex colour.
constexpr uint32_t kTexModeModulate = 1;
constexpr uint32_t kTexModeColour = 4;
constexpr uint32_t kFilterLinear = 1;
// Alpha blending: source alpha, one minus source alpha.
constexpr uint32_t kSrcAlpha = 3;
constexpr uint32_t kInvSrcAlpha = 10;

NPVector2 Perpendicular(const NPVector2& v) {
    return NPVector2(-v.y, v.x);
}

// A zero vector has no direction: the ribbon then stands upright rather than collapsing.
NPVector2 Unit(const NPVector2& v) {
    const NPVector2 unit = v.GetNormalized();
    return unit == NPVector2::Zero ? NPVector2::PositiveUnitY : unit;
}

// Clamped first because converting a float outside the byte's range is undefined; the fraction is
// cut, so 0.5 gives 127.
uint8_t ColourByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

// The scrolling layer's camera offset (the points are world pixels); none without the visual
// manager.
NPVector2 CameraOffset() {
    const HalvornGame::NuboVisualManager* visuals = HalvornGame::NuboVisualManager::self;
    if (visuals == nullptr) {
        return NPVector2::Zero;
    }
    const Zudad::Vec2D<float>& offset = visuals->GetCameraOffset();
    return NPVector2(offset.x, offset.y);
}

// One pair of ribbon vertices: p + side and p - side.
struct Pair {
    NPVector2 plus;
    NPVector2 minus;
    float u;
    uint8_t a;
};

} // namespace

MotionStreak::MotionStreak(float fadeSpeed, uint32_t capacity, float halfWidth, float segmentLength)
    : mFadeSpeed(fadeSpeed), mSegmentLength(segmentLength), mHalfWidth(halfWidth), mCapacity(capacity),
      mPoints(new PathPoint[capacity]()), mScreenPoints(new ScreenPoint[capacity]()) {}

MotionStreak::~MotionStreak() = default;

void MotionStreak::Clear() {
    // The old points stay in the array but no longer count. Dropping the head too keeps a
    // parentless streak from starting again at its former place.
    mCount = 0;
    mHasHead = false;
}

void MotionStreak::Update(float seconds) {
    // A hidden streak neither ages nor grows, so its points are still there when it shows again.
    if (!IsVisible()) {
        return;
    }
    if (mParent != nullptr) {
        // The run's nodes hang under the camera layer, whose translation is minus the camera
        // offset: adding the offset back gives the parent's place in the world, where the points
        // must stay while the camera moves on.
        const NPMatrix4x4& parent = mParent->GetFinalMatrix();
        const NPVector3& own = mLocal.GetTranslation();
        const NPVector2 camera = CameraOffset();
        mHeadX = parent.m[12] + own.x + camera.x;
        mHeadY = parent.m[13] + own.y + camera.y;
        mHasHead = true;
    } else if (!mHasHead) {
        return;
    }

    uint32_t kept = 0;
    for (uint32_t i = 0; i < mCount; ++i) {
        PathPoint point = mPoints[i];
        // Life starts at 1, so with a fade speed of 2 a point lasts half a second.
        point.life -= seconds * mFadeSpeed;
        if (point.life >= 0.0f) {
            // Survivors move down in place; kept never passes i, so no unread point is overwritten
            // and the order stays oldest first.
            mPoints[kept++] = point;
        }
    }
    mCount = kept;

    if (mCount == 0) {
        if (mCapacity == 0) {
            return;
        }
        // The first point sits on the head itself; nothing is drawn until a second one is laid.
        mPoints[0] = PathPoint{mHeadX, mHeadY, 1.0f};
        mCount = 1;
        RefreshScreenPathPos();
        return;
    }
    const NPVector2 head(mHeadX, mHeadY);
    // Fills the gap with points one segment apart: with a length of 10 and the head 25 away,
    // points land at 10 and 20, and the last 5 wait for a later update. At full capacity laying
    // stops until old points expire.
    while (mCount < mCapacity) {
        const PathPoint& last = mPoints[mCount - 1];
        const NPVector2 toHead = head - NPVector2(last.x, last.y);
        if (toHead.Length() < mSegmentLength) {
            break;
        }
        const NPVector2 laid = NPVector2(last.x, last.y) + toHead.GetNormalized() * mSegmentLength;
        mPoints[mCount++] = PathPoint{laid.x, laid.y, 1.0f};
    }
    RefreshScreenPathPos();
}

void MotionStreak::RefreshScreenPathPos() {
    const NPVector2 camera = CameraOffset();
    for (uint32_t i = 0; i < mCount; ++i) {
        mScreenPoints[i] = ScreenPoint{mPoints[i].x - camera.x, mPoints[i].y - camera.y};
    }
}

void MotionStreak::Render() {
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (!IsVisible() || mCount < 2 || step == nullptr) {
        return;
    }
    const uint32_t n = mCount;
    const NPVector2 camera = CameraOffset();
    const NPVector2 head(mHeadX - camera.x, mHeadY - camera.y);
    const uint8_t r = ColourByte(mColor[0]);
    const uint8_t g = ColourByte(mColor[1]);
    const uint8_t b = ColourByte(mColor[2]);
    const bool textured = mTextureID >= 0;
    const uint32_t texID = textured ? static_cast<uint32_t>(mTextureID) : NP2DSRenderStep::kNoTexture;
    const uint32_t texMode = textured ? kTexModeModulate : kTexModeColour;

    auto at = [this](uint32_t j) { return NPVector2(mScreenPoints[j].x, mScreenPoints[j].y); };
    // Quad corners in the batcher's order: top-left, bottom-right, bottom-left, top-right.
    auto addQuad = [&](const Pair& from, const Pair& to) {
        // Along the ribbon, u rises to 1 at the head: four points get 0, 0.25, 0.5 and 0.75.
        // Otherwise each quad spans the whole texture.
        const float fromU = mTextureAlong ? from.u : 0.0f;
        const float toU = mTextureAlong ? to.u : 1.0f;
        NP2DSRenderStep::Vertex quad[4] = {
            {from.plus.x, from.plus.y, 0.0f, fromU, 1.0f, r, g, b, from.a},
            {to.minus.x, to.minus.y, 0.0f, toU, 0.0f, r, g, b, to.a},
            {from.minus.x, from.minus.y, 0.0f, fromU, 0.0f, r, g, b, from.a},
            {to.plus.x, to.plus.y, 0.0f, toU, 1.0f, r, g, b, to.a},
        };
        step->AddHARect(quad, texID, texMode, kFilterLinear, kSrcAlpha, kInvSrcAlpha);
    };
    auto makePair = [&](const NPVector2& p, const NPVector2& side, float alpha, float u) {
        const NPVector2 offset = side * (mHalfWidth * (mWidthByAlpha ? alpha : 1.0f));
        return Pair{p + offset, p - offset, u, ColourByte(alpha)};
    };

    Pair previous{};
    NPVector2 previousSide;
    float alpha = mColor[3];
    bool made = false;
    for (uint32_t j = 0; j < n; ++j) {
        const NPVector2 p = at(j);
        // The end pair is built at the head, so a last point within a pixel of it would add only a
        // sliver.
        if (j == n - 1 && (head - p).Length() < 1.0f) {
            break;
        }
        NPVector2 side;
        if (j == 0) {
            side = Perpendicular(at(1) - p);
        } else {
            const NPVector2 next = j + 1 < n ? at(j + 1) : head;
            const NPVector2 a = Unit(at(j - 1) - p);
            const NPVector2 c = Unit(next - p);
            // 180 degrees between the directions to both neighbours is straight on, 0 a full
            // reversal. The clamp keeps rounding from pushing acos out of its domain, which would
            // give NaN.
            const float angle = std::acos(std::clamp(a.Dot(c), -1.0f, 1.0f));
            if (angle < kSharpTurn) {
                // Below 70 degrees the bisector lies nearly along the path, so its perpendicular
                // is what crosses the ribbon.
                side = Perpendicular((a + c) / 2.0f);
            } else if (angle < kStraight) {
                side = (a + c) / 2.0f;
            } else {
                // From 170 degrees a and c nearly cancel, leaving no dependable bisector; the line
                // between the neighbours gives the direction.
                side = Perpendicular(next - at(j - 1));
            }
        }
        side = Unit(side);
        if (made && side.Dot(previousSide) < 0.0f) {
            // The bisector changes sides with the bend; flipping keeps the plus edge on one side,
            // or the quad would cross itself.
            side = -side;
        }
        alpha = mAlphaByLife ? mPoints[j].life : mColor[3];
        const Pair pair = makePair(p, side, alpha, static_cast<float>(j) / static_cast<float>(n));
        if (made) {
            addQuad(previous, pair);
        }
        previous = pair;
        previousSide = side;
        made = true;
    }
    if (!made) {
        return;
    }
    NPVector2 side = Unit(Perpendicular(Unit(head - at(n - 1))));
    if (side.Dot(previousSide) < 0.0f) {
        side = -side;
    }
    // The head has no life of its own and takes the alpha of the last pair made.
    Pair end = makePair(head, side, alpha, 1.0f);
    addQuad(previous, end);
}
