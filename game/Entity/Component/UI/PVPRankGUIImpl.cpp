#include "PVPRankGUIImpl.h"

#include "ProfileManager.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PVPRankGUIImpl, GameGUIWinInterface)

NPGUIWindow* PVPRankGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PVPRankGUIImpl()); });
}

PVPRankGUIImpl::~PVPRankGUIImpl() {
    ClearOwner();
}

void PVPRankGUIImpl::RefreshAcceptPvpList() {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetPVPModel().SaveLastSeenAcceptVec();
    }
}

} // namespace HalvornGame
