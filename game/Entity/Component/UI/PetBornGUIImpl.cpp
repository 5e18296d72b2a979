#include "PetBornGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(PetBornGUIImpl, DirectlyPopupGUIInterface)

namespace {

NPGUIWindow* NewPetBornGUIImpl() {
    return new PetBornGUIImpl();
}

} // namespace

NPGUIWindow* PetBornGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewPetBornGUIImpl);
}

PetBornGUIImpl::~PetBornGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
