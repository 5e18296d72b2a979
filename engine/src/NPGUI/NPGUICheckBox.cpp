/*
 * Adds a lasting on/off state to the button. A click goes through OnMouseClick to SetChecked,
 * which stores by way of StoreChecked and raises the change event only when the state really
 * differs. RenderBack lays the check frame over the button's back, and RenderFore moves the text
 * beside the box. The property methods put their two values after the button's, in one order for
 * loading and saving.
 */
#include "NPGUICheckBox.h"

#include "NPBinHelper.h"
#include "NPGUIKey.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUICheckBox, NPGUIButton)
NP_IMPLEMENT_GUI_FACTORY(NPGUICheckBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUICheckBox)

NPGUICheckBox::NPGUICheckBox(NPGUIWindow* ownerWindow) : NPGUIButton(ownerWindow) {}

NPGUICheckBox::~NPGUICheckBox() = default;

void NPGUICheckBox::SetCheckFrame(const NPGUIFrameRef& frame) {
    if (mCheckFrame != frame) {
        mCheckFrame = frame;
        Redraw();
    }
}

bool NPGUICheckBox::StoreChecked(bool checked) {
    if (checked == mChecked) {
        return false;
    }
    mChecked = checked;
    Redraw();
    return true;
}

void NPGUICheckBox::SetChecked(bool checked, bool notify) {
    if (StoreChecked(checked) && notify) {
        RaiseEvent(NPGUIEventType::CheckBoxChanged);
    }
}

void NPGUICheckBox::OnMouseClick(NPGUIEventArgs& args) {
    // Calls the base control's handler directly, because the button's version would raise
    // ButtonClick as well. MouseClick goes out before the flip, so its handlers still see the old
    // state.
    NPGUIControl::OnMouseClick(args);
    SetChecked(!mChecked, true);
}

void NPGUICheckBox::RenderBack() {
    NPGUIButton::RenderBack();
    if (mChecked && GetDrawFrame()) {
        DrawFrame(GetBackRect(), NPColor::White, mCheckFrame, 0);
    }
}

void NPGUICheckBox::RenderFore() {
    if (GetText().empty()) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    // The strip starts at the box's right edge: a box of 24.8 by 24 pixels gets its text from x 24
    // to 224, as high as the box.
    DrawText(GetText(), NPRect(w, 0, w + kTextStripWidth, h));
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUICheckBox::LoadXmlProperty(TiXmlNode* node) {
    NPGUIButton::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ImportValue(node, NPGUIKey::Checked.c_str(), mChecked);
    NPXmlHelper::ImportValue(node, NPGUIKey::CheckFrame.c_str(), mCheckFrame);
}

void NPGUICheckBox::SaveXmlProperty(TiXmlNode* node) {
    NPGUIButton::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, NPGUIKey::Checked.c_str(), mChecked);
    NPXmlHelper::ExportValue(node, NPGUIKey::CheckFrame.c_str(), mCheckFrame);
}

bool NPGUICheckBox::LoadBinProperty(NPStream* stream) {
    if (!NPGUIButton::LoadBinProperty(stream)) {
        return false;
    }
    // SaveBinProperty writes nothing here for a linked box, so reading on would consume bytes that
    // belong to whatever follows.
    if (GetTemplateLink()) {
        return true;
    }
    return NPBinHelper::ImportValue(stream, mChecked) && NPBinHelper::ImportValue(stream, mCheckFrame);
}

void NPGUICheckBox::SaveBinProperty(NPStream* stream) {
    NPGUIButton::SaveBinProperty(stream);
    if (GetTemplateLink()) {
        return;
    }
    NPBinHelper::ExportValue(stream, mChecked);
    NPBinHelper::ExportValue(stream, mCheckFrame);
}

void NPGUICheckBox::CloningProperty(NPGUIControl* source) {
    NPGUIButton::CloningProperty(source);
    const NPGUICheckBox* box = NPDynamicCast<NPGUICheckBox>(source);
    if (box == nullptr || box == this) {
        return;
    }
    // Assigned directly and not through SetChecked, so that cloning raises no CheckBoxChanged.
    mChecked = box->mChecked;
    mCheckFrame = box->mCheckFrame;
}
