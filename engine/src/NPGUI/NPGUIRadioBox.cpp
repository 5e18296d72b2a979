/*
 * Keeps one box checked among those sharing a group under one parent, and stores that group number
 * beside the check box's own properties. A click or a direct call ends in SetChecked, which stores
 * the state first and then clears the rest of the group.
 */
#include "NPGUIRadioBox.h"

#include "NPBinHelper.h"
#include "NPGUIGroup.h"

NP_IMPLEMENT_RTTI(NPGUIRadioBox, NPGUICheckBox)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRadioBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRadioBox)

NPGUIRadioBox::NPGUIRadioBox(NPGUIWindow* ownerWindow) : NPGUICheckBox(ownerWindow) {}

NPGUIRadioBox::~NPGUIRadioBox() = default;

void NPGUIRadioBox::SetChecked(bool checked, bool notify) {
    StoreChecked(checked);
    if (!checked || GetParent() == nullptr) {
        return;
    }
    // The nested calls pass false, so each returns at the test above: no further walk over the
    // group and no event from the boxes being cleared.
    NPGUIGroup::ForEachOther(this, [](NPGUIRadioBox* other) { other->SetChecked(false, true); });
    if (notify) {
        RaiseEvent(NPGUIEventType::RadioBoxChanged);
    }
}

void NPGUIRadioBox::OnMouseClick(NPGUIEventArgs& args) {
    // Calls NPGUIControl directly, bypassing the check box's handler; a click on a checked box
    // therefore leaves it checked.
    NPGUIControl::OnMouseClick(args);
    if (GetChecked()) {
        return;
    }
    SetChecked(true, true);
}

// ---- Properties ------------------------------------------------------------------------------------

void NPGUIRadioBox::LoadXmlProperty(TiXmlNode* node) {
    NPGUICheckBox::LoadXmlProperty(node);
    NPGUIGroup::LoadXml(node, mGroup);
}

void NPGUIRadioBox::SaveXmlProperty(TiXmlNode* node) {
    NPGUICheckBox::SaveXmlProperty(node);
    NPGUIGroup::SaveXml(node, mGroup);
}

bool NPGUIRadioBox::LoadBinProperty(NPStream* stream) {
    // The group is read only if the check box part loaded, in the order SaveBinProperty writes
    // them.
    return NPGUICheckBox::LoadBinProperty(stream) && NPBinHelper::ImportValue(stream, mGroup);
}

void NPGUIRadioBox::SaveBinProperty(NPStream* stream) {
    NPGUICheckBox::SaveBinProperty(stream);
    NPBinHelper::ExportValue(stream, mGroup);
}

void NPGUIRadioBox::CloningProperty(NPGUIControl* source) {
    NPGUICheckBox::CloningProperty(source);
    const NPGUIRadioBox* box = NPDynamicCast<NPGUIRadioBox>(source);
    if (box == nullptr || box == this) {
        return;
    }
    mGroup = box->mGroup;
}
