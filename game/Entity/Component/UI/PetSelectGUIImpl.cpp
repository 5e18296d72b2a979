#include "PetSelectGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetSelectGUIImpl, GameGUIWinInterface)

namespace {

NPGUIWindow* NewPetSelectGUIImpl() {
    return new PetSelectGUIImpl();
}

} // namespace

NPGUIWindow* PetSelectGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewPetSelectGUIImpl);
}

PetSelectGUIImpl::~PetSelectGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
