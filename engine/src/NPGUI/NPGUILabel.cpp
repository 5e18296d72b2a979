/*
 * Keeps a text with its look and draws it through the font renderer. Text comes from code, which
 * drops the language key, or from the key through Retext, which keeps it. The stored look is never
 * drawn as it is: each draw derives the real font size and colours from it, so a changed screen or
 * render colour needs no update of the fields. Loading, saving and cloning run the control's part
 * first, then the label's; for a label linked to a template, files hold only text and key. The
 * binary form has no names, so its reader and writer must keep the same order.
 */
#include "NPGUILabel.h"

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPGUIKey.h"
#include "NPGUILanguage.h"
#include "NPGUISourceHelpers.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPStringUtil.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUILabel, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUILabel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUILabel)

namespace {

using npgui_source::K;

// The encodings handle a unit as plain k and b; the loaders build the NPGUIUnit again from them.
NPGUIUnitFields ToFields(const NPGUIUnit& unit) {
    NPGUIUnitFields fields;
    fields.k = unit.scale;
    fields.b = unit.offset;
    return fields;
}

} // namespace

NPGUILabel::NPGUILabel(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    Initialize();
    // Room for a line of text: a label whose text changes (a score, a hint) grows no more in a
    // frame, mostly.
    constexpr size_t kTextRoom = 32;
    mText.reserve(kTextRoom);
    mTextDecoded.reserve(kTextRoom);
    // One recording a glyph.
    ReserveRenderPool(kPoolFore, kTextRoom);
}

NPGUILabel::~NPGUILabel() = default;

// Assigns the fields directly, not through the setters, so construction triggers neither
// OnTextChanged nor Redraw. The font unit uses the desktop height known at this moment; Convert
// computes it again later.
void NPGUILabel::Initialize() {
    mText.clear();
    mTextSL = true;
    mTextKey.clear();
    mTextAlign = kAlignTopLeft;
    mTextBackDraw = NPFontDraw::Default;
    mTextFontInfo = NPFontInfo::Default;
    mTextFontUnit = FontUnitOf(NPFontInfo::Default);
}

// A size of 24 on a desktop 720 high gives a scale of 24 / 720, about 0.033, with offset 0. With
// no usable height at all the scale is 0.
NPGUIUnit NPGUILabel::FontUnitOf(const NPFontInfo& font) {
    // Before start-up knows the screen the desktop has no height; the design desktop, which the
    // unit means to match, stands in rather than dividing by zero.
    float height = NPConfig::mGUIDesktop.y;
    // Written as a negated comparison so that a NaN height takes the fallback too.
    if (!(height > 0.0f)) {
        height = NPConfig::mOriDesktop.y;
    }
    return NPGUIUnit(height > 0.0f ? static_cast<float>(font.mSize) / height : 0.0f, 0.0f);
}

// ---- Text ------------------------------------------------------------------------------------------

void NPGUILabel::SetTextA(const std::string& text) {
    NPStringUtil::UTF8ToUnicode(text, mTextDecoded);
    SetText(mTextDecoded);
}

void NPGUILabel::SetText(const std::wstring& text) {
    if (text == mText) {
        return;
    }
    // Text and key are both updated before OnTextChanged, so an override sees the final state. The
    // parameter is not read after that call, which lets a handler set the text again, even through
    // SetTextA and its shared buffer.
    mText = text;
    mTextKey.clear();
    NPGUIEventArgs args(this);
    OnTextChanged(args);
}

std::string NPGUILabel::GetTextA() const {
    return NPStringUtil::UnicodeToUTF8(mText);
}

// SetText does not redraw by itself, so an override has to call this version or Redraw.
void NPGUILabel::OnTextChanged(NPGUIEventArgs& args) {
    (void)args;
    Redraw();
}

void NPGUILabel::Retext() {
    if (mTextKey.empty()) {
        return;
    }
    const NPGUILanguage* table = NPGUILanguage::sInstance;
    // Written to the field directly: SetText would clear the key, and the next Retext could no
    // longer resolve it.
    mText = table != nullptr ? table->GetText(mTextKey) : NPGUILanguage::Empty;
    Redraw();
}

// ---- Look --------------------------------------------------------------------------------------------

namespace {

template <class T> void StoreAndRedraw(NPGUIControl* control, T& field, const T& value) {
    if (field != value) {
        field = value;
        control->Redraw();
    }
}

} // namespace

void NPGUILabel::SetTextSL(bool singleLine) {
    StoreAndRedraw(this, mTextSL, singleLine);
}

void NPGUILabel::SetTextAlign(uint8_t align) {
    StoreAndRedraw(this, mTextAlign, align);
}

void NPGUILabel::SetTextBackDraw(const NPFontDraw& draw) {
    StoreAndRedraw(this, mTextBackDraw, draw);
}

// Changes no drawn size by itself: that comes from the font unit, which follows the new mSize only
// after Convert or SetTextFontUnit.
void NPGUILabel::SetTextFontInfo(const NPFontInfo& font) {
    StoreAndRedraw(this, mTextFontInfo, font);
}

void NPGUILabel::SetTextFontUnit(const NPGUIUnit& unit) {
    StoreAndRedraw(this, mTextFontUnit, unit);
}

// Replaces any unit set by SetTextFontUnit or read from a file with the one derived from the font
// selection.
void NPGUILabel::Convert() {
    NPGUIControl::Convert();
    mTextFontUnit = FontUnitOf(mTextFontInfo);
}

NPFontInfo NPGUILabel::GetRealFontInfo() const {
    return RealFontInfoFrom(mTextBackDraw);
}

NPFontDraw NPGUILabel::GetRealFontDraw() const {
    return RealFontDrawFrom(mTextBackDraw);
}

NPFontInfo NPGUILabel::RealFontInfoFrom(const NPFontDraw& draw) const {
    NPFontInfo font = mTextFontInfo;
    // The unit scales with the screen like the control's geometry; the stored size does not.
    const NPVector2 real = NPGUIUnitVec2(NPGUIUnit::Zero, mTextFontUnit).ToReal(NPConfig::mGUIAdapter == 0);
    // Only y matters; x is a zero filler. The size is cut, not rounded: 35.9 draws at 35.
    font.mSize = NPMathWrap::TruncToInt32(real.y);
    // A flag of 3 contains the stroke bit (3 & 2 = 2) and takes the stroke width; a flag of 1
    // gives outline 0 whatever width is stored.
    font.mOutline = (draw.mDrawFlag & kFlagStroke) != 0 ? static_cast<int32_t>(draw.mStrokeWidth) : 0;
    return font;
}

NPFontDraw NPGUILabel::RealFontDrawFrom(const NPFontDraw& draw) const {
    // Works on a copy, so the tint does not build up in the stored settings from one draw to the
    // next.
    NPFontDraw real = draw;
    const NPColor& color = GetRenderRealColor();
    real.mNormalColor = real.mNormalColor * color;
    real.mShadowColor = real.mShadowColor * color;
    real.mStrokeColor = real.mStrokeColor * color;
    return real;
}

// ---- Drawing -----------------------------------------------------------------------------------------

NPRect NPGUILabel::ClientRect() const {
    const NPVector2 size = GetRenderSZ().ToReal(GetAcceptSZLS());
    const NPRect& inset = GetClientPD();
    // The padding's right and bottom are distances from the far edges, while the result holds
    // coordinates: a 200.7 x 50 control with padding 10, 5, 10, 5 gives left 10, top 5, right 190,
    // bottom 45.
    return NPRect(inset.left, inset.top, NPMathWrap::TruncToInt32(size.x) - inset.right,
                  NPMathWrap::TruncToInt32(size.y) - inset.bottom);
}

void NPGUILabel::RenderFore() {
    if (mText.empty()) {
        return;
    }
    DrawText(mText, ClientRect());
}

void NPGUILabel::DrawText(const std::wstring& text, const NPRect& rect) {
    DrawText(text, rect, GetRealFontInfo(), GetRealFontDraw(), mTextAlign, mTextSL);
}

void NPGUILabel::DrawText(const std::wstring& text, const NPRect& rect, const NPFontInfo& font,
                          const NPFontDraw& draw, uint8_t align, bool singleLine) {
    NPFontImpl* renderer = NPFontImpl::sInstance;
    if (renderer == nullptr) {
        return;
    }
    // Measured with the same font, settings and line mode as the draw below, or the placement
    // would not fit the text. The rectangle stays in control coordinates; the render matrix is
    // applied only when drawing.
    const NPRect placed = renderer->MearsureRect(text, font, draw, rect, singleLine, align);
    renderer->DrawTextTrans(text, font, draw, placed, singleLine, GetRenderMatrix());
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUILabel::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    // Goes straight into the field, so loading raises no OnTextChanged and clears no key.
    ImportValue(node, K(NPGUIKey::Text), mText);
    ImportValue(node, K(NPGUIKey::TextKey), mTextKey);
    if (GetTemplateLink()) {
        return;
    }
    ImportValue(node, K(NPGUIKey::TextSL), mTextSL);
    ImportValue(node, K(NPGUIKey::TextAlign), mTextAlign);
    ImportValue(node, K(NPGUIKey::TextBackDraw), mTextBackDraw);
    ImportValue(node, K(NPGUIKey::TextFontInfo), mTextFontInfo);
    // Starts from the current unit, so a part the import does not set keeps its value.
    NPGUIUnitFields unit = ToFields(mTextFontUnit);
    ImportValue(node, K(NPGUIKey::TextFontUnit), unit);
    mTextFontUnit = NPGUIUnit(unit.k, unit.b);
}

void NPGUILabel::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    // Asks the virtual SavedText, so a derived control can write something other than the text it
    // shows.
    ExportValue(node, K(NPGUIKey::Text), SavedText());
    ExportValue(node, K(NPGUIKey::TextKey), mTextKey);
    if (GetTemplateLink()) {
        return;
    }
    ExportValue(node, K(NPGUIKey::TextSL), mTextSL);
    ExportValue(node, K(NPGUIKey::TextAlign), mTextAlign);
    ExportValue(node, K(NPGUIKey::TextBackDraw), mTextBackDraw);
    ExportValue(node, K(NPGUIKey::TextFontInfo), mTextFontInfo);
    ExportValue(node, K(NPGUIKey::TextFontUnit), ToFields(mTextFontUnit));
}

bool NPGUILabel::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    using namespace NPBinHelper;
    // Each read depends on the one before: after a failure the stream position no longer matches
    // the fields, so the rest is skipped. Fields read up to then keep their new values.
    bool ok = ImportValue(stream, mText);
    ok = ok && ImportValue(stream, mTextKey);
    // Must test the same condition as SaveBinProperty; otherwise the reader would take the data
    // that follows as this label's look, or leave the look unread.
    if (!ok || GetTemplateLink()) {
        return ok;
    }
    ok = ok && ImportValue(stream, mTextSL);
    ok = ok && ImportValue(stream, mTextAlign);
    ok = ok && ImportValue(stream, mTextBackDraw);
    ok = ok && ImportValue(stream, mTextFontInfo);
    NPGUIUnitFields unit = ToFields(mTextFontUnit);
    ok = ok && ImportValue(stream, unit);
    mTextFontUnit = NPGUIUnit(unit.k, unit.b);
    return ok;
}

void NPGUILabel::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    using namespace NPBinHelper;
    // Written even when empty, since the reader expects a text at this position.
    ExportValue(stream, SavedText());
    ExportValue(stream, mTextKey);
    if (GetTemplateLink()) {
        return;
    }
    ExportValue(stream, mTextSL);
    ExportValue(stream, mTextAlign);
    ExportValue(stream, mTextBackDraw);
    ExportValue(stream, mTextFontInfo);
    ExportValue(stream, ToFields(mTextFontUnit));
}

void NPGUILabel::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    // A source that is not a label contributes only the control's part.
    const NPGUILabel* label = NPDynamicCast<NPGUILabel>(source);
    if (label == nullptr || label == this) {
        return;
    }
    // Copied field by field, because SetText would clear the key and raise OnTextChanged. The look
    // is copied even when a template is linked.
    mText = label->mText;
    mTextSL = label->mTextSL;
    mTextKey = label->mTextKey;
    mTextAlign = label->mTextAlign;
    mTextBackDraw = label->mTextBackDraw;
    mTextFontInfo = label->mTextFontInfo;
    mTextFontUnit = label->mTextFontUnit;
}
