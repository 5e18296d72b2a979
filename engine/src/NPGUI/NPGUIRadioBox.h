#pragma once

#include <cstdint>

#include "NPGUICheckBox.h"

/// A check box that a click can only check: checking it unchecks the radio boxes of the same group
/// under the same parent and raises RadioBoxChanged. Every group value, 0 included, is a group.
class NPGUIRadioBox : public NPGUICheckBox {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRadioBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRadioBox() override;

    uint16_t GetGroup() const { return mGroup; }
    void SetGroup(uint16_t group) { mGroup = group; }

    // ---- Properties: after the check box's, the group, kept even when the box links a template --
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

    /// MouseClick; then, unless already checked, a check with notify.
    void OnMouseClick(NPGUIEventArgs& args) override;
    /// Stores the state; checking (even when already checked) unchecks the group's other boxes
    /// under the parent and, with notify, raises RadioBoxChanged. Unchecking raises nothing.
    void SetChecked(bool checked, bool notify) override;

private:
    uint16_t mGroup = 0;
};
