// Friend challenges and world matches: the lists, the two sides of a challenge, the world match's
// application, status, history and rewards.

#include <algorithm>
#include <iterator>

#include "GameData.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PVPModel.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "ServiceTrace.h"
#include "WorldPVPItem.h"

namespace HalvornGame {

using namespace netops;

namespace {

// Category-10 events of this group.
constexpr uint32_t kEventOriginList = 285;
// A request is filed with one of these ids and its handler raises the same one, except for the
// status poll, whose replies can raise several different events.
constexpr uint32_t kEventAcceptList = 286;
constexpr uint32_t kEventStartOri = 287;
constexpr uint32_t kEventFinishOri = 288;
constexpr uint32_t kEventStartAccept = 289;
constexpr uint32_t kEventFinishAccept = 290;
constexpr uint32_t kEventPoke = 291;
constexpr uint32_t kEventChallengeReward = 292;
constexpr uint32_t kEventMatchApply = 294;
constexpr uint32_t kEventMatchInfo = 296;
constexpr uint32_t kEventMatchWaiting = 297;
constexpr uint32_t kEventMatchRunEnded = 299;
constexpr uint32_t kEventMatchOver = 300;
constexpr uint32_t kEventMatchHistory = 303;
constexpr uint32_t kEventMatchReward = 304;
// Raised instead of kEventMatchStatus when a status reply says the match is gone; it goes out as a
// success event, since the poll itself was answered.
constexpr uint32_t kEventMatchGone = 305;
constexpr uint32_t kEventMatchStatus = 306;

// World-match status results: the match no longer exists; the match is still being played.
constexpr int32_t kMatchGone = -105;
constexpr int32_t kMatchRunning = 1;
// World-match states of a status reply, and the client's status of a finished run.
constexpr uint32_t kStateWaiting = 2;
// The server's state for a run that has ended. kStatusRunEnded has the same value but is what the
// client reports, in a signed type.
constexpr uint32_t kStateRunEnded = 3;
constexpr uint32_t kStateOver = 4;
constexpr int32_t kStatusRunEnded = 3;
// The wait the application reply announces is shown capped, in seconds.
constexpr float kMaxMatchWait = 1000.0f;

// Views the raw reply bytes as a reply record without copying, so the result is valid only as long
// as the data is. A null pointer stays null, which callers use to detect a reply without a body.
template <class Reply> const Reply* ReplyOf(const unsigned char* data) {
    return reinterpret_cast<const Reply*>(data);
}

// The reply to a filed request when it grants it; a refusal (or a body that never came) is reported
// as the server-error event and gives null, as does a request nobody filed.
template <class Reply>
const Reply* Granted(NetworkOpManager& manager, const unsigned char* data, unsigned int requestId,
                     uint32_t eventId) {
    // Checked before the reply is looked at, so a request that is no longer filed produces neither
    // data nor an event.
    if (manager.FindRequest(requestId) == nullptr) {
        return nullptr;
    }
    const Reply* reply = ReplyOf<Reply>(data);
    if (reply == nullptr || reply->result != 0) {
        // A missing body has no result code of its own and is reported as -1. The handler that
        // gets null just returns, as the error event has already been sent.
        NetworkOpManager::SendServerErrorEvent(eventId, reply == nullptr ? -1 : reply->result);
        return nullptr;
    }
    return reply;
}

// Taking the target as a reference to an array of four makes the compiler refuse an array of
// another size.
void CopyValues(uint32_t (&to)[4], const PkgCS::recentlyscore& from) {
    to[0] = from.value1;
    to[1] = from.value2;
    to[2] = from.value3;
    to[3] = from.value4;
}

// The four outcome figures a challenge's finish reply carries.
void StoreChallengeResult(ChanllengeData& match, const PkgCS::challengesimpleinfo& challenge) {
    // Writes the first four slots of resultValues and leaves the others alone; a world match fills
    // more of the same array.
    const PkgCS::challengereward& reward = challenge.reward;
    match.resultValues[0] = reward.value1;
    match.resultValues[1] = reward.value2;
    match.resultValues[2] = reward.value3;
    match.resultValues[3] = reward.value4;
}

// The settled world match: its outcome, the winner and both runs' scores reach the match record.
void StoreWorldOutcome(ChanllengeData& match, const std::string& player, const uint32_t (&over)[4]) {
    // Turns the outcome into the winner's account id: 1 and 3 give the player, 0 the rival, and
    // the rest, such as an even match, an empty text. For example {0, 5200, 6100, 900} names the
    // rival and stores scores 5200 and 6100 and the rival's distance 900.
    match.result = over[0];
    if (match.result == 1 || match.result == 3) {
        match.resultText = player;
    } else if (match.result == 0) {
        match.resultText = match.Rival().accountId;
    } else {
        match.resultText.clear();
    }
    // The scores are written over those in the run records, so both sides show the numbers the
    // server settled on. The player's distance is not part of the reply and stays as it is.
    match.PlayerRun()[ChanllengeData::kRunScore] = over[1];
    match.RivalRun()[ChanllengeData::kRunScore] = over[2];
    match.RivalRun()[ChanllengeData::kRunDistance] = over[3];
}

} // namespace

// Joins two records into one list item: the challenge gives the key, runs, score and mode, and the
// player detail gives the name, picture and detail value.
void NetworkOpManager::Convert(const PkgCS::challengesimpleinfo& challenge, const PkgCS::PlayerDetail& detail,
                               PVPItemData& item) {
    item.key = Text(challenge.text1);
    item.nickname = Text(detail.nickName);
    item.logoUrl = Text(detail.headUrl);
    item.detailValue = detail.value;
    CopyValues(item.firstRun, challenge.score1);
    CopyValues(item.secondRun, challenge.score2);
    item.text = Text(challenge.text3);
    item.score = challenge.value1;
    item.mode = challenge.value2;
    // One server value feeds two fields: state gets it after clamping, while listState below keeps
    // it exactly as received.
    item.state = static_cast<uint32_t>(Clamp(challenge.value3, 1));
    item.listState = challenge.value3;
}

// ---- Challenge lists ----

void NetworkOpManager::UpdateOriginPvpList() {
    // One request at a time: a second one would clear the lists while the first is still gathering
    // them. Both the success and the failure handler lower the flag.
    if (mSentListPending) {
        return;
    }
    // The gathering lists are emptied before the request goes out. The profile's own lists are
    // untouched until the reply arrives, so the page keeps showing the old ones meanwhile.
    mSentOpen.clear();
    mSentFinished.clear();
    mSentListPending = true;
    PkgCS::CSPvpChallengeSendGetReq body;
    body.construct();
    body.param = 1;
    const uint32_t id = Send<566>(body, &NetworkOpManager::HandleGetOriginPvpListSuccess,
                                  &NetworkOpManager::HandleGetOriginPvpListFail);
    FileRequest(id, kEventOriginList);
}

void NetworkOpManager::HandleGetOriginPvpListSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    // Lowered first, whatever the reply says, so that the list can be requested again afterwards.
    mSentListPending = false;
    if (Profile() != nullptr) {
        PVPModel& model = Profile()->GetPVPModel();
        // The gathered lists are copied to the profile before the common handling of the reply, so
        // whatever that handling sets off finds the new lists in place.
        model.GetSentChallenges() = mSentOpen;
        model.GetChallengeResults() = mSentFinished;
    }
    HandleCommonSuccess<PkgCS::CSPvpChallengeSendGetRes>(data, length, requestId);
}

void NetworkOpManager::HandleGetOriginPvpListFail(int code, unsigned int requestId) {
    // On a network failure the profile's lists are not replaced; the half-gathered ones are
    // cleared by the next update.
    mSentListPending = false;
    HandleNetworkError(code, requestId);
}

// Works like UpdateOriginPvpList for the challenges received from others, with its own flag and a
// single gathering list, so both updates may run side by side.
void NetworkOpManager::UpdateAcceptPvpList() {
    if (mRecvListPending) {
        return;
    }
    mRecvOpen.clear();
    mRecvListPending = true;
    PkgCS::CSPvpChallengeRecvGetReq body;
    body.construct();
    body.param = 1;
    const uint32_t id = Send<568>(body, &NetworkOpManager::HandleGetAcceptPvpListSuccess,
                                  &NetworkOpManager::HandleGetAcceptPvpListFail);
    FileRequest(id, kEventAcceptList);
}

void NetworkOpManager::HandleGetAcceptPvpListSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    mRecvListPending = false;
    if (Profile() != nullptr) {
        // Copied before the common reply handling, for the same reason as in the list of sent
        // challenges.
        Profile()->GetPVPModel().GetReceivedChallenges() = mRecvOpen;
    }
    HandleCommonSuccess<PkgCS::CSPvpChallengeRecvGetRes>(data, length, requestId);
}

void NetworkOpManager::HandleGetAcceptPvpListFail(int code, unsigned int requestId) {
    mRecvListPending = false;
    HandleNetworkError(code, requestId);
}

// ---- Friend challenges ----

void NetworkOpManager::StartOriChallenge(const std::string& openId, uint32_t value) {
    PkgCS::CSPvpChallengePreNewReq body;
    body.construct();
    SetText(body.friendOpenId, openId);
    body.param = value;
    FileRequest(Send<572>(body, &NetworkOpManager::HandleStartOriChallengeSuccess), kEventStartOri);
}

void NetworkOpManager::HandleStartOriChallengeSuccess(unsigned char* data, unsigned int length,
                                                      unsigned int requestId) {
    (void)length;
    const auto* reply = Granted<PkgCS::CSPvpChallengePreNewRes>(*this, data, requestId, kEventStartOri);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // Stored before the event is raised, so a listener that starts the run finds the id
        // already set.
        Profile()->GetGameData().match.challengeId = reply->challengeId;
    }
    SendSuccessEvent(kEventStartOri);
}

// Second step, sent after the player's own run. The request names the friend, the challenge and
// the game mode.
void NetworkOpManager::FinishOriChallenge(const std::string& openId, uint64_t challengeId,
                                          uint32_t gameMode) {
    ServiceTrace::Note("NetworkOpManager::FinishOriChallenge");
    PkgCS::CSPvpChallengeNewReq body;
    body.construct();
    SetText(body.friendOpenId, openId);
    // The server's challenge ids are 32-bit.
    body.param1 = static_cast<uint32_t>(challengeId);
    body.param2 = gameMode;
    body.param3 = 0;
    const uint32_t id = Send<570>(body, &NetworkOpManager::HandleFinishOriChallengeSuccess);
    // A lost report would lose a run that has been played, so this request asks for the retry box,
    // unlike the one that starts the challenge.
    FileRequest(id, kEventFinishOri).showRetryBox = true;
}

void NetworkOpManager::HandleFinishOriChallengeSuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    const auto* reply = Granted<PkgCS::CSPvpChallengeNewRes>(*this, data, requestId, kEventFinishOri);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // The figures reach the match record before the event, as the listeners of that event read
        // them from there. Without a profile the event is still raised.
        StoreChallengeResult(Profile()->GetGameData().match, reply->challenge);
    }
    SendSuccessEvent(kEventFinishOri);
}

// Needs no handler of its own: nothing from the reply is stored here, so the common success
// handler deals with it.
void NetworkOpManager::StartAcceptChallenge(const std::string& key) {
    PkgCS::CSPvpChallengePreAcceptReq body;
    body.construct();
    SetText(body.challengeKey, key);
    const uint32_t id =
        Send<562>(body, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSPvpChallengePreAcceptRes>);
    FileRequest(id, kEventStartAccept);
}

// The answering side of FinishOriChallenge. The challenge is named by its key instead of by the
// friend, and the retry box is asked for in the same way.
void NetworkOpManager::FinishAcceptChallenge(const std::string& key, uint64_t challengeId,
                                             uint32_t gameMode) {
    ServiceTrace::Note("NetworkOpManager::FinishAcceptChallenge");
    // The answer carries no game mode: the challenge fixed it.
    (void)gameMode;
    PkgCS::CSPvpChallengeAcceptReq body;
    body.construct();
    SetText(body.challengeKey, key);
    // Narrowed to 32 bits, as in FinishOriChallenge: the upper half of the id is not sent.
    body.param1 = static_cast<uint32_t>(challengeId);
    body.param2 = 0;
    const uint32_t id = Send<560>(body, &NetworkOpManager::HandleFinishAcceptChallengeSuccess);
    FileRequest(id, kEventFinishAccept).showRetryBox = true;
}

void NetworkOpManager::HandleFinishAcceptChallengeSuccess(unsigned char* data, unsigned int length,
                                                          unsigned int requestId) {
    (void)length;
    const auto* reply = Granted<PkgCS::CSPvpChallengeAcceptRes>(*this, data, requestId, kEventFinishAccept);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // Taken by reference, so the result is written into the profile's own match record and not
        // into a copy.
        ChanllengeData& match = Profile()->GetGameData().match;
        // The challenge is named by its issuer, side A of an answered challenge.
        Profile()->GetPVPModel().SetPvpCompleted(match.sideA.accountId);
        StoreChallengeResult(match, reply->challenge);
        // In an answered challenge the result text comes from the reply, while
        // FinishOriChallenge's handler leaves that field untouched.
        match.resultText = Text(reply->challenge.text3);
    }
    SendSuccessEvent(kEventFinishAccept);
}

void NetworkOpManager::PokeReceiver(const std::string& openId, uint32_t value, const std::string& text) {
    PkgCS::CSPvpChallengePokeReq body;
    body.construct();
    body.param = value;
    SetText(body.friendOpenId, openId);
    SetText(body.text, text);
    FileRequest(Send<576>(body, &NetworkOpManager::HandlePokeReceiverSuccess), kEventPoke);
}

void NetworkOpManager::HandlePokeReceiverSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    const auto* reply = Granted<PkgCS::CSPvpChallengePokeRes>(*this, data, requestId, kEventPoke);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // The friend is named by the reply itself, so the request does not have to be remembered
        // and several pokes can be under way at once.
        Profile()->GetPVPModel().SetPvpPoked(Text(reply->friendOpenId));
    }
    SendSuccessEvent(kEventPoke);
}

void NetworkOpManager::ReqChanllengeReward(const std::string& key) {
    PkgCS::CSPvpChallengeGetRewardReq body;
    body.construct();
    SetText(body.challengeKey, key);
    FileRequest(Send<574>(body, &NetworkOpManager::HandleChanllengeRewardSuccess), kEventChallengeReward);
}

void NetworkOpManager::HandleChanllengeRewardSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    (void)length;
    // A refused claim leaves the reward due: the result stays listed and the page hears the refusal.
    const auto* reply =
        Granted<PkgCS::CSPvpChallengeGetRewardRes>(*this, data, requestId, kEventChallengeReward);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // The reply repeats the challenge key, which picks the result whose reward has been taken.
        Profile()->GetPVPModel().SetGetReward(Text(reply->challengeKey));
    }
    SendSuccessEvent(kEventChallengeReward);
}

// ---- World matches ----

void NetworkOpManager::RequestWorldPVPMatchApply() {
    PkgCS::CSPvpMatchApplyReq body;
    body.construct();
    body.param = 0;
    if (Profile() != nullptr) {
        const PVPModel& model = Profile()->GetPVPModel();
        const uint32_t level = model.GetMatchLevel();
        // The reward numbers are shifted by one against the request's fields: value2 goes to
        // reward1 and so on up to value6 to reward5. The record's value1 is left out.
        const PkgCS::PvpMatchRewardData reward = model.GetMatchRewardData(level);
        PkgCS::PvpMatchCondition& condition = body.condition;
        condition.matchLevel = level;
        condition.reward1 = reward.value2;
        condition.reward2 = reward.value3;
        condition.reward3 = reward.value4;
        condition.reward4 = reward.value5;
        condition.reward5 = reward.value6;
    }
    FileRequest(Send<530>(body, &NetworkOpManager::HandleWorldPVPMatchApplySuccess), kEventMatchApply);
}

void NetworkOpManager::HandleWorldPVPMatchApplySuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    const auto* reply = Granted<PkgCS::CSPvpMatchApplyRes>(*this, data, requestId, kEventMatchApply);
    if (reply == nullptr) {
        return;
    }
    // A wait of 30 passes unchanged, while 1500 becomes 1000. The event gets a pointer to this
    // local, so a listener has to copy the number during the call.
    float wait = std::min(static_cast<float>(reply->waitValue), kMaxMatchWait);
    SendSuccessEvent(kEventMatchApply, &wait);
}

// Serves both as the regular poll during a match and as the report of the finished run. Status 3
// marks the report, and its handler is the same one as for the polls.
void NetworkOpManager::RequestWorldPVPMatchStatus(int32_t status, bool flag) {
    ServiceTrace::Note("NetworkOpManager::RequestWorldPVPMatchStatus");
    PkgCS::CSPvpMatchStatusGetHeartBeatReq body;
    body.construct();
    body.status.status = static_cast<uint32_t>(status);
    if (Profile() != nullptr) {
        const GameData& run = Profile()->GetGameData();
        // The opponent's id comes from the player data, where the world match rival is kept, not
        // from the match record.
        SetText(body.openId, Profile()->GetPlayerData().GetWorldMatchRival().openId);
        // The score is sent just with the final report, and the flag holds it back even then:
        // status 3 with the flag unset sends the run's score, and the other combinations send 0.
        body.status.finalScore = status == kStatusRunEnded && !flag ? run.finalScore : 0;
        // The server's match ids are 32-bit.
        body.status.matchId = static_cast<uint32_t>(run.match.challengeId);
    }
    const uint32_t id = Send<532>(body, &NetworkOpManager::HandleWorldPVPMatchStatusSuccess);
    // Only the report of the finished run is worth a retry: the polls repeat anyway.
    FileRequest(id, kEventMatchStatus).showRetryBox = status == kStatusRunEnded;
}

void NetworkOpManager::HandleWorldPVPMatchStatusSuccess(unsigned char* data, unsigned int length,
                                                        unsigned int requestId) {
    (void)length;
    // This handler does not use Granted, because some results other than 0 have a meaning of their
    // own here and must not be reported as server errors.
    if (FindRequest(requestId) == nullptr) {
        return;
    }
    const auto* reply = ReplyOf<PkgCS::CSPvpMatchStatusGetHeartBeatRes>(data);
    if (reply == nullptr) {
        SendServerErrorEvent(kEventMatchStatus, -1);
        return;
    }
    // The special results are tested before the general check for a nonzero result, which would
    // turn them into error events.
    if (reply->result == kMatchGone) {
        SendSuccessEvent(kEventMatchGone);
        return;
    }
    if (reply->result == kMatchRunning) {
        // The match goes on and there is nothing new, so no event is raised; a later poll brings
        // the outcome.
        return;
    }
    if (reply->result != 0) {
        SendServerErrorEvent(kEventMatchStatus, reply->result);
        return;
    }
    if (Profile() == nullptr) {
        // The outcome has nowhere to go without a profile, so the state events below are not
        // raised either.
        return;
    }
    // The outcome travels as the rival record's u32 values, then the three spare values of the
    // client record, in this order: four results, three further values, the reward count, and
    // once the match is over four more results and the opponent's kind. The four final results
    // are the outcome (0 the rival won, 1 the player won, 2 even, 3 the player won and the stake
    // comes back plain), the player's score as the server counted it, the rival's score and the
    // rival's distance; the player's own distance is the run's, which the server does not echo.
    const PkgCS::RivalStatus& rival = reply->rivalStatus;
    const PkgCS::ClientStatus& own = reply->status;
    ChanllengeData& match = Profile()->GetGameData().match;
    // Seven values for slots 0 to 6. The rival's value7 is left out on purpose of the order
    // described above, so value8 lands in slot 6.
    const uint32_t running[] = {rival.value1, rival.value2, rival.value3, rival.value4,
                                rival.value5, rival.value6, rival.value8};
    std::copy(std::begin(running), std::end(running), match.resultValues);
    // Posted straight to the GUI manager when the reply announces rewards. It comes before the
    // state is looked at, so it can accompany any of the states below.
    if (rival.value9 > 0) {
        PostToGUIManager(10, static_cast<int32_t>(kEventMatchInfo));
    }
    switch (own.status) {
        case kStateOver: {
            const uint32_t over[] = {rival.value10, rival.value11, own.value4, own.value5};
            // The final four follow the seven running values, in slots 7 to 10, so resultValues
            // needs room for at least eleven.
            std::copy(std::begin(over), std::end(over), match.resultValues + std::size(running));
            // Gets the same four numbers by meaning: outcome, player's score, rival's score and
            // rival's distance.
            StoreWorldOutcome(match, Profile()->GetAccountId(), over);
            match.opponentKind = own.value6;
            // The kind decides which name is shown: 0 takes the rival's open id from the player
            // data, and 1 and 3 take the name in the match record. With another kind the previous
            // name stays.
            if (match.opponentKind == 0) {
                match.resultName = Profile()->GetPlayerData().GetWorldMatchRival().openId;
            } else if (match.opponentKind == 1 || match.opponentKind == 3) {
                match.resultName = match.Rival().name;
            }
            SendSuccessEvent(kEventMatchOver);
            break;
        }
        case kStateRunEnded:
            // The event's parameter is not const, hence the cast. Listeners get the reply itself
            // and should treat it as read-only and short-lived.
            SendSuccessEvent(kEventMatchRunEnded, const_cast<PkgCS::CSPvpMatchStatusGetHeartBeatRes*>(reply));
            break;
        case kStateWaiting:
            SendSuccessEvent(kEventMatchWaiting);
            break;
        // In other states the running values have been stored, but no state event follows.
        default:
            break;
    }
}

void NetworkOpManager::RequestWolrdPVPHistoryList() {
    PkgCS::CSPvpMatchGetHistoryListReq body;
    body.construct();
    FileRequest(Send<539>(body, &NetworkOpManager::HandleWorldPVPHistorySuccess), kEventMatchHistory);
}

// Sorts the server's matches into two lists by whether the reward was taken: results still due go
// to GetWorldResults, and the others to GetWorldHistory. RequestWorldPVPGetReward works on items
// of the first kind.
void NetworkOpManager::HandleWorldPVPHistorySuccess(unsigned char* data, unsigned int length,
                                                    unsigned int requestId) {
    (void)length;
    const auto* reply =
        Granted<PkgCS::CSPvpMatchGetHistoryListRes>(*this, data, requestId, kEventMatchHistory);
    if (reply == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        PVPModel& model = Profile()->GetPVPModel();
        // Both lists are rebuilt from the reply. This happens after the refusal check, so a
        // refused request keeps the lists shown before.
        model.GetWorldHistory().clear();
        model.GetWorldResults().clear();
        const size_t n = Bounded(reply->count, reply->items);
        for (size_t i = 0; i < n; ++i) {
            const PkgCS::MatchItem& entry = reply->items[i];
            WorldPVPItem item;
            item.matchId = entry.matchId;
            item.matchLevel = entry.matchLevel;
            item.rewardTaken = entry.rewardTaken;
            // The entry's values in order: the result, the player's run, the rival's run, the
            // rival's score, role, mount and pet, and the rival's level.
            item.result = entry.value3;
            // Value by value copies keep the order of the wire record: 4 to 7 are the player's
            // run, and 8 to 11 the rival's.
            const uint32_t first[] = {entry.value4, entry.value5, entry.value6, entry.value7};
            const uint32_t second[] = {entry.value8, entry.value9, entry.value10, entry.value11};
            std::copy(std::begin(first), std::end(first), item.firstRun);
            std::copy(std::begin(second), std::end(second), item.secondRun);
            item.rival.accountId = Text(entry.openId);
            item.rival.name = Text(entry.nickName);
            // The picture address is worked out from the account id as well, so the id has to be
            // set before this line.
            item.rival.logoUrl = RankData::sGetLogoUrl(Text(entry.headUrl), item.rival.accountId);
            item.rival.score = entry.value12;
            item.rival.role = entry.value13;
            item.rival.mount = entry.value14;
            item.rival.petType = entry.value15;
            item.rivalLevel = entry.value16;
            // The entry carries its match level but no reward record, so the reward's id and the
            // arena type are looked up by that level in the model.
            const PkgCS::PvpMatchRewardData reward = model.GetMatchRewardData(entry.matchLevel);
            item.rewardId = reward.value1;
            item.arenaType = reward.value9;
            (entry.rewardTaken == 0 ? model.GetWorldResults() : model.GetWorldHistory()).push_back(item);
        }
    }
    SendSuccessEvent(kEventMatchHistory, const_cast<PkgCS::CSPvpMatchGetHistoryListRes*>(reply));
}

// Claims the reward of one finished match, named by the match id and the rival's account id.
void NetworkOpManager::RequestWorldPVPGetReward(const WorldPVPItem& item) {
    PkgCS::CSPvpMatchGetRewardReq body;
    body.construct();
    body.matchId = item.matchId;
    SetText(body.openId, item.rival.accountId);
    const uint32_t id = Send<541>(body, &NetworkOpManager::HandleWorldPVPGetRewardSuccess);
    // The match id is kept in the 64-bit parameter of the filed record, because the reply handler
    // takes it from there to know which item to remove.
    FileRequest(id, kEventMatchReward).param64 = item.matchId;
}

void NetworkOpManager::HandleWorldPVPGetRewardSuccess(unsigned char* data, unsigned int length,
                                                      unsigned int requestId) {
    (void)length;
    // Only a granted claim leaves the list, and it is the claimed match that goes, wherever it is.
    const auto* reply = Granted<PkgCS::CSPvpMatchGetRewardRes>(*this, data, requestId, kEventMatchReward);
    const RequestData* record = FindRequest(requestId);
    if (reply == nullptr || record == nullptr) {
        return;
    }
    if (Profile() != nullptr) {
        // A reference to the model's own list, so the erase below changes what the page shows.
        std::vector<WorldPVPItem>& due = Profile()->GetPVPModel().GetWorldResults();
        // Copied out of the record so that the search below can capture a plain number.
        const uint64_t matchId = record->param64;
        const auto it = std::find_if(due.begin(), due.end(),
                                     [matchId](const WorldPVPItem& item) { return item.matchId == matchId; });
        // The item may be missing, for instance after the history was loaded again in the
        // meantime. The claim was granted all the same, so the success event still follows.
        if (it != due.end()) {
            due.erase(it);
        }
    }
    SendSuccessEvent(kEventMatchReward);
}

} // namespace HalvornGame
