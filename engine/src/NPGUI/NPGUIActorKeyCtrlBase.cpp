#include "NPGUIActorKeyCtrlBase.h"

#include <cmath>
#include <limits>

#include "NPGUIEvent.h"
#include "NPMathWrap.h"

NPGUIActorKeyCtrlBase::NPGUIActorKeyCtrlBase(NPGUIControl* control) : mControl(control) {}

NPGUIActorKeyCtrlBase::~NPGUIActorKeyCtrlBase() = default;

void NPGUIActorKeyCtrlBase::Reset() {
    mPlaying = false;
    mCurFrame = 0;
    mPrevElapsed = 0;
    mElapsed = 0;
}

void NPGUIActorKeyCtrlBase::Clear() {
    ClearKeys();
    Replace(mPlayHandler, nullptr);
    Replace(mStopHandler, nullptr);
}

void NPGUIActorKeyCtrlBase::ClearKeys() {
    Reset();
    Replace(mLoopHandler, nullptr);
    mFrames.clear();
    mSoft = false;
    mLoop = false;
}

void NPGUIActorKeyCtrlBase::Update(float seconds) {
    if (!mPlaying) {
        return;
    }
    // A frame time that is negative, not a number or beyond the clock's range advances nothing
    // or stops the clock at its end; converting it as it is would be undefined.
    double step = static_cast<double>(seconds) * 1000.0;
    if (!(step > 0.0)) {
        step = 0.0;
    }
    const uint32_t room = std::numeric_limits<uint32_t>::max() - mElapsed;
    const uint32_t ms = step >= static_cast<double>(room) ? room : static_cast<uint32_t>(step);
    mPrevElapsed = mElapsed;
    mElapsed += ms;
    mCurFrame = mElapsed / kFrameMs;

    const uint32_t last = mFrames.empty() ? 0 : mFrames.back();
    if (mCurFrame > last) {
        // No key follows the current frame, so this applies the last key's values.
        UpdateControl();
        mPlaying = mLoop;
        mCurFrame = 0;
        mPrevElapsed = 0;
        mElapsed = 0;
        Call(mPlaying ? mLoopHandler : mStopHandler);
    }
    // A looping pass shows frame 0 at once; so does data a stop handler started.
    if (mPlaying) {
        UpdateControl();
    }
}

void NPGUIActorKeyCtrlBase::SetPlay(bool play) {
    if (play == mPlaying) {
        return;
    }
    mPlaying = play;
    Call(play ? mPlayHandler : mStopHandler);
}

int32_t NPGUIActorKeyCtrlBase::GetNextFrameIndex() const {
    for (size_t i = 0; i < mFrames.size(); ++i) {
        if (mFrames[i] > mCurFrame) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool NPGUIActorKeyCtrlBase::FindKeys(KeySpan& span) const {
    bool found = false;
    for (size_t i = 0; i < mFrames.size(); ++i) {
        if (mFrames[i] <= mCurFrame) {
            span.from = i;
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    const int32_t next = GetNextFrameIndex();
    span.to = span.from;
    span.t = 0.0f;
    if (next >= 0) {
        // The next key lies after the current frame, which lies at or after the key found: both
        // differences are positive.
        span.to = static_cast<size_t>(next);
        span.t = static_cast<float>(mCurFrame - mFrames[span.from]) /
                 static_cast<float>(mFrames[span.to] - mFrames[span.from]);
    }
    return true;
}

float NPGUIActorKeyCtrlBase::Ease(float t, bool soft) {
    return soft ? NPMathWrap::Sin(t * NPMathWrap::PIHalf) : t;
}

void NPGUIActorKeyCtrlBase::SetPlayHandler(std::unique_ptr<NPGUIEventHandler> handler) {
    Replace(mPlayHandler, std::move(handler));
}

void NPGUIActorKeyCtrlBase::SetStopHandler(std::unique_ptr<NPGUIEventHandler> handler) {
    Replace(mStopHandler, std::move(handler));
}

void NPGUIActorKeyCtrlBase::SetLoopHandler(std::unique_ptr<NPGUIEventHandler> handler) {
    Replace(mLoopHandler, std::move(handler));
}

void NPGUIActorKeyCtrlBase::Replace(std::unique_ptr<NPGUIEventHandler>& slot,
                                    std::unique_ptr<NPGUIEventHandler> handler) {
    // The handler replaced may be the one running (a stop handler restarting its animation);
    // it must outlive its own call.
    if (mCallDepth > 0 && slot != nullptr) {
        mRetired.push_back(std::move(slot));
    }
    slot = std::move(handler);
}

void NPGUIActorKeyCtrlBase::Call(const std::unique_ptr<NPGUIEventHandler>& slot) {
    if (slot == nullptr) {
        return;
    }
    NPGUIEventHandler* handler = slot.get();
    NPGUIAnimationEventArgs args(mControl, nullptr, 0);
    ++mCallDepth;
    (*handler)(args);
    if (--mCallDepth == 0) {
        mRetired.clear();
    }
}
