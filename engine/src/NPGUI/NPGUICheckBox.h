#pragma once

#include "NPGUIButton.h"
#include "NPGUIFrameRef.h"

/// A button with a checked state: every click flips it and raises CheckBoxChanged; while checked
/// the check frame is drawn over the box. The text stands in a strip to the right of the box.
class NPGUICheckBox : public NPGUIButton {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Width of the text strip right of the box, in pixels.
    static constexpr int32_t kTextStripWidth = 200;

    explicit NPGUICheckBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUICheckBox() override;

    bool GetChecked() const { return mChecked; }
    const NPGUIFrameRef& GetCheckFrame() const { return mCheckFrame; }
    void SetCheckFrame(const NPGUIFrameRef& frame);

    // ---- Properties: after the button's, the state and the check frame, both skipped when the
    // box links a template ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

    /// MouseClick (no ButtonClick), then the flip.
    void OnMouseClick(NPGUIEventArgs& args) override;
    /// The button's back, then the check frame stretched over it while checked.
    void RenderBack() override;
    /// The text in the strip right of the box, without padding or pressed offset.
    void RenderFore() override;

    /// A different state is stored and redrawn, and with notify raises CheckBoxChanged.
    virtual void SetChecked(bool checked, bool notify);

protected:
    /// Stores a different state and redraws; false when nothing changed.
    bool StoreChecked(bool checked);

private:
    bool mChecked = false;
    NPGUIFrameRef mCheckFrame;
};
