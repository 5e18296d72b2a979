#include "PetManager.h"

#include "SceneObjectParts.h"

namespace HalvornGame {

Zudad::Vec2D<float> PetManager::GetPetPostion() const {
    return SceneObjectParts::Position(mCurrentPet);
}

} // namespace HalvornGame
