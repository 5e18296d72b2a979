/*
 * Plays a looping animation centred on a given position while loadState is 2. StartAnimating loads
 * the images if viewDidLoad has not run, then fixes the rectangle and start time that Draw works
 * from. StopAnimating returns to state 0 and has the host, if any, restore interaction and remove
 * the overlay.
 */
#include "LoadingNetController.h"

#include "OverlayHost.h"

#include "r3aLog.h"
#include "r3aTimer.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr char kFolder[] = "LoadingTextures/";
// Points and pixels are the same on this platform.
constexpr float kScreenScale = 1.0f;
} // namespace

LoadingNetController::LoadingNetController(float width, float height, OverlayHost* host)
    : W(width), H(height), mHost(host) {}

void LoadingNetController::viewDidLoad() {
    mLoaded = true;
    for (int i = 0; i < kFrameCount; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "netload_%02d.png", i + 1);
        mFrames[i] = overlay::LoadImage(kFolder, file);
    }
    loadState = 0;
}

void LoadingNetController::StartAnimating(const HalvornGame::Position& position) {
    if (!mLoaded) {
        viewDidLoad();
    }
    if (loadState != 0) {
        return;
    }
    loadState = 2;
    // The smaller ratio keeps the image's proportions: a 1920 by 1080 screen gives 1.6875, not 2.
    const float k = std::min(W / 960.0f, H / 640.0f);
    const float w = k * mFrames[0].width;
    const float h = k * mFrames[0].height;
    const float cx = static_cast<float>(position.pX) / kScreenScale;
    const float cy = static_cast<float>(position.pY) / kScreenScale;
    mForeground = {cx - w / 2.0f, cy - h / 2.0f, w, h};
    r3aLog("self.view scale: %f, parent scale: %f", static_cast<double>(kScreenScale),
           static_cast<double>(kScreenScale));
    mAnimationStart = r3aTimerGetUST();
}

void LoadingNetController::StopAnimating() {
    if (loadState == 0) {
        return;
    }
    loadState = 0;
    if (mHost != nullptr) {
        mHost->SetInteraction(true);
        mHost->RemoveOverlayView(OverlayKind::NetLoading);
    }
}

void LoadingNetController::Draw(int64_t nowMs) const {
    if (loadState != 2) {
        return;
    }
    // nowMs must come from the same clock as mAnimationStart; an earlier time counts as zero,
    // since a negative remainder would index before the array.
    const int64_t elapsed = std::max<int64_t>(0, nowMs - mAnimationStart);
    // Multiplied before dividing to keep the fraction: 1250 ms gives 250 * 12 / 1000, frame 3.
    const int frame = static_cast<int>((elapsed % kAnimationCycleMs) * kFrameCount / kAnimationCycleMs);
    overlay::DrawImage(mFrames[frame], mForeground, 1.0f);
}
