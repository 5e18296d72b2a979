#include "CharacterSelectionGUIImpl.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CharacterSelectionGUIImpl, GameGUIWinInterface)

namespace {

NPGUIWindow* NewCharacterSelectionGUIImpl() {
    return new CharacterSelectionGUIImpl();
}

} // namespace

NPGUIWindow* CharacterSelectionGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &NewCharacterSelectionGUIImpl);
}

CharacterSelectionGUIImpl::~CharacterSelectionGUIImpl() {
    ClearOwner();
}

} // namespace HalvornGame
