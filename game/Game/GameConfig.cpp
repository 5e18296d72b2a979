#include "GameConfig.h"

#include <algorithm>

namespace HalvornGame {

GameConfig::GameConfig() = default;

GameConfig::~GameConfig() = default;

void GameConfig::ReqLimitFrame() {
    mLimitFrameTime = 33;
    mOffsetLimitTime = 0;
    mLimitFrame = true;
}

void GameConfig::ResetLimitFrame() {
    mLimitFrameTime = 16;
    mOffsetLimitTime = 0;
    mLimitFrame = false;
}

void GameConfig::SetOffsetLimitTime(int32_t ms) {
    mOffsetLimitTime = std::min(ms, kMaxOffsetLimitTime);
}

} // namespace HalvornGame
