#include "PvpModeGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PvpModeGUIImpl, GameGUIWinInterface)

NPGUIWindow* PvpModeGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PvpModeGUIImpl()); });
}

PvpModeGUIImpl::~PvpModeGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
