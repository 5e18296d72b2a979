#include "ThiefManager.h"

#include "SceneObjectParts.h"

namespace HalvornGame {

Zudad::Vec2D<float> ThiefManager::getThiefPos() const {
    return SceneObjectParts::Position(mCurThief);
}

} // namespace HalvornGame
