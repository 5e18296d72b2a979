#pragma once

#include "OverlayDraw.h"

#include "OverlayDelegate.h"

#include <cstdint>

class OverlayHost;

// The network-wait spinner: an animation centred on a point, shown (state 2) or hidden (0).
class LoadingNetController {
public:
    static constexpr int kFrameCount = 12;
    static constexpr int64_t kAnimationCycleMs = 1000;

    // width, height: the screen in points. host: not owned.
    LoadingNetController(float width, float height, OverlayHost* host);

    void viewDidLoad();
    // Nothing unless hidden.
    void StartAnimating(const HalvornGame::Position& position);
    // Nothing when hidden.
    void StopAnimating();
    bool IsFullScreen() const { return loadState == 2; }
    void Draw(int64_t nowMs) const;

    int loadState = 0;
    overlay::Rect foregroundFrame() const { return mForeground; }

private:
    float W;
    float H;
    OverlayHost* mHost;
    bool mLoaded = false;
    overlay::Image mFrames[kFrameCount];
    overlay::Rect mForeground;
    int64_t mAnimationStart = 0;
};
