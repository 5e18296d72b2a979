#pragma once

#include <string>
#include <vector>

#include "NPFontDraw.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPVector2.h"

/// The pressable label. While a touch holds it (it is the desktop's capture control) and is inside
/// it, it draws its down frames instead of its back frames and moves its text by the pressed
/// offset; while held its text takes the pressed drawing settings. A release on it raises
/// MouseClick and then ButtonClick. Its template list also holds the knobs of switches and sliders.
class NPGUIButton : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    using FrameList = std::vector<NPGUIFrameRefWrap>;

    explicit NPGUIButton(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIButton() override;

    /// Replaces the down frames by frame, tinted white, and redraws.
    void SetDownFrame(const NPGUIFrameRef& frame);
    /// The first down frame's reference, or NPGUIFrameRef::Invalid.
    const NPGUIFrameRef& GetDownFrame() const;
    const FrameList& GetDownFrameList() const { return mDownFrames; }
    const NPVector2& GetTextDownDist() const { return mTextDownDist; }
    void SetTextDownDist(const NPVector2& dist);
    const NPFontDraw& GetTextDownDraw() const { return mTextDownDraw; }
    void SetTextDownDraw(const NPFontDraw& draw);

    /// The knob of a switch or slider: made as owner's child when knob is null (a new control, or
    /// one whose children a template copy replaced).
    static void sEnsureKnob(NPGUIControl* owner, NPGUIButton*& knob);
    /// sEnsureKnob, then the knob becomes a copy of the button template named templateName, when
    /// there is one, clipped by what clips the owner so that it may stand out of the track.
    static void sPrepareKnob(NPGUIControl* owner, NPGUIButton*& knob, const std::string& templateName);

    /// The button holds the desktop's touch capture.
    bool IsHeld() const;
    /// Held, and the touch's latest position is on the button.
    bool IsPressed() const;

    // ---- Properties: after the label's; the three pressed-look values are skipped when the
    // button links a template ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

    // ---- Pointer: the control's handling, then a redraw so the pressed look follows ----
    void OnMouseDown(NPGUIEventArgs& args) override;
    void OnMouseRise(NPGUIEventArgs& args) override;
    void OnMouseDrag(NPGUIEventArgs& args) override;
    /// MouseClick, then ButtonClick with the same arguments.
    void OnMouseClick(NPGUIEventArgs& args) override;

    void RenderBack() override;
    void RenderFore() override;
    /// The label's, starting from the pressed drawing settings while held.
    NPFontInfo GetRealFontInfo() const override;
    NPFontDraw GetRealFontDraw() const override;

protected:
    /// The down frames over the back rectangle, when "DrawFrame" is set.
    void RenderDownFrames();
    /// The drawing settings the text starts from: pressed ones when pressedLook.
    const NPFontDraw& TextDrawFor(bool pressedLook) const;

private:
    void Initialize();

    FrameList mDownFrames;
    NPVector2 mTextDownDist;
    NPFontDraw mTextDownDraw;
};
