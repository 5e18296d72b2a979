/*
 * Cuts an edit box's text into rows and translates between character indices, rows and pixels.
 * SplitText fills mLines, and the caret, hit-testing and drawing code read it, so the rows must be
 * rebuilt whenever the text or the inner width changes. OnTextChanged first makes sure the text
 * ends in a line feed and then refreshes, while a size change splits again directly. The row
 * height is worked out from mUnitHeight on each call and has no part in where rows break.
 */
#include "NPGUIMultiEditBox.h"

#include <algorithm>

#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIMultiEditBox, NPGUIEditBox)
NP_IMPLEMENT_GUI_FACTORY(NPGUIMultiEditBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIMultiEditBox)

namespace {

// Layout keys the box spells itself; the keyword table has no constants for them.
constexpr const char* kLineHeight = "LineHeight";
constexpr const char* kUnitHeight = "UnitHeight";
// Vertically centred, left.
constexpr uint8_t kEditAlignMiddleLeft = 3;

NPGUIUnitFields UnitToFields(const NPGUIUnit& unit) {
    NPGUIUnitFields fields;
    fields.k = unit.scale;
    fields.b = unit.offset;
    return fields;
}

} // namespace

// The unit height starts from the same 20 pixels as mLineHeight, through the FontUnitOf call that
// Convert also uses, so the two heights agree in a new box.
NPGUIMultiEditBox::NPGUIMultiEditBox(NPGUIWindow* ownerWindow)
    : NPGUIEditBox(ownerWindow), mUnitHeight(FontUnitOf(NPFontInfo(0, kDefaultLineHeight, 0, 0))) {}

NPGUIMultiEditBox::~NPGUIMultiEditBox() = default;

// A new height moves the rows but not the text breaks, so mLines stays valid and a redraw is
// enough.
void NPGUIMultiEditBox::SetUnitHeight(const NPGUIUnit& unit) {
    if (!(mUnitHeight == unit)) {
        mUnitHeight = unit;
        Redraw();
    }
}

int32_t NPGUIMultiEditBox::GetRowHeight() const {
    // Only y is used, so x is zero. The fraction is dropped: 23.9 gives 23, and a height under one
    // pixel gives 0.
    const NPVector2 real = NPGUIUnitVec2(NPGUIUnit::Zero, mUnitHeight).ToReal(NPConfig::mGUIAdapter == 0);
    return NPMathWrap::TruncToInt32(real.y);
}

// ---- Rows ------------------------------------------------------------------------------------------

void NPGUIMultiEditBox::SplitText() {
    // Cleared before the renderer check, so without a renderer there are no rows and the index
    // lookups return 0.
    mLines.clear();
    NPFontImpl* renderer = NPFontImpl::sInstance;
    if (renderer == nullptr) {
        return;
    }
    const NPFontInfo font = GetRealFontInfo();
    const NPFontDraw draw = GetRealFontDraw();
    const bool haveFont = font.IsArtFont() ? !NPConfig::mArtFontVec.empty() : !NPConfig::mSysFontVec.empty();
    const NPRect inner = ClientRect();
    const std::wstring& text = GetText();
    size_t start = 0;
    while (start < text.size()) {
        // The renderer gets all the remaining text and returns the part that fits one row. Rows
        // follow each other without gaps: 6 characters and then 3 give {0, 6} and {6, 3}.
        const std::wstring row =
            renderer->GetWidthText(text.substr(start), font, draw, inner.right - inner.left);
        // Nothing fits (a width too narrow for one character) or nothing can be measured: stop
        // rather than loop on an empty row.
        const size_t length = std::min(row.size(), text.size() - start);
        // Stored before the stop test, so with a renderer a non-empty text has at least one row,
        // even if its length is 0.
        mLines.push_back({static_cast<int32_t>(start), static_cast<int32_t>(length)});
        if (length == 0 || !haveFont) {
            break;
        }
        start += length;
    }
}

uint32_t NPGUIMultiEditBox::GetLineIndexByIndex(uint32_t index) const {
    if (mLines.empty()) {
        return 0;
    }
    const uint32_t last = static_cast<uint32_t>(mLines.size() - 1);
    if (index >= TextLength()) {
        return last;
    }
    for (uint32_t i = 0; i < mLines.size(); ++i) {
        // The first row ending past the index holds it. With rows {0, 6} and {6, 3}, index 5 is in
        // row 0, but index 6 is in row 1 because 6 > 6 fails; a caret on a break belongs to the
        // later row.
        if (static_cast<uint32_t>(mLines[i].start + mLines[i].length) > index) {
            return i;
        }
    }
    return last;
}

int32_t NPGUIMultiEditBox::WidthOf(uint32_t from, uint32_t to) const {
    NPFontImpl* renderer = NPFontImpl::sInstance;
    const std::wstring& text = GetText();
    // Clamped before the comparison, so a start beyond the text also returns 0 instead of making
    // substr throw.
    to = std::min(to, TextLength());
    if (renderer == nullptr || from >= to) {
        return 0;
    }
    return renderer->MearsureSizeW(text.substr(from, to - from), GetRealFontInfo(), GetRealFontDraw());
}

// ---- Control and edit box operations -----------------------------------------------------------------

void NPGUIMultiEditBox::PerformLayout() {
    SplitText();
}

void NPGUIMultiEditBox::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUIEditBox::OnRenderSZChanged(args);
    PerformLayout();
}

void NPGUIMultiEditBox::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIEditBox::OnLoadProperty(args);
    NPGUIEventArgs changed(this);
    OnTextChanged(changed);
}

void NPGUIMultiEditBox::Convert() {
    NPGUIEditBox::Convert();
    // The older pixel height means pixels of the design desktop, as a font size does.
    mUnitHeight = FontUnitOf(NPFontInfo(0, mLineHeight, 0, 0));
}

void NPGUIMultiEditBox::OnTextChanged(NPGUIEventArgs& args) {
    const std::wstring& text = GetText();
    // "ab" gains a line feed, and an empty text becomes a lone one. The nested call then finds it
    // in place and skips this branch, so the recursion stops after one level.
    if (text.empty() || text.back() != L'\n') {
        // The setter calls back here with the line feed in place, and that call finishes the
        // change (one EditBoxTextChanged). The setter clears the language key; a text resolved
        // from a key keeps it.
        const std::string key = GetTextKey();
        SetText(text + L'\n');
        SetTextKey(key);
        return;
    }
    Refresh();
    NPGUIEditBox::OnTextChanged(args);
}

bool NPGUIMultiEditBox::IsSameText(const std::wstring& typed) const {
    // The keyboard never sees the closing line feed.
    const std::wstring& text = GetText();
    // The size test comes first because it proves that the text is not empty, which back()
    // requires.
    return text.size() == typed.size() + 1 && text.back() == L'\n' &&
           text.compare(0, typed.size(), typed) == 0;
}

void NPGUIMultiEditBox::SetCaretVisible() {
    mCaretRow = GetLineIndexByIndex(GetCaretIndex());
}

void NPGUIMultiEditBox::SetCaretRT() {
    uint32_t row = GetLineIndexByIndex(GetCaretIndex());
    const int32_t rowHeight = GetRowHeight();
    const uint32_t rowStart = mLines.empty() ? 0 : static_cast<uint32_t>(mLines[row].start);
    const int32_t w = WidthOf(rowStart, std::max(rowStart, GetCaretIndex()));
    const NPRect& inset = GetClientPD();
    const NPVector2& pos = GetRenderRealPTAbs();
    const int32_t px = NPMathWrap::TruncToInt32(pos.x);
    const int32_t py = NPMathWrap::TruncToInt32(pos.y);
    // Relative to the box: row 2 at height 20 with a top inset of 4 starts at 4 + 2 * 20 = 44. The
    // box's absolute position is added only when the caret rectangle is built.
    const int32_t top = inset.top + static_cast<int32_t>(row) * rowHeight;
    GetCaret()->SetCaretRT(
        NPRect(inset.left + w + px, top + py, inset.left + w + kCaretWidth + px, top + rowHeight + py));
}

uint32_t NPGUIMultiEditBox::GetTextIndexByPosition(const NPVector2& point) const {
    NPFontImpl* renderer = NPFontImpl::sInstance;
    if (mLines.empty() || renderer == nullptr) {
        return 0;
    }
    // The point is relative to the box, unlike the caret rectangle: y 50 with inset 4 and height
    // 20 gives row 46 / 20 = 2.
    const int32_t rowHeight = GetRowHeight();
    const NPRect& inset = GetClientPD();
    // A zero row height puts everything in the first row; a point above the rows does too.
    int32_t row = rowHeight > 0 ? (NPMathWrap::TruncToInt32(point.y) - inset.top) / rowHeight : 0;
    // A point below the last row selects that row. The upper bound cannot be negative, since an
    // empty mLines returned above.
    row = std::clamp(row, 0, static_cast<int32_t>(mLines.size() - 1));
    const LineInfo& line = mLines[static_cast<size_t>(row)];
    const std::wstring chars =
        GetText().substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length));
    const int32_t x = NPMathWrap::TruncToInt32(point.x) - inset.left;
    // GetCharIndex sees only this row's characters, so the row's start turns its result into an
    // index into the whole text.
    return static_cast<uint32_t>(line.start) +
           renderer->GetCharIndex(chars, GetRealFontInfo(), GetRealFontDraw(), x);
}

void NPGUIMultiEditBox::RenderFore() {
    const std::wstring& text = GetText();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (text.size() < 2 || util == nullptr) {
        return;
    }
    // The clip state belongs to the shared renderer and is put back at the end; an exit added in
    // between must restore it too.
    const bool wasCliped = util->WasCliped();
    const NPRect oldClip = util->GetClipRT();
    util->SetCliped(true);
    util->SetClipRT(GetInnerClipRect());

    const NPRect inner = ClientRect();
    const int32_t rowHeight = GetRowHeight();
    const NPFontInfo font = GetRealFontInfo();
    const NPFontDraw draw = GetRealFontDraw();
    for (size_t i = 0; i < mLines.size(); ++i) {
        const int32_t top = inner.top + static_cast<int32_t>(i) * rowHeight;
        const NPRect rowRect(inner.left, top, inner.right, top + rowHeight);
        // Rows wholly outside the inner rectangle are not drawn at all.
        if (rowRect.bottom <= inner.top || rowRect.top >= inner.bottom) {
            continue;
        }
        const uint32_t start = static_cast<uint32_t>(mLines[i].start);
        const uint32_t end = start + static_cast<uint32_t>(mLines[i].length);
        if (HasSelection()) {
            // The selection is cut to the row: 4 to 9 over rows [0, 6) and [6, 12) paints 4 to 6,
            // then 6 to 9.
            const uint32_t from = std::max(GetSelStart(), start);
            const uint32_t to = std::min(GetSelEnd(), end);
            if (from < to) {
                const int32_t left = inner.left + WidthOf(start, from);
                // Painted before the row's text, so the characters lie on top of the highlight.
                DrawColor(NPRect(left, top, left + WidthOf(from, to), rowRect.bottom), NPColor::Blue);
            }
        }
        DrawText(text.substr(start, end - start), rowRect, font, draw, kEditAlignMiddleLeft, true);
    }

    util->SetClipRT(oldClip);
    util->SetCliped(wasCliped);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIMultiEditBox::LoadXmlProperty(TiXmlNode* node) {
    NPGUIEditBox::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, kLineHeight, mLineHeight);
    NPGUIUnitFields unit = UnitToFields(mUnitHeight);
    ImportValue(node, kUnitHeight, unit);
    mUnitHeight = NPGUIUnit(unit.k, unit.b);
}

void NPGUIMultiEditBox::SaveXmlProperty(TiXmlNode* node) {
    NPGUIEditBox::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, kLineHeight, mLineHeight);
    ExportValue(node, kUnitHeight, UnitToFields(mUnitHeight));
}

bool NPGUIMultiEditBox::LoadBinProperty(NPStream* stream) {
    if (!NPGUIEditBox::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    NPGUIUnitFields unit = UnitToFields(mUnitHeight);
    // The order must match SaveBinProperty. mLineHeight is read in place, while mUnitHeight
    // changes only if both reads succeed.
    const bool ok = ImportValue(stream, mLineHeight) && ImportValue(stream, unit);
    if (ok) {
        mUnitHeight = NPGUIUnit(unit.k, unit.b);
    }
    return ok;
}

void NPGUIMultiEditBox::SaveBinProperty(NPStream* stream) {
    NPGUIEditBox::SaveBinProperty(stream);
    // LoadBinProperty stops at the same test, so writing the heights here for a linked box would
    // put later reads out of step.
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    ExportValue(stream, mLineHeight);
    ExportValue(stream, UnitToFields(mUnitHeight));
}

void NPGUIMultiEditBox::CloningProperty(NPGUIControl* source) {
    NPGUIEditBox::CloningProperty(source);
    const NPGUIMultiEditBox* box = NPDynamicCast<NPGUIMultiEditBox>(source);
    if (box == nullptr || box == this) {
        return;
    }
    // The rows are not copied, as they depend on this box's own text and width.
    mLineHeight = box->mLineHeight;
    mUnitHeight = box->mUnitHeight;
}
