#pragma once

#include "OverlayDraw.h"

#include <cstdint>
#include <string>
#include <vector>

class OverlayHost;

// The full-screen loading cover shown while a world is switched: a black cover, the loading
// animation with its caption and three rotating tips. States: 0 idle, 1 starting, 2 covering the
// screen, 3 hide requested. A 0.01 s timer, fired from the frame step, moves 1 to 2 and 3 to 0.
class LoadingViewController {
public:
    static constexpr int kFrameCount = 12;
    static constexpr int64_t kAnimationCycleMs = 500;
    static constexpr int64_t kTimerIntervalMs = 10;
    static constexpr int64_t kTipPeriodMs = 7000;
    static constexpr int kTipsShown = 3;

    // width, height: the screen in points (render pixels on this platform). host: not owned.
    LoadingViewController(float width, float height, OverlayHost* host);

    void viewDidLoad();
    // Nothing unless idle.
    void StartAnimating();
    // Asks for the hide; the next timer tick completes it.
    void StopAnimating();
    // One timer tick.
    void UpdateLoadingView();
    bool IsFullScreen() const { return loadState == 2; }

    // Fires the timer when it runs and its interval has passed since its last firing.
    void OnFrameStep(int64_t nowMs);
    // Draws the cover as it stands; nothing when idle.
    void Draw(int64_t nowMs) const;

    // How many tip periods the previous showing displayed, from its length in milliseconds.
    static int32_t TipPeriods(int64_t elapsedMs);

    int loadState = 0;
    int64_t currentTick = 0;
    int64_t lastTick = 0;
    int32_t lastTipsIndex = 0;
    float bgScale = 0.0f;

    bool TimerRunning() const { return mTimerRunning; }
    const std::vector<std::string>& Tips() const { return mTips; }
    // Placements, for drawing and tests.
    overlay::Rect backgroundFrame() const { return mBackground; }
    overlay::Rect foregroundFrame() const { return mForeground; }
    overlay::Rect fontFrame() const { return mFont; }
    overlay::Rect tipsFrame() const { return mTipsFrame; }
    int32_t tipsFontSize() const { return mTipsFontSize; }

    // Where a tip is drawn: its size, at most the tips' font size, and its top-left corner.
    struct TipPlacement {
        int32_t fontSize = 0;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
    };
    TipPlacement PlaceTip(const std::string& tip) const;

private:
    float W;
    float H;
    OverlayHost* mHost;
    bool mLoaded = false;
    overlay::Image mFrames[kFrameCount];
    overlay::Image mFontImage;
    overlay::Rect mSides[4];
    overlay::Rect mBackground;
    overlay::Rect mLittle;
    bool mLittleShown = false;
    overlay::Rect mForeground;
    overlay::Rect mFont;
    overlay::Rect mTipsFrame;
    int32_t mTipsFontSize = 0;
    std::vector<std::string> mTips;
    int64_t mAnimationStart = 0;
    bool mTimerRunning = false;
    int64_t mTimerLastFire = 0;
};
