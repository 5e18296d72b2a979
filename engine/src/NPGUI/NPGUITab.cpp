/*
 * Shows child pages in one shared area beside a strip of toggles that are not controls but
 * pictures drawn from toggle templates. ForEachToggle computes the strip for drawing, touches and
 * GetToggleRect alike, so what is seen and what reacts agree. The tab's own template, looked up by
 * name in OnLoadProperty, sets the strip's depth; without it there is no strip, no layout and no
 * toggle touch. A page's visibility decides whether its toggle looks pressed, and a touch on a
 * toggle shows its page.
 */
#include "NPGUITab.h"

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPGUIKey.h"
#include "NPGUISourceHelpers.h"
#include "NPGUITabPage.h"
#include "NPGUIToggle.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUITab, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUITab)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUITab)

namespace {

using npgui_source::K;
using npgui_source::Trunc;

} // namespace

NPGUITab::NPGUITab(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    Initialize();
}

NPGUITab::~NPGUITab() = default;

void NPGUITab::Initialize() {
    mDock = kDockTop;
    mToggleGap = NPGUIUnitVec2::Zero;
    mToggleOffset = NPGUIUnitVec2::Zero;
    mToggleTemplateName.clear();
    // Stays null until the name is looked up, and the strip code treats null as no strip.
    mToggleTemplate = nullptr;
}

// ---- Toggle placement --------------------------------------------------------------------------------

void NPGUITab::TemplateSize(const NPGUIToggle* toggle, int32_t& w, int32_t& h) {
    const NPVector2 size = toggle->GetRenderSZ().ToReal(toggle->GetAcceptSZLS());
    w = Trunc(size.x);
    h = Trunc(size.y);
}

NPGUIToggle* NPGUITab::PageToggleTemplate(const NPGUITabPage* page) const {
    if (page != nullptr && !page->GetToggleTemplateName().empty()) {
        // Looked up by name at each call. An unknown name, or a template that is no toggle, falls
        // back to the tab's own, which may itself be null.
        if (auto* own = NPDynamicCast<NPGUIToggle>(NPGUIToggle::sGetTemplate(page->GetToggleTemplateName()))) {
            return own;
        }
    }
    return mToggleTemplate;
}

template <class Visit> void NPGUITab::ForEachToggle(Visit&& visit) const {
    // A dock value past the last known side also means no strip; PerformLayout then leaves the
    // pages the whole padded area.
    if (mToggleTemplate == nullptr || mDock > kDockBottom) {
        return;
    }
    int32_t tw = 0;
    int32_t th = 0;
    TemplateSize(mToggleTemplate, tw, th);
    const NPVector2 size = GetRenderSZ().ToReal(GetAcceptSZLS());
    const NPRect& pad = GetClientPD();
    const NPVector2 offset = mToggleOffset.ToReal(GetAcceptPTLS());
    const NPVector2 gap = mToggleGap.ToReal(GetAcceptPTLS());
    const int32_t rx = Trunc(offset.x);
    const int32_t ry = Trunc(offset.y);
    const int32_t gx = Trunc(gap.x);
    const int32_t gy = Trunc(gap.y);
    int32_t x = pad.left + rx;
    int32_t y = pad.top + ry;
    if (mDock == kDockRight) {
        // Measured back from the far edge by the tab template's width: 400 wide, padding 4, offset
        // 0 and a toggle 80 wide start at 316. A page's own wider template starts at the same x
        // and reaches further right.
        x = Trunc(size.x) - pad.right + rx - tw;
    } else if (mDock == kDockBottom) {
        y = Trunc(size.y) - pad.bottom + ry - th;
    }
    const bool row = mDock == kDockTop || mDock == kDockBottom;
    for (NPGUIControl* child : GetChildren()) {
        // Only pages carry a toggle; anything else placed in a tab is left out of the strip.
        auto* page = NPDynamicCast<NPGUITabPage>(child);
        if (page == nullptr) {
            continue;
        }
        // Never null here, as the tab's template was tested above and is the fallback.
        const NPGUIToggle* look = PageToggleTemplate(page);
        int32_t w = 0;
        int32_t h = 0;
        TemplateSize(look, w, h);
        // Rectangles are relative to the tab, and hidden pages get one too. The walk runs over the
        // live child list, so a visitor must not add or remove children; returning false ends it.
        if (!visit(NPRect(x, y, x + w, y + h), page)) {
            return;
        }
        if (row) {
            // Advances by this toggle's own size: from x 4 with gap 6, toggles 80 and 100 wide
            // take 4 to 84 and 90 to 190.
            x += w + gx;
        } else {
            y += h + gy;
        }
    }
}

bool NPGUITab::GetToggleRect(const NPGUIControl* child, NPRect& rect) const {
    bool found = false;
    ForEachToggle([&](const NPRect& r, NPGUITabPage* page) {
        // Returning true goes on to the next toggle. For a child that is no page the walk ends
        // without a match and rect is left untouched.
        if (page != child) {
            return true;
        }
        rect = r;
        found = true;
        return false;
    });
    return found;
}

// ---- Layout and touches ----------------------------------------------------------------------------------

void NPGUITab::PerformLayout() {
    // Without a template the children keep the places they have.
    if (mToggleTemplate == nullptr) {
        return;
    }
    int32_t tw = 0;
    int32_t th = 0;
    TemplateSize(mToggleTemplate, tw, th);
    const NPVector2 size = GetRenderSZ().ToReal(GetAcceptSZLS());
    const NPRect& pad = GetClientPD();
    NPRect area(pad.left, pad.top, Trunc(size.x) - pad.right, Trunc(size.y) - pad.bottom);
    switch (mDock) {
        case kDockTop:
            // Takes off the tab template's height only, not the offset or a page's own template:
            // 400 by 300 with padding 4 and a toggle 40 high leaves 4, 44 to 396, 296.
            area.top += th;
            break;
        case kDockLeft:
            area.left += tw;
            break;
        case kDockRight:
            area.right -= tw;
            break;
        case kDockBottom:
            area.bottom -= th;
            break;
        default:
            // No strip: the pages take the whole padded area.
            break;
    }
    const NPVector2 at(static_cast<float>(area.left), static_cast<float>(area.top));
    const NPVector2 extent(static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top));
    // A copy: a handler of the change events may add or remove children.
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        // Every child gets the same area, hidden pages included, so a page is already in place
        // when it is shown.
        child->SetRenderPT(NPGUIUnitVec2::ToUnit(child->GetAcceptPTLS(), at));
        child->SetRenderSZ(NPGUIUnitVec2::ToUnit(child->GetAcceptSZLS(), extent));
    }
}

void NPGUITab::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnRenderSZChanged(args);
    PerformLayout();
}

void NPGUITab::OnMouseDown(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseDown(args);
    const auto* mouse = dynamic_cast<const NPGUIMouseEventArgs*>(&args);
    if (mouse == nullptr || mToggleTemplate == nullptr) {
        return;
    }
    const NPVector2& abs = GetRenderRealPTAbs();
    // The toggle rectangles are relative to the tab, so its screen position is added before
    // comparing with the global touch point.
    const int32_t ax = Trunc(abs.x);
    const int32_t ay = Trunc(abs.y);
    const int32_t x = Trunc(mouse->global.x);
    const int32_t y = Trunc(mouse->global.y);
    NPGUITabPage* hit = nullptr;
    ForEachToggle([&](const NPRect& r, NPGUITabPage* page) {
        // The right and bottom edges are excluded, so a point on the border of two touching
        // toggles belongs to one of them.
        if (r.left + ax <= x && x < r.right + ax && r.top + ay <= y && y < r.bottom + ay) {
            hit = page;
            return false;
        }
        return true;
    });
    // Shown only after the walk has ended, because handlers of the show event may change the
    // children.
    if (hit != nullptr) {
        hit->Show(true);
    }
}

// ---- Drawing -------------------------------------------------------------------------------------------------

void NPGUITab::RenderTail() {
    NPGUIControl::RenderTail();
    if (mToggleTemplate == nullptr) {
        return;
    }
    ForEachToggle([this](const NPRect& r, NPGUITabPage* page) {
        TabToggleRender(page, r);
        return true;
    });
}

void NPGUITab::TabToggleRender(NPGUITabPage* page, const NPRect& rect) {
    const NPGUIToggle* look = PageToggleTemplate(page);
    if (page == nullptr || look == nullptr) {
        return;
    }
    // The tab keeps no chosen index; the visible page is the chosen one.
    const bool chosen = page->GetVisible();
    DrawFrame(rect, NPColor::White, chosen ? look->GetDownFrame() : look->GetBackFrame(), 0);

    const std::wstring& text = page->GetToggleText();
    NPFontImpl* renderer = NPFontImpl::sInstance;
    // The frame is already drawn at this point, so a page without text still has its toggle.
    if (text.empty() || renderer == nullptr) {
        return;
    }
    // Both are copies, so the size and colours changed below never reach the template, which other
    // pages share.
    NPFontDraw draw = chosen ? look->GetTextDownDraw() : look->GetTextBackDraw();
    NPFontInfo font = look->GetTextFontInfo();
    // Sized from the template's font unit at the current screen, as the template itself would be.
    const NPVector2 real = NPGUIUnitVec2(NPGUIUnit::Zero, look->GetTextFontUnit()).ToReal(NPConfig::mGUIAdapter == 0);
    font.mSize = Trunc(real.y);
    // An outline width is passed on only when the drawing flags ask for a stroke.
    font.mOutline = (draw.mDrawFlag & NPGUILabel::kFlagStroke) != 0 ? static_cast<int32_t>(draw.mStrokeWidth) : 0;
    const NPColor& tint = GetRenderRealColor();
    // The tab's own colour is multiplied in, so the text is tinted together with the tab.
    draw.mNormalColor = draw.mNormalColor * tint;
    draw.mShadowColor = draw.mShadowColor * tint;
    draw.mStrokeColor = draw.mStrokeColor * tint;
    const NPRect& inset = look->GetClientPD();
    const NPRect box(rect.left + inset.left, rect.top + inset.top, rect.right - inset.right,
                     rect.bottom - inset.bottom);
    // The text is first placed by the template's alignment inside its padding, then drawn through
    // the tab's matrix, since the rectangle is relative to the tab.
    const NPRect placed = renderer->MearsureRect(text, font, draw, box, true, look->GetTextAlign());
    renderer->DrawTextTrans(text, font, draw, placed, true, GetRenderMatrix());
}

// ---- Conversion and properties -------------------------------------------------------------------------------

void NPGUITab::Convert() {
    // The pages first (the control's conversion ends with the children): each takes the text of
    // its older toggle control, which then goes.
    NPGUIControl::Convert();
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        // Compares the exact type, so controls of classes derived from the toggle stay. The list
        // is a copy because DelChild changes the original.
        if (child->GetRTTI() == &NPGUIToggle::sRTTI) {
            DelChild(child, true);
        }
    }
}

void NPGUITab::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIControl::OnLoadProperty(args);
    // Looked up after the control's step, so a name that step brings in is used. An unknown name
    // gives null and turns the strip off.
    mToggleTemplate = NPDynamicCast<NPGUIToggle>(NPGUIToggle::sGetTemplate(mToggleTemplateName));
}

void NPGUITab::LoadXmlProperty(TiXmlNode* node) {
    NPGUIControl::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(node, K(NPGUIKey::ToggleDockStyle), mDock);
    NPGUIUnitVec2Fields gap = mToggleGap.ToFields();
    // Filled from the present value first and stored only when the key was found, so a missing key
    // changes nothing.
    if (ImportValue(node, K(NPGUIKey::ToggleGrap), gap) != nullptr) {
        mToggleGap = NPGUIUnitVec2::FromFields(gap);
    }
    NPGUIUnitVec2Fields offset = mToggleOffset.ToFields();
    if (ImportValue(node, K(NPGUIKey::ToggleRela), offset) != nullptr) {
        mToggleOffset = NPGUIUnitVec2::FromFields(offset);
    }
    ImportValue(node, K(NPGUIKey::ToggleTemplate), mToggleTemplateName);
    // The older form: a pixel indent and offset, which win over the unit offset when either is set.
    float indent = 0.0f;
    float down = 0.0f;
    ImportValue(node, K(NPGUIKey::ToggleIndent), indent);
    ImportValue(node, K(NPGUIKey::ToggleOffset), down);
    if (indent != 0.0f || down != 0.0f) {
        // Replaces both parts at once: an indent of 12 alone gives the offset 12, 0.
        // SaveXmlProperty writes only the unit form.
        mToggleOffset = NPGUIUnitVec2::ToUnit(GetAcceptPTLS(), NPVector2(indent, down));
    }
}

void NPGUITab::SaveXmlProperty(TiXmlNode* node) {
    NPGUIControl::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    using namespace NPXmlHelper;
    ExportValue(node, K(NPGUIKey::ToggleDockStyle), mDock);
    ExportValue(node, K(NPGUIKey::ToggleGrap), mToggleGap.ToFields());
    ExportValue(node, K(NPGUIKey::ToggleRela), mToggleOffset.ToFields());
    ExportValue(node, K(NPGUIKey::ToggleTemplate), mToggleTemplateName);
}

bool NPGUITab::LoadBinProperty(NPStream* stream) {
    if (!NPGUIControl::LoadBinProperty(stream)) {
        return false;
    }
    if (GetTemplateLink()) {
        return true;
    }
    using namespace NPBinHelper;
    NPGUIUnitVec2Fields gap = mToggleGap.ToFields();
    NPGUIUnitVec2Fields offset = mToggleOffset.ToFields();
    // Reads in the order SaveBinProperty writes and stops at the first failure; values not reached
    // keep what they had.
    const bool ok = ImportValue(stream, mDock) && ImportValue(stream, gap) && ImportValue(stream, offset) &&
                    ImportValue(stream, mToggleTemplateName);
    mToggleGap = NPGUIUnitVec2::FromFields(gap);
    mToggleOffset = NPGUIUnitVec2::FromFields(offset);
    return ok;
}

void NPGUITab::SaveBinProperty(NPStream* stream) {
    NPGUIControl::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    using namespace NPBinHelper;
    ExportValue(stream, mDock);
    ExportValue(stream, mToggleGap.ToFields());
    ExportValue(stream, mToggleOffset.ToFields());
    ExportValue(stream, mToggleTemplateName);
}

void NPGUITab::CloningProperty(NPGUIControl* source) {
    NPGUIControl::CloningProperty(source);
    const auto* tab = NPDynamicCast<NPGUITab>(source);
    if (tab == nullptr || tab == this) {
        return;
    }
    mDock = tab->mDock;
    mToggleGap = tab->mToggleGap;
    mToggleOffset = tab->mToggleOffset;
    // Only the name is copied; the template pointer follows when OnLoadProperty looks the name up.
    mToggleTemplateName = tab->mToggleTemplateName;
}
