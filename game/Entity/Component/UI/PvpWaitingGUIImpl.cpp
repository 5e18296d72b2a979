#include "PvpWaitingGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PvpWaitingGUIImpl, ParticleGUIInterface)

NPGUIWindow* PvpWaitingGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PvpWaitingGUIImpl()); });
}

PvpWaitingGUIImpl::~PvpWaitingGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
