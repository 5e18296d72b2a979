#pragma once

#include <string>

#include "NPGUIControl.h"
#include "NPGUIFrameRef.h"
#include "NPGUITemplate.h"

class NPGUIButton;

/// An on/off switch: a track (the control's back frames) with a knob, a button the switch makes
/// as its only child, that slides between the ends of the padded track. The track left of the
/// knob's centre is covered by the on fill. A tap flips the switch and glides the knob over; a
/// drag moves the knob with the finger and the release takes the state of the half the knob's
/// centre is in. Every change raises SwitchChanged.
class NPGUISwitch : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Layout keys of the switch's own values.
    static constexpr const char* kTurnonFrameKey = "TurnonFrame";
    static constexpr const char* kMidBtnTemplateKey = "MidBtnTemplate";
    /// Animation frames (33 ms each) of the knob's glide.
    static constexpr uint32_t kGlideFrames = 5;

    explicit NPGUISwitch(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISwitch() override;

    bool GetTurnon() const { return mTurnon; }
    /// Stores the state (raising SwitchChanged when it changed) and puts the knob at the matching
    /// end: at once, or gliding when animate is set.
    void SetTurnon(bool on, bool animate);
    /// Null only between the loss of the knob (a template copied over the switch) and the next
    /// property application, which makes a new one.
    NPGUIButton* GetKnob() const { return mKnob; }
    const std::string& GetMidBtnTemplate() const { return mMidBtnTemplate; }
    void SetMidBtnTemplate(const std::string& name) { mMidBtnTemplate = name; }
    const NPGUIFrameRef& GetTurnonFrame() const { return mTurnonFrame; }
    void SetTurnonFrame(const NPGUIFrameRef& frame);

    // ---- Properties: after the control's, the on fill and the knob template name, both skipped
    // when the switch links a template; the state is not stored ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// The control's, then the knob copies the named button template.
    void OnLoadProperty(NPGUIEventArgs& args) override;

    /// The knob at its state's end and vertically centred, then the control's layout.
    void PerformLayout() override;
    /// The track, then the on fill clipped at the knob's centre.
    void RenderBack() override;
    void OnChildDel(NPGUIEventArgs& args) override;

    // ---- Handlers of the events of the switch and of its knob ----
    void OnEventRenderPTChanged(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;
    void OnEventMouseDrag(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;

private:
    void Initialize(NPGUIWindow* window);
    /// Where the knob rests for a state, in the knob's units.
    NPGUIUnitVec2 KnobTarget(bool on) const;
    /// The knob's position from the left edge of the switch, its width, and the right end of its
    /// travel, in pixels.
    float KnobX() const;
    float KnobWidth() const;
    float KnobMaxX() const;

    bool mTurnon = false;
    NPGUIButton* mKnob = nullptr; // a child: owned through the tree
    std::string mMidBtnTemplate;
    NPGUIFrameRef mTurnonFrame;
};
