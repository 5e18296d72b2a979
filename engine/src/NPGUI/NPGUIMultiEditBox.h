#pragma once

#include <cstdint>
#include <vector>

#include "NPGUIEditBox.h"
#include "NPGUIUnit.h"

/// The edit box laid out over several rows: the text breaks at line feeds and at the inner width,
/// each row is drawn in a row of fixed height, the caret moves between rows and a selection is
/// highlighted over several rows. No scrolling: rows below the inner rectangle are clipped. The
/// text always ends with a line feed, which the keyboard never sees.
class NPGUIMultiEditBox : public NPGUIEditBox {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// Width of the multi-line caret in pixels.
    static constexpr int32_t kCaretWidth = 5;
    /// The older pixel row height a new box starts with.
    static constexpr int32_t kDefaultLineHeight = 20;

    /// One row: its first character and its length (a closing line feed included).
    struct LineInfo {
        int32_t start = 0;
        int32_t length = 0;
        bool operator==(const LineInfo& o) const { return start == o.start && length == o.length; }
    };

    explicit NPGUIMultiEditBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIMultiEditBox() override;

    int32_t GetLineHeight() const { return mLineHeight; }
    void SetLineHeight(int32_t pixels) { mLineHeight = pixels; }
    const NPGUIUnit& GetUnitHeight() const { return mUnitHeight; }
    void SetUnitHeight(const NPGUIUnit& unit);
    /// The row height in pixels at the current screen.
    int32_t GetRowHeight() const;
    const std::vector<LineInfo>& GetLines() const { return mLines; }

    /// Rebuilds the rows from the text.
    void SplitText();
    /// The row holding a character index: the last row at or beyond the end, 0 without rows.
    uint32_t GetLineIndexByIndex(uint32_t index) const;

    // ---- Control and edit box operations ----------------------------------------------------------
    /// Only SplitText: the box has no children to lay out.
    void PerformLayout() override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    /// The control's handler, then OnTextChanged: a loaded box gets its line feed and its rows.
    void OnLoadProperty(NPGUIEventArgs& args) override;
    /// The label's conversion, then the row height from the older pixel height.
    void Convert() override;
    /// Appends the closing line feed when missing, re-splits, then the edit box's handling.
    void OnTextChanged(NPGUIEventArgs& args) override;
    /// The typed text is the box's text without its closing line feed.
    bool IsSameText(const std::wstring& typed) const override;
    /// No scrolling: the caret's row is all there is to find.
    void SetCaretVisible() override;
    void SetCaretRT() override;
    uint32_t GetTextIndexByPosition(const NPVector2& point) const override;
    /// Every visible row with its part of the selection; nothing for a text of fewer than 2
    /// characters, and never the hint.
    void RenderFore() override;

    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;

private:
    /// Width of characters [from, to) of the text, unmasked.
    int32_t WidthOf(uint32_t from, uint32_t to) const;

    int32_t mLineHeight = kDefaultLineHeight;
    NPGUIUnit mUnitHeight;
    std::vector<LineInfo> mLines;
    uint32_t mCaretRow = 0;
};
