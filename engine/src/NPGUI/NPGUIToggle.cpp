/*
 * Adds a lasting pushed state and a group to the button, and draws frames and font from that
 * state. Clicks go through SetPushed, which also releases the group's other toggles. Layouts store
 * the group but not the pushed state; cloning copies both.
 */
#include "NPGUIToggle.h"

#include "NPBinHelper.h"
#include "NPGUIGroup.h"

NP_IMPLEMENT_RTTI(NPGUIToggle, NPGUIButton)
NP_IMPLEMENT_GUI_FACTORY(NPGUIToggle)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIToggle)

NPGUIToggle::NPGUIToggle(NPGUIWindow* ownerWindow) : NPGUIButton(ownerWindow) {}

NPGUIToggle::~NPGUIToggle() = default;

void NPGUIToggle::SetPushed(bool pushed, bool notify) {
    if (pushed != mPushed) {
        mPushed = pushed;
        Redraw();
        // Raised before the siblings are released below, so a handler that runs at once can still
        // find another toggle of the group pushed.
        if (notify) {
            RaiseEvent(NPGUIEventType::ToggleClick);
        }
    }
    // Releasing stops here, which also ends the recursion: the siblings are called with false and
    // go no further.
    if (!pushed || mGroup == kNoGroup) {
        return;
    }
    NPGUIGroup::ForEachOther(this, [](NPGUIToggle* other) { other->SetPushed(false, false); });
}

void NPGUIToggle::OnMouseClick(NPGUIEventArgs& args) {
    NPGUIControl::OnMouseClick(args);
    // Only clicks are held back; SetPushed(false, ...) can still leave a group with none pushed.
    if (mGroup != kNoGroup && mPushed) {
        return;
    }
    SetPushed(!mPushed, true);
}

void NPGUIToggle::RenderBack() {
    if (!IsHeld() && !mPushed) {
        NPGUIControl::RenderBack();
        return;
    }
    RenderDownFrames();
}

NPFontInfo NPGUIToggle::GetRealFontInfo() const {
    return RealFontInfoFrom(TextDrawFor(mPushed));
}

NPFontDraw NPGUIToggle::GetRealFontDraw() const {
    return RealFontDrawFrom(TextDrawFor(mPushed));
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIToggle::LoadXmlProperty(TiXmlNode* node) {
    NPGUIButton::LoadXmlProperty(node);
    NPGUIGroup::LoadXml(node, mGroup);
}

void NPGUIToggle::SaveXmlProperty(TiXmlNode* node) {
    NPGUIButton::SaveXmlProperty(node);
    NPGUIGroup::SaveXml(node, mGroup);
}

bool NPGUIToggle::LoadBinProperty(NPStream* stream) {
    return NPGUIButton::LoadBinProperty(stream) && NPBinHelper::ImportValue(stream, mGroup);
}

void NPGUIToggle::SaveBinProperty(NPStream* stream) {
    NPGUIButton::SaveBinProperty(stream);
    NPBinHelper::ExportValue(stream, mGroup);
}

void NPGUIToggle::CloningProperty(NPGUIControl* source) {
    NPGUIButton::CloningProperty(source);
    const NPGUIToggle* toggle = NPDynamicCast<NPGUIToggle>(source);
    if (toggle == nullptr || toggle == this) {
        return;
    }
    // Set directly, not through SetPushed, so cloning raises no ToggleClick and releases no
    // sibling.
    mPushed = toggle->mPushed;
    mGroup = toggle->mGroup;
}
