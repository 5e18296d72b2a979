#include "MountSelectionGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MountSelectionGUIImpl, GameGUIWinInterface)

namespace {

NPGUIWindow* NewMountSelectionGUIImpl() {
    return new MountSelectionGUIImpl();
}

} // namespace

NPGUIWindow* MountSelectionGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewMountSelectionGUIImpl);
}

MountSelectionGUIImpl::~MountSelectionGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
