#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MailHeaderInfo.h"
#include "NPCSSocketService.h"
#include "NPSlot.h"
#include "OwnerAnswerSlot.h"
#include "PVPItemData.h"
#include "PetData.h"
#include "PkgCS.h"
#include "TracedService.h"

namespace HalvornGame {

class GameData;
struct NoticeData;
struct RankData;
struct WorldPVPItem;

// The payload of every reply event (category 10). It and what it points to live only while the
// event is delivered: receivers copy what they keep.
struct NetEventData {
    int32_t result = 0;  // 0, a server result code, or a network code from 10001 up
    std::string message; // empty, "server error!" or "network error!"; the kick-off text on 219
    void* data = nullptr;
    void* extra = nullptr;
};

// The game's gateway to the game server: every request goes out from here, its reply or failure
// comes back as a category-10 event, and the server's notifications land here by command id.
class NetworkOpManager : public Zudad::Singleton<NetworkOpManager>, private TracedService {
public:
    // What a reply handler needs of the request it answers, filed under the request id.
    struct RequestData {
        int32_t errorCode = 0; // the last failure, kept while the retry box is open
        uint32_t eventId = 0;
        uint32_t param = 0;
        uint64_t param64 = 0;
        std::string text;
        // Network failures open the retry box instead of failing at once.
        bool showRetryBox = false;
    };

    // Event ids of the frame itself.
    static constexpr uint32_t kEventKickOff = 219;
    static constexpr uint32_t kEventSettleGame = 215;

    NetworkOpManager();
    ~NetworkOpManager() override;
    NetworkOpManager(const NetworkOpManager&) = delete;
    NetworkOpManager& operator=(const NetworkOpManager&) = delete;

    // Forgets every request of the manager, at the connection too, without events (logout).
    void Reset();
    // The notification slots and the login-failure slot; once, after the manager is created.
    void AddNotifyObsevers();

    // Erases the record of an answered request; the connection calls it after the success slot.
    void GlobalRequestSuccess(unsigned char* data, unsigned int length, unsigned int requestId);

    static void SendSuccessEvent(uint32_t eventId, void* data = nullptr, void* extra = nullptr);
    static void SendServerErrorEvent(uint32_t eventId, int32_t code, void* data = nullptr,
                                     void* extra = nullptr);
    static void SendNetWorkErrorEvent(uint32_t eventId, int32_t code, void* data = nullptr,
                                      void* extra = nullptr);

    // The success slot of the requests whose reply only carries a result (its first field).
    template <class Reply>
    void HandleCommonSuccess(unsigned char* data, unsigned int length, unsigned int requestId) {
        (void)length;
        const auto it = mRequests.find(requestId);
        if (it == mRequests.end()) {
            return;
        }
        if (data == nullptr) {
            SendServerErrorEvent(it->second.eventId, -1);
            return;
        }
        const int32_t result = reinterpret_cast<const Reply*>(data)->result;
        if (result != 0) {
            SendServerErrorEvent(it->second.eventId, result);
        } else {
            SendSuccessEvent(it->second.eventId);
        }
    }

    // The common error slot: a failure event, or the retry box for the requests that ask for it.
    void HandleNetworkError(int code, unsigned int requestId);
    // The retry box's answer: button 0 sends the request again, any other gives it up.
    void OnShowNetworkError(int32_t button, int64_t requestId);
    // Notification 2: the server ends the session.
    void HandleKickOff(unsigned int command, unsigned char* data, unsigned int length);
    // The connection's failure observer: a refused login ends the session too.
    void HandleAuthFailedError(int code, const char* text);

    // The text shown for a kick-off or refused login.
    static std::string GetKickOffTipMsg(int32_t code, const std::string& text);
    // Whether the code also logs the player out.
    static bool NeedLogout(int32_t code);

    // Sends body as command Cmd; its reply goes to success, its failure to error. Returns the id.
    using SuccessHandler = void (NetworkOpManager::*)(unsigned char*, unsigned int, unsigned int);
    using ErrorHandler = void (NetworkOpManager::*)(int, unsigned int);
    template <uint32_t Cmd>
    uint32_t Send(typename PkgCS::Command<Cmd>::Body& body, SuccessHandler success,
                  ErrorHandler error = &NetworkOpManager::HandleNetworkError) {
        return NPCSSocketService::GetInstance()->SendCrsMsg<Cmd>(body, NPMakeSlot(this, success),
                                                                 NPMakeSlot(this, error));
    }
    // The record a reply handler reads, filed under id with the event that reports the outcome;
    // the caller fills what else the handler needs.
    RequestData& FileRequest(uint32_t requestId, uint32_t eventId);
    // The record filed under id, or null.
    RequestData* FindRequest(uint32_t requestId);
    size_t GetRequestCount() const { return mRequests.size(); }
    uint32_t GetSettleFailures() const { return mSettleFailures; }

    // ---- Runs: the start, the settlement, the report of an unsettled run, the heartbeat ----
    // The start of a run spends one wing (10/220 answers, with the retry box).
    void StartNewGame();
    void HandleStartGameSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleStartGameFailure(int code, unsigned int requestId);
    // A wing reply below the wing maximum restarts the regeneration from the server's countdown.
    static void RestartSwingRegeneration(const PkgCS::CSTicketAddRes& reply);
    // A request of eventId ended without an answer that starts a run: for the start (10/220) it is
    // logged with code and the profile's run flags are cleared; nothing for any other event.
    static void AbandonStart(uint32_t eventId, int32_t code);
    // The settlement of the finished run (10/215 answers, with the retry box).
    void SettleGame();
    void HandleSettleSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleSettleGameError(int code, unsigned int requestId);
    // The items a run that never settled had consumed; nothing answers it.
    void ReportConsumedProps();
    // Keeps the session alive; only while logged in, and nothing answers it.
    void SendHeartBeat();
    // The settlement of a run: piles 0 to 3 (results, context, deaths, items), then the course ids
    // in pairs, as many as the warehouse has piles left for. An odd course list gets a 0 appended.
    static void FillSettlement(GameData& run, PkgCS::AttributeWarehouse& warehouse);
    // The report of an unsettled run from the run data its recovery file restored.
    static void FillConsumedPropsReport(const GameData& run, PkgCS::AttributeWarehouse& warehouse);
    // The one combo reward of a settlement reply, from its first pile of type 7.
    static void UpdateComboReward(const PkgCS::AttributeWarehouse& warehouse);
    // Notifications and attribute piles: the slots of the server's pushes, and the updaters that
    // write the attribute piles of pushes and replies into the models.
    //
    // The command ids in the order RegisterNotifications registers their slots.
    static std::vector<uint32_t> NotificationOrder();
    // The slot of notification Cmd: hands its record to Handler.
    template <uint32_t Cmd, void (NetworkOpManager::*Handler)(const typename PkgCS::Command<Cmd>::Body&)>
    void OnNotify(unsigned int cmdId, unsigned char* body, unsigned int length);
    void HandleCommonNotify(const PkgCS::AttributeWarehouse& warehouse);
    void HandleWeekRankNotify(const PkgCS::CSRankRewardNotify& notify);
    void HandleRefreshRankPageNotify(const PkgCS::CSRankGetNtf& notify);
    void HandleLBSRankResNotify(const PkgCS::CSLBSRankGetNtf& notify);
    void HandleLBSRankDeleteNotify(const PkgCS::CSFriendDeleteNtf& notify);
    void HandleLBSRankReloadNotify(const PkgCS::CSReloadNtf& notify);
    void HandleExceedFriendNotify(const PkgCS::CSRankExceededNtf& notify);
    void HandleCanExceedFriendsNotify(const PkgCS::CSRankExceedingNtf& notify);
    void HandleWorldMatchNotify(const PkgCS::CSPvpMatchApplyNtf& notify);
    void HandleWorldMatchConfigModifyNotify(const PkgCS::CSPvpMatchConfigGetNtf& notify);
    void HandleGetOriginPvpListNotify(const PkgCS::CSPvpChallengeSendGetNtf& notify);
    void HandleGetAcceptPvpListNotify(const PkgCS::CSPvpChallengeRecvGetNtf& notify);
    void HandleVistraShareCountNotify(const PkgCS::CSShareRecordNtf& notify);
    void HandleAchievementNotify(const PkgCS::Achievement& notify);
    void HandlerDailyReportNotify(const PkgCS::CSDailyAchievementNtf& notify);
    void HandleActivityNotify(const PkgCS::CSActivityNtf& notify);
    // Only the first pile of each kind counts; wings only from a notification.
    void UpdateLocalBasicProfile(const PkgCS::AttributePile& pile, bool fromNotification);
    void UpdateProps(const PkgCS::AttributePile& pile);
    void UpdatePetInfo(const PkgCS::AttributePile& pile);
    // Appends the pet with its configuration's rarity when the catalogue knows its type.
    bool AddOwnedPet(PetData pet);
    // The end of a catalogue update: the pets that waited for it join the list when their type is
    // now known.
    void AddAwaitedPets();
    void UpdateCharacterInfo(const PkgCS::AttributePile& pile);
    void UpdateMountInfo(const PkgCS::AttributePile& pile);
    void UpdatePointMallInfo(const PkgCS::AttributePile& pile);
    void UpdatePointMallDraw(const PkgCS::AttributePile& pile);
    void UpdateBGPInfo(const PkgCS::AttributePile& pile);
    void UpdateDistancePara(const PkgCS::AttributePile& pile);
    void UpdateBlackHoleInfo(const PkgCS::AttributePile& pile);
    void UpdateThiefInfo(const PkgCS::AttributeWarehouse& warehouse);
    void UpdateDailyTask(const PkgCS::AttributeWarehouse& warehouse);
    // The reward (code, count) of a reward kind.
    static void GetRewardByKind(uint32_t kind, uint32_t item, uint32_t count, uint32_t& code,
                                uint32_t& outCount);
    // A ranked player from the server's record; a page merged into a list by open id.
    static void Convert(const PkgCS::PlayerBaseInfo& info, RankData& data, int32_t rankType);
    static void UpdateRankData(const PkgCS::RankPage& page, std::vector<RankData>& list, int32_t rankType);
    static void AddCanExceedPlayer(const PkgCS::ExceedingPlayerInfo& info, int32_t rankType);
    // The daily report's line from the server's template: the first "%d" takes second, the first "%b"
    // after it third / 100 with two decimals; each part at most 255 characters.
    static std::string FormatDailyReportText(const std::string& text, uint32_t second, uint32_t third);
    // The registration table: a command and its slot.
    struct NotifyEntry {
        uint32_t cmdId;
        void (NetworkOpManager::*handler)(unsigned int, unsigned char*, unsigned int);
    };
    static const NotifyEntry kNotifyTable[17];
    static void RefreshNearbyView();

    // ---- Server configuration: global values, login rewards, descriptions, world-match tables ----
    // Configuration sets asked for whole, without a cached copy. A reply of another kind than the
    // one asked for counts as a failure.
    // The global values into the account data and the options (10/258; any failure is reported
    // as a network error).
    void UpdateActiveThreshold();
    void HandleActiveThresholdSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The login days' gifts (10/274).
    void RequestLoginRewardList();
    void HandleUpdateLoginRewardInfoSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The flags of the described roles (10/275) and the maximum levels of the described mounts (10/276).
    void UpdateRoleInfoConfig();
    void HandleGetRoleInfoConfigSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void UpdateMountsInfoConfig();
    void HandleGetMountsInfoConfigSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The world-match opening hours and rewards: no events, and a failure changes nothing.
    void RequestWorldPVPTimeConfig();
    void HandleWorldPVPTimeConfigSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void RequestWorldPVPRewardConfig();
    void HandleWorldPVPRewardConfigSuccess(unsigned char* data, unsigned int length, unsigned int requestId);

    // ---- Profile, owned items, roles, mounts, pets and backgrounds ----
    // The account's data after login: basic attributes (10/218), bag (10/231), roles with the
    // score settings (10/216), mounts (10/267) and backgrounds (10/217).
    void UpdateProfile();
    void UpdateProps();
    void UpdateCharacterList();
    void RequestMountsList();
    void UpdateBGPList();
    // The pets afresh, in pages of 20 from start: 10/317 announces each page, 10/243 the end.
    void UpdatePetList();
    void RequestPetList(uint32_t start);
    // What the next runs take: pet (10/252), role (10/237), mount (10/238), background (10/239).
    void SelectPlayPet(uint64_t petId);
    void SelectRoleType(int32_t role);
    void SelectMountType(int32_t mount);
    void SelectBGPType(uint32_t type);
    // Buys with game currency (10/221, whose data points at the item id whatever the outcome).
    void PurchaseProps(uint32_t itemId, int32_t count, uint32_t value, uint64_t value64);
    // Rewards and actions: activity reward (10/259), match lottery draw (10/293), a pet's reward
    // (10/253), a daily task's reward (10/311).
    void RequestActiveReward();
    void RequestPVPDraw();
    void RequestPetReward(uint64_t petId);
    void RequestTaskReward(uint32_t taskId);
    // Another player's pets, into the profile's table by open id (10/307).
    void GetPlayerPetsInfo(const std::string& openId);
    // The accept-challenges mark (10/262) and the receive-wings mark from the hall (10/263) and the
    // options (10/264); a true flag accepts.
    void SwitchChallengeStatus(bool flag);
    void SwitchRecvSwingStatus(bool flag);
    void OptionSwitchRecvSwingStatus(bool flag);

    // ---- Mail and notices ----
    // Fetches every mail of a type in pages of 10; 10/234 reports the end. Ignored while that
    // type is being fetched.
    void UpdateAllMailInfo(uint32_t type);
    void RequestMailList(uint32_t start, uint32_t count, uint32_t type);
    void HandleRequestMailSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleRequestMailFailure(int code, unsigned int requestId);
    bool IsFetchingMails(uint32_t type) const;
    // The mail counters of every type (10/278).
    void RequestMailCount();
    void HandleGetMailCountSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // A message to another player (10/257).
    void SendMessageMail(const std::string& receiver, const std::string& nickname, const std::string& headUrl,
                         uint32_t value, const std::string& message);
    void HandleSendMessageSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Marks a mail read at the server; nothing answers it.
    void SetMailReaded(uint64_t mailId);
    // Deletes up to 100 mails (10/235); a longer list sends nothing.
    void DeleteMails(const std::vector<uint64_t>& mailIds);
    void HandleDeleteMailSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Takes the attachment of a system bonus mail (10/242).
    void ReceiveSystemBonus(uint64_t mailId);
    void HandleReceiveSystemBonusSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The notices of one kind for the hall (10/271); a failure goes unreported.
    void RequestNotice(int32_t kind);
    void HandleUpdateNoticeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleRequestNoticeFailure(int code, unsigned int requestId);
    // Every notice, for the mailbox (10/272).
    void RequestAllNotice();
    void HandleUpdateAllNoticeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Reports a notice shown; nothing answers it.
    void SetNoticeDisplayed(uint64_t noticeId, uint32_t kind);
    // A mail list entry as a header of its kind, or null for a mail whose body is missing or
    // unreadable (and a bonus mail without an attachment).
    static std::unique_ptr<MailHeaderInfo> MakeMailHeader(const PkgCS::CSMailListInfo& entry);
    static void Convert(const PkgCS::Notice& notice, NoticeData& data);

    // ---- Ranks, nearby players and achievements ----
    // Asks for a friend rank list from its start. The server pushes the whole list again, so the
    // lists of the two game modes are emptied first; the match list keeps its entries.
    void UpdateRankData(bool flag, int32_t rankType);
    // Asks for a rank list from start (-1 its start); the pages arrive as notifications, the reply
    // closes them (10/224; a failure posts the page event 10/223).
    void RequestRank(int32_t rankType, int32_t start, bool flag);
    void HandleUpdateRankDataSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdateRankDataFailure(int code, unsigned int requestId);
    // The player records of the first 30 open ids, for the rank list of the type (10/250).
    void RequestPlayerInfo(const std::vector<std::string>& openIds, int32_t rankType);
    void HandlePlayerInfoSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Asks for the players the lists miss; before the first rank reply it only marks the wish.
    void UpdateLostPlayerInfo();
    // Reports the device's position (10/254); once stored, the nearby ranking is asked for.
    void LBSSetPosition(const PkgCS::PositionInfo& position, uint32_t value);
    void HandleLBSSetPositionSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Asks for the nearby ranking (replies 10/322, failures 10/255); the players come as pushes.
    void LBSReqRank(uint32_t gender);
    void HandleLBSReqRankSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Withdraws the device's position (replies 10/323; failures open the retry box, 10/256).
    void LBSClearPosition();
    void HandleLBSClearPositionSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The records of players by open id, kept as strangers (10/324); no ids, no request.
    void LBSReqStrangerInfo(const std::string& openId);
    void LBSReqStrangerInfo(const std::vector<std::string>& openIds);
    void HandleLBSReqStrangerInfoSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Hides a friend from the rank lists (10/280, then 10/223 on success).
    void RequestMaskFriend(const std::string& openId);
    void HandleMaskFriendSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Asks whether a friend is hidden: 10/281 always carries the server's result, 0 included.
    void QueryMaskFriend(const std::string& openId);
    void HandleQueryMaskFriendSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Sets the flag of one of the player's achievements (10/279).
    void UpdateAchieveFlag(uint32_t id, uint32_t flag);
    // Erases, for each open id of the notification, the first entry of the list with it.
    static void RemoveRankData(const PkgCS::CSFriendDeleteNtf& notify, std::vector<RankData>& list);
    // The gender filter of the nearby ranking.
    static uint32_t NearbyGenderFilter();

    // ---- Tickets and sharing ----
    // A wing to a friend (10/240 answers).
    void SendTicket(const std::string& openId, int32_t value, uint32_t value2);
    void HandleSendTicketSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Refreshes the wing count without spending one; nothing answers it.
    void UpdateTicket();
    void HandleUpdateTicketSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Takes the wings of ticket mails, at most the first 100 ids in one request (10/241 answers,
    // its data pointing at the number received).
    void ReceiveTicket(uint64_t mailId);
    void ReceiveTickets(const uint64_t* mailIds, int32_t count);
    void HandleReceiveTicketSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Which friends' tickets were shared, and how many may be; nothing answers it.
    void UpdateSendTicketShareStatus();
    void HandleUpdateSendTicketShareStatusSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId);
    // Shares made through the messaging apps, reported for the server's rewards and counts:
    // a ticket (10/282), passing a friend (10/283), a show-off in the social space (only its
    // failure posts 10/284), a match result (nothing answers it).
    void ShareSendTicket(const std::string& openId, const std::string& text, uint32_t value);
    void ShareSuprassMsg(const std::string& openId, const std::string& text, const std::string& text2);
    void ShareNormalMsg(int32_t type, const std::string& text);
    void HandleShareVistraSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void ShareFriendPvp(const std::string& openId, const std::string& text);
    // The invitation reward: 10/260 with data pointing at {1, reward code, reward count, 0}; a
    // refusal or a failure posts nothing.
    void ReportInvite();
    void HandleInviteRewardSuccess(unsigned char* data, unsigned int length, unsigned int requestId);

    // ---- Friend challenges and world matches ----
    // The challenges the player issued (10/285) and those received (10/286): the server pushes
    // them as notifications before the reply; one request of each at a time.
    void UpdateOriginPvpList();
    void UpdateAcceptPvpList();
    void HandleGetOriginPvpListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleGetOriginPvpListFail(int code, unsigned int requestId);
    void HandleGetAcceptPvpListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleGetAcceptPvpListFail(int code, unsigned int requestId);
    // A challenge the player issues: its start (10/287) and its finished run (10/288, retry box).
    void StartOriChallenge(const std::string& openId, uint32_t value);
    void HandleStartOriChallengeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void FinishOriChallenge(const std::string& openId, uint64_t challengeId, uint32_t gameMode);
    void HandleFinishOriChallengeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // A received challenge answered: its start (10/289) and its finished run (10/290, retry box).
    void StartAcceptChallenge(const std::string& key);
    void FinishAcceptChallenge(const std::string& key, uint64_t challengeId, uint32_t gameMode);
    void HandleFinishAcceptChallengeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Reminds a challenged friend (10/291).
    void PokeReceiver(const std::string& openId, uint32_t value, const std::string& text);
    void HandlePokeReceiverSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Takes the reward of a finished challenge (10/292).
    void ReqChanllengeReward(const std::string& key);
    void HandleChanllengeRewardSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Applies for a world match at the chosen level (10/294 with the wait in seconds).
    void RequestWorldPVPMatchApply();
    void HandleWorldPVPMatchApplySuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The world match's state; status 3 reports the finished run and offers the retry box.
    void RequestWorldPVPMatchStatus(int32_t status, bool flag);
    void HandleWorldPVPMatchStatusSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The world-match history and the rewards still to take (10/303).
    void RequestWolrdPVPHistoryList();
    void HandleWorldPVPHistorySuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // Claims the reward of one world match (10/304).
    void RequestWorldPVPGetReward(const WorldPVPItem& item);
    void HandleWorldPVPGetRewardSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // A challenge list entry from the server's challenge record and the other player's details.
    static void Convert(const PkgCS::challengesimpleinfo& challenge, const PkgCS::PlayerDetail& detail,
                        PVPItemData& item);

    // ---- Server configuration: the cached sets ----
    // Each request names the MD5 of the cached copy, so the server may answer *unchanged* (the
    // copy is read back). Pages are gathered aside and take effect only with the last one: a
    // failure on the way leaves the previous set and its MD5. The first method of each pair asks
    // afresh from record 0, the second for the page from start.
    // Shop items (10/266); the shop-ready mark is set whatever the outcome.
    void UpdateShopItems();
    void RequestShopItem(uint32_t start);
    void HandleUpdateShopItemSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleShopItemsNetworkError(int code, unsigned int requestId);
    // Role levels (10/268).
    void RequestRoleLevelList();
    void UpdateRoleLevelList(uint32_t start);
    void HandleUpdateRoleLevelSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleRoleUpgradeNetworkError(int code, unsigned int requestId);
    // The pet catalogue (10/269).
    void UpdatePetItems();
    void RequestPetItem(uint32_t start);
    void HandleUpdatePetItemSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandlePetItemNetworkError(int code, unsigned int requestId);
    // Mount levels (10/273).
    void RequestMountLevelList();
    void UpdateMountsLevelList(uint32_t start);
    void HandleUpdateMountsLevelSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleMountUpgradeNetworkError(int code, unsigned int requestId);
    // Role and mount upgrade parameters: no events.
    void RequestRoleParamsList();
    void UpdateRoleParamsList(uint32_t start);
    void HandleUpdateRoleParamsSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleRoleParamsNetworkError(int code, unsigned int requestId);
    void RequestMountsParamsList();
    void UpdateMountsParamsList(uint32_t start);
    void HandleUpdateMountsParamsSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleMountsParamsNetworkError(int code, unsigned int requestId);
    // Cuts the level of every owned role (mount) to the level table's maximum of its type; a type
    // the table does not know keeps its level.
    static void RefrestRolesMaxLevel();
    static void RefrestMountsMaxLevel();

private:
    // Registers the server's notification slots, in the order they must run.
    void RegisterNotifications();

    std::map<uint32_t, RequestData> mRequests;
    std::unique_ptr<NPCSSocketService::SuccessSlot> mResponseSlot;
    bool mLostInfoWanted = false;
    bool mRankReplied = false;
    uint32_t mShopItemCount = 0;
    uint32_t mPetItemCount = 0;
    uint32_t mPetListCount = 0;
    uint32_t mRoleLevelCount = 0;
    uint32_t mMountLevelCount = 0;
    uint32_t mRoleParamCount = 0;
    uint32_t mMountParamCount = 0;
    std::string mTicketShareReceiver;
    std::string mMessageReceiver;
    bool mOverlayWasShown = false;
    // The retry box outlives a manager destroyed while it is queued.
    OwnerAnswerSlot<NetworkOpManager> mAnswers{this};
    bool mProfileFlagsSeen = false;
    bool mSentListPending = false;
    bool mRecvListPending = false;
    uint32_t mSettleFailures = 0;

    // Profile, owned items, roles, mounts, pets and backgrounds.
    void HandleUpdateProfileSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdatePropsSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdateRoleListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdateMountsListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdateBGPListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleUpdatePetListSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    // The lists replace the owned roles and mounts; pets are added page by page.
    void UpdateCharacterListInfo(const PkgCS::AttributeWarehouse& warehouse);
    void UpdateMountListInfo(const PkgCS::AttributeWarehouse& warehouse);
    void UpdatePetListInfo(const PkgCS::AttributeWarehouse& warehouse);
    // Sets one basic-profile attribute at the server; returns the request's record, filed with eventId.
    RequestData& SetBasicAttribute(uint32_t attribute, uint32_t value, SuccessHandler success,
                                   uint32_t eventId);
    // The filed record of a selection the server accepted, or null after its outcome was reported.
    const RequestData* AcceptedSelection(const unsigned char* data, unsigned int requestId);
    void HandleSelectPetSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleSelectRoleSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleSelectMountsSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleSelectBGPTypeSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandlePurchasePropsSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandlePurchaseNetworkError(int code, unsigned int requestId);
    // The generic action request.
    void DoSomething(uint32_t action, uint64_t value, SuccessHandler success, uint32_t eventId);
    void HandleActiveRewardSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleGetPetRewardSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void HandleGetPetsInfoSuccess(unsigned char* data, unsigned int length, unsigned int requestId);
    void SwitchStatusMark(uint32_t kind, bool flag, uint32_t eventId);

    // Mail and notices.
    // The fetch of one mail type: the headers gathered page by page until they go to the mail data.
    struct MailRequestData {
        std::vector<std::unique_ptr<MailHeaderInfo>> headers;
        uint32_t received = 0; // list entries so far, those that made no header included
        int64_t total = -1;    // the last page's total; -1 before the first page
        bool fetching = false;
    };
    std::map<uint32_t, MailRequestData> mMailRequests;

    // Ranks, nearby players and achievements.

    // Tickets and sharing.

    // Friend challenges and world matches.
    std::vector<PVPItemData> mSentOpen;
    std::vector<PVPItemData> mSentFinished;
    std::vector<PVPItemData> mRecvOpen;

    // Server configuration: the cached sets.
    struct CachedKind;
    // How a cached kind ended: a new set, the cached one, or none.
    enum class CachedStep { Changed, Unchanged, Failed };
    static const CachedKind& Cached(uint32_t kind);
    void RequestCachedPage(uint32_t kind, uint32_t start);
    // Asks for the kind afresh from record 0.
    template <class Staging> void StartCachedKind(uint32_t kind, Staging& staging);
    // Stages the records of a reply page (stage) and asks for the next one, or ends the kind: apply
    // takes the staging into the model, the staging is emptied, and finish (the outcome) follows
    // the cache's report and comes before the event. True when the kind ended.
    template <class Staging, class Stage, class Apply, class Finish>
    bool TakeCachedPage(uint32_t kind, const unsigned char* data, Staging& staging, Stage stage, Apply apply,
                        Finish finish);
    // A network failure ends the kind as failed.
    template <class Staging>
    void FailCachedKind(uint32_t kind, int code, unsigned int requestId, Staging& staging);
    // The records of each kind's pages so far. Shop pages go to the shop model's incoming table;
    // this one holds them only while there is no shop model, so that the pages are still counted.
    std::map<uint32_t, PkgCS::ItemInfo>& ShopIncoming();
    std::map<uint32_t, PkgCS::ItemInfo> mShopStaging;
    std::vector<PkgCS::RoleLevelEffect> mRoleLevelStaging;
    std::vector<PkgCS::PetConfig> mPetStaging;
    // The login asks for the pets before the catalogue: pets of types it does not know yet wait for
    // the catalogue's update instead of being lost for the session.
    bool mPetCatalogueDue = false;
    std::vector<PetData> mPetsAwaitingCatalogue;
    std::vector<PkgCS::HorseLevelEffect> mMountLevelStaging;
    std::vector<PkgCS::RoleAttribute> mRoleParamStaging;
    std::vector<PkgCS::HorseAttribute> mMountParamStaging;
};

} // namespace HalvornGame
