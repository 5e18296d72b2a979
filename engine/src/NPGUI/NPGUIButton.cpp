/*
 * Adds a pressed look and a click event to the label. Whether the button is held or pressed is not
 * stored but worked out from the desktop hook's catch control and the cursor each time it is
 * asked, so the mouse handlers just pass the event to the base and request a redraw. Drawing then
 * chooses between the inherited look and the down frames with shifted text. Loading, saving and
 * cloning run the label's part first, then handle the down frames, text shift and pressed text
 * style.
 */
#include "NPGUIButton.h"

#include "NPBinHelper.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIButton, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIButton)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIButton)

NPGUIButton::NPGUIButton(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {
    Initialize();
}

NPGUIButton::~NPGUIButton() = default;

void NPGUIButton::Initialize() {
    mDownFrames.clear();
    mTextDownDist = NPVector2::Zero;
    mTextDownDraw = NPFontDraw::Default;
}

// ---- Look ---------------------------------------------------------------------------------------

void NPGUIButton::SetDownFrame(const NPGUIFrameRef& frame) {
    // The whole list shrinks to this one frame, even if a layout had loaded several.
    mDownFrames.assign(1, NPGUIFrameRefWrap(frame, NPColor::White));
    Redraw();
}

// Only the first frame is reported; the list may hold more.
const NPGUIFrameRef& NPGUIButton::GetDownFrame() const {
    return mDownFrames.empty() ? NPGUIFrameRef::Invalid : mDownFrames.front().GetFrameRef();
}

void NPGUIButton::SetTextDownDist(const NPVector2& dist) {
    if (mTextDownDist != dist) {
        mTextDownDist = dist;
        Redraw();
    }
}

void NPGUIButton::SetTextDownDraw(const NPFontDraw& draw) {
    if (mTextDownDraw != draw) {
        mTextDownDraw = draw;
        Redraw();
    }
}

// knob refers to the caller's own pointer, which is filled on the first call; later calls then
// find it set and add no second child.
void NPGUIButton::sEnsureKnob(NPGUIControl* owner, NPGUIButton*& knob) {
    if (knob != nullptr) {
        return;
    }
    knob = new NPGUIButton(owner->GetOwnerWindow());
    owner->AddChild(knob, true);
}

void NPGUIButton::sPrepareKnob(NPGUIControl* owner, NPGUIButton*& knob, const std::string& templateName) {
    sEnsureKnob(owner, knob);
    auto* knobTemplate = NPDynamicCast<NPGUIButton>(sGetTemplate(templateName));
    if (knobTemplate == nullptr) {
        // Without a button template of that name the knob stays as it is, but it exists either
        // way.
        return;
    }
    knob->CloneFrom(knobTemplate);
    // This follows the clone so that clipping to the parent holds whatever the clone left in the
    // setting.
    if (!knob->GetParentClip()) {
        knob->SetParentClip(true);
        knob->RecalcRecur();
    }
}

bool NPGUIButton::IsHeld() const {
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    return hook != nullptr && hook->getCatchCtrl() == this;
}

// Narrower than IsHeld: dragging the cursor off a held button ends the pressed state, and dragging
// it back restores it.
bool NPGUIButton::IsPressed() const {
    return IsHeld() && HitTest(GetCurPos());
}

const NPFontDraw& NPGUIButton::TextDrawFor(bool pressedLook) const {
    return pressedLook ? mTextDownDraw : GetTextBackDraw();
}

NPFontInfo NPGUIButton::GetRealFontInfo() const {
    // The font follows IsHeld while frames and text shift follow IsPressed, so with the cursor
    // dragged off, the pressed text style stays although the back look returns.
    return RealFontInfoFrom(TextDrawFor(IsHeld()));
}

NPFontDraw NPGUIButton::GetRealFontDraw() const {
    return RealFontDrawFrom(TextDrawFor(IsHeld()));
}

// ---- Pointer ---------------------------------------------------------------------------------------

void NPGUIButton::OnMouseDown(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseDown(args);
    Redraw();
}

void NPGUIButton::OnMouseRise(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseRise(args);
    Redraw();
}

void NPGUIButton::OnMouseDrag(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseDrag(args);
    // A drag can carry the cursor over the button's edge, which switches the pressed look.
    Redraw();
}

void NPGUIButton::OnMouseClick(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseClick(args);
    // ButtonClick goes out after the base has handled the plain click, with the same arguments.
    HandleEvent(NPGUIEventType::ButtonClick, args);
}

// ---- Drawing -----------------------------------------------------------------------------------------

void NPGUIButton::RenderDownFrames() {
    if (!GetDrawFrame()) {
        return;
    }
    const NPRect back = GetBackRect();
    // Frames are drawn in list order, later ones over earlier ones. An empty list draws nothing,
    // and since RenderBack skips the back frames while pressed, the button then has no background.
    for (const NPGUIFrameRefWrap& frame : mDownFrames) {
        DrawFrame(back, frame.GetColor(), frame.GetFrameRef(), GetDrawAlign());
    }
}

void NPGUIButton::RenderBack() {
    if (!IsPressed()) {
        NPGUIControl::RenderBack();
        return;
    }
    RenderDownFrames();
}

void NPGUIButton::RenderFore() {
    if (!IsPressed()) {
        NPGUILabel::RenderFore();
        return;
    }
    if (GetText().empty()) {
        return;
    }
    NPRect rect = ClientRect();
    // The shift is cut to whole pixels and moves opposite edges alike, so the size stays: a
    // distance of (1.9, -1.9) becomes (1, -1) and turns 10, 10, 50, 30 into 11, 9, 51, 29.
    const int32_t dx = NPMathWrap::TruncToInt32(mTextDownDist.x);
    const int32_t dy = NPMathWrap::TruncToInt32(mTextDownDist.y);
    rect = NPRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
    DrawText(GetText(), rect);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIButton::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    // A control linked to a template neither reads nor writes its own pressed look, here and in
    // the three functions below.
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPGUIFrameList::ImportXml(node, NPGUIKey::DownFrame, mDownFrames);
    NPXmlHelper::ImportValue(node, NPGUIKey::TextDownDist.c_str(), mTextDownDist);
    NPXmlHelper::ImportValue(node, NPGUIKey::TextDownDraw.c_str(), mTextDownDraw);
    // A layout without a pressed look darkens the back frames to half brightness.
    if (mDownFrames.empty()) {
        // These are copies made at load time: later changes to the back frames do not reach them,
        // and saving writes them out as ordinary down frames. Gray replaces each back frame's own
        // colour. The binary loader has no such step and takes the list as stored.
        for (const NPGUIFrameRefWrap& back : GetBackFrameList()) {
            mDownFrames.emplace_back(back.GetFrameRef(), NPColor::Gray);
        }
    }
}

void NPGUIButton::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPGUIFrameList::ExportXml(node, NPGUIKey::DownFrame, mDownFrames);
    NPXmlHelper::ExportValue(node, NPGUIKey::TextDownDist.c_str(), mTextDownDist);
    NPXmlHelper::ExportValue(node, NPGUIKey::TextDownDraw.c_str(), mTextDownDraw);
}

bool NPGUIButton::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    // SaveBinProperty writes nothing further for a linked control, so reading on would consume
    // data that belongs to whatever follows in the stream.
    if (GetTemplateLink()) {
        return true;
    }
    // The order must match SaveBinProperty, and the first failed read stops the rest.
    bool ok = NPGUIFrameList::ImportBin(stream, mDownFrames);
    ok = ok && NPBinHelper::ImportValue(stream, mTextDownDist);
    ok = ok && NPBinHelper::ImportValue(stream, mTextDownDraw);
    return ok;
}

void NPGUIButton::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    NPGUIFrameList::ExportBin(stream, mDownFrames);
    NPBinHelper::ExportValue(stream, mTextDownDist);
    NPBinHelper::ExportValue(stream, mTextDownDraw);
}

void NPGUIButton::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const NPGUIButton* button = NPDynamicCast<NPGUIButton>(source);
    // A source that is no button still passes on its label part; the pressed look here then stays
    // unchanged.
    if (button == nullptr || button == this) {
        return;
    }
    mDownFrames = button->mDownFrames;
    mTextDownDist = button->mTextDownDist;
    mTextDownDraw = button->mTextDownDraw;
}
