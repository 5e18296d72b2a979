#include "NPGUITouchProc.h"

#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(NPGUITouchProc, NPObjectRef)

NPGUITouchProc* NPGUITouchProc::sInstance = nullptr;

namespace {

// The arguments of a mouse call on a control: the touch, and the touch relative to the control.
NPGUIMouseEventArgs MouseArgs(NPGUIControl* control, const NPVector2& touch) {
    return NPGUIMouseEventArgs(control, touch, touch - control->GetRenderRealPTAbs());
}

} // namespace

void NPGUITouchProc::Init() {
    if (sInstance == nullptr) {
        sInstance = new NPGUITouchProc();
    }
}

int NPGUITouchProc::ShutDown() {
    NPDeleteThis(sInstance);
    sInstance = nullptr;
    return 0;
}

void NPGUITouchProc::Track(int32_t x, int32_t y, int32_t previousX, int32_t previousY) {
    mTouch.current = NPVector2(static_cast<float>(x), static_cast<float>(y));
    mTouch.previous = NPVector2(static_cast<float>(previousX), static_cast<float>(previousY));
}

uint64_t NPGUITouchProc::SetRawListener(RawListener listener) {
    mRawListener = std::move(listener);
    return ++mRawListenerId;
}

void NPGUITouchProc::ClearRawListener(uint64_t id) {
    if (id == mRawListenerId) {
        mRawListener = nullptr;
    }
}

void NPGUITouchProc::Tell(RawPhase phase, int32_t identity, int32_t x, int32_t y, float wheelSteps) {
    // A copy: the listener may replace or clear itself.
    if (RawListener listener = mRawListener) {
        listener(phase, identity, NPVector2(static_cast<float>(x), static_cast<float>(y)), wheelSteps);
    }
}

void NPGUITouchProc::OnWheel(int32_t x, int32_t y, float steps) {
    if (mAcceptInput) {
        Tell(RawPhase::Wheel, 0, x, y, steps);
    }
}

void NPGUITouchProc::OnTouchDown(int32_t identity, int32_t x, int32_t y, int32_t previousX,
                                 int32_t previousY) {
    if (mAcceptInput) {
        Tell(RawPhase::Down, identity, x, y, 0.0f);
    }
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (!mAcceptInput || mTouch.identity != 0 || desktop == nullptr) {
        return;
    }
    mTouch.identity = identity;
    Track(x, y, previousX, previousY);
    // While a modal window is open nothing outside it can be touched. Hit tests compare screen
    // points with screen rectangles, so the touch goes in unchanged whichever the root.
    NPGUIControl* root = desktop->GetModalTop();
    if (root == nullptr) {
        root = desktop;
    }
    NPGUIControl* control = root->GetControlAtPosition(mTouch.current);
    if (control == nullptr) {
        return;
    }
    desktop->SetCatchCtrl(control);
    NPGUIMouseEventArgs args = MouseArgs(control, mTouch.current);
    control->OnMouseDown(args);
}

void NPGUITouchProc::OnTouchMove(int32_t identity, int32_t x, int32_t y, int32_t previousX,
                                 int32_t previousY) {
    if (mAcceptInput) {
        Tell(RawPhase::Move, identity, x, y, 0.0f);
    }
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    // Idle, no move belongs to anything.
    if (!mAcceptInput || mTouch.identity == 0 || identity != mTouch.identity || desktop == nullptr) {
        return;
    }
    Track(x, y, previousX, previousY);
    if (NPGUIControl* control = desktop->GetCatchCtrl()) {
        NPGUIMouseEventArgs args = MouseArgs(control, mTouch.current);
        control->OnMouseDrag(args);
    }
}

void NPGUITouchProc::OnTouchRise(int32_t identity, int32_t x, int32_t y, int32_t previousX,
                                 int32_t previousY) {
    Tell(RawPhase::Rise, identity, x, y, 0.0f);
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    if (desktop == nullptr) {
        return;
    }
    // Neither the identity nor the accept flag is asked: any release ends the followed touch, so
    // a capture taken before input was switched off is always given back.
    Track(x, y, previousX, previousY);
    if (NPGUIControl* control = desktop->GetCatchCtrl()) {
        NPGUIMouseEventArgs args = MouseArgs(control, mTouch.current);
        control->OnMouseRise(args);
        desktop->SetCatchCtrl(nullptr);
    }
    mTouch = TouchInfo();
}
