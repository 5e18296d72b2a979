#pragma once

#include <cstdint>
#include <memory>

#include "NPGUIControl.h"
#include "NPGUIFrameRef.h"
#include "NPVector2.h"

class NPGUIActorKeyCtrlHScroll;
class NPGUIActorKeyCtrlScroll;
class NPGUIActorKeyCtrlVScroll;

/// Base of the dragged controls: one scroll value and one range per axis in whole pixels, by which
/// the children are moved. It follows a drag (at half speed beyond either end), turns a quick
/// release into a flick, springs back into range once the finger is up, fades its scroll bars out
/// and draws them. Its own drag claims the desktop's event control, so the touched control raises
/// no click. Not a factory class: only its subclasses are made by name.
class NPGUIScrollable : public NPGUIControl {
public:
    NP_DECLARE_RTTI

    enum Axis : uint8_t { kHorz = 0, kVert = 1 };

    /// Frames (of 33 ms) of a spring-back, a flick and a bar fade.
    static constexpr int32_t kSpringFrames = 15;
    static constexpr int32_t kFlickFrames = 60;
    static constexpr uint32_t kFadeFrames = 15;
    /// A stroke that rests this long stops counting for the release speed.
    static constexpr float kStrokePause = 0.1f;
    /// Key frames a flick cut at a bound runs on past the crossing.
    static constexpr int32_t kOvershootFrames = 5;

    explicit NPGUIScrollable(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIScrollable() override;

    // ---- Values ---------------------------------------------------------------------------------
    /// Stores a value (clamped into 0..range when the axis is not soft) and, when it changed,
    /// redraws and raises VScrollChanged / HScrollChanged with the value in the arguments.
    void SetVScrollValue(int32_t value) { SetScrollValue(kVert, value); }
    void SetHScrollValue(int32_t value) { SetScrollValue(kHorz, value); }
    void SetScrollValue(Axis axis, int32_t value);
    int32_t GetVScrollValue() const { return mAxes[kVert].value; }
    int32_t GetHScrollValue() const { return mAxes[kHorz].value; }
    int32_t GetScrollValue(Axis axis) const { return mAxes[axis].value; }
    int32_t GetVScrollRange() const { return mAxes[kVert].range; }
    int32_t GetHScrollRange() const { return mAxes[kHorz].range; }
    int32_t GetScrollRange(Axis axis) const { return mAxes[axis].range; }
    /// The value a VScrollChanged or HScrollChanged event (or a list's head or tail event) carries.
    static int32_t ScrollValueOf(const NPGUIEventArgs& args);

    /// Animates the value to target over frames along an ease-out sine; a target beyond low..high
    /// is cut a few frames past the point where the animation crosses the bound.
    void SetVScrollValueAnim(int32_t target, int32_t frames, int32_t low, int32_t high) {
        SetScrollValueAnim(kVert, target, frames, low, high);
    }
    void SetHScrollValueAnim(int32_t target, int32_t frames, int32_t low, int32_t high) {
        SetScrollValueAnim(kHorz, target, frames, low, high);
    }
    void SetScrollValueAnim(Axis axis, int32_t target, int32_t frames, int32_t low, int32_t high);
    /// Fades the bar from full opacity to none over 15 frames.
    void SetVScrollAlphaAnim() { SetScrollAlphaAnim(kVert); }
    void SetHScrollAlphaAnim() { SetScrollAlphaAnim(kHorz); }
    void SetScrollAlphaAnim(Axis axis);

    /// Loaded size minus render size per axis, in whole pixels.
    virtual void UpdateScrollRange();

    // ---- Settings -------------------------------------------------------------------------------
    bool GetScrollSoft(Axis axis) const { return mAxes[axis].soft; }
    void SetScrollSoft(Axis axis, bool soft) { mAxes[axis].soft = soft; }
    bool GetScrollAutoHide(Axis axis) const { return mAxes[axis].autoHide; }
    void SetScrollAutoHide(Axis axis, bool autoHide) { mAxes[axis].autoHide = autoHide; }
    bool GetScrollEnabled(Axis axis) const { return mAxes[axis].enabled; }
    const NPGUIFrameRef& GetScrollBarFrame(Axis axis) const { return mAxes[axis].barFrame; }
    void SetScrollBarFrame(Axis axis, const NPGUIFrameRef& frame) { mAxes[axis].barFrame = frame; }
    const NPGUIFrameRef& GetScrollMidFrame(Axis axis) const { return mAxes[axis].midFrame; }
    void SetScrollMidFrame(Axis axis, const NPGUIFrameRef& frame) { mAxes[axis].midFrame = frame; }
    /// The bar's opacity while it auto-hides; the controllers write it.
    float GetScrollAlpha(Axis axis) const { return mAxes[axis].alpha; }
    void SetScrollAlpha(Axis axis, float alpha) { mAxes[axis].alpha = alpha; }
    NPGUIActorKeyCtrlVScroll* GetVScrollCtrl() const { return mVCtrl.get(); }
    NPGUIActorKeyCtrlHScroll* GetHScrollCtrl() const { return mHCtrl.get(); }
    NPGUIActorKeyCtrlScroll* GetScrollCtrl(Axis axis) const;
    /// The sum of the pointer moves of the current stroke and its duration.
    const NPVector2& GetDragDistance() const { return mDragDistance; }
    float GetDragTime() const { return mDragTime; }

    // ---- Control operations ---------------------------------------------------------------------
    /// After the control's: the four flags, then the four bar frames; nothing of its own when the
    /// control links a template.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The control's copy, the flags, frames and enabled axes (no values, ranges or drag state).
    void CloningProperty(NPGUIControl* source) override;
    void OnClientSZChanged(NPGUIEventArgs& args) override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    void OnClientPDChanged(NPGUIEventArgs& args) override;
    /// Both controllers, then the drag timers while the touch is inside, else the rest rule.
    void UpdateSelf(float seconds) override;
    /// The scroll bars.
    void RenderTail() override;
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;
    void OnEventMouseDrag(NPGUIEventArgs& args) override;
    /// Own changes only: every child's view offset follows the value.
    void OnEventVScrollChanged(NPGUIEventArgs& args) override;
    void OnEventHScrollChanged(NPGUIEventArgs& args) override;

protected:
    void SetScrollEnabled(Axis axis, bool enabled) { mAxes[axis].enabled = enabled; }
    void SetScrollRange(Axis axis, int32_t range) { mAxes[axis].range = range; }
    /// The desktop's capture control is this control or lies inside it.
    bool HoldsTouch() const;
    /// Runs the stroke's timers while the finger is down.
    void RunDragTimers(float seconds);
    /// At rest: back into top..bottom over a spring-back, or the bar fade once inside.
    void RestAxis(Axis axis, int32_t top, int32_t bottom);
    /// A quick release: back to the nearer bound when outside top..bottom, else a flick.
    void ReleaseAxis(Axis axis, int32_t top, int32_t bottom);
    /// The release speed counts from here.
    void ResetStroke();
    /// The finger lifted while still moving: the release may flick.
    bool IsQuickRelease() const { return mSinceLastMove < kStrokePause && mDragTime > 0.0f; }
    /// The view offset of every child on the axis follows the value of an own change.
    void FollowScroll(Axis axis, NPGUIEventArgs& args);

private:
    struct AxisState {
        bool autoHide = true;
        bool soft = true;
        NPGUIFrameRef barFrame;
        NPGUIFrameRef midFrame;
        bool enabled = true;
        float alpha = 0.0f;
        int32_t value = 0;
        int32_t range = 0;
    };

    void Initialize();
    /// Calls visit(key, field) for each own property, in the order both forms store them.
    template <class Self, class Visit> static void VisitProps(Self& self, Visit&& visit);
    void DrawBar(Axis axis, const NPRect& client, float alpha);

    AxisState mAxes[2];
    NPVector2 mDragDistance;
    float mDragTime = 0.0f;
    float mSinceLastMove = 0.0f;
    std::unique_ptr<NPGUIActorKeyCtrlHScroll> mHCtrl;
    std::unique_ptr<NPGUIActorKeyCtrlVScroll> mVCtrl;
};
