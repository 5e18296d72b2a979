#include "PetInfoGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetInfoGUIImpl, GameGUIWinInterface)

namespace {

NPGUIWindow* NewPetInfoGUIImpl() {
    return new PetInfoGUIImpl();
}

} // namespace

NPGUIWindow* PetInfoGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewPetInfoGUIImpl);
}

PetInfoGUIImpl::~PetInfoGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
