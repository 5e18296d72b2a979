#include "ProfileManager.h"

#include <algorithm>

#include "GameConfig.h"
#include "NPSlot.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "TimerManager.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

bool IsOnline() {
    return GameConfig::self != nullptr && GameConfig::self->IsOnline();
}

} // namespace

ProfileManager::~ProfileManager() {
    if (m_HeartBeatTimer != 0 && TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(m_HeartBeatTimer);
    }
}

void ProfileManager::InitFPSAnalyzeModel() {
    mFpsAnalyze.LoadInitInfo(ANALYZE_CONFIG_PATH);
    const bool effects = GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
    mFpsAnalyze.SetMode(effects ? FpsAnalyzeModel::FA_MODE_HIGH : FpsAnalyzeModel::FA_MODE_NORMAL);
}

void ProfileManager::InitHeartBeat() {
    ServiceTrace::Note("ProfileManager::InitHeartBeat");
    if (TimerManager::self == nullptr || m_HeartBeatTimer != 0) {
        return;
    }
    m_HeartBeatTimer = TimerManager::self->RegisterTimer(
        NPMakeSlot(this, &ProfileManager::SendHeartBeatTimer).release(), kHeartBeatSeconds, true);
}

void ProfileManager::SendHeartBeatTimer(unsigned int timerId) {
    (void)timerId;
    if (m_InRun && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SendHeartBeat();
    }
}

void ProfileManager::StartNewGame() {
    const bool online = IsOnline();
    if (online) {
        // Before the new run's record begins: the report reads the recovery file into the run data.
        TryReportLastConsumedProps();
    }
    m_InRun = true;
    mInGame = true;
    mAccidentOccur = false;
    mGameData.BeginGame();
    mGameData.luckyPropWord = mPlayerData.GetLuckyCharm();
    m_StartTicketOk = false;
    if (online && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->StartNewGame();
    }
}

void ProfileManager::TryReportLastConsumedProps() {
    if (m_ConsumedPropsReported || !IsOnline() || NetworkOpManager::self == nullptr) {
        return;
    }
    m_ConsumedPropsReported = true;
    if (!mGameData.LoadLastConsumedProps() || mGameData.lastConsumedProps.empty()) {
        return;
    }
    NetworkOpManager::self->ReportConsumedProps();
    mGameData.ClearConsumedProps();
    mGameData.Clear();
}

void ProfileManager::SettleGame() {
    if (!mInGame) {
        return;
    }
    mInGame = false;
    m_InRun = false;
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
    // TODO(ProfileManager): the player's own friend-rank entry.
    if (IsOnline() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SettleGame();
    }
    mGameData.Clear();
}

void ProfileManager::StartTutorial() {
    mGameData.BeginGame();
    mGameData.tutorialRun = true;
    mInGame = true;
}

void ProfileManager::Logout(bool platform) {
    (void)platform;
    m_InRun = false;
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
    PageRank& list = mRankModel.GetPageRank(type);
    RankData::SortRankData(list.entries, type);
    list.ComputePageFriends();
}

RankData* ProfileManager::GetPlayerRankData(int32_t type) {
    return mAccountId.empty() ? nullptr : mRankModel.GetPlayerInfo(mAccountId, type);
}

void ProfileManager::RefreshStatisticScoreParam(const PkgCS::GameVitalConfig& config) {
    // The server's values are signed; value1 and value5 have no reader.
    auto signedValue = [](uint32_t value) { return static_cast<float>(static_cast<int32_t>(value)); };
    mGameData.scoreBonusCoef = signedValue(config.value2) * 0.01f;
    mGameData.finalScoreCoef = signedValue(config.value3) * 0.01f;
    mGameData.coinBonusCoef = signedValue(config.value3) * 0.0001f;
    mPlayerData.SetVitalValue(static_cast<int32_t>(config.value4));
}

void ProfileManager::UpdateLocalRoleType(int32_t role) {
    const uint32_t level = mPlayerData.GetRoleLevel(role);
    for (int32_t type = RANK_TYPE_CLASSIC; type < RANK_TYPE_COUNT; ++type) {
        if (RankData* own = GetPlayerRankData(type)) {
            own->SetRole(role, level);
        }
    }
}

void ProfileManager::UpdateBasicInfo() {
    NetworkOpManager* requests = NetworkOpManager::self;
    if (requests == nullptr) {
        return;
    }
    requests->UpdateProps();
    requests->UpdatePetList();
    requests->UpdateProfile();
    requests->UpdateSendTicketShareStatus();
}

void ProfileManager::CalPixelToDistance(float& value) {
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    value /= kFriendPixelsPerMeter * scale;
}

} // namespace HalvornGame
