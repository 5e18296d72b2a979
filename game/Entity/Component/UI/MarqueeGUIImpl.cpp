/*
 * Scrolls one notice's text across the strip, pass after pass. ShowNotice resets the pass state
 * and puts the text at the right edge. Update then moves it each frame and calls EndPass once the
 * text has left on the left. EndPass starts another pass, with a pause if the notice has one, or
 * hands control to the owner, which may call ShowNotice again at once.
 */
#include "MarqueeGUIImpl.h"

#include <string>

#include "GUIUtils.h"
#include "MarqueeGUIComp.h"
#include "NPGUILabel.h"
#include "NPStringUtil.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MarqueeGUIImpl, GameGUIWinInterface)

NPGUIWindow* MarqueeGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* MarqueeGUIImpl::Create() {
    return new MarqueeGUIImpl();
}

MarqueeGUIImpl::~MarqueeGUIImpl() {
    ClearOwner();
}

void MarqueeGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mContext = NPDynamicCast<NPGUILabel>(RecChildByName("Context"));
}

float MarqueeGUIImpl::ParentWidth() const {
    const NPGUIControl* parent = mContext != nullptr ? mContext->GetParent() : nullptr;
    return parent != nullptr ? parent->GetRenderRealSZ().x : 0.0f;
}

// Everything left from an earlier notice is reset here, so a new one can start in the middle of a
// pass. Since EndPass counts down before it tests, a notice with 0 passes still scrolls once.
void MarqueeGUIImpl::ShowNotice(const NoticeData* notice) {
    if (notice == nullptr) {
        return;
    }
    mRemainingPasses = notice->passes;
    mPauseSeconds = notice->pause;
    mPausing = false;
    mRunning = false;
    mPauseElapsed = 0.0f;
    if (mContext != nullptr) {
        const std::wstring text = NPStringUtil::UTF8ToUnicode(notice->content);
        mContext->SetText(text);
        mTextX = ParentWidth();
        mContext->SetRenderRealX(mTextX);
        // The label gets the text's own width because Update ends a pass by the label's right
        // edge. With a parent 800 wide and a text 300 wide, the pass runs from x = 800 to -300,
        // about 11 seconds.
        const int32_t width =
            GUIUtils::MeasureText(text, mContext->GetRealFontInfo(), mContext->GetTextBackDraw());
        mContext->SetRenderRealW(static_cast<float>(width));
    }
    mRunning = true;
    Show(false);
}

void MarqueeGUIImpl::Stop() {
    mRunning = false;
    mPausing = false;
    mPauseSeconds = 0;
    mPauseElapsed = 0.0f;
    Hide(false);
}

void MarqueeGUIImpl::Update(float seconds) {
    GameGUIWinInterface::Update(seconds);
    // The pause is counted first, so the frame that completes it already scrolls.
    if (mPausing) {
        mPauseElapsed += seconds;
        if (mPauseElapsed >= static_cast<float>(mPauseSeconds)) {
            mPausing = false;
            mPauseElapsed = 0.0f;
        }
    }
    if (!mRunning || mPausing || mContext == nullptr) {
        return;
    }
    const float x = mTextX - kScrollSpeed * seconds;
    if (x + mContext->GetRenderRealSZ().x >= 0.0f) {
        mTextX = x;
        mContext->SetRenderRealX(x);
        return;
    }
    EndPass();
}

void MarqueeGUIImpl::EndPass() {
    --mRemainingPasses;
    if (mRemainingPasses <= 0) {
        mPauseSeconds = 0;
        mPausing = false;
        mPauseElapsed = 0.0f;
        // The owner shows the next notice or stops the strip; without one the strip stops here.
        mRunning = false;
        // The owner may start the next notice inside this call, which sets the pass state anew.
        // Nothing after it may touch that state, hence the return.
        if (auto* owner = dynamic_cast<MarqueeGUIComp*>(mOwner)) {
            owner->OnCloseMarquee();
        } else {
            Stop();
        }
        return;
    }
    // The text goes back to the right edge before the pause, so the wait is spent at the start of
    // the next pass.
    mTextX = ParentWidth();
    mContext->SetRenderRealX(mTextX);
    if (mPauseSeconds >= 1) {
        mPausing = true;
        mPauseElapsed = 0.0f;
    }
}

} // namespace HalvornGame
