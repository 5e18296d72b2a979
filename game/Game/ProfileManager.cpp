#include "ProfileManager.h"

#include <algorithm>

#include "GameConfig.h"
#include "NetworkOpManager.h"
#include "UserImageMgr.h"

namespace HalvornGame {

void ProfileManager::StartNewGame() {
    mInGame = true;
    mAccidentOccur = false;
    mGameData.BeginGame();
    mGameData.luckyPropWord = mPlayerData.GetLuckyCharm();
    // TODO(NetworkOpManager): online, the start-of-run request (its reply is 10/220).
}

void ProfileManager::SettleGame() {
    if (!mInGame) {
        return;
    }
    mInGame = false;
    mGameData.EndGame();
    mBestScore = std::max(mBestScore, mGameData.finalScore);
    mPlayTimeSeconds += mGameData.runTime / 10000u;
    mLastSettlement.distance = mGameData.distance;
    mLastSettlement.score = mGameData.curScore;
    mLastSettlement.finalScore = mGameData.finalScore;
    mLastSettlement.coins = mGameData.coinBonusTotal;
    mLastSettlement.deaths = static_cast<uint32_t>(mGameData.deathRecords.size());
    mLastSettlement.runTime = mGameData.runTime;
    ++mSettledRuns;
    // TODO(NetworkOpManager): online, the settlement request (its reply is 10/215) and the
    // player's own friend-rank entry.
    mGameData.Clear();
}

void ProfileManager::StartTutorial() {
    mGameData.BeginGame();
    mGameData.tutorialRun = true;
    mInGame = true;
}

void ProfileManager::Logout(bool platform) {
    (void)platform;
    mLoggedOut = true;
    // The session's requests are abandoned: no reply of theirs may reach the next session.
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->Reset();
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->Reset();
    }
    mRankModel.Reset();
}

void ProfileManager::SortRankList(int32_t type) {
    std::vector<RankData>& list = mRankModel.GetPageRank(type).entries;
    std::stable_sort(list.begin(), list.end(), RankData::ScoreBefore);
}

RankData* ProfileManager::GetPlayerRankData(int32_t type) {
    return mAccountId.empty() ? nullptr : mRankModel.GetPlayerInfo(mAccountId, type);
}

void ProfileManager::CalPixelToDistance(float& value) {
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    value /= kFriendPixelsPerMeter * scale;
}

} // namespace HalvornGame
