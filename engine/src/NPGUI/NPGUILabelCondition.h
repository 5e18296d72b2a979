#pragma once

#include <cstdint>
#include <vector>

#include "NPGUILabel.h"
#include "NPGUITextEntry.h"

/// A label holding prepared text entries, each with its own text or key and drawing settings, that
/// shows the one an index chooses: one text in several prepared styles. The label's own text and
/// drawing settings are kept but not drawn; its font, font unit, alignment and line mode apply to
/// every entry.
class NPGUILabelCondition : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// One prepared entry: text, key and drawing settings.
    using RenderText = NPGUITextEntry;

    /// The index of a new condition label: nothing shown.
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

    explicit NPGUILabelCondition(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUILabelCondition() override;

    /// Shows the entry at index (nothing when index is not below the entry count); the same index
    /// again redraws nothing.
    virtual void SetIndex(uint32_t index);
    uint32_t GetIndex() const { return mIndex; }

    /// Replaces the entry at position by a copy of entry and re-texts every entry. A position not
    /// below the entry count is refused (logged, false): the list never grows this way.
    bool SetRenderText(uint32_t position, const RenderText& entry);
    const std::vector<RenderText>& GetRenderTextList() const { return mRenderTexts; }
    /// Appends a copy of entry and re-texts every entry (building a condition label from code).
    void AddRenderText(const RenderText& entry);

    /// Every entry with a key takes the key's text; then the control redraws.
    void Retext() override;
    /// Draws the shown entry's text into the client rectangle; nothing without a shown entry.
    void RenderFore() override;

    /// As the label's, with the outline from the shown entry's drawing settings (the defaults
    /// when none is shown).
    NPFontInfo GetRealFontInfo() const override;
    /// The shown entry's drawing settings (the defaults when none is shown) in the render colour.
    NPFontDraw GetRealFontDraw() const override;

    // ---- Properties: after the label's, unless the control links a template: the index, then
    // the entries ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The label's copy, then the index and copies of the source's entries.
    void CloningProperty(NPGUIControl* source) override;

private:
    /// The entry shown, or NPFontDraw::Default when the index is out of range.
    const NPFontDraw& ShownDraw() const;

    uint32_t mIndex = kNoIndex;
    std::vector<RenderText> mRenderTexts;
};
