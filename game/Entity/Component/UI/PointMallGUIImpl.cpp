#include "PointMallGUIImpl.h"

#include "NPGUIEvent.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PointMallGUIImpl, GameGUIWinInterface)

NPGUIWindow* PointMallGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PointMallGUIImpl()); });
}

PointMallGUIImpl::~PointMallGUIImpl() {
    ClearOwner();
}

void PointMallGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mPointBuy = std::make_unique<PointBuyUITemplate>(this, false);
}

void PointMallGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnEventButtonClick(args);
    if (mPointBuy != nullptr) {
        mPointBuy->OnEventButtonClick(args);
    }
}

void PointMallGUIImpl::ShowPointPacks() {
    if (mPointBuy != nullptr) {
        mPointBuy->Init();
    }
}

} // namespace HalvornGame
