#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPGUIFrameRef.h"
#include "NPGUILabel.h"
#include "NPGUITextEntry.h"
#include "NPGUIUnit.h"
#include "NPRect.h"

/// A label whose content is a sequence of inline icons and coloured text runs, flowed left to right
/// into lines of one pitch ("UnitHeight") and wrapped at the width of the client area. The layout
/// is rebuilt from the elements whenever the control's drawing is recorded again. The label's
/// alignment places the block and its font unit sizes every run; its own text is not drawn.
class NPGUIRichText : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// One element: an icon when the frame reference resolves to a frame (whatever the text),
    /// otherwise a text run with its key and drawing settings.
    struct RichElem : NPGUITextEntry {
        NPGUIFrameRef mIcon;

        void LoadXml(TiXmlNode* element);
        void SaveXml(TiXmlNode* element) const;
        bool LoadBin(NPStream* stream);
        bool SaveBin(NPStream* stream) const;

        bool operator==(const RichElem& o) const { return NPGUITextEntry::operator==(o) && mIcon == o.mIcon; }
        bool operator!=(const RichElem& o) const { return !(*this == o); }
    };

    /// One laid-out piece; its rectangle is relative to the top left of the content area.
    struct LineElem {
        uint32_t mIndex = 0;
        NPRect mRect;
        NPGUIFrameRef mIcon;
        std::wstring mText;
        NPFontInfo mFontInfo;
        NPFontDraw mFontDraw;
    };
    using Line = std::vector<LineElem>;

    explicit NPGUIRichText(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRichText() override;

    // ---- Elements: every change re-texts and redraws ---------------------------------------------
    void AddRichElem(const RichElem& elem);
    /// Replaces the element at position by a copy of elem. A position not below the element count
    /// is refused (logged, false): the list never grows this way.
    bool SetRichElem(uint32_t position, const RichElem& elem);
    void DelRichElemAll();
    const std::vector<RichElem>& GetRichElemList() const { return mRichElems; }

    uint32_t GetLineHeight() const { return mLineHeight; }
    void SetLineHeight(uint32_t lineHeight) { mLineHeight = lineHeight; }
    const NPGUIUnit& GetUnitHeight() const { return mUnitHeight; }
    /// Stores the line pitch and redraws.
    void SetUnitHeight(const NPGUIUnit& unit);

    // ---- Layout ------------------------------------------------------------------------------------
    /// Lays the elements out into lines (the cache GetLines returns).
    void SplitElem();
    /// The lines of the last layout.
    const std::vector<Line>& GetLines() const { return mLines; }
    /// The line pitch in pixels on the current screen.
    int32_t GetLineReal() const;
    /// An icon's width in pixels: its frame's width scaled as the screen is to the design desktop.
    static float GetAdaptWidth(const NPGUIFrameRef& icon);

    // ---- Control operations ------------------------------------------------------------------------
    /// Every element with a key takes the key's text; then the control redraws.
    void Retext() override;
    /// Lays the elements out and draws the lines, the block placed by the label's alignment.
    void RenderFore() override;

    // ---- Properties: after the label's, unless the control links a template: line height, unit
    // height, then the elements ----
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    /// The label's copy, then line height, unit height and copies of the source's elements.
    void CloningProperty(NPGUIControl* source) override;

private:
    /// The width of the last line, which is created when there is none yet.
    int32_t GetCurrentLineWidth();
    /// Appends a text piece to the last line.
    void AddLineText(uint32_t index, const std::wstring& piece, const NPFontInfo& font,
                     const NPFontDraw& draw);
    /// Appends an icon of the given width to the last line.
    void AddLineIcon(uint32_t index, const NPGUIFrameRef& icon, float width);
    /// Flows one text element: what fits after the pieces already on the line, then whole lines.
    void SplitText(uint32_t index, const RichElem& elem, int32_t contentWidth);
    /// A rectangle one pitch high on the last line, from the line's width on.
    NPRect NextPieceRect(int32_t width);

    uint32_t mLineHeight = 20;
    NPGUIUnit mUnitHeight;
    std::vector<RichElem> mRichElems;
    std::vector<Line> mLines;
};
