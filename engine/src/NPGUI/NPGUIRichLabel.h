#pragma once

#include "NPGUILabelCondition.h"

/// A condition label whose label text is all its entries joined in order, followed every frame;
/// it draws nothing itself and keeps the index it was loaded with.
class NPGUIRichLabel : public NPGUILabelCondition {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRichLabel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRichLabel() override;

    /// The control's update, then the label text takes the joined entries when they differ from it
    /// (as SetText: the key is cleared and OnTextChanged runs).
    void UpdateSelf(float seconds) override;
    /// Draws nothing.
    void RenderFore() override;
    /// Does nothing: the index stays as loaded.
    void SetIndex(uint32_t index) override;

private:
    /// Whether the label text already equals the entries joined, without building the join.
    bool TextIsJoined() const;
};
