#pragma once

#include <cstdint>
#include <string>

#include "NPGUIControl.h"
#include "NPGUIFrameRef.h"
#include "NPGUITemplate.h"

class NPGUIButton;

/// Chooses a whole number from 0 to a range: a track (the slider's back frames) with a knob, a
/// button the slider makes as its only child. The knob's distance from the left of the track
/// stands for the value; the track left of the knob's centre is covered by the status fill.
/// Dragging the knob changes the value in whole steps (SliderChanged at each change) and claims
/// the drag, so no click follows; the release snaps the knob onto its value's place.
class NPGUISlider : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUISlider(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISlider() override;

    /// Cuts the value to the range; a different value moves the knob and raises SliderChanged.
    void SetSliderValue(uint32_t value);
    uint32_t GetSliderValue() const { return mValue; }
    uint32_t GetSliderRange() const { return mRange; }
    /// A new range keeps the value when it fits and places the knob again.
    void SetSliderRange(uint32_t range);
    const NPGUIFrameRef& GetStatusFrame() const { return mStatusFrame; }
    void SetStatusFrame(const NPGUIFrameRef& frame);
    const std::string& GetMidBtnTemplate() const { return mMidBtnTemplate; }
    void SetMidBtnTemplate(const std::string& name) { mMidBtnTemplate = name; }
    /// The knob; owned as the slider's child.
    NPGUIButton* GetKnob() const { return mKnob; }

    /// Places the knob for the value.
    virtual void UpdateMidByPos();
    /// Takes the value from the knob's place (truncated).
    virtual void UpdatePosByMid();

    // ---- Properties: after the control's, unless a template is linked: "StatusFrame",
    // "SliderRange", "MidBtnTemplate". The value is not stored; the knob is never loaded or saved.
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// Status fill, range and knob template name; the value stays this slider's.
    void CloningProperty(NPGUIControl* source) override;
    /// The control's, then the knob copies its button template.
    void OnLoadProperty(NPGUIEventArgs& args) override;

    /// Centres the knob vertically and places it for the value.
    void PerformLayout() override;
    /// The track, then the status fill up to the knob's centre.
    void RenderBack() override;
    void OnChildDel(NPGUIEventArgs& args) override;
    void OnEventRenderPTChanged(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;
    void OnEventMouseDrag(NPGUIEventArgs& args) override;

private:
    /// The knob's x relative to the slider and its width, in pixels.
    float KnobX() const;
    float KnobW() const;
    /// The knob's travel in pixels: (int(W) - right - left) - knob width.
    float Travel() const;

    NPGUIButton* mKnob = nullptr; // owned as a child
    std::string mMidBtnTemplate;
    NPGUIFrameRef mStatusFrame;
    uint32_t mRange = 10;
    uint32_t mValue = 0;
};
