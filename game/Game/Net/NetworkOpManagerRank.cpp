// Friend ranks, the nearby ranking, strangers' records, hidden friends and achievement flags; the
// conversion of the server's player records into rank entries.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "AchievementModel.h"
#include "NPCSSocketService.h"
#include "GameConfig.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

// Asks for the friend and nearby rankings and for single players' records, and turns what the
// server sends into RankData entries. The reply to a rank request brings only the total; the
// players come as pages through UpdateRankData, and those the ranking lacks are requested by open
// id. These ways meet in Convert, mostly through MergePlayer, which keeps one entry per open id.
// mRankReplied and mLostInfoWanted hold back the search for unknown mail senders until a first
// rank reply has come. Handlers ignore a reply whose request is not on file.
constexpr uint32_t kCmdRankGet = 300;
constexpr uint32_t kCmdLBSRankGet = 304;
constexpr uint32_t kCmdSetPosition = 306;
constexpr uint32_t kCmdDelPosition = 308;
constexpr uint32_t kCmdStrangerInfo = 310;
constexpr uint32_t kCmdRankMask = 320;
constexpr uint32_t kCmdQueryRankMask = 323;
constexpr uint32_t kCmdSetAchieveFlags = 702;

// A rank request that fails on the network is reported under this event, while the server's
// answer, good or bad, goes out under kEventRankReply. A page that waits for a ranking has to
// listen to both.
constexpr uint32_t kRankPageEvent = 223;
constexpr uint32_t kEventRankReply = 224;
constexpr uint32_t kEventPlayerInfo = 250;
constexpr uint32_t kEventSetPosition = 254;
// The nearby request is filed under this number, but its reply is reported under kEventLBSRank;
// clearing the position has such a pair too.
constexpr uint32_t kEventLBSRankRequest = 255;
constexpr uint32_t kEventClearPositionRequest = 256;
constexpr uint32_t kEventAchieveFlag = 279;
constexpr uint32_t kEventMaskFriend = 280;
constexpr uint32_t kEventQueryMask = 281;
constexpr uint32_t kEventLBSRank = 322;
constexpr uint32_t kEventClearPosition = 323;
constexpr uint32_t kEventStrangers = 324;

// The kind of a rank request: with the caller's flag or without.
constexpr uint32_t kRankKindFlagged = 3;
constexpr uint32_t kRankKindPlain = 7;
// Every player-record request asks for this kind.
constexpr uint32_t kStrangerKind = 7;

// Kinds of a player record's extras.
constexpr int64_t kExtraAchievements = 1;
constexpr int64_t kExtraDetail = 2;
constexpr int64_t kExtraPosition = 3;

// Attribute ids of a player record's first list that fill the entry's slots, and the level's.
constexpr uint32_t kFirstSlotId = 1;
constexpr uint32_t kLastSlotId = 8;
constexpr uint32_t kLevelSlot = 2;

// The player record request of a list of open ids: the first ones that fit.
void FillStrangerRequest(PkgCS::CSStrangerInfoGetReq& request, const std::vector<std::string>& openIds) {
    request.construct();
    request.kind = kStrangerKind;
    const size_t n = std::min(openIds.size(), std::size(request.openIds));
    for (size_t i = 0; i < n; ++i) {
        SetText(request.openIds[i], openIds[i]);
    }
    request.count = static_cast<int32_t>(n);
}

// Converts the player into the entry with its open id in into, or into a new one there.
void MergePlayer(const PkgCS::PlayerBaseInfo& player, std::vector<RankData>& into, int32_t rankType) {
    RankData* entry = RankData::GetRankData(into, Text(player.base.openId));
    if (entry == nullptr) {
        // Growing the vector can move its entries, so pointers into the list from before this call
        // must not be used afterwards. The new entry's address is taken only once it is in place.
        into.emplace_back();
        entry = &into.back();
    }
    NetworkOpManager::Convert(player, *entry, rankType);
}

// The reply to a filed request, or null: a request nobody filed is ignored, a body that did not read
// ends in the server-error event of the reply.
template <class Reply>
Reply* ReplyTo(NetworkOpManager& manager, unsigned char* data, unsigned int requestId, uint32_t eventId) {
    if (manager.FindRequest(requestId) == nullptr) {
        return nullptr;
    }
    if (data == nullptr) {
        NetworkOpManager::SendServerErrorEvent(eventId, -1);
    }
    return reinterpret_cast<Reply*>(data);
}

// The caller has to limit n to N, since the loop does not check it again.
template <size_t N>
void MergePlayers(const PkgCS::PlayerBaseInfo (&players)[N], size_t n, std::vector<RankData>& into,
                  int32_t rankType) {
    for (size_t i = 0; i < n; ++i) {
        MergePlayer(players[i], into, rankType);
    }
}

} // namespace

// Works on new and on existing entries alike. Scores, flags and slots are set on every call, with
// defaults for what the record lacks, so no old value survives there. The extras are different: a
// record without a detail extra leaves the nickname, the logo and the gender as they were.
void NetworkOpManager::Convert(const PkgCS::PlayerBaseInfo& info, RankData& data, int32_t rankType) {
    const PkgCS::baseinfo& base = info.base;
    data.openId = Text(base.openId);
    // An empty id never counts as the player's own, so a record without an id does not match an
    // account id that is not set yet.
    data.isMe = Profile() != nullptr && !data.openId.empty() && data.openId == Profile()->GetAccountId();

    // A mark the record leaves out counts as a disable value of 0.
    const size_t marks = Bounded(base.mark.count, base.mark.marks);
    for (size_t i = 0; i < std::size(data.statusFlags); ++i) {
        // With marks {0, 1} the first flag becomes true, the second false and any further one
        // true.
        data.statusFlags[i] = i >= marks || base.mark.marks[i] == 0;
    }

    const size_t scores = Bounded(base.scores.count, base.scores.scores);
    for (size_t t = 0; t < RANK_TYPE_COUNT; ++t) {
        // The position in the list is the rank type. A type beyond the end of a short list gets
        // zeros instead of the scores of an earlier call.
        const PkgCS::scoredata* score = t < scores ? &base.scores.scores[t] : nullptr;
        data.score[t] = score != nullptr ? score->value1 : 0;
        data.lastScore[t] = score != nullptr ? score->value2 : 0;
        data.scoreValue[t] = score != nullptr ? score->value3 : 0;
    }
    // The score the list is ordered and shown by depends on the ranking the entry belongs to, so
    // the same record gives different entries for classic and advance. A type out of range gives
    // 0.
    data.curScore = rankType >= 0 && rankType < RANK_TYPE_COUNT ? data.score[rankType] : 0;
    data.value1 = base.snsStatus.id1;
    data.value2 = base.snsStatus.id2;

    // The ids serve directly as indexes, so the array needs at least nine places; place 0 is not
    // written here.
    for (uint32_t id = kFirstSlotId; id <= kLastSlotId; ++id) {
        data.attributes[id] = AttributeOr(base.attributes, id, 0);
    }
    // A missing or zero level is raised to 1, so later code can count on a level of at least 1.
    if (data.attributes[kLevelSlot] == 0) {
        data.attributes[kLevelSlot] = 1;
    }
    // The second list has a numbering of its own: its ids 1 and 2 are the distances of the two
    // rankings and unrelated to slots 1 and 2 above.
    data.secondListValue = AttributeOr(base.attributes2, 0, 0);
    data.distance[RANK_TYPE_CLASSIC] = AttributeOr(base.attributes2, 1, 0);
    data.distance[RANK_TYPE_ADVANCE] = AttributeOr(base.attributes2, 2, 0);
    data.distance2[RANK_TYPE_CLASSIC] = data.distance[RANK_TYPE_CLASSIC];
    data.distance2[RANK_TYPE_ADVANCE] = data.distance[RANK_TYPE_ADVANCE];

    const size_t extras = Bounded(info.infoCount, info.infos);
    for (size_t i = 0; i < extras; ++i) {
        const PkgCS::playerinfodata& extra = info.infos[i];
        // The type tells which member of data may be read, so each branch touches its own member
        // only. A type not handled below is passed over.
        const int64_t kind = extra.type;
        if (kind == kExtraPosition) {
            data.detail3a = extra.data.mLbsinfo.value1;
            data.detail3b = extra.data.mLbsinfo.value2;
            // Turned round like the marks above: a flag of 0 gives true.
            data.detail3Flag = extra.data.mLbsinfo.flag == 0;
        } else if (kind == kExtraDetail) {
            data.gender = extra.data.mDetailinfo.value;
            data.logoUrl = Text(extra.data.mDetailinfo.headUrl);
            data.nickname = Text(extra.data.mDetailinfo.nickName);
        } else if (kind == kExtraAchievements && Profile() != nullptr) {
            const PkgCS::Achievement& achievements = extra.data.mAchievement;
            // Achievements are stored in the profile's model under the open id and not in the
            // entry, which is why this branch needs a profile. Items are keyed by their id, so one
            // sent again replaces the former.
            AchievementData& own = Profile()->GetAchievementModel().AddAchievementData(data.openId);
            const size_t n = Bounded(achievements.count, achievements.items);
            for (size_t j = 0; j < n; ++j) {
                const AchievementItem item = ToAchievementItem(achievements.items[j]);
                own[item.id] = item;
            }
        }
    }
}

// Adds a page to what the list already holds, so successive pages build up the ranking. A new
// start needs the list cleared first, as the overload that sends the request does.
void NetworkOpManager::UpdateRankData(const PkgCS::RankPage& page, std::vector<RankData>& list,
                                      int32_t rankType) {
    MergePlayers(page.players, Bounded(page.count, page.players), list, rankType);
}

// Records a player in two places: the list for this rank type, and one list for all types in which
// a player appears once.
void NetworkOpManager::AddCanExceedPlayer(const PkgCS::ExceedingPlayerInfo& info, int32_t rankType) {
    RankData player;
    player.openId = Text(info.openId);
    if (player.openId.empty() || Profile() == nullptr) {
        return;
    }
    player.nickname = Text(info.nickName);
    // With value1 at 500 and value2 at 900, the advance ranking takes 900 and any other type 500.
    player.curScore = rankType == RANK_TYPE_ADVANCE ? info.value2 : info.value1;
    player.logoUrl = Text(info.headUrl);
    RankModel& ranks = Profile()->GetRankModel();
    ranks.GetCanExceedList(rankType).push_back(player);
    // A player already known is updated in place, so the list for all types keeps the score of the
    // last call, whichever rank type that was for.
    if (RankData* known = ranks.GetExceedPlayerInfo(player.openId)) {
        known->curScore = player.curScore;
        known->logoUrl = player.logoUrl;
        known->nickname = player.nickname;
    } else {
        ranks.GetExceedList().push_back(player);
    }
}

void NetworkOpManager::RemoveRankData(const PkgCS::CSFriendDeleteNtf& notify, std::vector<RankData>& list) {
    const size_t n = Bounded(notify.count, notify.openIds);
    for (size_t i = 0; i < n; ++i) {
        const std::string openId = Text(notify.openIds[i]);
        // Searched anew for each id, because erasing moves the later entries and makes earlier
        // iterators invalid. An id that is not in the list is ignored.
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&openId](const RankData& entry) { return entry.openId == openId; });
        if (it != list.end()) {
            list.erase(it);
        }
    }
}

uint32_t NetworkOpManager::NearbyGenderFilter() {
    // Only 1 (male) and 2 (female) filter; anything else shows every gender.
    const int32_t filter = GameConfig::self != nullptr ? GameConfig::self->GetNearbyRankFilter() : 0;
    // A stored filter of 2 is sent as 2, while 3, a negative value or a missing configuration
    // becomes 0.
    return filter == 1 || filter == 2 ? static_cast<uint32_t>(filter) : 0u;
}

// Starts a ranking afresh. The entries go before the request is sent, so players who have left the
// ranking do not linger among the pages that follow.
void NetworkOpManager::UpdateRankData(bool flag, int32_t rankType) {
    if ((rankType == RANK_TYPE_CLASSIC || rankType == RANK_TYPE_ADVANCE) && Profile() != nullptr) {
        Profile()->GetRankModel().GetPageRank(rankType).entries.clear();
    }
    RequestRank(rankType, -1, flag);
}

void NetworkOpManager::RequestRank(int32_t rankType, int32_t start, bool flag) {
    PkgCS::CSRankGetReq request;
    request.construct();
    request.kind = flag ? kRankKindFlagged : kRankKindPlain;
    request.start = start;
    request.rankType = static_cast<uint32_t>(rankType);
    const uint32_t id = Send<kCmdRankGet>(request, &NetworkOpManager::HandleUpdateRankDataSuccess,
                                          &NetworkOpManager::HandleUpdateRankDataFailure);
    // The rank type is kept in the record because both the success and the failure handler have to
    // say which ranking they concern.
    FileRequest(id, kEventRankReply).param = static_cast<uint32_t>(rankType);
}

void NetworkOpManager::HandleUpdateRankDataSuccess(unsigned char* data, unsigned int length,
                                                   unsigned int requestId) {
    (void)length;
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    // Copied out at once: the events below pass its address, and further requests are filed before
    // the last of them goes out.
    int32_t rankType = static_cast<int32_t>(record->param);
    if (data == nullptr) {
        SendServerErrorEvent(kEventRankReply, -1, &rankType);
        return;
    }
    const auto* reply = reinterpret_cast<const PkgCS::CSRankGetRes*>(data);
    if (reply->result != 0) {
        SendServerErrorEvent(kEventRankReply, reply->result, &rankType);
        return;
    }
    // Has to be set before UpdateLostPlayerInfo is called, which would otherwise put itself off
    // again. The wish is cleared before the call, so it is met once and not on every later reply.
    mRankReplied = true;
    if (mLostInfoWanted) {
        mLostInfoWanted = false;
        UpdateLostPlayerInfo();
    }
    if (Profile() != nullptr) {
        const std::string& own = Profile()->GetAccountId();
        // If the ranking does not include the player himself, his record is requested on its own.
        // Should the call above have asked for it too, the second answer only updates the entry.
        if (Profile()->GetRankData(own, rankType) == nullptr) {
            RequestPlayerInfo({own}, rankType);
        }
        Profile()->GetRankModel().GetPageRank(rankType).total = static_cast<int32_t>(reply->value1);
    }
    SendSuccessEvent(kEventRankReply, &rankType);
}

void NetworkOpManager::HandleUpdateRankDataFailure(int code, unsigned int requestId) {
    const auto it = mRequests.find(requestId);
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->RemoveRequest(requestId);
    }
    if (it == mRequests.end()) {
        return;
    }
    // Read before the erase, after which the iterator is no longer valid.
    int32_t rankType = static_cast<int32_t>(it->second.param);
    mRequests.erase(it);
    SendNetWorkErrorEvent(kRankPageEvent, code, &rankType);
}

void NetworkOpManager::RequestPlayerInfo(const std::vector<std::string>& openIds, int32_t rankType) {
    PkgCS::CSStrangerInfoGetReq request;
    FillStrangerRequest(request, openIds);
    const uint32_t id = Send<kCmdStrangerInfo>(request, &NetworkOpManager::HandlePlayerInfoSuccess);
    // The rank type tells the handler which ranking the answer belongs to and which score to take
    // as the current one.
    FileRequest(id, kEventPlayerInfo).param = static_cast<uint32_t>(rankType);
}

void NetworkOpManager::HandlePlayerInfoSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr || Profile() == nullptr) {
        return;
    }
    if (data == nullptr) {
        SendServerErrorEvent(kEventPlayerInfo, -1);
        return;
    }
    const int32_t rankType = static_cast<int32_t>(record->param);
    const auto* reply = reinterpret_cast<const PkgCS::CSStrangerInfoGetRes*>(data);
    RankModel& ranks = Profile()->GetRankModel();
    std::vector<RankData>& list = ranks.GetPageRank(rankType).entries;
    const size_t n = Bounded(reply->count, reply->players);
    for (size_t i = 0; i < n; ++i) {
        const PkgCS::PlayerBaseInfo& player = reply->players[i];
        const std::string openId = Text(player.base.openId);
        // An entry already on the page is updated. Apart from those, only the player himself is
        // added to the page; anyone else goes to the extra list, so that a mail sender does not
        // turn up in the ranking.
        if (RankData* entry = RankData::GetRankData(list, openId)) {
            Convert(player, *entry, rankType);
        } else if (!openId.empty() && openId == Profile()->GetAccountId()) {
            list.emplace_back();
            Convert(player, list.back(), rankType);
        } else {
            // Asked again, a player is updated rather than listed twice.
            MergePlayer(player, ranks.GetExtraList(), rankType);
        }
    }
    // Sorted once after the loop, because each conversion may change a score and so the order.
    Profile()->SortRankList(rankType);
    SendSuccessEvent(kEventPlayerInfo);
}

// Requests the records of mail senders the classic ranking does not know. Before the first rank
// reply, nearly every sender could look unknown, so the call only leaves a wish then and
// HandleUpdateRankDataSuccess repeats it.
void NetworkOpManager::UpdateLostPlayerInfo() {
    if (!mRankReplied) {
        mLostInfoWanted = true;
        return;
    }
    if (Profile() == nullptr) {
        return;
    }
    std::vector<std::string> openIds;
    // The senders of the listed mails, but of system bonuses and messages, that no classic entry
    // names yet.
    for (const auto& typeMails : Profile()->GetMailData().GetAllMails()) {
        if (typeMails.first == static_cast<uint32_t>(MAIL_TYPE_SYSTEM_BONUS) ||
            typeMails.first == static_cast<uint32_t>(MAIL_TYPE_MESSAGE)) {
            continue;
        }
        for (const auto& header : typeMails.second) {
            const std::string& sender = header->senderOpenId;
            // Each id is taken once however many mails it sent. With mails from A, B and A again,
            // and B in the ranking, only A is requested.
            if (Profile()->GetRankData(sender, RANK_TYPE_CLASSIC) == nullptr &&
                std::find(openIds.begin(), openIds.end(), sender) == openIds.end()) {
                openIds.push_back(sender);
            }
        }
    }
    const std::string& own = Profile()->GetAccountId();
    // The player's own record is added on the same terms, and last, so with more ids than one
    // request can hold it is among those left out.
    if (Profile()->GetPlayerRankData(RANK_TYPE_CLASSIC) == nullptr &&
        std::find(openIds.begin(), openIds.end(), own) == openIds.end()) {
        openIds.push_back(own);
    }
    if (!openIds.empty()) {
        RequestPlayerInfo(openIds, RANK_TYPE_CLASSIC);
    }
}

void NetworkOpManager::LBSSetPosition(const PkgCS::PositionInfo& position, uint32_t value) {
    PkgCS::CSSetPlayerPositionReq request;
    request.construct();
    request.position = position;
    request.value = value;
    const uint32_t id = Send<kCmdSetPosition>(request, &NetworkOpManager::HandleLBSSetPositionSuccess);
    FileRequest(id, kEventSetPosition);
}

void NetworkOpManager::HandleLBSSetPositionSuccess(unsigned char* data, unsigned int length,
                                                   unsigned int requestId) {
    (void)length;
    const auto* reply = ReplyTo<PkgCS::CSSetPlayerPositionRes>(*this, data, requestId, kEventSetPosition);
    if (reply == nullptr) {
        return;
    }
    if (reply->result != 0) {
        r3aLog("HandleLBSSetPositionFail \n");
        SendServerErrorEvent(kEventSetPosition, reply->result);
        return;
    }
    r3aLog("HandleLBSSetPositionSuccess \n");
    // Setting the position sends no success event of its own; it goes straight on to the nearby
    // ranking, whose reply is what the page hears. The order matters, as the position should be
    // known to the server before the ranking around it is requested.
    LBSReqRank(NearbyGenderFilter());
}

void NetworkOpManager::LBSReqRank(uint32_t gender) {
    PkgCS::CSLBSRankGetReq request;
    request.construct();
    request.param = 0;
    request.genderFilter = gender;
    const uint32_t id = Send<kCmdLBSRankGet>(request, &NetworkOpManager::HandleLBSReqRankSuccess);
    FileRequest(id, kEventLBSRankRequest);
}

void NetworkOpManager::HandleLBSReqRankSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    auto* reply = ReplyTo<PkgCS::CSLBSRankGetRes>(*this, data, requestId, kEventLBSRank);
    if (reply == nullptr) {
        return;
    }
    if (reply->result != 0) {
        r3aLog("LBS Req Rank Fail \n");
        SendServerErrorEvent(kEventLBSRank, reply->result);
        return;
    }
    r3aLog("LBS Req Rank Success \n");
    // The listener gets the reply itself and has to take the players from it; nothing is stored in
    // the profile here.
    SendSuccessEvent(kEventLBSRank, reply);
}

void NetworkOpManager::LBSClearPosition() {
    PkgCS::CSDelPlayerPositionReq request;
    request.construct();
    const uint32_t id = Send<kCmdDelPosition>(request, &NetworkOpManager::HandleLBSClearPositionSuccess);
    // Alone among the requests here, this one asks for the retry box, set on the record after
    // filing.
    FileRequest(id, kEventClearPositionRequest).showRetryBox = true;
}

void NetworkOpManager::HandleLBSClearPositionSuccess(unsigned char* data, unsigned int length,
                                                     unsigned int requestId) {
    (void)length;
    const auto* reply = ReplyTo<PkgCS::CSDelPlayerPositionRes>(*this, data, requestId, kEventClearPosition);
    if (reply == nullptr) {
        return;
    }
    if (reply->result != 0) {
        SendServerErrorEvent(kEventClearPosition, reply->result);
    } else {
        SendSuccessEvent(kEventClearPosition);
    }
}

void NetworkOpManager::LBSReqStrangerInfo(const std::string& openId) {
    // The vector type is written out so that the overload for lists is called and not this one
    // again.
    LBSReqStrangerInfo(std::vector<std::string>{openId});
}

void NetworkOpManager::LBSReqStrangerInfo(const std::vector<std::string>& openIds) {
    // An empty list sends nothing, so no event follows and the caller must not wait for one.
    if (openIds.empty()) {
        return;
    }
    PkgCS::CSStrangerInfoGetReq request;
    FillStrangerRequest(request, openIds);
    const uint32_t id = Send<kCmdStrangerInfo>(request, &NetworkOpManager::HandleLBSReqStrangerInfoSuccess);
    FileRequest(id, kEventStrangers);
}

void NetworkOpManager::HandleLBSReqStrangerInfoSuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    const auto* reply = ReplyTo<PkgCS::CSStrangerInfoGetRes>(*this, data, requestId, kEventStrangers);
    if (reply == nullptr || Profile() == nullptr) {
        return;
    }
    // The answer adds to the strangers already known and updates those asked about again. Their
    // current score is the classic one.
    MergePlayers(reply->players, Bounded(reply->count, reply->players),
                 Profile()->GetLBSModel().GetStrangerList(), RANK_TYPE_CLASSIC);
    SendSuccessEvent(kEventStrangers);
}

void NetworkOpManager::RequestMaskFriend(const std::string& openId) {
    PkgCS::CSRankMaskReq request;
    request.construct();
    request.count = 1;
    SetText(request.openIds[0], openId);
    const uint32_t id = Send<kCmdRankMask>(request, &NetworkOpManager::HandleMaskFriendSuccess);
    FileRequest(id, kEventMaskFriend);
}

void NetworkOpManager::HandleMaskFriendSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    auto* reply = ReplyTo<PkgCS::CSRankMaskRes>(*this, data, requestId, kEventMaskFriend);
    if (reply == nullptr) {
        return;
    }
    // One result per open id asked about; an echo without the friend carries no outcome for it.
    const int32_t result =
        Bounded(reply->request.count, reply->results) >= 1 ? static_cast<int32_t>(reply->results[0]) : -1;
    // An empty echo has become -1 above and so ends here as a refusal. Both outcomes carry the
    // mask info.
    if (result != 0) {
        SendServerErrorEvent(kEventMaskFriend, result, &reply->maskInfo);
        return;
    }
    SendSuccessEvent(kEventMaskFriend, &reply->maskInfo);
    // The rank pages are told only after a success, since a refused request changes nothing they
    // show.
    SendSuccessEvent(kRankPageEvent);
}

void NetworkOpManager::QueryMaskFriend(const std::string& openId) {
    PkgCS::CSQueryRankMaskReq request;
    request.construct();
    SetText(request.friendOpenId, openId);
    const uint32_t id = Send<kCmdQueryRankMask>(request, &NetworkOpManager::HandleQueryMaskFriendSuccess);
    FileRequest(id, kEventQueryMask);
}

// The listener has to read the code of the event to learn the answer. A body that did not read
// arrives as -1 without mask info, so that pointer must be checked before use.
void NetworkOpManager::HandleQueryMaskFriendSuccess(unsigned char* data, unsigned int length,
                                                    unsigned int requestId) {
    (void)length;
    auto* reply = ReplyTo<PkgCS::CSQueryRankMaskRes>(*this, data, requestId, kEventQueryMask);
    if (reply == nullptr) {
        return;
    }
    // The result code is the answer itself: 0 is one outcome among others, not a success.
    SendServerErrorEvent(kEventQueryMask, reply->result, &reply->maskInfo);
}

// Reports one achievement's flag to the server as a list of one. The local achievement data is not
// touched here.
void NetworkOpManager::UpdateAchieveFlag(uint32_t id, uint32_t flag) {
    PkgCS::CSSetAchieveFlagsReq request;
    request.construct();
    request.count = 1;
    request.flags[0].achievementId = id;
    request.flags[0].flag = flag;
    const uint32_t requestId = Send<kCmdSetAchieveFlags>(
        request, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSSetAchieveFlagsRes>);
    FileRequest(requestId, kEventAchieveFlag);
}

} // namespace HalvornGame
