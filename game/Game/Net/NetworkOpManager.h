#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MailHeaderInfo.h"
#include "NPCSSocketService.h"
#include "NPSlot.h"
#include "PkgCS.h"
#include "ServiceStandIn.h"

namespace HalvornGame {

class GameData;
struct NoticeData;
struct RankData;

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

    // ---- Profile, owned items, roles, mounts, pets and backgrounds ----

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

    // ---- Tickets and sharing ----

    // ---- Friend challenges and world matches ----
    // TODO(NetworkOpManager): the requests below go to the game server.
    static void RequestWorldPVPMatchStatus(int32_t type, bool flag) {
        (void)type;
        (void)flag;
        ServiceTrace::Note("NetworkOpManager::RequestWorldPVPMatchStatus");
    }
    static void FinishOriChallenge(const std::string& openId, uint64_t challengeId, uint32_t gameMode) {
        (void)openId;
        (void)challengeId;
        (void)gameMode;
        ServiceTrace::Note("NetworkOpManager::FinishOriChallenge");
    }
    static void FinishAcceptChallenge(const std::string& openId, uint64_t challengeId, uint32_t gameMode) {
        (void)openId;
        (void)challengeId;
        (void)gameMode;
        ServiceTrace::Note("NetworkOpManager::FinishAcceptChallenge");
    }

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
    bool mProfileFlagsSeen = false;
    bool mSentListPending = false;
    bool mRecvListPending = false;
    uint32_t mSettleFailures = 0;

    // Profile, owned items, roles, mounts, pets and backgrounds.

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
};

} // namespace HalvornGame
