/*
 * Carries a player's session from login to logout: it opens and settles runs, keeps the own rank
 * entries and totals in step with them, and passes the player's choices on to NetworkOpManager. A
 * run begins in StartNewGame or StartTutorial and closes in SettleGame, which copies its figures
 * into the account, the rank list and the last settlement before the recovery file is emptied.
 * mInGame decides whether there is something to settle, while m_InRun decides whether heartbeats
 * go out. The other managers are reached through their self pointers, which are tested first
 * because they may not exist yet or any more.
 */
#include "ProfileManager.h"

#include <algorithm>

#include "GameConfig.h"
#include "LocalSaveBase.h"
#include "NPSlot.h"
#include "NetworkOpManager.h"
#include "NoticeModel.h"
#include "PkgCS.h"
#include "TPlatformUtil.h"
#include "TimerManager.h"
#include "UserImageMgr.h"

namespace HalvornGame {

namespace {

bool IsOnline() {
    return GameConfig::self != nullptr && GameConfig::self->IsOnline();
}

// The accident file keeps nothing: it is only emptied.
class AccidentLogFile : public LocalSaveBase {
public:
    std::string GetSavedPathName() const override { return ProfileManager::ACCIDENT_LOG_NAME; }
    uint32_t GetDataVersion() const override { return 0; }
    // Returns false for reading and writing alike and leaves the stream untouched, so no content
    // passes through this class.
    bool DoSerialization(NPBinaryStream* stream, bool read) override {
        (void)stream;
        (void)read;
        return false;
    }
};

} // namespace

// The timer's slot holds a raw pointer to this object, so a timer that outlived it would call into
// freed memory. The timer manager may already be gone at shutdown, hence the second test.
ProfileManager::~ProfileManager() {
    if (m_HeartBeatTimer != 0 && TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(m_HeartBeatTimer);
    }
}

void ProfileManager::InitAccidentInfo() {
    mAccidentOccur = false;
    mAccidentNames = {
        {ACCIDENT_NORMAL, "Normal"},           {ACCIDENT_CRASH, "Crash"},
        {ACCIDENT_TIME_OUT, "Time_Out"},       {ACCIDENT_NETWORK_ERROR, "Network_Error"},
        {ACCIDENT_NOT_CONNECT, "Not_Connect"},
    };
    ResetAccidentInfo();
}

void ProfileManager::ResetAccidentInfo() {
    // A temporary is enough: the file object has no state of its own and is needed only for this
    // one call.
    AccidentLogFile().Clear();
}

std::string ProfileManager::GetAccidentName(int32_t accident) const {
    // Uses find because operator[] would insert an empty name for an unknown code, and cannot be
    // called on a const map.
    const auto found = mAccidentNames.find(accident);
    return found != mAccidentNames.end() ? found->second : std::string();
}

void ProfileManager::InitFPSAnalyzeModel() {
    mFpsAnalyze.LoadInitInfo(ANALYZE_CONFIG_PATH);
    // This runs from the constructor, when the configuration may not exist; without one the
    // effects count as on and the high mode is chosen.
    const bool effects = GameConfig::self == nullptr || GameConfig::self->IsVisualEffect();
    mFpsAnalyze.SetMode(effects ? FpsAnalyzeModel::FA_MODE_HIGH : FpsAnalyzeModel::FA_MODE_NORMAL);
}

void ProfileManager::InitHeartBeat() {
    ServiceTrace::Note("ProfileManager::InitHeartBeat");
    // A timer id of 0 means none is registered. A second call therefore leaves the running timer
    // alone, and a call made before the timer manager exists registers nothing, so a later one can
    // still succeed.
    if (TimerManager::self == nullptr || m_HeartBeatTimer != 0) {
        return;
    }
    // release gives up ownership of the slot here and hands the raw pointer to the timer manager.
    // The id is kept for the destructor.
    m_HeartBeatTimer = TimerManager::self->RegisterTimer(
        NPMakeSlot(this, &ProfileManager::SendHeartBeatTimer).release(), kHeartBeatSeconds, true);
}

void ProfileManager::SendHeartBeatTimer(unsigned int timerId) {
    (void)timerId;
    // The timer keeps ticking between runs and this test silences it. StartTutorial does not set
    // m_InRun, so a tutorial run on its own sends no heartbeat.
    if (m_InRun && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SendHeartBeat();
    }
}

void ProfileManager::StartNewGame() {
    m_InRun = true;
    mInGame = true;
    mAccidentOccur = false;
    mGameData.BeginGame();
    // Has to follow BeginGame, which clears the run data and would wipe the charm.
    mGameData.luckyPropWord = mPlayerData.GetLuckyCharm();
    // Lowered before the request leaves, so an answer to an earlier start does not count for this
    // one.
    m_StartTicketOk = false;
    if (IsOnline() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->StartNewGame();
    }
}

void ProfileManager::AbandonRefusedStart() {
    // Both flags drop together: the first stops the heartbeat, the second makes a later SettleGame
    // return at its first test.
    m_InRun = false;
    mInGame = false;
}

void ProfileManager::TryReportLastConsumedProps() {
    if (m_ConsumedPropsReported || !IsOnline() || NetworkOpManager::self == nullptr) {
        return;
    }
    // Set before the file is read, so an empty or unreadable file also uses up the one attempt. An
    // offline call returned above without setting it, and a later online call can still report.
    m_ConsumedPropsReported = true;
    if (!mGameData.LoadLastConsumedProps() || mGameData.lastConsumedProps.empty()) {
        return;
    }
    // The request takes no arguments, so the items must still be in the run data when it is made;
    // clearing comes afterwards.
    NetworkOpManager::self->ReportConsumedProps();
    mGameData.ClearConsumedProps();
    mGameData.Clear();
}

bool ProfileManager::ConsumeProps(int32_t k, uint32_t count) {
    // The bag is charged first. If it refuses, the run's record stays untouched and cannot list
    // items that were never spent.
    if (!mPlayerData.ConsumeProp(k, count)) {
        return false;
    }
    mGameData.ConsumeProp(k, count);
    return true;
}

void ProfileManager::SettleGame() {
    if (!mInGame) {
        return;
    }
    // Lowered before any figure is touched, so a second call for the same run cannot add its play
    // time or count it twice.
    mInGame = false;
    m_InRun = false;
    mGameData.EndGame();
    const uint32_t finalScore = mGameData.finalScore;
    const uint32_t distance = mGameData.distance;
    if (finalScore > mPlayerData.GetBestScore()) {
        mPlayerData.SetBestScore(finalScore);
    }
    // Single precision and truncated, as the server counts it.
    const float seconds = static_cast<float>(mGameData.runTime) * 0.0001f;
    // runTime counts 1/10000 s: 605000 becomes 60.5 and adds 60 seconds. The fraction is dropped
    // for each run, not carried over to the next.
    mPlayerData.SetTotalPlaySeconds(mPlayerData.GetTotalPlaySeconds() + static_cast<uint32_t>(seconds));
    mGameData.friendsExceeded = false;

    const int32_t type = static_cast<int32_t>(mGameData.gameMode);
    // The game mode serves as an index into the per-type arrays, so a value outside 0 to 2 skips
    // the rank update; the rest of the settlement still takes place.
    if (type >= 0 && type < RANK_TYPE_COUNT) {
        // Null when no account is set or the list has no entry for the player; newRecord is then
        // not raised here, even by a best score.
        if (RankData* own = GetPlayerRankData(type)) {
            if (distance > own->distance[type]) {
                own->distance[type] = distance;
            }
            if (own->GetMaxScoreRecord(type) < finalScore) {
                own->SetMaxScoreRecord(type, finalScore);
            }
            if (own->distance2[type] < distance) {
                own->distance2[type] = distance;
            }
            // Each record is compared on its own, so a long run with a low score raises the
            // distances only. The score must be beaten, not equalled: with 5000 stored, 5000
            // changes nothing and 5001 is a new record.
            if (finalScore > own->score[type]) {
                own->score[type] = finalScore;
                mGameData.newRecord = true;
                // Sorting moves entries about, so own must not be used after this call. It is
                // needed only here because the score is the value changed above that the order
                // depends on.
                SortRankList(type);
            }
        }
    }

    mLastSettlement.distance = distance;
    mLastSettlement.score = mGameData.curScore;
    mLastSettlement.finalScore = finalScore;
    mLastSettlement.coins = mGameData.coinBonusTotal;
    mLastSettlement.deaths = static_cast<uint32_t>(mGameData.deathRecords.size());
    mLastSettlement.runTime = mGameData.runTime;
    // The match pages show the run just played before any server has counted it.
    if (mGameData.match.matchKind != 0) {
        mGameData.match.RecordPlayerRun(finalScore, distance);
    }
    ++mSettledRuns;
    if (IsOnline() && NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SettleGame();
    }
    // The run ended normally: its recovery file has nothing left to report.
    mGameData.Clear();
}

void ProfileManager::StartTutorial() {
    // BeginGame comes first because it starts from fresh run data; the tutorial flag set before it
    // could be lost.
    mGameData.BeginGame();
    mGameData.tutorialRun = true;
    mInGame = true;
}

void ProfileManager::ResetSetting() {
    mPlayerData.ResetSetting();
    mPreRunItems.clear();
}

void ProfileManager::Logout(bool platform) {
    m_InRun = false;
    mLoggedOut = true;
    if (NoticeModel::self != nullptr) {
        NoticeModel::self->ResetNotices();
        NoticeModel::self->ClearMailNotices();
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->Reset();
    }
    mRankModel.Reset();
    mPlayerData.Reset();
    ResetSetting();
    // What Reset keeps for the next login's replies to overwrite would show the old account's
    // coins and report to a new one until those replies arrive, or for good offline.
    mPlayerData.ForgetAccount();
    // Written straight to the run data, since the class's own SetAccountId would notify the
    // listener at once, while the platform login still stands.
    mGameData.SetAccountId(std::string());
    mMailData.Reset();
    // The session's requests are abandoned: no reply of theirs may reach the next session.
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->Reset();
    }
    mShowWeekRank = false;
    mRankRequested[0] = false;
    mRankRequested[1] = false;
    mAccidentOccur = false;
    mLBSModel.ClearLBSRankInfo();
    if (platform) {
        TPlatformUtil::GetIns()->LogoutPlatform();
    }
    // Last: the crash report reads the account and the platform, and both are gone only now.
    NotifyAccountChanged();
}

RankData* ProfileManager::GetPlayerInfo(const std::string& account) {
    if (RankData* entry = mRankModel.GetPageRank(RANK_TYPE_CLASSIC).GetRankData(account)) {
        return entry;
    }
    return mRankModel.GetPageRank(RANK_TYPE_ADVANCE).GetRankData(account);
}

bool ProfileManager::CanInvite() {
    const int32_t friends = mRankModel.GetPageRank(RANK_TYPE_CLASSIC).GetNumRealFriends();
    // Below the threshold the small limit applies, from the threshold on the large one. With a
    // threshold of 10 and limits of 5 and 20, 9 friends stop at the fifth share and 10 friends at
    // the twentieth.
    const uint32_t limit = static_cast<uint32_t>(friends) < mPlayerData.GetInviteFriendThreshold()
                               ? mPlayerData.GetInviteLimitSmall()
                               : mPlayerData.GetInviteLimitLarge();
    return mPlayerData.GetShareCounter(1) < limit;
}

void ProfileManager::MaskFriend(const std::string& account) {
    for (int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
        PageRank& list = mRankModel.GetPageRank(type);
        const auto found =
            std::find_if(list.entries.begin(), list.entries.end(),
                         [&account](const RankData& entry) { return entry.openId == account; });
        if (found == list.entries.end()) {
            continue;
        }
        // total is kept apart from the entries, so it is lowered by hand; the test keeps a total
        // of 0 from going below it.
        if (list.total > 0) {
            --list.total;
        }
        // The focus passes to the following entry, or to nobody when the last one is removed. This
        // must precede erase, which invalidates found and destroys the string it refers to.
        if (list.focusAccount == account) {
            const auto next = std::next(found);
            list.focusAccount = next != list.entries.end() ? next->openId : std::string();
        }
        list.entries.erase(found);
    }
    SortRankList(RANK_TYPE_CLASSIC);
    SortRankList(RANK_TYPE_ADVANCE);
}

void ProfileManager::UpdateRank(bool flag, int32_t type) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->UpdateRankData(flag, type);
    }
    // mRankRequested has two slots, so the match type, 2, is requested but never marked; writing
    // it would run past the array.
    if (type == RANK_TYPE_CLASSIC || type == RANK_TYPE_ADVANCE) {
        mRankRequested[type] = true;
    }
}

void ProfileManager::SelectRoleType(int32_t role) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SelectRoleType(role);
    }
}

void ProfileManager::SelectMountsType(int32_t mount) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SelectMountType(mount);
    }
}

void ProfileManager::SelectPet(uint64_t petId) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SelectPlayPet(petId);
    }
}

void ProfileManager::SelectBGPType(uint32_t type) {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->SelectBGPType(type);
    }
}

void ProfileManager::PurchaseProps(uint32_t itemId, int32_t count, int32_t roleType, uint64_t extra) {
    // Item 999 keeps the caller's role, item 1000 takes the current one.
    if (itemId > kShopItemsForAnyRole) {
        roleType = mPlayerData.GetCurrentRoleType();
    }
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->PurchaseProps(itemId, count, static_cast<uint32_t>(roleType), extra);
    }
}

void ProfileManager::ReqActiveReward() {
    if (NetworkOpManager::self != nullptr) {
        NetworkOpManager::self->RequestActiveReward();
    }
}

void ProfileManager::SortRankList(int32_t type) {
    PageRank& list = mRankModel.GetPageRank(type);
    RankData::SortRankData(list.entries, type);
    // Runs after the sort so that the page figures are worked out from the new order.
    list.ComputePageFriends();
}

RankData* ProfileManager::GetPlayerRankData(int32_t type) {
    const std::string& account = mPlayerData.GetAccountId();
    // An empty account is answered before the lookup, so an entry with an empty id can't be taken
    // for a logged-out player's own.
    return account.empty() ? nullptr : mRankModel.GetPlayerInfo(account, type);
}

void ProfileManager::RefreshStatisticScoreParam(const PkgCS::GameVitalConfig& config) {
    // The server's values are signed; value1 and value5 have no reader.
    auto signedValue = [](uint32_t value) { return static_cast<float>(static_cast<int32_t>(value)); };
    mGameData.scoreBonusCoef = signedValue(config.value2) * 0.01f;
    mGameData.finalScoreCoef = signedValue(config.value3) * 0.01f;
    mGameData.coinBonusCoef = signedValue(config.value3) * 0.0001f;
    mPlayerData.SetVitalValue(static_cast<int32_t>(config.value4));
    // A zero or negative length would make every distance infinite.
    mPixelsPerMeter = static_cast<uint32_t>(std::max<int32_t>(1, static_cast<int32_t>(config.value4)));
}

void ProfileManager::UpdateLocalRoleType(int32_t role) {
    const uint32_t level = mPlayerData.GetRoleLevel(role);
    for (int32_t type = RANK_TYPE_CLASSIC; type < RANK_TYPE_COUNT; ++type) {
        // Lists without an entry for the player are skipped; SetRole alters neither score, so no
        // new sort is needed.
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
    // 690 pixels at 69 per metre are 10 metres at scale 1 and 5 metres at scale 2.
    const float length = static_cast<float>(CurrentPixelsPerMeter()) * scale;
    if (length > 0.0f) {
        value /= length;
    }
}

} // namespace HalvornGame
