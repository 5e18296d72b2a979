/*
 * Flows icons and text runs into lines and draws them as one aligned block. RenderFore calls
 * SplitElem, which clears mLines and refills it from mRichElems; icons go through AddLineIcon, and
 * text goes through SplitText and AddLineText. Those helpers append to the last line and take
 * their position from its current width, so elements must be handled in list order. Piece
 * rectangles stay relative to the content area until RenderFore adds the block's origin. Changes
 * to the element list go through Retext, which resolves the entries and requests a redraw.
 */
#include "NPGUIRichText.h"

#include <algorithm>

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPGUIRichText, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRichText)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRichText)

namespace {

// The rich text's own element names; the shared keyword table has no entries for them.
const char* const kLineHeightKey = "LineHeight";
const char* const kUnitHeightKey = "UnitHeight";
const std::string kRichElemList = "RichElemList";
const std::string kRichElem = "RichElem";

// Copies a unit into the plain k and b pair that the XML and binary helpers read and write;
// loading builds the unit again from the pair.
NPGUIUnitFields FieldsOf(const NPGUIUnit& unit) {
    NPGUIUnitFields fields;
    fields.k = unit.scale;
    fields.b = unit.offset;
    return fields;
}

// The pitch of a new rich text on the design desktop, in pixels.
constexpr int32_t kDefaultPitch = 20;

// Alignment codes are row x 3 + column; codes above 8 lay the block out at the top left.
constexpr uint8_t kColumnCentre = 1;
constexpr uint8_t kColumnRight = 2;
constexpr uint8_t kRowMiddle = 1;
constexpr uint8_t kRowBottom = 2;
// Every run is drawn on one line, vertically centred at the left of its piece.
constexpr uint8_t kPieceAlign = 3;

} // namespace

// ---- Elements ----------------------------------------------------------------------------------------

void NPGUIRichText::RichElem::LoadXml(TiXmlNode* element) {
    NPXmlHelper::ImportValue(element, NPGUIKey::Icon.c_str(), mIcon);
    NPGUITextEntry::LoadXml(element);
}

void NPGUIRichText::RichElem::SaveXml(TiXmlNode* element) const {
    NPXmlHelper::ExportValue(element, NPGUIKey::Icon.c_str(), mIcon);
    NPGUITextEntry::SaveXml(element);
}

bool NPGUIRichText::RichElem::LoadBin(NPStream* stream) {
    // The icon comes before the text entry, matching SaveBin; a failed icon read skips the entry.
    return NPBinHelper::ImportValue(stream, mIcon) && NPGUITextEntry::LoadBin(stream);
}

bool NPGUIRichText::RichElem::SaveBin(NPStream* stream) const {
    const bool ok = NPBinHelper::ExportValue(stream, mIcon);
    // The entry is written even if the icon failed, and the result still reports that failure.
    return NPGUITextEntry::SaveBin(stream) && ok;
}

NPGUIRichText::NPGUIRichText(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {
    // The default pitch is expressed as a font unit, not as fixed pixels, so GetLineReal can
    // convert it for the current screen.
    mUnitHeight = FontUnitOf(NPFontInfo(0, kDefaultPitch, 0, 0));
}

NPGUIRichText::~NPGUIRichText() = default;

void NPGUIRichText::AddRichElem(const RichElem& elem) {
    mRichElems.push_back(elem);
    Retext();
}

bool NPGUIRichText::SetRichElem(uint32_t position, const RichElem& elem) {
    // Checked before indexing, so a position equal to the element count is refused too;
    // AddRichElem is the way to append.
    if (position >= mRichElems.size()) {
        r3aLog("NPGUIRichText: \"%.64s\" has %u elements; element %u refused", GetName().c_str(),
               static_cast<unsigned>(mRichElems.size()), static_cast<unsigned>(position));
        return false;
    }
    mRichElems[position] = elem;
    Retext();
    return true;
}

void NPGUIRichText::DelRichElemAll() {
    mRichElems.clear();
    Retext();
}

void NPGUIRichText::SetUnitHeight(const NPGUIUnit& unit) {
    if (unit != mUnitHeight) {
        mUnitHeight = unit;
        Redraw();
    }
}

void NPGUIRichText::Retext() {
    // Resolves the whole list, not just the element that changed, since this is also the override
    // through which the control as a whole is re-texted.
    for (RichElem& elem : mRichElems) {
        elem.Resolve();
    }
    Redraw();
}

// ---- Layout ------------------------------------------------------------------------------------------

int32_t NPGUIRichText::GetLineReal() const {
    const NPVector2 real = NPGUIUnitVec2(NPGUIUnit::Zero, mUnitHeight).ToReal(NPConfig::mGUIAdapter == 0);
    return NPMathWrap::TruncToInt32(real.y);
}

float NPGUIRichText::GetAdaptWidth(const NPGUIFrameRef& icon) {
    const NPRect bounds = icon.GetFrameBounding();
    const NPVector2& screen = NPConfig::mGUIDesktop;
    const NPVector2& design = NPConfig::mOriDesktop;
    // Without a design desktop there is nothing to scale against: the frame keeps its own width.
    float scale = 1.0f;
    if (design.x > 0.0f && design.y > 0.0f) {
        // The smaller ratio keeps the icon within both screen directions: a 1024 x 768 design on a
        // 2048 x 1152 screen gives min(2, 1.5), so a frame 40 wide takes 60 pixels.
        scale = std::min(screen.x / design.x, screen.y / design.y);
    }
    return static_cast<float>(bounds.right - bounds.left) * scale;
}

int32_t NPGUIRichText::GetCurrentLineWidth() {
    // Creates the first line on demand, so callers may use mLines.back() after this call. An empty
    // layout thus gains a line merely by being measured.
    if (mLines.empty()) {
        mLines.emplace_back();
    }
    int32_t width = 0;
    for (const LineElem& piece : mLines.back()) {
        width += piece.mRect.right - piece.mRect.left;
    }
    return width;
}

NPRect NPGUIRichText::NextPieceRect(int32_t width) {
    // Must run before the line count is read: it guarantees at least one line, without which
    // size() - 1 would wrap around. With pitch 20, a third line already 45 wide and a piece of 30,
    // the result is (45, 40, 75, 60).
    const int32_t left = GetCurrentLineWidth();
    const int32_t pitch = GetLineReal();
    const int32_t top = pitch * static_cast<int32_t>(mLines.size() - 1);
    return NPRect(left, top, left + width, top + pitch);
}

void NPGUIRichText::AddLineText(uint32_t index, const std::wstring& piece, const NPFontInfo& font,
                                const NPFontDraw& draw) {
    NPFontImpl* renderer = NPFontImpl::sInstance;
    LineElem elem;
    elem.mIndex = index;
    elem.mRect = NextPieceRect(renderer != nullptr ? renderer->MearsureSizeW(piece, font, draw) : 0);
    elem.mText = piece;
    elem.mFontInfo = font;
    elem.mFontDraw = draw;
    // The last line exists by now because NextPieceRect has created it if needed.
    mLines.back().push_back(elem);
}

void NPGUIRichText::AddLineIcon(uint32_t index, const NPGUIFrameRef& icon, float width) {
    LineElem elem;
    elem.mIndex = index;
    elem.mRect = NextPieceRect(NPMathWrap::TruncToInt32(width));
    // mText stays empty, which is how RenderFore tells an icon piece from a text piece.
    elem.mIcon = icon;
    mLines.back().push_back(elem);
}

void NPGUIRichText::SplitText(uint32_t index, const RichElem& elem, int32_t contentWidth) {
    NPFontInfo font = RealFontInfoFrom(elem.mTextDraw);
    // Both fields are cleared on the local copy only; the same font then serves for measuring,
    // splitting and drawing, so the widths agree with what is drawn.
    font.mFace = 0;
    font.mArtFile = 0;
    const NPFontDraw draw = RealFontDrawFrom(elem.mTextDraw);

    const int32_t used = GetCurrentLineWidth();
    NPFontImpl* renderer = NPFontImpl::sInstance;
    if (renderer == nullptr) {
        return; // nothing can be measured, so nothing is placed
    }
    std::wstring rest = elem.mText;
    // The first piece gets only the room left on the line: with a content width of 100 and 60
    // used, that is 40. The room can be zero or negative after an overhanging icon. An empty piece
    // here is no failure, as the loop below tries again with a full line.
    std::wstring piece = renderer->GetWidthText(rest, font, draw, contentWidth - used);
    // Erasing by length relies on the piece being the leading part of the remaining text.
    rest.erase(0, piece.size());
    if (!piece.empty()) {
        AddLineText(index, piece, font, draw);
    }
    while (!rest.empty()) {
        piece = renderer->GetWidthText(rest, font, draw, contentWidth);
        if (piece.empty()) {
            // Not one character fits a whole line: the rest of this element is dropped, which
            // keeps the layout finite on any width.
            break;
        }
        rest.erase(0, piece.size());
        // The new line is opened only once a piece is known to fit, so dropping the rest of an
        // element leaves no blank line behind.
        mLines.emplace_back();
        AddLineText(index, piece, font, draw);
    }
}

void NPGUIRichText::SplitElem() {
    mLines.clear();
    const NPRect content = ClientRect();
    const int32_t contentWidth = content.right - content.left;
    for (uint32_t i = 0; i < mRichElems.size(); ++i) {
        const RichElem& elem = mRichElems[i];
        // The frame decides the kind of element: when it resolves, any text in the element is
        // ignored.
        if (elem.mIcon.GetFrame() == nullptr) {
            SplitText(i, elem, contentWidth);
            continue;
        }
        const float width = GetAdaptWidth(elem.mIcon);
        // An icon wider than the room left starts a new line even after an empty one, so one
        // wider than the whole content overhangs on a line of its own.
        if (width > static_cast<float>(contentWidth - GetCurrentLineWidth())) {
            mLines.emplace_back();
        }
        AddLineIcon(i, elem.mIcon, width);
    }
}

// ---- Drawing -----------------------------------------------------------------------------------------

void NPGUIRichText::RenderFore() {
    // Laid out again on each call, so changes of client size, screen scale or elements need no
    // separate invalidation of mLines.
    SplitElem();
    if (mLines.empty()) {
        return;
    }
    const NPRect content = ClientRect();
    const int32_t contentWidth = content.right - content.left;
    const int32_t contentHeight = content.bottom - content.top;
    const int32_t blockHeight = static_cast<int32_t>(mLines.size()) * GetLineReal();
    const uint8_t align = GetTextAlign();
    int32_t x0 = content.left;
    int32_t y0 = content.top;
    // Code 5, for example, splits into column 2 and row 1: right and middle.
    if (align <= kAlignBottomRight) {
        const uint8_t column = align % 3;
        const uint8_t row = align / 3;
        // Column alignment applies to a single line only; wrapped text starts at the left edge.
        // Here GetCurrentLineWidth measures that one line, and in a content width of 200 a line of
        // 80 moves by 60 when centred or 120 when right aligned.
        if (mLines.size() == 1) {
            const int32_t lineWidth = GetCurrentLineWidth();
            if (column == kColumnCentre) {
                x0 += (contentWidth - lineWidth) / 2;
            } else if (column == kColumnRight) {
                x0 += contentWidth - lineWidth;
            }
        }
        if (row == kRowBottom) {
            y0 += contentHeight - blockHeight;
        } else if (row == kRowMiddle) {
            // A block taller than the content gives a negative offset: 120 in 100 starts 10 above
            // the top and overhangs equally below.
            y0 += (contentHeight - blockHeight) / 2;
        }
    }
    for (const Line& line : mLines) {
        for (const LineElem& piece : line) {
            const NPRect rect(piece.mRect.left + x0, piece.mRect.top + y0, piece.mRect.right + x0,
                              piece.mRect.bottom + y0);
            // SplitText never stores an empty piece, so empty text reliably means an icon.
            if (piece.mText.empty()) {
                DrawFrame(rect, NPColor::White, piece.mIcon, 0);
            } else {
                DrawText(piece.mText, rect, piece.mFontInfo, piece.mFontDraw, kPieceAlign, true);
            }
        }
    }
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIRichText::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    // A control linked to a template neither reads nor writes these fields; the load and save
    // methods must keep the same test.
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, kLineHeightKey, mLineHeight);
    // Starts from the current pitch, so the import works on valid fields, not on blank ones.
    NPGUIUnitFields unit = FieldsOf(mUnitHeight);
    ImportValue(node, kUnitHeightKey, unit);
    mUnitHeight = NPGUIUnit(unit.k, unit.b);
    NPGUIEntryList::LoadXml(node, kRichElemList, mRichElems);
}

void NPGUIRichText::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, kLineHeightKey, mLineHeight);
    ExportValue(node, kUnitHeightKey, FieldsOf(mUnitHeight));
    NPGUIEntryList::SaveXml(node, kRichElemList, kRichElem, mRichElems);
}

bool NPGUIRichText::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    // A linked control has no rich text data in the stream, as SaveBinProperty stops at the same
    // point. Reading on would consume bytes that belong to whatever follows.
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    NPGUIUnitFields unit = FieldsOf(mUnitHeight);
    bool ok = ImportValue(stream, mLineHeight) && ImportValue(stream, unit);
    mUnitHeight = NPGUIUnit(unit.k, unit.b);
    return ok && NPGUIEntryList::LoadBin(stream, mRichElems);
}

void NPGUIRichText::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    // Line height, unit height, elements: LoadBinProperty reads them in this order, so the two
    // must change together.
    ExportValue(stream, mLineHeight);
    ExportValue(stream, FieldsOf(mUnitHeight));
    NPGUIEntryList::SaveBin(stream, mRichElems);
}

void NPGUIRichText::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const NPGUIRichText* rich = NPDynamicCast<NPGUIRichText>(source);
    // A source of another type contributes only the label's part; the elements here are kept.
    if (rich == nullptr || rich == this) {
        return;
    }
    mLineHeight = rich->mLineHeight;
    mUnitHeight = rich->mUnitHeight;
    mRichElems = rich->mRichElems;
}
