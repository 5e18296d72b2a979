#pragma once

#include <cstdint>
#include <functional>

#include "NPObjectRef.h"
#include "NPVector2.h"

/// Turns the platform's touches into the mouse-style calls of GUI controls. It follows one touch
/// at a time: the first touch down while none is followed is hit-tested (against the top modal
/// window only, when one is open), the control hit captures it through the desktop, and its moves
/// and its release go to the capturing control. Any release ends the followed touch, a second
/// finger's included. One instance, made by Init and ended by ShutDown.
class NPGUITouchProc : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    /// The followed touch. Positions are screen pixels of the render resolution.
    struct TouchInfo {
        /// The platform's identity of the touch; 0 while none is followed.
        int32_t identity = 0;
        NPVector2 previous;
        NPVector2 current;
    };

    /// Null before Init and after ShutDown.
    static NPGUITouchProc* sInstance;

    /// Creates the instance when there is none.
    static void Init();
    /// Deletes the instance; returns 0.
    static int ShutDown();

    NPGUITouchProc() = default;
    ~NPGUITouchProc() override = default;

    /// While off no new touch is followed and moves are ignored; releases still end the followed
    /// touch. A touch already followed stays followed.
    void SetAcceptInput(bool accept) { mAcceptInput = accept; }
    bool GetAcceptInput() const { return mAcceptInput; }
    const TouchInfo& GetTouch() const { return mTouch; }

    /// Every touch as the platform gives it, before it is routed, and the mouse wheel: for a
    /// window that follows two fingers at once or zooms on the wheel. One listener at a time.
    enum class RawPhase { Down, Move, Rise, Wheel };
    using RawListener = std::function<void(RawPhase phase, int32_t identity, const NPVector2& point, float wheelSteps)>;
    /// Replaces the listener; returns its id, which ClearRawListener needs.
    uint64_t SetRawListener(RawListener listener);
    /// Removes the listener when it is still the one of that id.
    void ClearRawListener(uint64_t id);
    /// Wheel steps at a point (positive away from the user); only the listener hears them.
    void OnWheel(int32_t x, int32_t y, float steps);

    void OnTouchDown(int32_t identity, int32_t x, int32_t y, int32_t previousX, int32_t previousY);
    void OnTouchMove(int32_t identity, int32_t x, int32_t y, int32_t previousX, int32_t previousY);
    void OnTouchRise(int32_t identity, int32_t x, int32_t y, int32_t previousX, int32_t previousY);

private:
    void Track(int32_t x, int32_t y, int32_t previousX, int32_t previousY);

    void Tell(RawPhase phase, int32_t identity, int32_t x, int32_t y, float wheelSteps);

    bool mAcceptInput = true;
    TouchInfo mTouch;
    RawListener mRawListener;
    uint64_t mRawListenerId = 0;
};
