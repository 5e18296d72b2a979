#pragma once

#include "GameServerPeerAccount.h"
#include "GameServerPeerChallenges.h"
#include "GameServerPeerShare.h"
#include "GameServerPeerSocial.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"
#include "GameServerPeerMail.h"
#include "GameServerPeerMatch.h"
#include "GameServerPeerNotices.h"
#include "GameServerPeerWorldMatch.h"
#include "LoopbackServer.h"
#include "PeerLoopback.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

// The thief a run meets when the server switches it on (the attribute pile of type 70; its
// attribute ids are the member order below, reward kind last).
struct PeerThief {
    uint32_t distance = 60;     // 0: metres run before the thief shows up
    uint32_t slowdown = 150;    // 1: pixels per second slower than the player
    uint32_t sprintBonus = 150; // 2: pixels per second faster than the player while sprinting away
    uint32_t attempts = 1;      // 3: sprint attempts at most
    uint32_t chance = 100;      // 4: percent per attempt
    uint32_t amount = 1000;     // 5: score points, or 2, 4 or 6 diamonds
    uint32_t spitRule = 1;      // 6: compared with a uniform draw in [0, 1)
    uint32_t rewardKind = 0;    // 7: 2 diamonds, any other value score
};

// One frame the peer received, as it logged it.
struct GameServerPeerFrame {
    int connection = 0; // 1 for the first connection accepted, 2 for the next, ...
    PeerFrameHead head;
    Bytes body;
    std::string problem;    // empty for a sound frame; the connection was closed on a problem
    bool loginRead = false; // command 100 whose body read completely into login
    PeerLoginRequest login;
};

/// A game server on 127.0.0.1 (ephemeral port) for tests. It reads the client's frames, checks them
/// (length, magic, version, open id), logs them, and answers: 100 with a login reply, 1 with the
/// server time, any command with a scripted reply, the account's requests when an account is set
/// (`UseDemoAccount`, `SetMails`; the challenge lists a list request closes go out before its
/// answer), the configuration by kind and page (`UseDemoConfig`,
/// `SetConfig`; a scripted reply wins); everything else stays unanswered. It runs either
/// polled by the test (`Poll`, deterministic: nothing happens between two calls) or on a thread of
/// its own (`StartThread`). Faults are set before the frames they apply to arrive; nothing depends
/// on wall-clock time except how long `Poll` and `WaitForFrames` may block.
class GameServerPeer : public LoopbackServer {
public:
    GameServerPeer();
    ~GameServerPeer() override;

    // Answers.
    void SetLoginReply(const PeerLoginReply& reply);
    /// Logins are refused with result (negative) and the server's text; waitSeconds goes out as
    /// the reply's superVipFlag, the wait a client locks its login for after -16. A -14 refusal's
    /// text is the address ("host:port") to log in at instead.
    void RefuseLogin(int32_t result, const std::string& message, uint32_t waitSeconds = 0);
    /// The login reply's head open id; empty (the default) echoes the request's.
    void SetLoginReplyOpenId(const std::string& openId);
    void SetServerTime(uint64_t seconds);
    uint64_t ServerTime() const;
    /// Every request of cmdId is answered by replyCmd with body, under the request's sequence.
    void SetReply(uint32_t cmdId, uint32_t replyCmd, const Bytes& body);
    /// Answers a run's requests: the start (400) by 401 with ticket, the settlement (114) by 115 with
    /// result 0 and one pile of type 1 whose attribute 50 (the server's bonus) is bonus.
    void SetRunReplies(const PeerTicketReply& ticket, uint32_t bonus);
    /// Starts of a run that spend a wing (400) are answered with result: 0 (the default), 1 not
    /// enough wings, -2, -3, -4 an expired trial role, mount or pet (with the demo account).
    void SetStartResult(int32_t result);
    /// The demo account's current mount type (by default 1).
    void SetDemoMount(uint32_t type);
    /// Hearts sent to a friend (402) are answered with result: 0 sent, 2 sent without the share
    /// offer, 4 the friend refuses hearts (with the demo account; unset, only the demo friend who
    /// refuses hearts gets 4).
    void SetSendHeartResult(int32_t result);
    /// Status mark requests (130) are answered with result (default 0); a refusal changes no mark
    /// (with the demo account).
    void SetStatusMarkResult(int32_t result);
    /// World match status requests (532) are answered with result (default 1, still running; -105
    /// the match is gone; 0 with the request's own status echoed).
    void SetMatchStatusResult(int32_t result);
    /// The result of a friend challenge request (572, 562, 576, 574), of a finished challenge run
    /// (570, 560) or of the challenge switch (130); false for any other command. See
    /// GameServerPeerChallenges and GameServerPeerMatch.
    bool SetChallengeResult(uint32_t cmdId, int32_t result);
    /// The result of a social request (304, 308, 702, 202, 200); false for any other command. See
    /// GameServerPeerSocial.
    bool SetSocialResult(uint32_t cmdId, int32_t result);
    /// The notes to nearby players the peer took.
    std::vector<PeerSentNote> SentNotes() const;
    /// The world match by script (GameServerPeerWorldMatch): applications (530), the rival found
    /// or not (536 after a granted application), a walk through the status (532; wins over
    /// SetMatchStatusResult, which drops it) and the history (539) with the rewards still due,
    /// taken by 541. The demo account plays a whole match (GameServerPeerWorldMatch::UseDemo).
    void SetMatchApply(int32_t result, int32_t waitSeconds);
    void SetMatchRival(bool found, const PeerMatchRival& rival = PeerMatchRival());
    /// Granted world match applications find these rivals in turn, the last one repeating.
    void SetMatchRivals(const std::vector<PeerMatchRival>& rivals);
    void SetMatchStatusWalk(const std::vector<PeerMatchStep>& steps);
    void SetMatchHistory(const std::vector<PeerMatchItem>& matches);
    /// The world matches whose rewards were taken (541), in order.
    std::vector<uint64_t> WorldRewardsTaken() const;
    /// The demo account's purse as the server keeps it: coins, crystals.
    std::pair<uint32_t, uint32_t> Purse() const;
    /// The demo account's roles by type, with their levels.
    std::map<uint32_t, uint32_t> RoleLevels() const;
    /// Role list requests (120) are answered by 121 with result and no roles (a scripted reply of
    /// their own; the demo account's list no longer goes out).
    void RefuseRoleList(int32_t result);
    /// Answers the requests a client sends once logged in for a small demo account (see
    /// GameServerPeerAccount::UseDemoAccount), configuration requests included (UseDemoConfig).
    void UseDemoAccount();
    /// Answers configuration requests (126) from the demo set (GameServerPeerConfig::DemoSet).
    void UseDemoConfig();
    /// Answers configuration requests from the demo catalogue (GameServerPeerConfig::DemoCatalogue)
    /// and follows every accepted login with the shop activities running at the server time
    /// (notification 730, GameServerPeerConfig::DemoActivities).
    void UseDemoCatalogue();
    /// Follows every accepted login with the demo activities and a second gift box that starts
    /// startIn and ends endIn seconds after the server time (GameServerPeerShop::WithPassingGiftBox).
    void PushPassingGiftBox(uint32_t startIn, uint32_t endIn);
    /// Answers configuration requests from set (faults already set stay).
    void SetConfig(const PeerConfigSet& set);
    /// Configuration requests of kind from record start (GameServerPeerConfig::kAnyStart: every
    /// page) meet fault instead of their page.
    void SetConfigFault(uint32_t kind, uint32_t start, PeerConfigFault fault);
    /// n mails of mailType, answered to mail list requests page by page and counted in the mail
    /// count (210).
    void SetMails(uint32_t mailType, uint32_t n);
    /// A mailbox of hearts heart mails from the demo friends and bonuses bonus mails (coins and
    /// wings in turn) that answers 204, 210, 406 and 212 before any account; a taken mail leaves it
    /// (see GameServerPeerMail).
    void UseDemoMailbox(uint32_t hearts, uint32_t bonuses);
    /// The mail ids of every heart request (406) and bonus request (212) received, in order.
    std::vector<uint64_t> MailHeartRequests() const;
    std::vector<uint64_t> MailBonusRequests() const;
    /// Requests of cmdId stay unanswered (100 and 1 included); off answers them again.
    void SetNoReply(uint32_t cmdId, bool on = true);
    /// The head version of every answer and push (default 16); bodies follow it.
    void SetReplyVersion(uint16_t version);
    /// The open id in the head of every answer but the login's, and of pushes (default empty).
    void SetReplyOpenId(const std::string& openId);

    // Faults.
    /// Answers to cmdId are kept back until ReleaseHeld.
    void HoldReplies(uint32_t cmdId);
    /// Sends every held answer on the connection its request came on (when still open).
    void ReleaseHeld();
    /// An answer to cmdId leaves only once `frames` more frames have been received.
    void DelayReplies(uint32_t cmdId, uint32_t frames);
    /// The connection is closed right after its n-th frame, which stays unanswered (once).
    void CloseAfterFrames(uint32_t n);
    /// The connection is closed right after the n-th frame of cmdId over all connections, which
    /// stays unanswered (once).
    void CloseAfterCommand(uint32_t cmdId, uint32_t n);
    /// The first `accepted` logins get the login reply; every later one is refused with result
    /// (negative) and the server's text, as a server refuses a client that logs in again.
    void RefuseLoginsAfter(uint32_t accepted, int32_t result, const std::string& message);
    /// Requests of cmdId are answered by notification 160 naming their sequence and nextSequence.
    void AnswerWithDuplicate(uint32_t cmdId, uint32_t nextSequence);
    /// Everything written leaves one byte per Poll round.
    void SetByteByByte(bool on);

    /// Once the nth frame of command afterCmd has arrived (counted over all connections), cmdId with
    /// body is pushed on that frame's connection, after the frame's own answer. Once each.
    void PushAfter(uint32_t afterCmd, uint32_t nth, uint32_t cmdId, const Bytes& body);

    /// Once the nth frame of afterCmd has arrived, a rank page of players (rank type 0, the classic
    /// friend list) is pushed as notification 312 on that frame's connection.
    void PushRankPageAfter(uint32_t afterCmd, uint32_t nth, const std::vector<PeerRankPlayer>& players);

    /// Once the nth frame of afterCmd has arrived, the attribute notification (4) with piles is
    /// pushed on that frame's connection.
    void PushAttributesAfter(uint32_t afterCmd, uint32_t nth, const std::vector<PeerPile>& piles);
    /// Once the nth frame of afterCmd has arrived, the hearts (wings) change to hearts: the basic
    /// profile pile (20) with attribute 2, in an attribute notification (4).
    void PushHeartsAfter(uint32_t afterCmd, uint32_t nth, uint32_t hearts);

    /// With the demo account, settlements (114) are answered with bonus as the coin bonus percent.
    void SetCoinBonus(uint32_t percent);
    // The reward pages' requests, with the demo account (see GameServerPeerAccount).
    /// Consecutive login days (attribute 12 of the attributes, 110; by default 4); 0 shows no login
    /// reward.
    void SetLoginDays(uint32_t days);
    /// With the demo account, whether the daily report (711) follows the attributes; off by default.
    void SetDailyReport(bool send);
    /// With the demo account, whether the weekly rank (303) asks the hall to open the weekly page;
    /// off by default.
    void SetWeekRankAnnounced(bool announce);
    /// With the demo account, the player's place in last week's classic list: 0 gold, 1 silver
    /// (the default), 2 bronze.
    void SetWeekRankPlace(uint32_t place);
    /// Activity points (attribute 16 of the attributes, 110).
    void SetActivityPoints(uint32_t points);
    /// Purchases (118) of itemId (0: any item without a result of its own) meet result.
    void SetPurchaseResult(uint32_t itemId, int32_t result);
    /// A bought itemId hatches a pet of petType, the reply's last pile.
    void SetPurchasePet(uint32_t itemId, uint32_t petType);
    /// Choices of role, mount, pet and background (112) meet result.
    void SetSelectResult(int32_t result);
    /// The activity reward (140, action 0): result, and on 0 the item (at most 65535) and amount.
    void SetActiveReward(int32_t result, uint32_t itemId, uint32_t amount);
    /// The points mall (see GameServerPeerShare): the account's points, the draw's cost and the
    /// prize every draw wins; the price of an exchange item id; the points left and what was asked.
    void SetPointMall(uint32_t points, uint32_t drawCost, const PeerDrawPrize& prize);
    void SetExchangePrice(uint32_t itemId, uint32_t price);
    /// The demo points mall: points (attribute 56) and the demo offers pushed after the attributes
    /// (110), draws at the demo cost winning the demo prize, and the offers' exchanges.
    void UseDemoPointMall(uint32_t points);
    uint32_t PointMallPoints() const;
    uint32_t PointMallDraws() const;
    std::vector<uint32_t> PointMallExchanges() const;
    /// Task reward requests (142) meet result.
    void SetTaskResult(int32_t result);
    /// What a reported invitation (680) earns.
    void SetInviteReward(const PeerInviteReward& reward);
    /// Once the nth frame of afterCmd has arrived, the attribute notification (4) with one basic
    /// profile pile (20) holding attribute id = value: 56 the match points, 65 the background, ...
    void PushBasicAttributeAfter(uint32_t afterCmd, uint32_t nth, uint32_t id, uint32_t value);
    /// With the demo account, the share reports 671 and 675 are answered with result.
    void SetShareResult(int32_t result);
    /// The notices answered to 601 in place of the demo account's, the address of the demo
    /// account's picture notice and of the page server serving its notices' pages (see
    /// GameServerPeerNotices).
    void SetNotices(const std::vector<PeerNotice>& notices);
    void SetNoticePictureUrl(const std::string& url);
    void SetNoticePages(const std::string& url);
    /// The demo friends' pictures lie under base + "/friendNN".
    void SetFriendPictures(const std::string& base);
    /// The notices the client reported shown (603), in the order the reports arrived.
    std::vector<PeerNoticeShown> ShownNotices() const;
    /// Friends a run overtakes: every start of a run (400) is followed by the players the run can
    /// overtake (notification 319, rank type 0), and every settlement (114, not a report of an
    /// unsettled run's items) is preceded by the friends passed (318, at most 3). Empty: neither.
    void SetOvertakenFriends(const std::vector<PeerOvertaken>& friends);
    /// An achievement of kind 1 that a settlement raises to level with value: the player's own
    /// record, pushed in a rank page (312) after every start of a run, holds it one level lower,
    /// and every settlement (114, not a report) is preceded by the achievement notification (700)
    /// with the new level. level 0: none.
    void SetSettleAchievement(uint32_t id, uint32_t level, uint32_t value);
    /// The player's own best score in both game modes: the own record, pushed in a rank page (312)
    /// after every start of a run, carries it, so that a run scoring as much makes its mark.
    void SetOwnBestScore(uint32_t score);
    /// The share reports (671, 675) received, in order; unreadable ones are left out.
    std::vector<PeerShareReport> Shares() const;
    /// Whether a settlement body is a report of an unsettled run's items (attribute 31 = 1 in its
    /// run result pile) rather than a run's settlement.
    static bool IsConsumedItemsReport(const std::vector<PeerPile>& piles);

    /// Every start of a run (400) is preceded by the attribute notification (4) with the thief's
    /// pile (70): the client clears its thief when it starts a run, so each run needs its own.
    void EnableThief(const PeerThief& thief);
    /// Every answer to cmdId is preceded by notification notifyCmd with body (see
    /// GameServerPeerCollection for the collection pages' grants).
    void SetPrelude(uint32_t cmdId, uint32_t notifyCmd, const Bytes& body);
    /// The attribute notification of the thief: one warehouse holding its pile.
    static Bytes ThiefNotifyBody(const PeerThief& thief);

    /// Once the nth frame of afterCmd has arrived, the activity notification (730) with activities
    /// is pushed on that frame's connection.
    void PushActivitiesAfter(uint32_t afterCmd, uint32_t nth, const std::vector<PeerActivity>& activities);

    /// Once the nth frame of afterCmd has arrived, the kick-off notification (2) with reason is pushed
    /// on that frame's connection, after the frame's own answer.
    void KickOffAfter(uint32_t afterCmd, uint32_t nth, int32_t reason);

    // Writes to the newest connection (dropped when there is none).
    void Push(uint32_t cmdId, const Bytes& body, uint32_t sequence = 0);
    /// Bytes as given, in one write: merged frames, broken lengths and heads.
    void SendRaw(const Bytes& bytes);
    /// count frames of cmdId with an empty body under sequence, in one write on the newest
    /// connection (one log line for all).
    void Flood(uint32_t cmdId, uint32_t sequence, uint32_t count);
    /// The kick-off notification (2) with reason, on the newest connection.
    void KickOff(int32_t reason);
    /// Closes the newest connection at once.
    void CloseConnection();

    // The log.
    std::vector<GameServerPeerFrame> Frames() const;
    size_t FrameCount() const;
    /// The command ids received, in order.
    std::vector<uint32_t> Commands() const;
    /// How many frames of the command were received. A frame is recorded once the answers it
    /// brought are in the connection's socket (or, should the socket be full, in its queue).
    size_t CommandCount(uint32_t command) const;
    /// Waits until at least n frames were received (thread mode).
    bool WaitForFrames(size_t n, std::chrono::milliseconds timeout) const;
    /// The log line of a received frame.
    static std::string Describe(const GameServerPeerFrame& frame);

protected:
    void HandleInputLocked(Connection& connection) override;
    bool ByteByByteLocked() const override { return mByteByByte; }

private:
    struct Delayed {
        int connection = 0;
        uint32_t framesLeft = 0;
        Bytes frame;
    };

    void HandleFrameLocked(Connection& connection, const uint8_t* frame, uint32_t n);
    void AnswerLocked(Connection& connection, const PeerFrameHead& head, const Bytes& body);
    void PushTriggeredLocked(Connection& connection, uint32_t cmdId);
    // The percent of the price the running sale asks for an item (100 without a sale).
    uint32_t SalePercentLocked(uint32_t itemId) const;
    // The activities the account's catalogue runs now (none without the login's activities).
    std::vector<PeerActivity> RunningActivitiesLocked() const;
    // The running gift box boxId; false when none runs.
    bool GiftBoxLocked(uint32_t boxId, PeerGiftBox& box) const;
    // What the answer to cmd credits the demo account: a paid draw's prize, a granted activity
    // reward, a ripe pet's harvest (harvested: the pet's pile with its new harvest start), a taken
    // mail bonus or mail hearts, a settled run's coins. ownAnswer: the answer is the peer's own,
    // not a script's.
    bool CreditLocked(uint32_t cmd, const Bytes& body, bool ownAnswer, PeerCredit& credit,
                      PeerPile& harvested);
    // The price of one of the item a purchase request names, the running sale taken off; false
    // (and 0) for an unreadable request or an item the catalogue does not sell.
    bool PriceLocked(const Bytes& body, uint32_t& coinPrice, uint32_t& crystalPrice) const;
    // Tells the account the price of a purchase and the ripening time of a harvest before it
    // notes and answers them.
    void QuoteLocked(uint32_t cmd, const Bytes& body);
    void QueueLocked(int connectionId, const Bytes& frame, const std::string& what);

    std::vector<GameServerPeerFrame> mFrames;

    PeerLoginReply mLoginReply;
    std::string mLoginReplyOpenId;
    uint64_t mServerTime = 1700000000;
    uint16_t mReplyVersion = GameServerPeerCodec::kVersion;
    std::string mReplyOpenId;
    struct Script {
        uint32_t replyCmd = 0;
        Bytes body;
    };
    std::map<uint32_t, Script> mScripts;
    GameServerPeerAccount mAccount;
    GameServerPeerChallenges mChallenges;
    GameServerPeerMatch mFriendRuns;
    GameServerPeerSocial mSocial;
    GameServerPeerShare mShare;
    GameServerPeerWorldMatch mWorldMatch;
    GameServerPeerConfig mConfig;
    GameServerPeerMail mMail;
    std::set<uint32_t> mNoReply;
    std::set<uint32_t> mHeldCommands;
    std::vector<Delayed> mHeld;
    std::map<uint32_t, uint32_t> mDelayFrames;
    std::vector<Delayed> mDelayed;
    std::map<uint32_t, uint32_t> mDuplicates;
    struct Trigger {
        uint32_t afterCmd = 0;
        uint32_t nth = 0;
        uint32_t cmdId = 0;
        Bytes body;
    };
    std::vector<Trigger> mTriggers;
    std::map<uint32_t, std::pair<uint32_t, Bytes>> mPreludes;
    std::map<uint32_t, uint32_t> mReceivedByCommand; // sound frames, over all connections
    bool mLoginActivities = false; // the demo catalogue's activities follow each accepted login
    uint32_t mPassingBoxStart = 0;  // with mPassingBoxEnd not 0: a gift box that starts and ends
    uint32_t mPassingBoxEnd = 0;
    bool mThiefEnabled = false;
    PeerThief mThief;
    std::vector<PeerOvertaken> mOvertaken;
    uint32_t mAchievementId = 0;
    uint32_t mAchievementLevel = 0;
    uint32_t mAchievementValue = 0;
    bool mOwnAtRunStart = false; // the own record follows every start of a run
    uint32_t mCloseAfter = 0;
    uint32_t mCloseAfterCmd = 0;
    uint32_t mCloseAfterCmdNth = 0;
    uint32_t mLoginsAnswered = 0;
    uint32_t mLoginsAccepted = UINT32_MAX; // logins past this many are refused with mLaterLogin
    PeerLoginReply mLaterLogin;
    bool mByteByByte = false;
};

} // namespace testpeers
