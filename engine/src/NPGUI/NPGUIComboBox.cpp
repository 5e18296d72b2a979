/*
 * Joins a toggle and a drop list, both children, into a label that shows the chosen entry. The
 * children's events climb to this control: a toggle click places and shows or hides the list, a
 * selection copies the entry's text, and lost focus hides the list. The list's Hide event in turn
 * releases the toggle, so the two stay in step however the list was closed. The child pointers can
 * become null when children are removed; EnsureChildren rebuilds them before templates are
 * applied.
 */
#include "NPGUIComboBox.h"

#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPGUIComboBoxDropList.h"
#include "NPGUIDesktop.h"
#include "NPGUIKey.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIMsg.h"
#include "NPGUISourceHelpers.h"
#include "NPGUIToggle.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIComboBox, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIComboBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIComboBox)

namespace {

using npgui_source::K;

// The screen's height in pixels: the desktop's, or the configured screen's without one.
float ScreenHeight() {
    if (const NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        return desktop->GetRenderRealSZ().y;
    }
    return NPConfig::mGUIDesktop.y;
}

} // namespace

NPGUIComboBox::NPGUIComboBox(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {
    Initialize();
}

NPGUIComboBox::~NPGUIComboBox() = default;

void NPGUIComboBox::Initialize() {
    mDropListTemplateName.clear();
    mToggleTemplateName.clear();
    // Set before the children are added, because the control's OnChildAdd hands out window IDs
    // only when the children are not internal.
    SetInternalChildren(true);
    EnsureChildren();
}

void NPGUIComboBox::EnsureChildren() {
    // Each child is tested on its own, so a call creates just what is missing and does nothing
    // when both exist.
    if (mDropList == nullptr) {
        mDropList = new NPGUIComboBoxDropList(nullptr);
        // Closed until the toggle opens it, also when no template is copied over it.
        mDropList->SetVisible(false);
        // Added ahead of the toggle: hit testing asks children in list order, so the open list
        // gets a touch before the toggle does.
        AddChild(mDropList, true);
    }
    if (mToggle == nullptr) {
        mToggle = new NPGUIToggle(nullptr);
        AddChild(mToggle, true);
    }
}

void NPGUIComboBox::OnChildDel(NPGUIEventArgs& args) {
    // The pointers are dropped before the base handler sends ChildDel on, so a handler that calls
    // IsOpen or GetDropList during the event no longer meets the departing child.
    const NPGUIControl* child = NPGUIWord::ToControl(args.param1);
    if (child != nullptr && child == mDropList) {
        mDropList = nullptr;
    }
    if (child != nullptr && child == mToggle) {
        mToggle = nullptr;
    }
    NPGUILabel::OnChildDel(args);
}

bool NPGUIComboBox::IsOpen() const {
    return mDropList != nullptr && mDropList->GetVisible();
}

// ---- Layout and templates --------------------------------------------------------------------------

void NPGUIComboBox::PerformLayout() {
    if (mToggle != nullptr) {
        if (mToggle->GetAlignHorz() != kAlignFar) {
            // SetAlignHorz by itself only marks the combo box for a later layout, so the alignment
            // pass is run at once.
            mToggle->SetAlignHorz(kAlignFar);
            LayoutAlignHorz();
        }
        if (mToggle->GetAlignVert() != kAlignCenter) {
            mToggle->SetAlignVert(kAlignCenter);
            LayoutAlignVert();
        }
    }
    NPGUILabel::PerformLayout();
}

void NPGUIComboBox::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUILabel::OnRenderSZChanged(args);
    // The base size handler runs no layout, and the toggle's place depends on the combo box's
    // width and height.
    PerformLayout();
}

void NPGUIComboBox::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUILabel::OnLoadProperty(args);
    // A template copied over the combo box took its children with it.
    EnsureChildren();
    // A name that yields no toggle template leaves the child with the look it has. The child
    // pointer is used unchecked, which relies on the EnsureChildren call above.
    if (auto* look = NPDynamicCast<NPGUIToggle>(NPGUIToggle::sGetTemplate(mToggleTemplateName))) {
        mToggle->CloneFrom(look);
    }
    if (auto* look = NPDynamicCast<NPGUIComboBoxDropList>(NPGUIComboBoxDropList::sGetTemplate(mDropListTemplateName))) {
        mDropList->CloneFrom(look);
    }
}

// ---- Opening, choosing, closing -----------------------------------------------------------------------------

void NPGUIComboBox::PlaceDropList() {
    const NPVector2& p = GetRenderRealPTAbs();
    const float h = GetRenderRealSZ().y;
    const float l = mDropList->GetRenderRealSZ().y;
    // On a screen 720 high, a 40 high box at y 400 with a 200 high list opens it at 440, since 640
    // fits. At y 500 the list would end at 740, so it goes up to 300.
    const float y = p.y + h + l <= ScreenHeight() ? p.y + h : p.y - l;
    // SetRenderPT announces the move only when the units changed.
    mDropList->SetRenderPT(NPGUIUnitVec2::ToUnit(mDropList->GetAcceptPTLS(), NPVector2(0.0f, y - p.y)));
}

void NPGUIComboBox::OnEventToggleClick(NPGUIEventArgs& args) {
    // Toggle events climb from anywhere below, such as a toggle inside a list entry, so the sender
    // has to be the combo box's own.
    if (mToggle == nullptr || mDropList == nullptr || args.sender != mToggle) {
        return;
    }
    if (!mToggle->GetPushed()) {
        mDropList->Hide(true);
        return;
    }
    PlaceDropList();
    mDropList->Show(true);
    // Closing on an outside touch depends on losing the focus, so the opened list must first have
    // it.
    mDropList->ReqFocus();
}

void NPGUIComboBox::OnEventListBoxSelection(NPGUIEventArgs& args) {
    // The parameter can be wider than 32 bits; without the range test the cast below could turn a
    // large value into a valid entry index.
    if (mDropList == nullptr || args.sender != mDropList || args.param1 > 0xFFFFFFFFu) {
        return;
    }
    const NPGUIListBoxAdvItem* item = mDropList->GetItem(static_cast<uint32_t>(args.param1));
    if (item == nullptr) {
        return;
    }
    // Only a plain label names the entry: texts of derived controls (a condition label, a
    // button) are decoration.
    for (const NPGUIControl* child : item->GetChildren()) {
        // Compares the exact type, which excludes derived labels and makes the static_cast below
        // valid. The first match ends the search; without one the text stays.
        if (child->GetRTTI() != &NPGUILabel::sRTTI) {
            continue;
        }
        SetText(static_cast<const NPGUILabel*>(child)->GetText());
        return;
    }
}

void NPGUIComboBox::OnEventLostFocus(NPGUIEventArgs& args) {
    const auto* focus = dynamic_cast<const NPGUIFocusEventArgs*>(&args);
    const NPGUIControl* next = focus != nullptr ? focus->other : nullptr;
    // A null next control, as when the focus is cleared, is no descendant and closes the list. The
    // combo box does not count as its own descendant either.
    if (mDropList != nullptr && !WasDescendant(next)) {
        mDropList->Hide(true);
    }
}

void NPGUIComboBox::OnEventHide(NPGUIEventArgs& args) {
    // Hide events of controls inside the list arrive here too, and only the list's own may release
    // the toggle.
    if (mDropList != nullptr && mToggle != nullptr && args.sender == mDropList && mToggle->GetPushed()) {
        mToggle->SetPushed(false, false);
    }
}

// ---- Properties ---------------------------------------------------------------------------------------------

void NPGUIComboBox::LoadXmlProperty(TiXmlNode* node) {
    NPGUILabel::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ImportValue(node, K(NPGUIKey::DropListBoxTemplate), mDropListTemplateName);
    NPXmlHelper::ImportValue(node, K(NPGUIKey::DropPushBtnTemplate), mToggleTemplateName);
}

void NPGUIComboBox::SaveXmlProperty(TiXmlNode* node) {
    NPGUILabel::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    NPXmlHelper::ExportValue(node, K(NPGUIKey::DropListBoxTemplate), mDropListTemplateName);
    NPXmlHelper::ExportValue(node, K(NPGUIKey::DropPushBtnTemplate), mToggleTemplateName);
}

bool NPGUIComboBox::LoadBinProperty(NPStream* stream) {
    if (!NPGUILabel::LoadBinProperty(stream)) {
        return false;
    }
    // A linked combo box reads nothing and succeeds. Otherwise the list's name comes before the
    // toggle's, as SaveBinProperty writes them.
    return GetTemplateLink() || (NPBinHelper::ImportValue(stream, mDropListTemplateName) &&
                                 NPBinHelper::ImportValue(stream, mToggleTemplateName));
}

void NPGUIComboBox::SaveBinProperty(NPStream* stream) {
    NPGUILabel::SaveBinProperty(stream);
    if (!GetTemplateLink()) {
        NPBinHelper::ExportValue(stream, mDropListTemplateName);
        NPBinHelper::ExportValue(stream, mToggleTemplateName);
    }
}

void NPGUIComboBox::CloningProperty(NPGUIControl* source) {
    NPGUILabel::CloningProperty(source);
    const auto* combo = NPDynamicCast<NPGUIComboBox>(source);
    if (combo != nullptr && combo != this) {
        // Only the names are copied here; OnLoadProperty turns them into the looks of the
        // children.
        mDropListTemplateName = combo->mDropListTemplateName;
        mToggleTemplateName = combo->mToggleTemplateName;
    }
}
