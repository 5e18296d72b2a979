#include "LBSRankGUIImpl.h"

#include "MainMenuGUIComp.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(LBSRankGUIImpl, GameGUIWinInterface)

NPGUIWindow* LBSRankGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new LBSRankGUIImpl()); });
}

LBSRankGUIImpl::~LBSRankGUIImpl() {
    ClearOwner();
}

void LBSRankGUIImpl::ReqPanelQuit() {
    MainMenuGUIComp::GotoHall();
}

} // namespace HalvornGame
