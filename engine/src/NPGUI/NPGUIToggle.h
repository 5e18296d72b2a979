#pragma once

#include <cstdint>

#include "NPGUIButton.h"

/// The two-state button: each click flips its pushed state and raises ToggleClick. Toggles under
/// one parent that share a group exclude each other: a click pushes one and releases the others,
/// and a click on the pushed one changes nothing.
class NPGUIToggle : public NPGUIButton {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// The group of a toggle that excludes no other.
    static constexpr uint32_t kNoGroup = 0xFFFFFFFFu;

    explicit NPGUIToggle(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIToggle() override;

    bool GetPushed() const { return mPushed; }
    /// Stores the state (raising ToggleClick when it changed and notify is set); pushing then
    /// releases, silently, the sibling toggles of the same group, even when nothing changed here.
    void SetPushed(bool pushed, bool notify);
    uint32_t GetGroup() const { return mGroup; }
    void SetGroup(uint32_t group) { mGroup = group; }

    // ---- Properties: after the button's, the group, kept even when the toggle links a template --
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

    /// MouseClick (no ButtonClick), then the flip.
    void OnMouseClick(NPGUIEventArgs& args) override;
    /// The down frames while held or pushed.
    void RenderBack() override;
    /// The label's, starting from the pressed drawing settings while pushed.
    NPFontInfo GetRealFontInfo() const override;
    NPFontDraw GetRealFontDraw() const override;

private:
    bool mPushed = false;
    uint32_t mGroup = kNoGroup;
};
