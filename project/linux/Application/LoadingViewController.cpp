#include "LoadingViewController.h"

#include "OverlayHost.h"

#include "ConfigCenter.h"
#include "LocalSaveHelper.h"
#include "TextModel.h"
#include "r3aTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr char kLoadingFolder[] = "LoadingTextures/";
constexpr int64_t kTipsCycleMs = LoadingViewController::kTipPeriodMs * LoadingViewController::kTipsShown;

HalvornGame::LocalSaveHelper* Options() {
    return HalvornGame::LocalSaveHelper::self;
}

HalvornGame::TextModel* Texts() {
    HalvornGame::ConfigCenter* config = HalvornGame::ConfigCenter::self;
    return config != nullptr ? config->GetTextModel() : nullptr;
}

} // namespace

LoadingViewController::LoadingViewController(float width, float height, OverlayHost* host)
    : W(width), H(height), mHost(host) {}

void LoadingViewController::viewDidLoad() {
    mLoaded = true;
    for (int i = 0; i < kFrameCount; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "loading_%02d.png", i + 1);
        mFrames[i] = overlay::LoadImage(kLoadingFolder, file);
    }
    mFontImage = overlay::LoadImage(kLoadingFolder, "loadfont.png");
    const float bw = mFrames[0].width;
    const float bh = mFrames[0].height;
    // A missing image has no size: the side views alone then cover the screen.
    bgScale = bw > 0.0f && bh > 0.0f ? std::max(W / bw, H / bh) : 0.0f;
    mLittle = {W / 2.0f - 50.0f, H / 2.0f - 50.0f, 100.0f, 100.0f};
    loadState = 0;
    currentTick = lastTick = r3aTimerGetUST();
    lastTipsIndex = Options() != nullptr ? Options()->GetCurTipsTextIndex() : 0;
}

void LoadingViewController::StartAnimating() {
    if (!mLoaded) {
        viewDidLoad();
    }
    if (loadState == 3) {
        // Shown again before the hide completed: the cover is still in place, so the pending hide
        // is dropped instead of taking away the cover the new showing waits for.
        loadState = 1;
        return;
    }
    if (loadState != 0) {
        return;
    }
    loadState = 1;
    const float s = bgScale;
    const float bw = mFrames[0].width;
    const float bh = mFrames[0].height;
    mSides[0] = {-W / 2.0f - s * bw / 2.0f, 0.0f, W, H};
    mSides[1] = {W / 2.0f + s * bw / 2.0f, 0.0f, W, H};
    mSides[2] = {0.0f, -H / 2.0f - s * bh / 2.0f, W, H};
    mSides[3] = {0.0f, H / 2.0f + s * bh / 2.0f, W, H};
    mBackground = {W / 2.0f - s * bw / 2.0f, H / 2.0f - s * bh / 2.0f, s * bw, s * bh};

    const float w = 0.15f * W;
    const float h = bw > 0.0f ? w * (bh / bw) : 0.0f;
    mForeground = {W - 10.0f - 0.18f * W, H - 10.0f - 1.25f * h, w, h};
    mAnimationStart = r3aTimerGetUST();

    const float left = std::trunc(W - 10.0f - 0.18f * W);
    mFont = {left, H - 10.0f - 0.25f * h, 0.18f * W, 0.25f * h};

    const int32_t fontSize = static_cast<int32_t>(W / 320.0f * 14.0f);
    mTipsFrame = {2.0f, H - 13.0f - 0.25f * h, left - 4.0f, static_cast<float>(fontSize + 5)};
    mTipsFontSize = static_cast<int32_t>(std::min(W, H) / 320.0f * 14.0f);

    // The saved tip index moves on by what the previous showing displayed.
    const int32_t periods = TipPeriods(currentTick - lastTick);
    if (HalvornGame::LocalSaveHelper* options = Options()) {
        options->SetCurTipsTextIndex(lastTipsIndex, periods);
        lastTipsIndex = options->GetCurTipsTextIndex();
    }
    mTips.clear();
    for (int i = 0; i < kTipsShown; ++i) {
        HalvornGame::TextModel* texts = Texts();
        mTips.push_back(texts != nullptr ? texts->GetTipsText() : std::string());
    }

    mTimerRunning = true;
    currentTick = lastTick = r3aTimerGetUST();
    mTimerLastFire = currentTick;
}

void LoadingViewController::StopAnimating() {
    // Only asks: the timer's next tick takes the cover away.
    loadState = 3;
    currentTick = r3aTimerGetUST();
}

void LoadingViewController::UpdateLoadingView() {
    if (loadState == 1) {
        loadState = 2;
        mLittleShown = true;
    } else if (loadState == 3) {
        mLittleShown = false;
        mTimerRunning = false;
        mTips.clear();
        loadState = 0;
        if (mHost != nullptr) {
            mHost->SetInteraction(true);
            mHost->RemoveOverlayView(OverlayKind::Loading);
        }
    }
}

void LoadingViewController::OnFrameStep(int64_t nowMs) {
    if (!mTimerRunning) {
        return;
    }
    // A clock that went back restarts the interval instead of stopping the timer.
    if (nowMs < mTimerLastFire) {
        mTimerLastFire = nowMs;
    }
    if (nowMs - mTimerLastFire >= kTimerIntervalMs) {
        mTimerLastFire = nowMs;
        UpdateLoadingView();
    }
}

int32_t LoadingViewController::TipPeriods(int64_t elapsedMs) {
    if (elapsedMs <= 0) {
        return 0;
    }
    if (elapsedMs < kTipPeriodMs) {
        return 1;
    }
    const int64_t periods = elapsedMs / kTipPeriodMs + 1;
    return static_cast<int32_t>(std::min<int64_t>(periods, INT32_MAX));
}

void LoadingViewController::Draw(int64_t nowMs) const {
    if (loadState == 0) {
        return;
    }
    for (const overlay::Rect& side : mSides) {
        overlay::DrawColorRect(side, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    overlay::DrawColorRect(mBackground, 0.0f, 0.0f, 0.0f, 1.0f);
    if (mLittleShown) {
        overlay::DrawColorRect(mLittle, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    const int64_t elapsed = std::max<int64_t>(0, nowMs - mAnimationStart);
    const int frame = static_cast<int>((elapsed % kAnimationCycleMs) * kFrameCount / kAnimationCycleMs);
    overlay::DrawImage(mFrames[frame], mForeground, 1.0f);
    overlay::DrawImage(mFontImage, mFont, 1.0f);
    if (!mTips.empty()) {
        const int64_t tipsElapsed = std::max<int64_t>(0, nowMs - lastTick) % kTipsCycleMs;
        const std::string& tip = mTips[static_cast<size_t>(tipsElapsed / kTipPeriodMs) % mTips.size()];
        const TipPlacement place = PlaceTip(tip);
        overlay::DrawText(tip, place.fontSize, place.x, place.y);
    }
}

LoadingViewController::TipPlacement LoadingViewController::PlaceTip(const std::string& tip) const {
    // A label sized to its text, centred in the tips view. The view ends left of the caption and
    // nothing clips what is drawn past it, so a tip wider than the view is drawn smaller until it
    // fits: cut at the screen's edge and written over the caption it could not be read.
    TipPlacement place;
    place.fontSize = mTipsFontSize;
    float width = overlay::MeasureText(tip, place.fontSize);
    if (width > mTipsFrame.width && width > 0.0f) {
        place.fontSize = std::max<int32_t>(1, static_cast<int32_t>(place.fontSize * mTipsFrame.width / width));
        width = overlay::MeasureText(tip, place.fontSize);
        while (width > mTipsFrame.width && place.fontSize > 1) {
            width = overlay::MeasureText(tip, --place.fontSize);
        }
    }
    place.width = width;
    place.x = std::trunc(mTipsFrame.x + (mTipsFrame.width - width) / 2.0f);
    place.y = std::trunc(mTipsFrame.y + (mTipsFrame.height - static_cast<float>(place.fontSize)) / 2.0f);
    // Centred on its font size the line's descenders reach the screen's last rows on some screens:
    // the whole line, descenders included, stays a margin above the screen's foot.
    const float margin = std::max(2.0f, std::trunc(std::min(W, H) / 160.0f));
    const float lowest = std::trunc(H - margin - overlay::LineHeight(place.fontSize));
    place.y = std::min(place.y, lowest);
    return place;
}
