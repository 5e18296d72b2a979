#include "AchievementModel.h"

namespace HalvornGame {

AchievementModel::AchievementTable* AchievementModel::GetAchievementData(const std::string& openId) {
    auto it = mTables.find(openId);
    return it != mTables.end() ? &it->second : nullptr;
}

} // namespace HalvornGame
