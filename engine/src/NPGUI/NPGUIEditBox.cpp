/*
 * Shows one line of text from mFirstShowIndex onwards and turns touches into a caret index and a
 * selection. A press or drag maps its point to an index, then scrolls with SetCaretVisible before
 * placing the caret with SetCaretRT, because the caret rectangle is measured from the scroll
 * position. Widths, hit tests and the drawn text go through GetDisplayText, so a password lines up
 * with its asterisks. A press attaches the box to the keyboard bridge; losing the focus or being
 * destroyed ends that.
 */
#include "NPGUIEditBox.h"

#include <algorithm>

#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPGUIDesktop.h"
#include "NPGUIImeManager.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIEditBox, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIEditBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIEditBox)

namespace {

// Layout keys the edit box spells itself; the keyword table has no constants for them.
constexpr const char* kHintText = "HintText";
constexpr const char* kHintTextDraw = "HintTextDraw";
// Vertically centred, left.
constexpr uint8_t kAlignMiddleLeft = 3;

} // namespace

NPGUIEditBox::NPGUIEditBox(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {
    SetTextAlign(kAlignMiddleLeft);
}

NPGUIEditBox::~NPGUIEditBox() {
    if (NPGUIImeManager::sInstance != nullptr) {
        NPGUIImeManager::sInstance->EditBoxDestroyed(this);
    }
}

// ---- Settings ------------------------------------------------------------------------------------

void NPGUIEditBox::SetPassword(bool password) {
    if (mPassword != password) {
        mPassword = password;
        Redraw();
    }
}

void NPGUIEditBox::SetHintText(const std::wstring& hint) {
    if (mHintText != hint) {
        mHintText = hint;
        Redraw();
    }
}

void NPGUIEditBox::SetHintTextDraw(const NPFontDraw& draw) {
    if (mHintTextDraw != draw) {
        mHintTextDraw = draw;
        Redraw();
    }
}

void NPGUIEditBox::SetCaretIndex(uint32_t index) {
    mCaretIndex = std::min(index, TextLength());
}

// The range runs from start up to, but not including, end; equal values mean no selection. Nothing
// is ordered, limited or redrawn here, so callers pass start <= end and call Redraw themselves.
void NPGUIEditBox::SetSelection(uint32_t start, uint32_t end) {
    mSelStart = start;
    mSelEnd = end;
}

// ---- Measuring -----------------------------------------------------------------------------------

NPRect NPGUIEditBox::GetInnerClipRect() const {
    const NPRect inner = ClientRect();
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2& pos = GetRenderRealPTAbs();
    // Local edges are scaled first and then moved: an edge at 4 with scale 2 and position 100
    // lands on 4 * 2 + 100 = 108.
    const NPRect screen(NPMathWrap::TruncToInt32(inner.left * scale.x + pos.x),
                        NPMathWrap::TruncToInt32(inner.top * scale.y + pos.y),
                        NPMathWrap::TruncToInt32(inner.right * scale.x + pos.x),
                        NPMathWrap::TruncToInt32(inner.bottom * scale.y + pos.y));
    return GetClipedRealRTAbs().GetIntersection(screen);
}

std::wstring NPGUIEditBox::GetDisplayText(const std::wstring& text) const {
    // One asterisk per wchar_t keeps the length equal, so an index found in the masked text is
    // valid in the real one.
    return mPassword ? std::wstring(text.size(), kMaskChar) : text;
}

uint32_t NPGUIEditBox::GetCharIndex(const std::wstring& text, int32_t x) const {
    NPFontImpl* font = NPFontImpl::sInstance;
    if (font == nullptr) {
        return 0;
    }
    // The result counts from the start of the string passed in; a caller that passes only the
    // shown part adds the first shown index itself.
    return font->GetCharIndex(GetDisplayText(text), GetRealFontInfo(), GetRealFontDraw(), x);
}

int32_t NPGUIEditBox::GetTextWidth(const std::wstring& text) const {
    NPFontImpl* font = NPFontImpl::sInstance;
    if (font == nullptr || text.empty()) {
        return 0;
    }
    return font->MearsureSizeW(GetDisplayText(text), GetRealFontInfo(), GetRealFontDraw());
}

uint32_t NPGUIEditBox::GetShowCount() const {
    NPFontImpl* font = NPFontImpl::sInstance;
    const std::wstring& text = GetText();
    // Also guards the substr below, which throws when its start lies past the end of the text.
    if (font == nullptr || mFirstShowIndex >= text.size()) {
        return 0;
    }
    const NPRect inner = ClientRect();
    const std::wstring shown = GetDisplayText(text.substr(mFirstShowIndex));
    const std::wstring fits =
        font->GetWidthText(shown, GetRealFontInfo(), GetRealFontDraw(), inner.right - inner.left);
    // The count never exceeds the characters left, so mFirstShowIndex plus the count stays within
    // the text.
    return static_cast<uint32_t>(std::min(fits.size(), shown.size()));
}

// A caret left of the view becomes the first shown character. A caret to the right moves the view
// one character at a time: with caret 12, first 0 and 8 characters fitting, the view stops at 4,
// since 4 + 8 reaches 12. If nothing fits, or there is no font, the count is 0 and the loop stops
// at the caret itself.
void NPGUIEditBox::SetCaretVisible() {
    if (mCaretIndex < mFirstShowIndex) {
        mFirstShowIndex = mCaretIndex;
    }
    // Each step shows one character fewer on the left, so this ends by the caret index at most.
    while (mFirstShowIndex < mCaretIndex && mFirstShowIndex + GetShowCount() < mCaretIndex) {
        ++mFirstShowIndex;
    }
    Redraw();
}

void NPGUIEditBox::SetCaretRT() {
    const std::wstring& text = GetText();
    // The text may have become shorter than the scroll index. Limiting first, and keeping caret at
    // or above it, stops substr from throwing and the unsigned caret - first from wrapping: with 5
    // characters, first 7 and caret 9 both become 5, which puts the caret at the inner left edge.
    const uint32_t first = std::min<uint32_t>(mFirstShowIndex, TextLength());
    const uint32_t caret = std::max(first, std::min(mCaretIndex, TextLength()));
    const NPRect inner = ClientRect();
    const int32_t x = inner.left + GetTextWidth(text.substr(first, caret - first));
    const NPVector2& pos = GetRenderRealPTAbs();
    const int32_t px = NPMathWrap::TruncToInt32(pos.x);
    const int32_t py = NPMathWrap::TruncToInt32(pos.y);
    // No scale is applied, which suits Render, as it draws the caret only at scale 1. With
    // inner.left 4, 30 pixels of text and position 100, the caret spans 134 to 137.
    mCaret->SetCaretRT(NPRect(x + px, inner.top + py, x + kCaretWidth + px, inner.bottom + py));
}

uint32_t NPGUIEditBox::GetTextIndexByPosition(const NPVector2& point) const {
    const std::wstring& text = GetText();
    if (text.empty()) {
        return 0;
    }
    const uint32_t first = std::min<uint32_t>(mFirstShowIndex, TextLength());
    const std::wstring shown = text.substr(first, GetShowCount());
    // The point is relative to the control, so the left padding is taken off to measure from the
    // first shown character. A point at 50 with padding 4 gives 46; if that is character 3 of the
    // shown part and first is 4, the index is 7.
    const int32_t x = NPMathWrap::TruncToInt32(point.x) - GetClientPD().left;
    return GetCharIndex(shown, x) + first;
}

// ---- Label operations ----------------------------------------------------------------------------

NPFontInfo NPGUIEditBox::GetRealFontInfo() const {
    // GetRealFontDraw must choose by the same test, or the font and its drawing style would come
    // from different settings.
    return RealFontInfoFrom(GetText().empty() ? mHintTextDraw : GetTextBackDraw());
}

NPFontDraw NPGUIEditBox::GetRealFontDraw() const {
    return RealFontDrawFrom(GetText().empty() ? mHintTextDraw : GetTextBackDraw());
}

void NPGUIEditBox::OnTextChanged(NPGUIEventArgs& args) {
    (void)args;
    // The selected indexes refer to the text that was just replaced.
    if (HasSelection()) {
        SetSelection(0, 0);
        Redraw();
    }
    // Only a caret left beyond the new end moves: 9 becomes 5 when 5 characters remain. A caret
    // still inside the text keeps its index.
    if (mCaretIndex > TextLength()) {
        mCaretIndex = TextLength();
        SetCaretVisible();
        SetCaretRT();
    }
    Redraw();
    // Raised last, so handlers find the selection and caret already settled.
    RaiseEvent(NPGUIEventType::EditBoxTextChanged);
}

// ---- Touch and focus ------------------------------------------------------------------------------

void NPGUIEditBox::OnMouseDown(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseDown(args);
    if (HasSelection()) {
        SetSelection(0, 0);
        Redraw();
    }
    const auto* mouse = dynamic_cast<NPGUIMouseEventArgs*>(&args);
    // The anchor is the fixed end of any selection dragged from here; an event without pointer
    // data puts it at 0.
    mDragAnchor = mouse != nullptr ? GetTextIndexByPosition(mouse->local) : 0;
    mCaretIndex = std::min(mDragAnchor, TextLength());
    SetCaretVisible();
    SetCaretRT();
    // Attached after the caret is set, because the bridge takes over the caret along with the
    // text.
    if (NPGUIImeManager::sInstance != nullptr) {
        NPGUIImeManager::sInstance->AttachWithIME(this);
    }
    mCaret->Reset();
}

void NPGUIEditBox::OnMouseDrag(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseDrag(args);
    const auto* mouse = dynamic_cast<NPGUIMouseEventArgs*>(&args);
    if (!GetDragX() || mouse == nullptr) {
        return;
    }
    const uint32_t index = std::min(GetTextIndexByPosition(mouse->local), TextLength());
    // Scrolling and measuring are needed only when the index changes, while the selection is
    // rebuilt on each drag event.
    if (index != mCaretIndex) {
        mCaretIndex = index;
        SetCaretVisible();
        SetCaretRT();
    }
    SelectFromAnchor();
    Redraw();
}

void NPGUIEditBox::SelectFromAnchor() {
    // Limited again because the text can shrink between press and drag. Dragging left works too:
    // anchor 6 and caret 2 select 2 to 6, and returning to the anchor leaves no selection.
    const uint32_t anchor = std::min(mDragAnchor, TextLength());
    const uint32_t caret = std::min(mCaretIndex, TextLength());
    SetSelection(std::min(anchor, caret), std::max(anchor, caret));
}

void NPGUIEditBox::OnLostFocus(NPGUIEventArgs& args) {
    NPGUIControl::OnLostFocus(args);
    if (NPGUIImeManager::sInstance != nullptr) {
        NPGUIImeManager::sInstance->DetachWithIME(this);
    }
}

// ---- Frame ----------------------------------------------------------------------------------------

namespace {

// Without a desktop no control counts as focused, so the caret is neither updated nor drawn.
bool HasFocus(const NPGUIControl* control) {
    return NPGUIDesktop::sInstance != nullptr && NPGUIDesktop::sInstance->GetFocusCtrl() == control;
}

} // namespace

void NPGUIEditBox::Update(float seconds) {
    NPGUILabel::Update(seconds);
    if (HasFocus(this)) {
        mCaret->Update(seconds);
    }
}

void NPGUIEditBox::Render() {
    NPGUILabel::Render();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    // A scaled or turned box (a show animation) would need a turned caret; none is drawn then.
    const NPVector2& scale = GetRenderRealScale();
    if (util == nullptr || !GetVisible() || !HasFocus(this) || scale.x != 1.0f || scale.y != 1.0f ||
        GetRenderRealAngle() != NPVector3::Zero) {
        return;
    }
    // The render helper is shared, so its clip state is saved and put back; otherwise whatever is
    // drawn next would be cut to this box's inner rectangle.
    const bool wasCliped = util->WasCliped();
    const NPRect oldClip = util->GetClipRT();
    util->SetCliped(true);
    util->SetClipRT(GetInnerClipRect());
    mCaret->Render();
    util->SetClipRT(oldClip);
    util->SetCliped(wasCliped);
}

void NPGUIEditBox::RenderFore() {
    const std::wstring& text = GetText();
    const NPRect inner = ClientRect();
    if (text.empty()) {
        if (!mHintText.empty()) {
            DrawText(mHintText, inner);
        }
        return;
    }
    const uint32_t first = std::min<uint32_t>(mFirstShowIndex, TextLength());
    const uint32_t count = GetShowCount();
    if (HasSelection()) {
        // Cuts the selection to the shown part: 2 to 10 with first 4 and count 5 becomes 4 to 9. A
        // selection wholly out of view gives from >= to and draws nothing.
        const uint32_t from = std::max(mSelStart, first);
        const uint32_t to = std::min(mSelEnd, first + count);
        if (from < to) {
            const int32_t left = inner.left + GetTextWidth(text.substr(first, from - first));
            const int32_t right = left + GetTextWidth(text.substr(from, to - from));
            DrawColor(NPRect(left, inner.top, right, inner.bottom), NPColor::Blue);
        }
    }
    // Drawn after the highlight so that the text lies on top of it.
    DrawText(GetDisplayText(text.substr(first, count)), inner);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIEditBox::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, NPGUIKey::MaxLength.c_str(), mMaxLength);
    ImportValue(node, NPGUIKey::Password.c_str(), mPassword);
    ImportValue(node, NPGUIKey::ReadOnly.c_str(), mReadOnly);
    ImportValue(node, NPGUIKey::NumberOnly.c_str(), mNumberOnly);
    ImportValue(node, kHintText, mHintText);
    ImportValue(node, kHintTextDraw, mHintTextDraw);
}

const std::wstring& NPGUIEditBox::SavedText() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::wstring kNothing;
    return mPassword ? kNothing : NPGUILabel::SavedText();
}

void NPGUIEditBox::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, NPGUIKey::MaxLength.c_str(), mMaxLength);
    ExportValue(node, NPGUIKey::Password.c_str(), mPassword);
    ExportValue(node, NPGUIKey::ReadOnly.c_str(), mReadOnly);
    ExportValue(node, NPGUIKey::NumberOnly.c_str(), mNumberOnly);
    ExportValue(node, kHintText, mHintText);
    ExportValue(node, kHintTextDraw, mHintTextDraw);
}

bool NPGUIEditBox::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    // SaveBinProperty writes no edit box fields for a linked box, so reading any here would
    // consume the bytes that follow.
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    // The binary form has no keys: the order and types must match SaveBinProperty exactly. The
    // first failure skips the remaining reads, but fields already read keep their new values.
    bool ok = ImportValue(stream, mMaxLength);
    ok = ok && ImportValue(stream, mPassword);
    ok = ok && ImportValue(stream, mReadOnly);
    ok = ok && ImportValue(stream, mNumberOnly);
    ok = ok && ImportValue(stream, mHintText);
    // Read into a copy, so a failed read leaves the hint drawing as it was.
    NPFontDrawFields draw = mHintTextDraw.ToFields();
    ok = ok && ImportValue(stream, draw);
    if (ok) {
        mHintTextDraw.FromFields(draw);
    }
    return ok;
}

void NPGUIEditBox::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    // Any change of order or type here needs the same change in LoadBinProperty, and layouts saved
    // earlier would no longer read correctly.
    ExportValue(stream, mMaxLength);
    ExportValue(stream, mPassword);
    ExportValue(stream, mReadOnly);
    ExportValue(stream, mNumberOnly);
    ExportValue(stream, mHintText);
    ExportValue(stream, mHintTextDraw.ToFields());
}

void NPGUIEditBox::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const NPGUIEditBox* box = NPDynamicCast<NPGUIEditBox>(source);
    // A source that is not an edit box contributes only what the label copied.
    if (box == nullptr || box == this) {
        return;
    }
    // Settings only: caret, scroll position, selection and drag anchor belong to each box and are
    // not copied here.
    mMaxLength = box->mMaxLength;
    mPassword = box->mPassword;
    mReadOnly = box->mReadOnly;
    mNumberOnly = box->mNumberOnly;
    mHintText = box->mHintText;
    mHintTextDraw = box->mHintTextDraw;
}
