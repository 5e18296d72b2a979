/*
 * Gives the page's owner a narrow set of calls and forwards each one to the shared list, which
 * does the work and holds the state.
 */
#include "MountSelectionGUIImpl.h"

#include "SelectionListItem.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MountSelectionGUIImpl, MountSelectionGUIDesign)

MountSelectionGUIImpl::MountSelectionGUIImpl() : MountSelectionGUIDesign(MountListItem::MountKind()) {}

void MountSelectionGUIImpl::OnHide(NPGUIEventArgs& args) {
    MountSelectionGUIDesign::OnHide(args);
    GetList().OnHide();
}

MountSelectionGUIImpl::~MountSelectionGUIImpl() {
    // Called here, while this class's part of the object still exists, not left to a base
    // destructor.
    ClearOwner();
}

void MountSelectionGUIImpl::RefreshMount(uint16_t mount) {
    GetList().RefreshItem(mount);
}

void MountSelectionGUIImpl::RefreshMountsSelectInfo() {
    GetList().RefreshSelectInfo();
}

void MountSelectionGUIImpl::InitSelectionList() {
    GetList().InitSelectionList();
}

// Takes 32 bits where RefreshMount takes 16.
void MountSelectionGUIImpl::ReqPurchaseSuccess(uint32_t mount) {
    GetList().ReqPurchaseSuccess(mount);
}

void MountSelectionGUIImpl::ReqHide() {
    GetList().ReqHide();
}

} // namespace HalvornGame
