/*
 * Helpers that pages call on their controls: texts fitted to a width, list scrolling, preloading
 * of glyphs and pictures, and desktop positions. Text widths come from one function, Measure, so a
 * replaced measurement reaches trimming, fitting and glyph warm-up alike. That replacement is the
 * only state kept between calls; the rest is read from the controls each time. Picture preloading
 * takes two steps: GetFrameFiles walks a control tree into a list of file ids, and
 * LoadNextFrameFile then uses that list up, reading at most one file a call.
 */
#include "GUIUtils.h"

#include <algorithm>
#include <cstdint>

#include "NP2DSFrameFileMgr.h"
#include "NPConfig.h"
#include "NPFontDraw.h"
#include "NPFontImpl.h"
#include "NPFontInfo.h"
#include "NPGUIActorKeyCtrlVScroll.h"
#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIUnit.h"
#include "NPStringUtil.h"

namespace HalvornGame {

namespace {

// Font sizes in content are given for a screen of this height.
constexpr float kFontReferenceHeight = 640.0f;
const wchar_t* const kEllipsis = L"...";

// Holds the replacement measurement; while it is empty, Measure goes to the font renderer.
GUIUtils::TextMeasure& MeasureOverride() {
    static GUIUtils::TextMeasure measure;
    return measure;
}

int32_t Measure(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw) {
    if (MeasureOverride()) {
        return MeasureOverride()(text, font, draw);
    }
    // Without a font renderer nothing has a width, so every text fits.
    NPFontImpl* renderer = NPFontImpl::sInstance;
    return renderer != nullptr ? renderer->MearsureSizeW(text, font, draw) : 0;
}

float ScaledWidth(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw, float scale) {
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(Measure(text, font, draw)) * scale));
}

} // namespace

int32_t GUIUtils::MeasureText(const std::wstring& text, const NPFontInfo& font, const NPFontDraw& draw) {
    return Measure(text, font, draw);
}

// With characters 10 pixels wide, "..." 30 and maxWidth 65, an 80-pixel "abcdefgh" does not fit.
// Three characters need 30 + 30 = 60 and pass, four need 70 and end the loop, so the result is
// "abc..." with width 60.
std::wstring GUIUtils::TrimString(const std::wstring& text, float maxWidth, const NPFontInfo& font,
                                  const NPFontDraw& draw, float& width, float scale) {
    const float full = ScaledWidth(text, font, draw, scale);
    if (maxWidth >= full) {
        width = full;
        return text;
    }
    const float ellipsis = ScaledWidth(kEllipsis, font, draw, scale);
    size_t kept = 0;
    // Each step measures the whole prefix again, so the cost grows faster than the length of the
    // text. Stopping at the first prefix that is too wide relies on longer prefixes not being
    // narrower.
    for (size_t k = 0; k < text.size(); ++k) {
        const float w = ellipsis + ScaledWidth(text.substr(0, k), font, draw, scale);
        if (w > maxWidth) {
            break;
        }
        kept = k;
        width = w;
    }
    return text.substr(0, kept) + kEllipsis;
}

void GUIUtils::SetConditionText(NPGUILabelCondition* label, uint32_t condition, const std::string& utf8,
                                bool trim) {
    if (label == nullptr) {
        return;
    }
    const std::vector<NPGUILabelCondition::RenderText>& entries = label->GetRenderTextList();
    if (condition < entries.size()) {
        // The label's own text serves as a workspace: the text is set there first, cut if asked,
        // and read back below for the entry.
        if (trim) {
            SetTrimLabelWithDot(label, utf8);
        } else {
            label->SetTextA(utf8);
        }
        // Changed as a copy and written back, so the entry's other fields stay as they were.
        NPGUILabelCondition::RenderText entry = entries[condition];
        entry.mText = label->GetText();
        entry.mTextKey.clear();
        label->SetRenderText(condition, entry);
    }
    // Selected last, once the entry holds its new text.
    label->SetIndex(condition);
}

void GUIUtils::SetVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

void GUIUtils::SetLabelText(NPGUILabel* label, const std::string& utf8) {
    if (label != nullptr) {
        label->SetTextA(utf8);
    }
}

void GUIUtils::SetPictureIndex(NPGUIPictureCondition* picture, uint32_t index) {
    if (picture == nullptr) {
        return;
    }
    picture->SetIndex(index);
    // Only direct children are looked at; a condition label nested deeper keeps its index.
    for (NPGUIControl* child : picture->GetChildren()) {
        if (auto* words = NPDynamicCast<NPGUILabelCondition>(child)) {
            words->SetIndex(index);
        }
    }
}

namespace {

// The font a label draws its text with on this desktop, at the label's scale.
NPFontInfo LabelFont(const NPGUILabel& label) {
    NPFontInfo font = label.GetTextFontInfo();
    // The size the label draws at: its unit is measured against the design area fitted into the
    // screen, as its geometry is, not against the screen's own height.
    font.mSize = static_cast<int32_t>(label.GetRenderRealScale().y *
                                      static_cast<float>(label.GetRealFontInfo().mSize));
    const NPFontDraw& draw = label.GetTextBackDraw();
    // The stroke width counts only while the stroke flag is set, and its fraction is cut off.
    font.mOutline =
        (draw.mDrawFlag & NPGUILabel::kFlagStroke) != 0 ? static_cast<int32_t>(draw.mStrokeWidth) : 0;
    return font;
}

} // namespace

void GUIUtils::SetFittedLabel(NPGUILabel* label, const std::string& utf8) {
    if (label == nullptr) {
        return;
    }
    // Back to full scale before anything is measured, so that a shrink left by an earlier, longer
    // text does not enter this measurement.
    label->SetScale(NPVector2(1.0f, 1.0f));
    const std::wstring text = NPStringUtil::UTF8ToUnicode(utf8);
    label->SetText(text);
    const float room = label->GetRenderRealSZ().x;
    const float width = static_cast<float>(Measure(text, LabelFont(*label), label->GetTextBackDraw()));
    if (width > room && width > 0.0f) {
        constexpr float kSmallest = 0.5f;
        // Room 120 for a width of 160 gives 0.75; room 100 for 250 would give 0.4 and is raised to
        // 0.5.
        const float shrink = std::max(kSmallest, room / width);
        label->SetScale(NPVector2(shrink, shrink));
    }
}

void GUIUtils::SetTrimLabelWithDot(NPGUILabel* label, const std::string& utf8) {
    if (label == nullptr) {
        return;
    }
    // This font size already includes the label's render scale, so TrimString is given a scale of
    // 1; passing the label's scale there would count it twice.
    const NPFontInfo font = LabelFont(*label);
    const NPFontDraw& draw = label->GetTextBackDraw();

    float width = 0.0f;
    const std::wstring trimmed =
        TrimString(NPStringUtil::UTF8ToUnicode(utf8), label->GetRenderRealSZ().x, font, draw, width, 1.0f);
    // SetText tells the label only when the text differs.
    label->SetText(trimmed);
}

NPGUIListBoxAdvItem* GUIUtils::GetItemByUserText(NPGUIListBoxBase* list, const std::string& text) {
    if (list == nullptr) {
        return nullptr;
    }
    // The pool holds the items in order of creation, not of their entries.
    NPGUIListBoxAdvItem* found = nullptr;
    for (NPGUIListBoxAdvItem* item : list->GetItemPool()) {
        // An item marked free is passed over even if its user text matches.
        if (!item->IsFree() && item->GetUserText() == text &&
            (found == nullptr || item->GetIndex() < found->GetIndex())) {
            found = item;
        }
    }
    return found;
}

void GUIUtils::ScrollToItem(NPGUIListBoxBase* list, int index) {
    if (list == nullptr || list->GetItemTemplate() == nullptr) {
        return;
    }
    // The distance from one row's top to the next: the template's height plus the gap. Both
    // positions below are multiples of it, less the view's height for the end.
    const float pitch = list->GetItemTemplate()->GetRenderRealSZ().y + static_cast<float>(list->GetVertGap());
    // Held in 64 bits, because a large index times the pitch can exceed 32 bits; the value is
    // limited again before it is narrowed below.
    const int64_t start = static_cast<int64_t>(static_cast<float>(index) * pitch);
    const int64_t end = static_cast<int64_t>(pitch * static_cast<float>(list->GetItemCount())) -
                        static_cast<int64_t>(list->GetRenderRealSZ().y);
    // With a pitch of 50, ten items and a view of 200, end is 300: entry 3 scrolls to 150, entry 8
    // would be at 400 and stops at 300. With two items end is -100, and the result is 0.
    const int64_t target = std::max<int64_t>(std::min(start, end), 0);
    list->GetVScrollCtrl()->Clear();
    list->SetVScrollValue(static_cast<int32_t>(std::min<int64_t>(target, INT32_MAX)));
}

void GUIUtils::UpdateScrollHint(NPGUIListBoxCol* list, NPGUIControl* upHint, NPGUIControl* downHint) {
    if (list == nullptr) {
        return;
    }
    const int32_t range = list->GetVScrollRange();
    const int32_t value = list->GetVScrollValue();
    // Touches a hint only when its visibility changes, so calling this repeatedly does not set the
    // same flag again.
    const auto show = [](NPGUIControl* hint, bool visible) {
        if (hint != nullptr && hint->GetVisible() != visible) {
            hint->SetVisible(visible);
        }
    };
    if (range < 1) {
        show(upHint, false);
        show(downHint, false);
        return;
    }
    show(upHint, value > 0);
    // The last scroll value is range - 1: with a range of 100, the down hint shows at 98 and is
    // hidden at 99.
    show(downHint, value < range - 1);
}

int GUIUtils::GetRealFontSize(long size) {
    // The size becomes a share of the reference height with no fixed part: 32 gives 32 / 640 =
    // 0.05. The pixel result is cut to a whole number.
    const NPGUIUnitVec2 unit(NPGUIUnit::Zero,
                             NPGUIUnit(static_cast<float>(size) / kFontReferenceHeight, 0.0f));
    return static_cast<int>(unit.ToReal(true).y);
}

void GUIUtils::InitChildrenCtrlFont(NPGUIControl* control) {
    if (control == nullptr) {
        return;
    }
    for (NPGUIControl* child : control->GetChildren()) {
        if (const NPGUILabel* label = NPDynamicCast<NPGUILabel>(child)) {
            if (!label->GetText().empty()) {
                // The returned width is dropped; the call is made for the glyphs that the renderer
                // loads while measuring. With a replaced measurement or no renderer, nothing is
                // loaded.
                Measure(label->GetText(), label->GetRealFontInfo(), label->GetRealFontDraw());
            }
        }
        InitChildrenCtrlFont(child);
    }
}

namespace {

// The linear search keeps the files in the order first met while leaving out repeats and frames
// that have no file.
void AddFrameFile(const NPGUIFrameRef& frame, std::vector<uint32_t>& files) {
    const uint32_t file = frame.GetFileID();
    if (file != NPGUIFrameRef::kNone && std::find(files.begin(), files.end(), file) == files.end()) {
        files.push_back(file);
    }
}

void AddFrameFiles(const std::vector<NPGUIFrameRefWrap>& frames, std::vector<uint32_t>& files) {
    for (const NPGUIFrameRefWrap& frame : frames) {
        AddFrameFile(frame.GetFrameRef(), files);
    }
}

// Expects a control that is not null; GetFrameFiles checks that for the root. The casts are
// separate tests, so a control that matches several of them adds the files of each.
void CollectFrameFiles(const NPGUIControl* control, std::vector<uint32_t>& files) {
    AddFrameFiles(control->GetBackFrameList(), files);
    if (const auto* button = NPDynamicCast<NPGUIButton>(control)) {
        AddFrameFiles(button->GetDownFrameList(), files);
    }
    if (const auto* picture = NPDynamicCast<NPGUIPictureCondition>(control)) {
        AddFrameFiles(picture->GetRenderDataList(), files);
    }
    if (const auto* list = NPDynamicCast<NPGUIListBoxBase>(control)) {
        // The template is walked as well as the children, so the row pictures are found even while
        // the list has no rows.
        if (const NPGUIListBoxAdvItem* row = list->GetItemTemplate()) {
            CollectFrameFiles(row, files);
        }
    }
    for (const NPGUIControl* child : control->GetChildren()) {
        CollectFrameFiles(child, files);
    }
}

} // namespace

std::vector<uint32_t> GUIUtils::GetFrameFiles(const NPGUIControl* control) {
    std::vector<uint32_t> files;
    if (control != nullptr) {
        CollectFrameFiles(control, files);
    }
    return files;
}

bool GUIUtils::LoadNextFrameFile(std::vector<uint32_t>& files) {
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    // Emptying the list here lets a caller that waits for it to run out finish without a manager.
    if (frames == nullptr) {
        files.clear();
        return false;
    }
    // With files 4, 7 and 9 and only 4 loaded, one call drops 4, reads 7 and leaves 9. Reading the
    // last file still returns true; the call after it returns false.
    while (!files.empty()) {
        const uint32_t file = files.front();
        files.erase(files.begin());
        if (frames->GetLoadedFile(file) == nullptr) {
            frames->ResFile(file);
            return true;
        }
    }
    return false;
}

NPVector2 GUIUtils::GetAbsRenderRealPT(NPGUIControl* control) {
    NPVector2 position(0.0f, 0.0f);
    // A parent at x 100 with a view offset of 20 and a control at x 30 without one give 100 - 20 +
    // 30 = 110. A null control gives the origin.
    for (const NPGUIControl* c = control; c != nullptr; c = c->GetParent()) {
        const NPVector2 own = c->GetRenderRealPT();
        const NPVector2& moved = c->GetViewOffset();
        position.x += own.x - moved.x;
        position.y += own.y - moved.y;
    }
    return position;
}

NPVector2 GUIUtils::DesktopToRenderRealPT(NPGUIControl* control, const NPVector2& desktopPoint) {
    if (control == nullptr) {
        return desktopPoint;
    }
    const NPVector2 parent =
        control->GetParent() != nullptr ? GetAbsRenderRealPT(control->GetParent()) : NPVector2(0.0f, 0.0f);
    const NPVector2& moved = control->GetViewOffset();
    // Reverses GetAbsRenderRealPT, which subtracts the control's own view offset, so it is added
    // here. For desktop x 110, a parent at 80 and an offset of 5 the result is 35, and 80 + 35 - 5
    // is 110 again.
    return NPVector2(desktopPoint.x - parent.x + moved.x, desktopPoint.y - parent.y + moved.y);
}

// Stays in force for every later measurement until it is set again, so a test has to pass an empty
// function when it is done.
void GUIUtils::SetTextMeasureForTesting(TextMeasure measure) {
    MeasureOverride() = std::move(measure);
}

} // namespace HalvornGame
