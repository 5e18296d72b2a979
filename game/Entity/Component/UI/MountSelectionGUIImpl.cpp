#include "MountSelectionGUIImpl.h"

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "SelectionListItem.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MountSelectionGUIImpl, MountSelectionGUIDesign)

namespace {

const SelectionKind kMountKind{"MountsSelectList",
                               "pan_MbuyInfo",
                               "pan_MupInfo",
                               "Name_Mounts",
                               "PicCon_Mount",
                               "PB_Mlevel",
                               "pan_MPBLevel",
                               "TEXT_More_Mounts",
                               8,
                               7000,
                               MENU_DIRECT_MOUNT_SELECTION,
                               EVENT_MOUNT_COUNTDOWN_ENDED,
                               true,
                               1,
                               &MountListItem::Create};

} // namespace

MountSelectionGUIImpl::MountSelectionGUIImpl() : MountSelectionGUIDesign(kMountKind) {}

void MountSelectionGUIImpl::OnHide(NPGUIEventArgs& args) {
    MountSelectionGUIDesign::OnHide(args);
    GetList().OnHide();
}

MountSelectionGUIImpl::~MountSelectionGUIImpl() {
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

void MountSelectionGUIImpl::ReqPurchaseSuccess(uint32_t mount) {
    GetList().ReqPurchaseSuccess(mount);
}

void MountSelectionGUIImpl::ReqHide() {
    GetList().ReqHide();
}

} // namespace HalvornGame
