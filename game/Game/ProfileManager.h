#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AchievementModel.h"
#include "FpsAnalyzeModel.h"
#include "GameData.h"
#include "LBSModel.h"
#include "MailData.h"
#include "PVPModel.h"
#include "PlayerData.h"
#include "RankModel.h"
#include "TracedService.h"

namespace PkgCS {
struct GameVitalConfig;
}

namespace HalvornGame {

// The player's profile, the run-interruption record and the heartbeat.
class ProfileManager : public Zudad::Singleton<ProfileManager>, private TracedService {
public:
    static constexpr float kHeartBeatSeconds = 60.0f;

    static constexpr const char* ANALYZE_CONFIG_PATH = "Config/FpsAnalyzeInfo.xml";

    // The accident codes: a crash, and the network's time-out, error and lost connection.
    enum AccidentType : int32_t {
        ACCIDENT_NORMAL = 0,
        ACCIDENT_CRASH = 10000,
        ACCIDENT_TIME_OUT = 10001,
        ACCIDENT_NETWORK_ERROR = 10002,
        ACCIDENT_NOT_CONNECT = 10003,
    };
    // The accident file in the caches folder, emptied at every start.
    static constexpr const char* ACCIDENT_LOG_NAME = "AccidentLog";

    ProfileManager() : TracedService("ProfileManager") {
        mGameData.SetPlayerData(&mPlayerData);
        InitAccidentInfo();
        InitFPSAnalyzeModel();
    }
    ~ProfileManager();

    // The heartbeat keeps the game server's session of a run alive: a repeating timer that sends
    // while a run is in progress, never in the menus.
    void InitHeartBeat();
    void SendHeartBeatTimer(unsigned int timerId);
    bool IsInRun() const { return m_InRun; }
    // The game server answered the last start of a run (either way).
    bool IsStartTicketOk() const { return m_StartTicketOk; }
    void SetStartTicketOk(bool replied) { m_StartTicketOk = replied; }
    void Update(float dt) { (void)dt; }

    // The run-interruption record: whether a run was cut short, and how.
    void SetAccidentOccur(bool occurred) { mAccidentOccur = occurred; }
    void SetAccident(int32_t accident) { mAccident = accident; }
    bool GetAccidentOccur() const { return mAccidentOccur; }
    int32_t GetAccident() const { return mAccident; }
    // The name of an accident code; empty for a code without one.
    std::string GetAccidentName(int32_t accident) const;
    // Fills the accident names and empties the accident file.
    void InitAccidentInfo();
    void ResetAccidentInfo();

    // The tutorial flags, kept in the run data: the player is in the tutorial run; one of its
    // lessons holds the run (a pause then only lowers the music).
    void SetInTutorial(bool inTutorial) { mGameData.tutorialRun = inTutorial; }
    void SetTutorialStepWaiting(bool waiting) { mGameData.tutorialPause = waiting; }
    bool IsInTutorial() const { return mGameData.tutorialRun; }
    bool IsTutorialStepWaiting() const { return mGameData.tutorialPause; }

    // The player's account (kept in the account data) and the data of the current run.
    const std::string& GetAccountId() const { return mPlayerData.GetAccountId(); }
    void SetAccountId(const std::string& accountId) {
        mPlayerData.SetAccountId(accountId);
        mGameData.SetAccountId(accountId);
        NotifyAccountChanged();
    }
    // Called after every change of the account (a login, a logout): the shell's crash report
    // names the account and its platform. Null: nobody listens.
    using AccountListener = void (*)();
    static void SetAccountListener(AccountListener listener) { sAccountListener = listener; }
    GameData& GetGameData() { return mGameData; }
    PlayerData& GetPlayerData() { return mPlayerData; }

    // A run starts: the run data is cleared and takes the player's lucky charm; online the game
    // server is asked for the start (10/220 answers).
    void StartNewGame();
    // A run ends: the final score is computed, the best score and the play time grow, the player's
    // own entry of the run's rank list takes the run's distance and score, online the settlement is
    // sent (10/215 answers), and the recovery file is emptied. Nothing when no run is in progress,
    // so a run that ends twice settles once.
    void SettleGame();
    // The game server refused the run's start, or its request was given up: no run is in
    // progress, so no heartbeat goes out and nothing is settled for it.
    void AbandonRefusedStart();
    // Spends count of special prop k from the bag and records it in the run's recovery file;
    // false, with nothing spent, when the bag holds fewer.
    bool ConsumeProps(int32_t k, uint32_t count);
    // Gives one of special prop k locally (guest play, the debug start page).
    void EnableProps(int32_t k) { mPlayerData.EnableProp(k); }
    // Once per process, online: the items a run cut short had consumed (its recovery file) are
    // reported, and the file is emptied.
    void TryReportLastConsumedProps();
    // The tutorial run starts (the run data's tutorial flag and a fresh run) / ends. Ending
    // changes nothing: a retry keeps the flag, and only leaving the tutorial clears it.
    void StartTutorial();
    void EndTutorial() {}
    // Undoes the local item settings and the pre-run item choices.
    void ResetSetting();
    // Ends the player's login, forgetting the account's data, ranks, mail and requests; with
    // platform also the messaging platform's login.
    void Logout(bool platform = false);
    bool IsLoggedOut() const { return mLoggedOut; }

    // The figures of the last settled run.
    struct Settlement {
        uint32_t distance = 0;
        uint32_t score = 0;
        uint32_t finalScore = 0;
        uint32_t coins = 0;
        uint32_t deaths = 0;
        uint32_t runTime = 0; // 1/10000 s
    };
    const Settlement& GetLastSettlement() const { return mLastSettlement; }
    uint32_t GetSettledRuns() const { return mSettledRuns; }
    FpsAnalyzeModel& GetFpsAnalyzeModel() { return mFpsAnalyze; }
    // Loads the analyser's settings; its mode follows the visual-effects switch.
    void InitFPSAnalyzeModel();
    // Item types the player chose before the run (cleared by ResetSetting).
    std::vector<int32_t>& GetPreRunItems() { return mPreRunItems; }
    bool IsInGame() const { return mInGame; }

    // Pixels of scroll per metre of distance, before the global scale; the role list's score
    // settings replace the stock value (at least 1).
    uint32_t GetPixelsPerMeter() const { return mPixelsPerMeter; }
    void SetPixelsPerMeter(uint32_t pixels) { mPixelsPerMeter = pixels; }
    // Whether a thief runs in this run, and the distance (metres) at which it is announced: the
    // run data's thief settings, which the server's thief notification writes.
    bool IsThiefSet() const { return mGameData.thiefRun; }
    void SetThiefSet(bool set) { mGameData.thiefRun = set; }
    uint32_t GetThiefDistance() const { return mGameData.thiefParams[GameData::kThiefParamDistance]; }
    void SetThiefDistance(uint32_t metres) { mGameData.thiefParams[GameData::kThiefParamDistance] = metres; }
    // The server's seasonal switch; 1 gives church-style grounds their snow look.
    uint32_t GetSeasonalSwitch() const { return mSeasonalSwitch; }
    void SetSeasonalSwitch(uint32_t value) { mSeasonalSwitch = value; }
    // The debug start page's no-death switch: while on, hazards cannot hurt the runner. Nothing
    // else turns it on, so a shipped game always plays with it off.
    bool IsInvincible() const { return mInvincible; }
    void SetInvincible(bool on) { mInvincible = on; }
    // The debug start page's first section and start speed of every run (0: the first section
    // at its own speed); a shipped game leaves both 0.
    uint16_t GetDebugStartLevel() const { return mDebugStartLevel; }
    void SetDebugStartLevel(uint16_t level) { mDebugStartLevel = level; }
    uint32_t GetDebugStartStage() const { return mDebugStartStage; }
    void SetDebugStartStage(uint32_t stage) { mDebugStartStage = stage; }

    // The friend rank lists.
    RankModel& GetRankModel() { return mRankModel; }
    PageRank* GetRankData(int32_t type) { return &mRankModel.GetPageRank(type); }
    // The entry of that account in the classic list, else in the advanced one, else null.
    RankData* GetPlayerInfo(const std::string& account);
    // Whether another friend invitation is allowed today: below the small-list limit while the
    // player has few real friends, else below the large-list limit.
    bool CanInvite();
    // Takes a blocked friend out of the classic and advanced lists, then sorts both again.
    void MaskFriend(const std::string& account);
    // Asks for a rank list from its first page and marks it asked for.
    void UpdateRank(bool flag, int32_t type);
    bool IsRankRequested(int32_t type) const { return type == 0 || type == 1 ? mRankRequested[type] : false; }
    // The weekly rank page waits to be shown (set by the weekly-rank notification).
    bool IsShowWeekRank() const { return mShowWeekRank; }
    void SetShowWeekRank(bool show) { mShowWeekRank = show; }
    // Sorts the friend rank list of a type for display.
    void SortRankList(int32_t type);
    LBSModel& GetLBSModel() { return mLBSModel; }
    AchievementModel& GetAchievementModel() { return mAchievementModel; }
    // The player's own entry of the rank type (by the account id), or null.
    RankData* GetPlayerRankData(int32_t type);
    // The friend rank entry of that open id in the list of the rank type, or null.
    RankData* GetRankData(const std::string& openId, int32_t type) {
        return mRankModel.GetPageRank(type).GetRankData(openId);
    }
    MailData& GetMailData() { return mMailData; }
    PVPModel& GetPVPModel() { return mPVPModel; }
    // A pixel length of the course in metres, in place, at the metre length the role list set
    // (the stock one before any reply or without a profile) times the global scale; unchanged when
    // that length is not above 0.
    static void CalPixelToDistance(float& value);
    // The metre length in pixels before the global scale that the course is measured in.
    static uint32_t CurrentPixelsPerMeter() {
        return self != nullptr ? self->GetPixelsPerMeter() : kDefaultPixelsPerMeter;
    }
    static constexpr uint32_t kDefaultPixelsPerMeter = 69;
    // The server's score settings of the role list into the run data and the account data.
    void RefreshStatisticScoreParam(const PkgCS::GameVitalConfig& config);
    // The player's own rank entries take the role that became current, with its level.
    void UpdateLocalRoleType(int32_t role);
    // Asks the game server for the account's bag, pets and basic attributes.
    void UpdateBasicInfo();
    // The player's choices and purchases, forwarded to the game server; each reply is an event.
    void SelectRoleType(int32_t role);
    void SelectMountsType(int32_t mount);
    void SelectPet(uint64_t petId);
    void SelectBGPType(uint32_t type);
    // Shop items above 999 are bought for the current role, whatever roleType says.
    void PurchaseProps(uint32_t itemId, int32_t count, int32_t roleType, uint64_t extra);
    void ReqActiveReward();

private:
    static void NotifyAccountChanged() {
        if (sAccountListener != nullptr) {
            sAccountListener();
        }
    }
    static inline AccountListener sAccountListener = nullptr;
    static constexpr uint32_t kShopItemsForAnyRole = 999;

    PlayerData mPlayerData;
    GameData mGameData;
    bool mInGame = false;
    bool mAccidentOccur = false;
    int32_t mAccident = 0;
    uint32_t mPixelsPerMeter = kDefaultPixelsPerMeter;
    uint32_t mSeasonalSwitch = 0;
    bool mInvincible = false;
    uint16_t mDebugStartLevel = 0;
    uint32_t mDebugStartStage = 0;
    std::map<int32_t, std::string> mAccidentNames;
    Settlement mLastSettlement;
    uint32_t mSettledRuns = 0;
    bool mShowWeekRank = false;
    bool mRankRequested[2] = {};
    FpsAnalyzeModel mFpsAnalyze;
    std::vector<int32_t> mPreRunItems;
    bool mLoggedOut = false;
    RankModel mRankModel;
    bool m_InRun = false;
    // No start-of-run request waits for its answer until the first is sent.
    bool m_StartTicketOk = true;
    bool m_ConsumedPropsReported = false;
    uint32_t m_HeartBeatTimer = 0;
    LBSModel mLBSModel;
    AchievementModel mAchievementModel;
    MailData mMailData;
    PVPModel mPVPModel;
};

} // namespace HalvornGame
