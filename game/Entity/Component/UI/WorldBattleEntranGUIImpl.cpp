#include "WorldBattleEntranGUIImpl.h"

#include "NetworkOpManager.h"
#include "PopupGUI.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(WorldBattleEntranGUIImpl, GameGUIWinInterface)

NPGUIWindow* WorldBattleEntranGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile,
                          [] { return static_cast<NPGUIWindow*>(new WorldBattleEntranGUIImpl()); });
}

WorldBattleEntranGUIImpl::~WorldBattleEntranGUIImpl() {
    ClearOwner();
}

void WorldBattleEntranGUIImpl::GetMatchHostoryList() {
    if (NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    mHistoryRequested = true;
    NetworkOpManager::self->RequestWolrdPVPHistoryList();
}

} // namespace HalvornGame
