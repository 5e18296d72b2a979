#include "MountSelectionGUIImpl.h"

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MountSelectionGUIImpl, SelectionListWindow)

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
                               true};

NPGUIWindow* NewMountSelectionGUIImpl() {
    return new MountSelectionGUIImpl();
}

} // namespace

NPGUIWindow* MountSelectionGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewMountSelectionGUIImpl);
}

MountSelectionGUIImpl::MountSelectionGUIImpl() : SelectionListWindow(kMountKind) {}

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
