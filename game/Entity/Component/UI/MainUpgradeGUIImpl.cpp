#include "MainUpgradeGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MainUpgradeGUIImpl, DirectlyPopupGUIInterface)

NPGUIWindow* MainUpgradeGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new MainUpgradeGUIImpl()); });
}

MainUpgradeGUIImpl::~MainUpgradeGUIImpl() {
    ClearOwner();
}

void MainUpgradeGUIImpl::InitInfo(uint8_t type, bool mount) {
    mCurType = type;
    mMount = mount;
}

} // namespace HalvornGame
