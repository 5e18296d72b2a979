/*
 * Plays the game server for tests: it cuts each connection's bytes into frames, records them, and
 * sends back replies and pushes. HandleInputLocked finds frame borders, HandleFrameLocked checks,
 * records and counts a frame, and AnswerLocked picks one reply and surrounds it with the pushes
 * that belong before and after it. Account, shop, mail, share and match state live in member
 * objects that AnswerLocked asks in turn, while the public setters script results, faults, delays
 * and closes. mMutex guards all of this: methods ending in Locked expect it to be held, and the
 * public ones take it themselves, so a public method must not call another while holding it.
 */
#include "GameServerPeer.h"

#include "GameServerPeerCollection.h"
#include "GameServerPeerShop.h"
#include "PeerLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testpeers {

namespace {

constexpr uint32_t kLoginCmd = 100;
constexpr uint32_t kLoginReplyCmd = 101;
// The heartbeat's answer carries the same command id as its request, with the server time as body.
constexpr uint32_t kHeartBeatCmd = 1;
constexpr uint32_t kKickOffCmd = 2;
constexpr uint32_t kDuplicateCmd = 160;
constexpr uint32_t kConfigReplyCmd = 127;
constexpr uint32_t kAttributesNotify = 4;
constexpr uint32_t kPurchaseCmd = 118;
constexpr uint32_t kActionCmd = 140;
// Discounts are percentages of this, so an item without a discount keeps its price unchanged.
constexpr uint32_t kFullPrice = 100;
constexpr uint32_t kSendHeartCmd = 402;
constexpr uint32_t kShowoffCmd = 671;
constexpr uint32_t kFriendExceedCmd = 675;
constexpr uint32_t kExceededNotify = 318;
constexpr uint32_t kExceedingNotify = 319;
constexpr uint32_t kRankPageNotifyCmd = 312;
constexpr uint32_t kAchievementNotify = 700;
// Attribute 31 = 1 in the run result pile marks a report of an unsettled run's items.
constexpr uint32_t kConsumedReportAttribute = 31;
constexpr uint32_t kAttributesCmd = 110;
// The kind of achievement whose level rises the results page announces.
constexpr uint32_t kAnnouncedAchievementKind = 1;
constexpr uint32_t kBasicProfilePile = 20;
constexpr uint32_t kHeartsAttribute = 2;
constexpr uint32_t kActivityNotify = 730;
constexpr uint32_t kThiefPile = 70;
// The settlement's context pile and its match kind, and the run result's distance.
constexpr uint32_t kRunContextPile = 40;
constexpr uint32_t kRunMatchKindAttribute = 41;
constexpr uint32_t kRunDistanceAttribute = 1;
constexpr uint32_t kWorldMatchKind = 2;

} // namespace

GameServerPeer::GameServerPeer() : LoopbackServer("GameServerPeer") {}

GameServerPeer::~GameServerPeer() {
    // Stopping here ends the serving while this class's members still exist. A base destructor
    // runs after they are destroyed, and handling input uses nearly all of them.
    Stop();
}

// Cuts the buffered bytes into frames by their leading length and removes what was consumed in one
// erase at the end. With 50 bytes holding a 30-byte frame and the first 20 bytes of a 40-byte one,
// the first is handled, offset becomes 30, and the last 20 bytes stay for the next call.
void GameServerPeer::HandleInputLocked(Connection& connection) {
    size_t offset = 0;
    // The handler below may close the connection, so the flag is tested before each new frame.
    // Four bytes are needed before the length can be read at all.
    while (!connection.closed && connection.in.size() - offset >= 4) {
        const uint32_t length = GameServerPeerCodec::GetU32(connection.in.data() + offset);
        if (length < 21 || length > GameServerPeerCodec::kMaxFrame) {
            // Nothing after a broken length can be cut into frames again.
            GameServerPeerFrame frame;
            // The broken frame is recorded with only its connection, length and problem set, so a
            // test still finds it among the frames.
            frame.connection = connection.id;
            frame.head.totalLength = length;
            frame.problem = "length " + std::to_string(length);
            LineLocked(Describe(frame));
            mFrames.push_back(std::move(frame));
            CloseLocked(connection);
            return;
        }
        // An incomplete frame stays in the buffer until more bytes arrive.
        if (connection.in.size() - offset < length) {
            break;
        }
        HandleFrameLocked(connection, connection.in.data() + offset, length);
        offset += length;
    }
    if (!connection.closed) {
        connection.in.erase(connection.in.begin(),
                            connection.in.begin() + static_cast<std::ptrdiff_t>(offset));
    }
}

// Takes one whole frame through a fixed order: decode, record, close if a close was scripted,
// release delayed answers, quote prices, note the request, answer it, fire the triggered pushes. A
// frame with a problem is recorded and then costs the client its connection. The bytes point into
// the connection's input buffer, so nothing called from here may change that buffer.
void GameServerPeer::HandleFrameLocked(Connection& connection, const uint8_t* bytes, uint32_t n) {
    GameServerPeerFrame frame;
    frame.connection = connection.id;
    size_t bodyOffset = 0;
    frame.problem = GameServerPeerCodec::ReadHead(bytes, n, frame.head, bodyOffset);
    if (frame.problem.empty()) {
        frame.body.assign(bytes + bodyOffset, bytes + n);
        if (frame.head.cmdId == kLoginCmd) {
            frame.loginRead =
                GameServerPeerCodec::ReadLoginRequest(frame.body.data(), frame.body.size(), frame.login);
            // An unreadable login body counts as a broken frame, so the connection is closed
            // without a login reply.
            if (!frame.loginRead) {
                frame.problem = "login body unreadable";
            }
        }
    }
    LineLocked(Describe(frame));
    // Head and body are copied because the frame is moved into mFrames below, while the rest of
    // the method still needs them.
    const PeerFrameHead head = frame.head;
    const Bytes body = frame.body;
    const bool sound = frame.problem.empty();
    mFrames.push_back(std::move(frame));
    if (!sound) {
        CloseLocked(connection);
        return;
    }
    // Counts sound frames per connection; broken ones have already returned.
    connection.frames += 1;
    // The close fires once and then switches itself off, so a reconnecting client is served
    // normally. The frame that reaches the count is recorded but gets no answer, and it is not
    // counted in mReceivedByCommand.
    if (mCloseAfter != 0 && connection.frames == mCloseAfter) {
        mCloseAfter = 0;
        LineLocked("connection " + std::to_string(connection.id) + " closed after " +
                   std::to_string(connection.frames) + " frames");
        CloseLocked(connection);
        return;
    }
    if (mCloseAfterCmdNth != 0 && head.cmdId == mCloseAfterCmd) {
        // The stored count is raised only by PushTriggeredLocked at the very end, so this frame is
        // added by hand. On a match the count is stored here, because the early return skips that
        // later step and later triggers would otherwise be one behind.
        const uint32_t seen = mReceivedByCommand[head.cmdId] + 1;
        if (seen == mCloseAfterCmdNth) {
            mCloseAfterCmdNth = 0;
            mReceivedByCommand[head.cmdId] = seen;
            LineLocked("connection " + std::to_string(connection.id) + " closed after frame " +
                       std::to_string(seen) + " of cmd=" + std::to_string(head.cmdId));
            CloseLocked(connection);
            return;
        }
    }
    // Answers delayed by frames count this one before its own answer is made.
    for (auto it = mDelayed.begin(); it != mDelayed.end();) {
        // A delay of 2 lets the next frame pass and sends the answer on the one after it, ahead of
        // that frame's own answer. Frames from any connection count. Entries start above 0, as
        // AnswerLocked stores no zero delay, so the decrement cannot wrap.
        if (--it->framesLeft == 0) {
            QueueLocked(it->connection, it->frame, "delayed answer");
            it = mDelayed.erase(it);
        } else {
            ++it;
        }
    }
    // The price must reach the account before it answers, because the account has no catalogue of
    // its own in this call: it is given only the command and the body.
    QuoteLocked(head.cmdId, body);
    mAccount.Note(head.cmdId, head.openId, body);
    AnswerLocked(connection, head, body);
    // Runs even when AnswerLocked sent nothing, so a push can be triggered by a command whose
    // reply is suppressed, held or unknown.
    PushTriggeredLocked(connection, head.cmdId);
}

// Counts the command over the peer's whole life, across connections, and sends the pushes waiting
// for exactly this count. Each trigger is erased once it fires. One set for a count already passed
// never matches. Several for the same count go out in the order they were added.
void GameServerPeer::PushTriggeredLocked(Connection& connection, uint32_t cmdId) {
    const uint32_t received = ++mReceivedByCommand[cmdId];
    for (auto it = mTriggers.begin(); it != mTriggers.end();) {
        if (it->afterCmd == cmdId && it->nth == received) {
            QueueLocked(connection.id,
                        GameServerPeerCodec::Frame(it->cmdId, 0, mReplyOpenId, it->body, mReplyVersion),
                        "push after frame " + std::to_string(received) + " of cmd=" + std::to_string(cmdId));
            it = mTriggers.erase(it);
        } else {
            ++it;
        }
    }
}

// Chooses the reply from the first source that has one: suppressed, duplicate, script, world
// match, the other services, then the plain login and heartbeat. State changes the reply brings
// are collected as preludes, sent before it, or as pushes, sent after it. A suppressed command or
// one nobody answers returns early, so its preludes and pushes are not sent either.
void GameServerPeer::AnswerLocked(Connection& connection, const PeerFrameHead& head, const Bytes& body) {
    const uint32_t cmd = head.cmdId;
    if (mNoReply.count(cmd) != 0) {
        return;
    }
    Bytes answer;
    // Stays 0 when a duplicate or a script answers, since no service is asked then; the weekly
    // reward at the end relies on this.
    uint32_t accountReplyCmd = 0;
    Bytes accountReply;
    std::vector<std::pair<uint32_t, Bytes>> preludes;
    std::vector<std::pair<uint32_t, Bytes>> stakePushes;
    const auto duplicate = mDuplicates.find(cmd);
    const auto script = mScripts.find(cmd);
    if (duplicate != mDuplicates.end()) {
        // The duplicate notice is sent with sequence 0 and names the refused sequence in its body,
        // next to the sequence the client should continue from.
        answer = GameServerPeerCodec::Frame(
            kDuplicateCmd, 0, mReplyOpenId,
            GameServerPeerCodec::DuplicateSequenceBody(head.sequence, duplicate->second), mReplyVersion);
    } else if (script != mScripts.end()) {
        answer = GameServerPeerCodec::Frame(script->second.replyCmd, head.sequence, mReplyOpenId,
                                            script->second.body, mReplyVersion);
    } else if (mWorldMatch.Answer(cmd, body, mReplyVersion, accountReplyCmd, accountReply)) {
        answer = GameServerPeerCodec::Frame(accountReplyCmd, head.sequence, mReplyOpenId, accountReply,
                                            mReplyVersion);
        // The server takes a granted match's stake and tells the client the purse it leaves.
        const auto [coinStake, crystalStake] = mWorldMatch.TakeStake();
        PeerPile purse;
        if (mAccount.PayStake(coinStake, crystalStake, purse)) {
            stakePushes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody({purse}));
        }
        // A taken reward pays a won match's prize and points, and the client hears the purse and
        // the points it makes; the points are the ones the points mall spends.
        const PeerMatchPrize prize = mWorldMatch.TakePrize();
        if (mAccount.Gain(prize.coins, prize.crystals, purse)) {
            stakePushes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody({purse}));
        }
        // The points are the ones the result page showed: raised by the pet's match-point bonus.
        if (prize.points != 0 && mAccount.IsDemo()) {
            const uint32_t points = mConfig.MatchPoints(prize.points, mAccount.RunPetType());
            stakePushes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody({mShare.Earn(points)}));
        }
    } else if (mMail.Answer(cmd, body, accountReplyCmd, accountReply) ||
               mChallenges.Answer(cmd, body, accountReplyCmd, accountReply) ||
               mFriendRuns.Answer(cmd, body, mReplyVersion, accountReplyCmd, accountReply) ||
               mSocial.Answer(cmd, body, accountReplyCmd, accountReply) ||
               mShare.Answer(cmd, body, accountReplyCmd, accountReply) ||
               mAccount.Answer(cmd, body, mReplyVersion, accountReplyCmd, accountReply) ||
               mConfig.Answer(cmd, body, mReplyVersion, accountReplyCmd, accountReply)) {
        answer = GameServerPeerCodec::Frame(accountReplyCmd, head.sequence, mReplyOpenId, accountReply,
                                            mReplyVersion);
        // This assignment replaces the whole list, so it has to come before anything is appended
        // to it.
        preludes = mAccount.Preludes(cmd, body, mReplyVersion);
        // A friend result whose reward is taken is settled: it pays its side's reward once, and the
        // client hears the purse and the points before the answer.
        for (const std::string& key : mChallenges.TakeRewarded()) {
            bool won = false;
            // A result that cannot be settled, for example one settled before, pays nothing and
            // does not stop the others.
            if (!mAccount.SettleChallenge(key, won)) {
                continue;
            }
            const auto [coins, points] = mConfig.ChallengeReward(won);
            PeerPile purse;
            if (mAccount.Gain(coins, 0, purse)) {
                preludes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody({purse}));
            }
            if (points != 0) {
                preludes.emplace_back(kAttributesNotify,
                                      GameServerPeerCodec::WarehouseBody({mShare.Earn(points)}));
            }
        }
    } else if (cmd == kLoginCmd) {
        const std::string& openId = mLoginReplyOpenId.empty() ? head.openId : mLoginReplyOpenId;
        // The counter is raised first and then compared. With one login accepted, the first gives
        // 1 > 1, false, and gets the normal reply; the second gives 2 > 1 and gets the later one.
        // Logins answered by a script or a duplicate, or not answered at all, are not counted.
        const PeerLoginReply& reply = ++mLoginsAnswered > mLoginsAccepted ? mLaterLogin : mLoginReply;
        answer = GameServerPeerCodec::Frame(kLoginReplyCmd, head.sequence, openId,
                                            GameServerPeerCodec::LoginReplyBody(reply, mReplyVersion),
                                            mReplyVersion);
    } else if (cmd == kHeartBeatCmd) {
        answer = GameServerPeerCodec::Frame(kHeartBeatCmd, head.sequence, mReplyOpenId,
                                            GameServerPeerCodec::U64Body(mServerTime), mReplyVersion);
    } else {
        return;
    }
    if (cmd == kPurchaseCmd) {
        // The server tells the client what a purchase left, the purse and the bought prop's count,
        // before the answer, so that the pages the answer redraws show the new figures.
        uint32_t coinPrice = 0;
        // The price is worked out again here because the quote given to the account earlier is not
        // kept in this class. Bought then decides whether the request left anything to announce.
        uint32_t crystalPrice = 0;
        std::vector<PeerPile> piles;
        if (PriceLocked(body, coinPrice, crystalPrice) &&
            mAccount.Bought(body, coinPrice, crystalPrice, piles)) {
            // A bought gift box brings what it holds: the purse after it and the props' counts.
            PeerPurchaseRequest request;
            PeerGiftBox box;
            PeerCredit contents;
            std::vector<PeerPile> given;
            if (GameServerPeerCodec::ReadPurchaseRequest(body, request) &&
                GiftBoxLocked(static_cast<uint32_t>(request.itemId), box)) {
                for (const auto& [item, count] : box.contents) {
                    // The contents are multiplied by the number of boxes: 3 of a prop in each of 2
                    // boxes adds 6. The product is taken in 64 bits and capped at the room left,
                    // so the sum stops at UINT32_MAX instead of wrapping to a small count.
                    contents.items[item] += static_cast<uint32_t>(
                        std::min<uint64_t>(uint64_t(count) * request.count, UINT32_MAX - contents.items[item]));
                }
            }
            // Crediting the contents comes after the purchase was booked, so the figures it
            // returns already include both and replace the purchase's piles. When Credit returns
            // false, the purchase's own piles are sent.
            preludes.emplace_back(kAttributesNotify,
                                  GameServerPeerCodec::WarehouseBody(mAccount.Credit(contents, given) ? given : piles));
        }
    }
    // Rewards, harvests and prizes reach the purse and the bag as purchases do, and the client
    // hears the new figures before the answer redraws its pages.
    PeerCredit credit;
    std::vector<PeerPile> credited;
    PeerPile harvested;
    // The third argument is true only when neither a duplicate nor a script answered. It keeps a
    // scripted reply from paying out rewards the test did not ask for.
    if (CreditLocked(cmd, body, duplicate == mDuplicates.end() && script == mScripts.end(), credit,
                     harvested) &&
        mAccount.Credit(credit, credited)) {
        // The pile has attributes only after a successful harvest, so other credits send just the
        // purse and the bag.
        if (!harvested.attributes.empty()) {
            // The harvested pet's product starts growing again.
            credited.push_back(harvested);
        }
        preludes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody(credited));
    }
    // A points-mall exchange brings its role, mount or pet, which the client hears the same way.
    uint32_t exchanged = 0;
    if (mShare.TakeExchanged(exchanged) && mAccount.Exchanged(exchanged, credited)) {
        preludes.emplace_back(kAttributesNotify, GameServerPeerCodec::WarehouseBody(credited));
    }
    // The thief is announced before the answer to a start command, including one that merely
    // refreshes the wings.
    if (cmd == kStartRunCmd && mThiefEnabled) {
        preludes.emplace_back(kAttributesNotify, ThiefNotifyBody(mThief));
    }
    // A scripted prelude follows those made so far, but the settlement's own preludes are added
    // after it.
    if (const auto prelude = mPreludes.find(cmd); prelude != mPreludes.end()) {
        preludes.push_back(prelude->second);
    }
    // Kept apart from the preludes because these go out only after the start's answer.
    std::vector<std::pair<uint32_t, Bytes>> runPushes;
    // A start spends a wing (its second field); a mere refresh of the wings starts nothing.
    const bool runStarts = cmd == kStartRunCmd && body.size() >= 8 && GameServerPeerCodec::GetU32(body.data() + 4) != 0;
    // The players the run may overtake: the scripted ones, else the demo account's friends, so
    // that the settlement finds the pictures of the friends a run passed.
    if (runStarts) {
        const std::vector<PeerOvertaken> ahead = mOvertaken.empty() ? mAccount.PlayersAhead() : mOvertaken;
        if (!ahead.empty()) {
            runPushes.emplace_back(kExceedingNotify,
                                   GameServerPeerCodec::ExceedingNotifyBody(ahead, 0, {}, mReplyVersion));
        }
    }
    // The player's own entry is sent when an achievement is to rise or when a best score was set
    // for it.
    if (runStarts && (mAchievementLevel != 0 || mOwnAtRunStart)) {
        PeerRankPlayer own = mAccount.OwnEntry();
        if (mAchievementLevel != 0) {
            // The start reports one level less than the settlement will. With level 3 configured,
            // the run begins at 2 and the settlement announces 3, which gives the client a rise to
            // show. Level 0 means no achievement, so the subtraction cannot wrap.
            own.achievements = {
                {mAchievementId, kAnnouncedAchievementKind, mAchievementValue, mAchievementLevel - 1, 0}};
        }
        runPushes.emplace_back(kRankPageNotifyCmd,
                               GameServerPeerCodec::RankPageNotifyBody({own}, 0, mReplyVersion));
    }
    std::vector<PeerPile> settled;
    if (cmd == kSettleCmd && GameServerPeerCodec::ReadWarehouse(body.data(), body.size(), settled) &&
        !IsConsumedItemsReport(settled)) {
        // A world match's run (the context's match kind 2): its distance goes into the match's
        // history entry, which the status reply does not carry.
        const auto attribute = [&settled](uint32_t type, uint32_t id) -> const uint32_t* {
            for (const PeerPile& pile : settled) {
                for (const auto& [key, value] : pile.attributes) {
                    if (pile.type == type && key == id) {
                        return &value;
                    }
                }
            }
            return nullptr;
        };
        const uint32_t* kind = attribute(kRunContextPile, kRunMatchKindAttribute);
        const uint32_t* distance = attribute(kRunResultPile, kRunDistanceAttribute);
        // Both attributes may be absent, so each pointer is checked before use. A run of another
        // kind leaves the match history alone.
        if (kind != nullptr && *kind == kWorldMatchKind && distance != nullptr) {
            mWorldMatch.NoteRunDistance(*distance);
        }
        // Only scripted players are reported as passed. When the start fell back to the demo
        // account's friends, no such notice is made here.
        if (!mOvertaken.empty()) {
            std::vector<PeerRankPlayer> passed;
            for (const PeerOvertaken& player : mOvertaken) {
                PeerRankPlayer entry;
                entry.openId = player.openId;
                entry.nickName = player.nickName;
                entry.headUrl = player.headUrl;
                entry.scores = {player.score, player.score2, 0};
                passed.push_back(entry);
            }
            preludes.emplace_back(kExceededNotify, GameServerPeerCodec::ExceededNotifyBody(
                                                       mAccount.OwnEntry(), 0, passed, mReplyVersion));
        }
        if (mAchievementLevel != 0) {
            preludes.emplace_back(kAchievementNotify,
                                  GameServerPeerCodec::AchievementNotifyBody({{mAchievementId,
                                                                               kAnnouncedAchievementKind,
                                                                               mAchievementValue,
                                                                               mAchievementLevel, 0}}));
        }
    }
    // A list the answer closes goes out first, whatever happens to the answer.
    for (const auto& [preludeCmd, preludeBody] : preludes) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(preludeCmd, 0, mReplyOpenId, preludeBody, mReplyVersion),
                    "push before the answer");
    }
    // Holding wins over delaying when both are set for a command. The finished frame is stored,
    // with the version and open id of this moment, and the early return means none of the pushes
    // that follow the answer are queued for this frame. A delayed answer below returns in the same
    // way.
    if (mHeldCommands.count(cmd) != 0) {
        mHeld.push_back({connection.id, 0, std::move(answer)});
        return;
    }
    const auto delay = mDelayFrames.find(cmd);
    if (delay != mDelayFrames.end() && delay->second > 0) {
        mDelayed.push_back({connection.id, delay->second, std::move(answer)});
        return;
    }
    QueueLocked(connection.id, answer, "answer");
    for (const auto& [pushCmd, pushBody] : runPushes) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(pushCmd, 0, mReplyOpenId, pushBody, mReplyVersion),
                    "run push");
    }
    // Only an accepted login is followed by the activities: the reply's result must be 0 and the
    // login must lie within the accepted number. The counter was already raised while answering,
    // so with one accepted login the first passes as 1 <= 1.
    if (cmd == kLoginCmd && mLoginActivities && mLoginReply.result == 0 &&
        mLoginsAnswered <= mLoginsAccepted) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(
                        kActivityNotify, 0, mReplyOpenId,
                        GameServerPeerCodec::ActivityNotifyBody(
                            mPassingBoxEnd != 0
                                ? GameServerPeerShop::WithPassingGiftBox(mServerTime, mPassingBoxStart, mPassingBoxEnd)
                                : GameServerPeerConfig::DemoActivities(mServerTime)),
                        mReplyVersion),
                    "activities after the login");
    }
    // After the answer the order is fixed: run pushes, login activities, stakes and prizes, match,
    // points, account, and the weekly reward last. The client sees changes in this order, so
    // moving a block changes what it learns first.
    for (const auto& [pushCmd, pushBody] : stakePushes) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(pushCmd, 0, mReplyOpenId, pushBody, mReplyVersion),
                    "stake push");
    }
    for (const auto& [pushCmd, pushBody] : mWorldMatch.Pushes(cmd, mReplyVersion)) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(pushCmd, 0, mReplyOpenId, pushBody, mReplyVersion), "match push");
    }
    for (const auto& [pushCmd, pushBody] : mShare.TakePushes()) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(pushCmd, 0, mReplyOpenId, pushBody, mReplyVersion), "points push");
    }
    for (const auto& [pushCmd, pushBody] : mAccount.Pushes(cmd, body, mReplyVersion)) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(pushCmd, 0, mReplyOpenId, pushBody, mReplyVersion), "push");
    }
    // The weekly reward the weekly rank announced is paid with it.
    PeerPile weekPurse;
    // The account's pushes above have to go first, as they carry the announcement this reward
    // belongs to. A scripted or duplicate answer leaves accountReplyCmd at 0, and the reward is
    // not taken then.
    if (cmd == kAttributesCmd && accountReplyCmd != 0 && mAccount.TakeWeekReward(weekPurse)) {
        QueueLocked(connection.id,
                    GameServerPeerCodec::Frame(kAttributesNotify, 0, mReplyOpenId,
                                               GameServerPeerCodec::WarehouseBody({weekPurse}),
                                               mReplyVersion),
                    "weekly reward push");
    }
}

// Gives the price of one purchase request after discounts. It returns false for an unreadable
// request or an item neither a running gift box nor the catalogue knows. QuoteLocked and the
// purchase branch of AnswerLocked both use it, so the price the account is quoted and the price it
// books agree.
bool GameServerPeer::PriceLocked(const Bytes& body, uint32_t& coinPrice, uint32_t& crystalPrice) const {
    PeerPurchaseRequest request;
    coinPrice = 0;
    crystalPrice = 0;
    // The id is refused before it is narrowed to 32 bits; otherwise 0x100000005 would be cut to 5
    // and priced as item 5.
    if (!GameServerPeerCodec::ReadPurchaseRequest(body, request) || request.itemId > 0xFFFFFFFFu) {
        return false;
    }
    // A gift box is priced by its running activity, everything else by the catalogue.
    PeerGiftBox box;
    if (GiftBoxLocked(static_cast<uint32_t>(request.itemId), box)) {
        coinPrice = box.coinPrice;
        crystalPrice = box.crystalPrice;
    } else if (!mConfig.ShopPrice(static_cast<uint32_t>(request.itemId), coinPrice, crystalPrice)) {
        return false;
    }
    // A gift box can be discounted as well, since the lookup goes by id alone.
    const uint32_t percent = SalePercentLocked(static_cast<uint32_t>(request.itemId));
    // The product needs 64 bits: a price of 50,000,000 times 100 is already beyond 32. The
    // division rounds down, so 99 at 50 percent costs 49.
    coinPrice = static_cast<uint32_t>(uint64_t(coinPrice) * percent / kFullPrice);
    crystalPrice = static_cast<uint32_t>(uint64_t(crystalPrice) * percent / kFullPrice);
    return true;
}

// Hands the account the figures it needs for the coming answer, which only the config and the
// running activities know: the price of a purchase, or how long the harvested pet's product takes
// to grow.
void GameServerPeer::QuoteLocked(uint32_t cmd, const Bytes& body) {
    uint32_t coinPrice = 0;
    uint32_t crystalPrice = 0;
    if (cmd == kPurchaseCmd) {
        // The result is not checked, because a quote is given for each purchase request. An
        // unreadable one is quoted at 0 coins and 0 crystals, which replaces the quote of the
        // purchase before it.
        PriceLocked(body, coinPrice, crystalPrice);
        mAccount.Quote(coinPrice, crystalPrice);
    }
    uint32_t action = 0;
    uint64_t petId = 0;
    if (cmd == kActionCmd && GameServerPeerCodec::ReadActionRequest(body, action, petId) &&
        action == GameServerPeerCollection::kHarvestAction) {
        mAccount.QuoteHarvest(mConfig.HarvestSeconds(mAccount.PetType(petId)));
    }
}

// Finds what the current command earns the player and fills in the credit; the caller books it.
// The sources are tried in turn and the first that applies ends the search, so a command is
// credited from one source at most. On false the credit may be partly filled and must be ignored.
bool GameServerPeer::CreditLocked(uint32_t cmd, const Bytes& body, bool ownAnswer, PeerCredit& credit,
                                  PeerPile& harvested) {
    // The mail bonus and the draw prize are asked for before ownAnswer is looked at, so a scripted
    // answer does not hold them back.
    if (mMail.TakeBonus(credit)) {
        return true;
    }
    PeerDrawPrize prize;
    if (mShare.TakeWon(prize)) {
        // Only a props prize names what it brings: its counts under the first four props.
        if (prize.kind != GameServerPeerShare::kPropsPrize) {
            // A prize of another kind has been taken by now, so returning here also skips the
            // sources below for this command.
            return false;
        }
        for (uint32_t i = 0; i < 4; ++i) {
            // The four values go to four consecutive item ids: value 0 to the first prop, value 3
            // to the first prop plus 3.
            credit.items[GameServerPeerShare::kFirstPropId + i] += prize.values[i];
        }
        return true;
    }
    if (!ownAnswer) {
        return false;
    }
    if (mAccount.ActiveReward(cmd, body, credit)) {
        return true;
    }
    // A run's coins join the purse when it is settled (a report of consumed items is no run), with
    // the bonus share the results page shows.
    std::vector<PeerPile> settled;
    if (cmd == kSettleCmd && GameServerPeerCodec::ReadWarehouse(body.data(), body.size(), settled) &&
        !IsConsumedItemsReport(settled)) {
        credit.coins = mAccount.SettledRunCoins(settled);
        // A run without coins gives false, so no purse push is made for it.
        return credit.coins != 0;
    }
    uint32_t action = 0;
    uint64_t petId = 0;
    // The product is checked ripe before anything is credited, and starts growing again.
    return cmd == kActionCmd && GameServerPeerCodec::ReadActionRequest(body, action, petId) &&
           action == GameServerPeerCollection::kHarvestAction &&
           mConfig.PetHarvest(mAccount.PetType(petId), credit) && mAccount.Harvest(petId, harvested);
}

// Lists the activities open at the current server time. It builds the same list the login push
// sends, so the boxes and discounts that set prices are those the client was told about. With
// activities switched off the list is empty, which leaves no gift boxes and no discounts.
std::vector<PeerActivity> GameServerPeer::RunningActivitiesLocked() const {
    if (!mLoginActivities) {
        return {};
    }
    std::vector<PeerActivity> activities =
        mPassingBoxEnd != 0
            ? GameServerPeerShop::WithPassingGiftBox(mServerTime, mPassingBoxStart, mPassingBoxEnd)
            : GameServerPeerConfig::DemoActivities(mServerTime);
    activities.erase(std::remove_if(activities.begin(), activities.end(),
                                    [this](const PeerActivity& activity) {
                                        // The start belongs to the activity and the end does not:
                                        // one from 100 to 200 runs at 100 and at 199, but no
                                        // longer at 200.
                                        return mServerTime < activity.startTime || mServerTime >= activity.endTime;
                                    }),
                     activities.end());
    return activities;
}

// Looks for a running gift-box activity that sells this id. The first match is copied out; on
// false the box is left as it was.
bool GameServerPeer::GiftBoxLocked(uint32_t boxId, PeerGiftBox& box) const {
    constexpr int32_t kGiftBoxActivity = 7;
    for (const PeerActivity& activity : RunningActivitiesLocked()) {
        if (activity.type == kGiftBoxActivity && activity.box.boxId == boxId) {
            box = activity.box;
            return true;
        }
    }
    return false;
}

// The first discount found for the item counts; several activities naming the same item are not
// added together.
uint32_t GameServerPeer::SalePercentLocked(uint32_t itemId) const {
    for (const PeerActivity& activity : RunningActivitiesLocked()) {
        for (const auto& [item, percent] : activity.discounts) {
            if (item == itemId) {
                return percent;
            }
        }
    }
    return kFullPrice;
}

// Appends a frame to the output buffer of the connection with this id and logs it. The lookup goes
// by id because held and delayed answers may outlive their connection; such a frame is dropped
// with a log line.
void GameServerPeer::QueueLocked(int connectionId, const Bytes& frame, const std::string& what) {
    for (auto& connection : mConnections) {
        if (connection->id == connectionId && !connection->closed && !connection->closing) {
            connection->out.insert(connection->out.end(), frame.begin(), frame.end());
            PeerFrameHead head;
            size_t bodyOffset = 0;
            // The head is read back only for the log. Bytes that are no single whole frame, such
            // as several frames in one buffer, fail the comparison of length and size and are
            // logged by size; they are sent all the same.
            const bool sound =
                frame.size() >= 20 && GameServerPeerCodec::GetU32(frame.data()) == frame.size() &&
                GameServerPeerCodec::ReadHead(frame.data(), frame.size(), head, bodyOffset).empty();
            std::string line =
                "sent " + what + " on connection " + std::to_string(connectionId) + ": " +
                (sound ? "cmd=" + std::to_string(head.cmdId) + " seq=" + std::to_string(head.sequence)
                       : std::to_string(frame.size()) + " raw bytes");
            // Twelve bytes are needed for the three 4-byte fields read below.
            if (sound && head.cmdId == kConfigReplyCmd && frame.size() >= bodyOffset + 12) {
                // Result, lastPage and kind lead the body.
                const uint8_t* body = frame.data() + bodyOffset;
                line += " config result=" +
                        std::to_string(static_cast<int32_t>(GameServerPeerCodec::GetU32(body))) +
                        " lastPage=" + std::to_string(GameServerPeerCodec::GetU32(body + 4)) +
                        " kind=" + std::to_string(GameServerPeerCodec::GetU32(body + 8));
            }
            LineLocked(line);
            return;
        }
    }
    LineLocked("dropped " + what + ": connection " + std::to_string(connectionId) + " is gone");
}

// Builds the log line for a received frame. Each command's body is decoded only when the frame has
// no problem, so a broken frame shows its head fields and the problem at the end.
std::string GameServerPeer::Describe(const GameServerPeerFrame& frame) {
    std::string line = "frame on connection " + std::to_string(frame.connection) +
                       ": cmd=" + std::to_string(frame.head.cmdId) +
                       " seq=" + std::to_string(frame.head.sequence) + " openid=" + frame.head.openId +
                       " body=" + std::to_string(frame.body.size());
    if (frame.loginRead) {
        // The tokens stay out of the log.
        line += " login openid=" + frame.head.openId + " network=" + frame.login.networkType;
    }
    PeerConfigRequest config;
    if (frame.problem.empty() && frame.head.cmdId == GameServerPeerConfig::kRequestCmd &&
        GameServerPeerCodec::ReadConfigRequest(frame.body, config)) {
        line += " config kind=" + std::to_string(config.kind) + " start=" + std::to_string(config.start) +
                " pageSize=" + std::to_string(config.pageSize) + " md5=" + config.md5;
    }
    // What the hall's paging and hearts ask for, so that a run's log shows which page went out.
    std::vector<uint32_t> rank;
    std::string friendOpenId;
    if (frame.problem.empty() && frame.head.cmdId == kRankCmd &&
        GameServerPeerCodec::ReadU32s(frame.body, 3, rank)) {
        line += " rank kind=" + std::to_string(rank[0]) +
                " start=" + std::to_string(static_cast<int32_t>(rank[1])) +
                " type=" + std::to_string(rank[2]);
    }
    if (frame.problem.empty() && frame.head.cmdId == kSendHeartCmd &&
        GameServerPeerCodec::ReadSendTicketRequest(frame.body, friendOpenId)) {
        line += " heart for=" + friendOpenId;
    }
    PeerShareReport share;
    if (frame.problem.empty() && frame.head.cmdId == kShowoffCmd) {
        line += GameServerPeerCodec::ReadShowoffRequest(frame.body, share)
                    ? " share kind=" + std::to_string(share.kind) + " content=" + share.text
                    : std::string(" share unreadable");
    }
    if (frame.problem.empty() && frame.head.cmdId == kFriendExceedCmd) {
        line += GameServerPeerCodec::ReadFriendExceedRequest(frame.body, share)
                    ? " share-passed target=" + share.friendOpenId + " name=" + share.text1 +
                          " content=" + share.text
                    : std::string(" share-passed unreadable");
    }
    if (frame.problem.empty() && frame.head.cmdId == GameServerPeerNotices::kNoticeShownCmd) {
        line += GameServerPeerNotices::Describe(frame.body);
    }
    std::vector<PeerPile> piles;
    if (frame.problem.empty() && frame.head.cmdId == kSettleCmd) {
        if (!GameServerPeerCodec::ReadWarehouse(frame.body.data(), frame.body.size(), piles)) {
            line += " settle unreadable";
        } else {
            line += IsConsumedItemsReport(piles) ? " settle report" : " settle";
            // The run result pile's distance (1), points (2) and final score (3).
            for (const PeerPile& pile : piles) {
                // Only the first run result pile is read, the same one IsConsumedItemsReport goes
                // by. One with attributes 1=500 and 2=30 adds " distance=500 points=30".
                if (pile.type != kRunResultPile) {
                    continue;
                }
                for (const auto& [id, value] : pile.attributes) {
                    if (id == 1 || id == 2 || id == 3) {
                        line += (id == 1 ? " distance=" : id == 2 ? " points=" : " final=") +
                                std::to_string(value);
                    }
                }
                break;
            }
        }
    }
    if (!frame.problem.empty()) {
        line += " problem: " + frame.problem;
    }
    return line;
}

void GameServerPeer::SetLoginReply(const PeerLoginReply& reply) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLoginReply = reply;
}

// Takes no lock itself, because SetLoginReply does and std::mutex cannot be locked twice by one
// thread. The wait time travels in the superVipFlag field of the reply.
void GameServerPeer::RefuseLogin(int32_t result, const std::string& message, uint32_t waitSeconds) {
    PeerLoginReply reply;
    reply.result = result;
    reply.message = message;
    reply.superVipFlag = waitSeconds;
    SetLoginReply(reply);
}

// The number accepted counts from the peer's first answered login, not from this call, since the
// counter is not reset here.
void GameServerPeer::RefuseLoginsAfter(uint32_t accepted, int32_t result, const std::string& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLoginsAccepted = accepted;
    // Starts from a fresh reply so that nothing from an earlier call survives in the fields not
    // set below.
    mLaterLogin = PeerLoginReply();
    mLaterLogin.result = result;
    mLaterLogin.message = message;
}

// n counts this command's frames over the peer's life, including those received before the call,
// so an n already passed never fires. An n of 0 switches the close off, and a new call replaces
// the former one.
void GameServerPeer::CloseAfterCommand(uint32_t cmdId, uint32_t n) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCloseAfterCmd = cmdId;
    mCloseAfterCmdNth = n;
}

void GameServerPeer::SetLoginReplyOpenId(const std::string& openId) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLoginReplyOpenId = openId;
}

void GameServerPeer::SetServerTime(uint64_t seconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The time is held here for heartbeats and activities and again in the account; both change
    // under one lock so that no frame is handled with two different times.
    mServerTime = seconds;
    mAccount.SetServerTime(seconds);
}

uint64_t GameServerPeer::ServerTime() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mServerTime;
}

// Like most setters here, this takes the lock and passes the value on, so it applies to frames
// handled after the call.
void GameServerPeer::SetStartResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetStartResult(result);
}

void GameServerPeer::SetDemoMount(uint32_t type) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetMount(type);
}

void GameServerPeer::SetSendHeartResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetSendHeartResult(result);
}

void GameServerPeer::SetStatusMarkResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetStatusMarkResult(result);
}

void GameServerPeer::EnableThief(const PeerThief& thief) {
    std::lock_guard<std::mutex> lock(mMutex);
    mThief = thief;
    mThiefEnabled = true;
}

void GameServerPeer::SetPrelude(uint32_t cmdId, uint32_t notifyCmd, const Bytes& body) {
    std::lock_guard<std::mutex> lock(mMutex);
    // One prelude is kept per command, so a second call replaces the first. It is sent only when
    // the command gets past the choice of an answer.
    mPreludes[cmdId] = {notifyCmd, body};
}

// Each field of the thief becomes the attribute with its fixed id, 0 for the distance up to 7 for
// the reward kind. The ids are what the client reads, so a new field needs its own id and must not
// shift these.
Bytes GameServerPeer::ThiefNotifyBody(const PeerThief& thief) {
    return GameServerPeerCodec::WarehouseBody({PeerPile{kThiefPile,
                                                        {{0, thief.distance},
                                                         {1, thief.slowdown},
                                                         {2, thief.sprintBonus},
                                                         {3, thief.attempts},
                                                         {4, thief.chance},
                                                         {5, thief.amount},
                                                         {6, thief.spitRule},
                                                         {7, thief.rewardKind}}}});
}

void GameServerPeer::SetMatchStatusResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetMatchStatusResult(result);
    // Every status request gets that result: no walk answers first.
    mWorldMatch.SetStatusWalk({});
}

void GameServerPeer::SetMatchApply(int32_t result, int32_t waitSeconds) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorldMatch.SetApply(result, waitSeconds);
}

void GameServerPeer::SetMatchRival(bool found, const PeerMatchRival& rival) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorldMatch.SetRival(found, rival);
}

void GameServerPeer::SetMatchRivals(const std::vector<PeerMatchRival>& rivals) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorldMatch.SetRivals(rivals);
}

void GameServerPeer::SetMatchStatusWalk(const std::vector<PeerMatchStep>& steps) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorldMatch.SetStatusWalk(steps);
}

void GameServerPeer::SetMatchHistory(const std::vector<PeerMatchItem>& matches) {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorldMatch.SetHistory(matches);
}

std::vector<uint64_t> GameServerPeer::WorldRewardsTaken() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mWorldMatch.RewardsTaken();
}

std::pair<uint32_t, uint32_t> GameServerPeer::Purse() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAccount.Purse();
}

std::map<uint32_t, uint32_t> GameServerPeer::RoleLevels() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mAccount.RoleLevels();
}

// A script replaces the reply the services would give, and they are not asked for one. The account
// still notes the request, and preludes and pushes still go out around the scripted reply. A
// duplicate set for the same command wins over it.
void GameServerPeer::SetReply(uint32_t cmdId, uint32_t replyCmd, const Bytes& body) {
    std::lock_guard<std::mutex> lock(mMutex);
    mScripts[cmdId] = Script{replyCmd, body};
}

void GameServerPeer::SetCoinBonus(uint32_t percent) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetCoinBonus(percent);
}

void GameServerPeer::SetLoginDays(uint32_t days) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetLoginDays(days);
}

void GameServerPeer::SetDailyReport(bool send) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetDailyReport(send);
}

void GameServerPeer::SetWeekRankAnnounced(bool announce) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetWeekRankAnnounced(announce);
}

void GameServerPeer::SetWeekRankPlace(uint32_t place) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetWeekRankPlace(place);
}

void GameServerPeer::SetActivityPoints(uint32_t points) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetActivityPoints(points);
}

void GameServerPeer::SetPurchaseResult(uint32_t itemId, int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetPurchaseResult(itemId, result);
}

void GameServerPeer::SetPurchasePet(uint32_t itemId, uint32_t petType) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetPurchasePet(itemId, petType);
}

void GameServerPeer::SetSelectResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetSelectResult(result);
}

void GameServerPeer::SetActiveReward(int32_t result, uint32_t itemId, uint32_t amount) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetActiveReward(result, itemId, amount);
}

void GameServerPeer::SetPointMall(uint32_t points, uint32_t drawCost, const PeerDrawPrize& prize) {
    std::lock_guard<std::mutex> lock(mMutex);
    mShare.SetPointMall(points, drawCost, prize);
}

void GameServerPeer::SetExchangePrice(uint32_t itemId, uint32_t price) {
    std::lock_guard<std::mutex> lock(mMutex);
    mShare.SetExchangePrice(itemId, price);
}

// Sets up prices, draw and client view from one list of offers, so that the price the peer charges
// is the one it announces. It holds no lock itself, because each method it calls takes it.
void GameServerPeer::UseDemoPointMall(uint32_t points) {
    std::vector<PeerPile> piles{PeerPile{20, {{GameServerPeerShare::kPointsAttribute, points}}}};
    for (const PeerPile& offer : GameServerPeerShare::DemoOffers()) {
        piles.push_back(offer);
        // Each offer must have at least five attributes: the fourth holds the price and the fifth
        // the item id.
        SetExchangePrice(offer.attributes[4].second, offer.attributes[3].second);
    }
    SetPointMall(points, GameServerPeerShare::kDemoDrawCost, GameServerPeerShare::DemoPrize());
    // Points and offers follow the first attributes request, so this has to be called before such
    // a request has arrived; the count would otherwise be past 1.
    PushAttributesAfter(110, 1, piles);
}

uint32_t GameServerPeer::PointMallPoints() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mShare.Points();
}

uint32_t GameServerPeer::PointMallDraws() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mShare.Draws();
}

std::vector<uint32_t> GameServerPeer::PointMallExchanges() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mShare.Exchanges();
}

void GameServerPeer::SetTaskResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetTaskResult(result);
}

void GameServerPeer::SetInviteReward(const PeerInviteReward& reward) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetInviteReward(reward);
}

void GameServerPeer::PushBasicAttributeAfter(uint32_t afterCmd, uint32_t nth, uint32_t id, uint32_t value) {
    PushAttributesAfter(afterCmd, nth, {PeerPile{kBasicProfilePile, {{id, value}}}});
}

void GameServerPeer::SetShareResult(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetShareResult(result);
}

void GameServerPeer::SetNotices(const std::vector<PeerNotice>& notices) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetNotices(notices);
}

void GameServerPeer::SetNoticePictureUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetNoticePictureUrl(url);
}

void GameServerPeer::SetNoticePages(const std::string& url) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetNoticePages(url);
}

void GameServerPeer::SetFriendPictures(const std::string& base) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetFriendPictures(base);
}

std::vector<PeerNoticeShown> GameServerPeer::ShownNotices() const {
    // Frames locks and returns a copy, so the decoding runs without the lock. Taking the lock here
    // as well would deadlock.
    return GameServerPeerNotices::Shown(Frames());
}

void GameServerPeer::SetOvertakenFriends(const std::vector<PeerOvertaken>& friends) {
    std::lock_guard<std::mutex> lock(mMutex);
    // An empty list returns the start of a run to the demo account's friends and stops the notice
    // of passed players at the settlement.
    mOvertaken = friends;
}

void GameServerPeer::SetSettleAchievement(uint32_t id, uint32_t level, uint32_t value) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAchievementId = id;
    // Level 0 switches off both the entry at the start of a run and the announcement at its
    // settlement.
    mAchievementLevel = level;
    mAchievementValue = value;
}

void GameServerPeer::SetOwnBestScore(uint32_t score) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetOwnBestScore(score);
    // From now on each start of a run is followed by the player's own entry, as nothing here
    // clears the flag.
    mOwnAtRunStart = true;
}

// Decodes the recorded frames anew at each call and returns the shares in order of arrival. Frames
// with a problem and shares whose body cannot be read are left out.
std::vector<PeerShareReport> GameServerPeer::Shares() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<PeerShareReport> shares;
    for (const GameServerPeerFrame& frame : mFrames) {
        PeerShareReport share;
        if (!frame.problem.empty()) {
            continue;
        }
        if ((frame.head.cmdId == kShowoffCmd && GameServerPeerCodec::ReadShowoffRequest(frame.body, share)) ||
            (frame.head.cmdId == kFriendExceedCmd &&
             GameServerPeerCodec::ReadFriendExceedRequest(frame.body, share))) {
            shares.push_back(share);
        }
    }
    return shares;
}

// Tells a mere report of used items from a real settlement, so that it pays no coins and announces
// no passed friends. The first run result pile decides: attribute 31 with value 1 gives true, a
// missing attribute or another value false, and so does a settlement without such a pile.
bool GameServerPeer::IsConsumedItemsReport(const std::vector<PeerPile>& piles) {
    for (const PeerPile& pile : piles) {
        if (pile.type != kRunResultPile) {
            continue;
        }
        for (const auto& [id, value] : pile.attributes) {
            if (id == kConsumedReportAttribute && value == 1) {
                return true;
            }
        }
        return false;
    }
    return false;
}

// Scripts both ends of a run. Because the settlement is then answered by a script, CreditLocked
// adds no run coins to the purse. Each reply's command id is the request's plus one.
void GameServerPeer::SetRunReplies(const PeerTicketReply& ticket, uint32_t bonus) {
    // Built before the lock is taken, as it needs nothing the lock guards.
    const Bytes settlement = GameServerPeerCodec::SettlementReplyBody(
        0, 0, {PeerPile{kRunResultPile, {{kServerBonusAttribute, bonus}}}});
    std::lock_guard<std::mutex> lock(mMutex);
    mScripts[kStartRunCmd] = Script{kStartRunCmd + 1, GameServerPeerCodec::TicketReplyBody(ticket)};
    mScripts[kSettleCmd] = Script{kSettleCmd + 1, settlement};
}

void GameServerPeer::RefuseRoleList(int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The body is built for the reply version in force now, so a version change has to be made
    // before this call.
    mScripts[kRoleListCmd] =
        Script{kRoleListCmd + 1, GameServerPeerCodec::RoleListReplyBody(result, {}, {}, mReplyVersion)};
}

// Switches on the demo data of the account, match, config, challenges, friend runs and social
// services together. The activities after the login stay as they were; UseDemoCatalogue turns
// those on.
void GameServerPeer::UseDemoAccount() {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.UseDemoAccount();
    mWorldMatch.UseDemo(GameServerPeerAccount::DemoMatchHistory());
    mConfig.UseDemoConfig();
    mChallenges.Enable();
    mFriendRuns.Enable();
    mSocial.Enable();
}

bool GameServerPeer::SetSocialResult(uint32_t cmdId, int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSocial.SetResult(cmdId, result);
}

std::vector<PeerSentNote> GameServerPeer::SentNotes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSocial.SentNotes();
}

bool GameServerPeer::SetChallengeResult(uint32_t cmdId, int32_t result) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The friend runs are asked only when the challenges do not know the command; false means
    // neither does.
    return mChallenges.SetResult(cmdId, result) || mFriendRuns.SetResult(cmdId, result);
}

void GameServerPeer::UseDemoConfig() {
    std::lock_guard<std::mutex> lock(mMutex);
    mConfig.UseDemoConfig();
}

void GameServerPeer::UseDemoCatalogue() {
    std::lock_guard<std::mutex> lock(mMutex);
    mConfig.UseDemoCatalogue();
    // This sends the activities after an accepted login and also makes their discounts and gift
    // boxes count in prices.
    mLoginActivities = true;
}

void GameServerPeer::PushPassingGiftBox(uint32_t startIn, uint32_t endIn) {
    std::lock_guard<std::mutex> lock(mMutex);
    mLoginActivities = true;
    mPassingBoxStart = startIn;
    // An end of 0 means no passing box, and the plain demo activities are used instead.
    mPassingBoxEnd = endIn;
}

void GameServerPeer::SetConfig(const PeerConfigSet& set) {
    std::lock_guard<std::mutex> lock(mMutex);
    mConfig.SetConfig(set);
}

void GameServerPeer::SetConfigFault(uint32_t kind, uint32_t start, PeerConfigFault fault) {
    std::lock_guard<std::mutex> lock(mMutex);
    mConfig.SetFault(kind, start, fault);
}

void GameServerPeer::UseDemoMailbox(uint32_t hearts, uint32_t bonuses) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMail.Fill(hearts, bonuses);
}

std::vector<uint64_t> GameServerPeer::MailHeartRequests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMail.HeartRequests();
}

std::vector<uint64_t> GameServerPeer::MailBonusRequests() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMail.BonusRequests();
}

void GameServerPeer::SetMails(uint32_t mailType, uint32_t n) {
    std::lock_guard<std::mutex> lock(mMutex);
    mAccount.SetMails(mailType, n);
}

// Queues a push to follow the nth frame of a command, counted from the peer's start. The other
// methods ending in After build a body and come through here, so they must not hold the lock when
// they do.
void GameServerPeer::PushAfter(uint32_t afterCmd, uint32_t nth, uint32_t cmdId, const Bytes& body) {
    std::lock_guard<std::mutex> lock(mMutex);
    mTriggers.push_back(Trigger{afterCmd, nth, cmdId, body});
}

void GameServerPeer::PushRankPageAfter(uint32_t afterCmd, uint32_t nth,
                                       const std::vector<PeerRankPlayer>& players) {
    uint16_t version = GameServerPeerCodec::kVersion;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The version is copied out and the lock released, because PushAfter takes it again. The
        // body keeps this version even if the reply version changes before the push fires.
        version = mReplyVersion;
    }
    PushAfter(afterCmd, nth, 312, GameServerPeerCodec::RankPageNotifyBody(players, 0, version));
}

void GameServerPeer::PushAttributesAfter(uint32_t afterCmd, uint32_t nth,
                                         const std::vector<PeerPile>& piles) {
    PushAfter(afterCmd, nth, kAttributesNotify, GameServerPeerCodec::WarehouseBody(piles));
}

void GameServerPeer::PushHeartsAfter(uint32_t afterCmd, uint32_t nth, uint32_t hearts) {
    PushAttributesAfter(afterCmd, nth, {PeerPile{kBasicProfilePile, {{kHeartsAttribute, hearts}}}});
}

void GameServerPeer::PushActivitiesAfter(uint32_t afterCmd, uint32_t nth,
                                         const std::vector<PeerActivity>& activities) {
    PushAfter(afterCmd, nth, kActivityNotify, GameServerPeerCodec::ActivityNotifyBody(activities));
}

void GameServerPeer::KickOffAfter(uint32_t afterCmd, uint32_t nth, int32_t reason) {
    PushAfter(afterCmd, nth, kKickOffCmd, GameServerPeerCodec::KickBody(reason, 0));
}

// A silenced command is still recorded, counted and noted, and can still trigger pushes; only its
// answer and what goes with it are missing.
void GameServerPeer::SetNoReply(uint32_t cmdId, bool on) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (on) {
        mNoReply.insert(cmdId);
    } else {
        mNoReply.erase(cmdId);
    }
}

void GameServerPeer::SetReplyVersion(uint16_t version) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Applies to frames built from now on. Those already queued, held or delayed keep the version
    // they were made with.
    mReplyVersion = version;
}

void GameServerPeer::SetReplyOpenId(const std::string& openId) {
    std::lock_guard<std::mutex> lock(mMutex);
    mReplyOpenId = openId;
}

// Keeps back the answers to a command until ReleaseHeld. Preludes still go out at once.
void GameServerPeer::HoldReplies(uint32_t cmdId) {
    std::lock_guard<std::mutex> lock(mMutex);
    mHeldCommands.insert(cmdId);
}

// Sends the held answers in the order their requests came and ends holding for all commands, so
// later answers are sent directly. An answer whose connection has gone is logged as dropped.
void GameServerPeer::ReleaseHeld() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Delayed& held : mHeld) {
            QueueLocked(held.connection, held.frame, "held answer");
        }
        mHeld.clear();
        mHeldCommands.clear();
    }
    // Queueing only fills the output buffer, so a public sender calls Wake afterwards, once its
    // block has released the lock.
    Wake();
}

void GameServerPeer::DelayReplies(uint32_t cmdId, uint32_t frames) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Counted in frames received after the request, on any connection; 0 sends the answers at once
    // again.
    mDelayFrames[cmdId] = frames;
}

// Closes the first connection whose own count of sound frames reaches n, then switches itself off.
// A connection already past n is not closed, and an n of 0 disables it.
void GameServerPeer::CloseAfterFrames(uint32_t n) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCloseAfter = n;
}

void GameServerPeer::AnswerWithDuplicate(uint32_t cmdId, uint32_t nextSequence) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Stays in force for each later request of this command and wins over a script set for it.
    mDuplicates[cmdId] = nextSequence;
}

void GameServerPeer::SetByteByByte(bool on) {
    std::lock_guard<std::mutex> lock(mMutex);
    mByteByByte = on;
}

// Builds the frame under the lock for the current open id and version, then lets SendRaw lock
// again, which is why the block ends first.
void GameServerPeer::Push(uint32_t cmdId, const Bytes& body, uint32_t sequence) {
    Bytes frame;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        frame = GameServerPeerCodec::Frame(cmdId, sequence, mReplyOpenId, body, mReplyVersion);
    }
    SendRaw(frame);
}

// Sends count copies of one empty-bodied frame with the same sequence. They are joined and queued
// in a single append, so no other frame can come between them.
void GameServerPeer::Flood(uint32_t cmdId, uint32_t sequence, uint32_t count) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const Bytes frame = GameServerPeerCodec::Frame(cmdId, sequence, mReplyOpenId, {}, mReplyVersion);
        Bytes all;
        all.reserve(frame.size() * count);
        for (uint32_t i = 0; i < count; ++i) {
            all.insert(all.end(), frame.begin(), frame.end());
        }
        Connection* connection = NewestLocked();
        if (connection == nullptr) {
            LineLocked("dropped a flood: no connection");
            return;
        }
        QueueLocked(connection->id, all,
                    "a flood of " + std::to_string(count) + " frames of cmd=" + std::to_string(cmdId) +
                        " seq=" + std::to_string(sequence));
    }
    Wake();
}

// Writes to the newest connection without checking the bytes, so a test can send half a frame or a
// broken one. Without a connection they are dropped and logged.
void GameServerPeer::SendRaw(const Bytes& bytes) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Connection* connection = NewestLocked();
        if (connection == nullptr) {
            LineLocked("dropped a write: no connection");
            return;
        }
        QueueLocked(connection->id, bytes, "write");
    }
    Wake();
}

void GameServerPeer::KickOff(int32_t reason) {
    Push(kKickOffCmd, GameServerPeerCodec::KickBody(reason, 0));
}

// Closes only the newest connection and does nothing when there is none.
void GameServerPeer::CloseConnection() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        Connection* connection = NewestLocked();
        if (connection != nullptr) {
            LineLocked("connection " + std::to_string(connection->id) + " closed by the peer");
            CloseLocked(*connection);
        }
    }
    Wake();
}

// Returns a copy, including frames that were refused, so callers should look at the problem field
// before using the body.
std::vector<GameServerPeerFrame> GameServerPeer::Frames() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrames;
}

size_t GameServerPeer::FrameCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrames.size();
}

std::vector<uint32_t> GameServerPeer::Commands() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<uint32_t> commands;
    for (const GameServerPeerFrame& frame : mFrames) {
        commands.push_back(frame.head.cmdId);
    }
    return commands;
}

// Counts recorded frames whether or not they had a problem, unlike Shares, which skips broken
// ones.
size_t GameServerPeer::CommandCount(uint32_t command) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mFrames.begin(), mFrames.end(), [command](const GameServerPeerFrame& frame) {
        return frame.head.cmdId == command;
    }));
}

// Waits until n frames have been recorded in all, not n new ones: to wait for one more after 5,
// pass 6. The lock is given up during the wait so that frames can be recorded, and false means the
// time ran out first.
bool GameServerPeer::WaitForFrames(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] { return mFrames.size() >= n; });
}

} // namespace testpeers
