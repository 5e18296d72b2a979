/*
 * Adapts the column list for use under a combo box. It turns clipping off so the list can reach
 * beyond its owner, hides itself once its properties are loaded, and after a tap posts a request
 * that clears the focus, which the combo box answers by hiding it. One extra number is stored
 * after the column list's properties.
 */
#include "NPGUIComboBoxDropList.h"

#include "NPBinHelper.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIKey.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIComboBoxDropList, NPGUIListBoxCol)
NP_IMPLEMENT_GUI_FACTORY(NPGUIComboBoxDropList)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIComboBoxDropList)

NPGUIComboBoxDropList::NPGUIComboBoxDropList(NPGUIWindow* ownerWindow) : NPGUIListBoxCol(ownerWindow) {
    // The open list reaches out of the combo box's rectangle.
    SetAcceptClip(false);
}

NPGUIComboBoxDropList::~NPGUIComboBoxDropList() = default;

void NPGUIComboBoxDropList::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIListBoxCol::OnLoadProperty(args);
    Hide(true);
}

void NPGUIComboBoxDropList::RenderTail() {
    // Names NPGUIScrollable and not the direct base, so any tail drawing of the list classes in
    // between is passed over.
    NPGUIScrollable::RenderTail();
    DrawLightFrames(false);
}

void NPGUIComboBoxDropList::OnEventMouseClick(NPGUIEventArgs& args) {
    NPGUIListBoxCol::OnEventMouseClick(args);
    if (const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get()) {
        // Sent after the base handler, so the selection is handled and the combo box has its text
        // before the lost focus closes the list. The message is posted, not run inside this click.
        hook->postGUIMsg(nullptr, NPGUIDesktopHook::kMsgFocus);
    }
}

void NPGUIComboBoxDropList::LoadXmlProperty(TiXmlNode* node) {
    NPGUIListBoxCol::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ImportValue(node, NPGUIKey::MaxDropItem.c_str(), mMaxDropItem);
}

void NPGUIComboBoxDropList::SaveXmlProperty(TiXmlNode* node) {
    NPGUIListBoxCol::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, NPGUIKey::MaxDropItem.c_str(), mMaxDropItem);
}

bool NPGUIComboBoxDropList::LoadBinProperty(NPStream* stream) {
    if (!NPGUIListBoxCol::LoadBinProperty(stream)) {
        return false;
    }
    // A linked list has no count in the stream, matching SaveBinProperty.
    return GetTemplateLink() || NPBinHelper::ImportValue(stream, mMaxDropItem);
}

void NPGUIComboBoxDropList::SaveBinProperty(NPStream* stream) {
    NPGUIListBoxCol::SaveBinProperty(stream);
    if (!GetTemplateLink()) {
        NPBinHelper::ExportValue(stream, mMaxDropItem);
    }
}

void NPGUIComboBoxDropList::CloningProperty(NPGUIControl* source) {
    NPGUIListBoxCol::CloningProperty(source);
    const auto* list = NPDynamicCast<NPGUIComboBoxDropList>(source);
    if (list != nullptr && list != this) {
        mMaxDropItem = list->mMaxDropItem;
    }
}
