#include "MountSelectionGUIImpl.h"

#include "EntityEvent.h"
#include "MainMenuGUIComp.h"
#include "NPGUIButton.h"
#include "NPGUIListBoxAdvItem.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MountSelectionGUIImpl, GameGUIWinInterface)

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

MountSelectionGUIImpl::MountSelectionGUIImpl() : mList(*this, kMountKind) {}

MountSelectionGUIImpl::~MountSelectionGUIImpl() {
    ClearOwner();
}

void MountSelectionGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mBtnHide = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Hide"));
    mLoaded = true;
    mList.Bind();
}

void MountSelectionGUIImpl::OnEventShow(NPGUIEventArgs& args) {
    if (mLoaded) {
        mList.OnShow();
    }
    GameGUIWinInterface::OnEventShow(args);
}

void MountSelectionGUIImpl::Update(float seconds) {
    GameGUIWinInterface::Update(seconds);
    if (mLoaded && GetVisible()) {
        mList.UpdateCDState();
    }
}

void MountSelectionGUIImpl::OnEventListBoxItemShow(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventListBoxItemShow(args);
    mList.FillEntry(NPDynamicCast<NPGUIListBoxAdvItem>(reinterpret_cast<NPGUIControl*>(args.param2)));
}

void MountSelectionGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventMouseClick(args);
    if (NPDynamicCast<NPGUIButton>(args.sender) == nullptr) {
        mList.OnClick(args.sender);
    }
}

void MountSelectionGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (args.sender == nullptr) {
        return;
    }
    if (args.sender == mBtnHide) {
        mList.SendSelection();
    } else {
        mList.OnClick(args.sender);
    }
}

void MountSelectionGUIImpl::RefreshMount(uint16_t mount) {
    mList.RefreshItem(mount);
}

void MountSelectionGUIImpl::RefreshMountsSelectInfo() {
    mList.RefreshSelectInfo();
}

void MountSelectionGUIImpl::InitSelectionList() {
    mList.InitSelectionList();
}

void MountSelectionGUIImpl::ReqPurchaseSuccess(uint32_t mount) {
    mList.ReqPurchaseSuccess(mount);
}

void MountSelectionGUIImpl::ReqHide() {
    mList.ReqHide();
}

} // namespace HalvornGame
