/*
 * Sends the player's ticket, share and invite requests and turns the server's answers into profile
 * changes and events. A sending method constructs a request record, fills it and sends it with a
 * handler; where an outcome is to be followed, the returned request id is then filed under an
 * event id. The handlers read the raw bytes as their reply record, treat null as a missing answer,
 * write to the profile through netops::Profile() and then raise the event. The refreshes of wings
 * and share status raise no event, so they fail silently and leave the old values in place.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "NPCSSocketService.h"
#include "NPSlot.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "TimeWraper.h"

namespace HalvornGame {

namespace {

// Each command is the template argument of a send call and must stay paired with the record type
// built in the same method.
constexpr uint32_t kCmdTicketAdd = 400;
constexpr uint32_t kCmdTicketSend = 402;
constexpr uint32_t kCmdTicketGetAll = 406;
constexpr uint32_t kCmdShareVistra = 671;
constexpr uint32_t kCmdShareTicket = 673;
constexpr uint32_t kCmdShareExceed = 675;
constexpr uint32_t kCmdShareStatus = 677;
constexpr uint32_t kCmdShareInvite = 680;
constexpr uint32_t kCmdSharePvp = 682;

// For tickets sent and received, the same id is filed with the request and raised by the handler,
// so a listener finds both outcomes under it.
constexpr uint32_t kEventSendTicket = 240;
constexpr uint32_t kEventReceiveTicket = 241;
constexpr uint32_t kEventInviteReward = 260;
constexpr uint32_t kEventShareTicket = 282;
constexpr uint32_t kEventShareExceed = 283;
constexpr uint32_t kEventShareVistra = 284;

// A ticket sent while the friend's share offer is already used up still reaches the friend.
constexpr int32_t kResultSentWithoutShare = 2;

// The share kind the server counts for a share type of the pages.
uint32_t ShareKind(int32_t type) {
    // Type 2 goes out as kind 4 and type 5 as kind 5; another type is sent as kind 0 rather than
    // refused.
    switch (type) {
        case 2:
            return 4;
        case 5:
            return 5;
        default:
            return 0;
    }
}

} // namespace

// The local ticket state is left alone here; it changes when HandleSendTicketSuccess brings the
// server's.
void NetworkOpManager::SendTicket(const std::string& openId, int32_t value, uint32_t value2) {
    PkgCS::CSTicketSendReq request;
    request.construct();
    netops::SetText(request.friendOpenId, openId);
    request.value = value;
    request.value2 = value2;
    const uint32_t id = Send<kCmdTicketSend>(request, &NetworkOpManager::HandleSendTicketSuccess);
    // Filing needs the id that Send returns, so it has to come second.
    FileRequest(id, kEventSendTicket);
}

void NetworkOpManager::HandleSendTicketSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    (void)requestId;
    // A missing answer still raises the event, with -1, so that a listener is not left waiting.
    if (data == nullptr) {
        SendServerErrorEvent(kEventSendTicket, -1);
        return;
    }
    const auto& reply = *reinterpret_cast<const PkgCS::CSTicketSendRes*>(data);
    // Result 2 updates the friend's state like 0 does, yet ends in the error event below with 2 as
    // its code, so listeners can tell the two apart. Without a profile the update is skipped, but
    // the event still goes out.
    if ((reply.result == 0 || reply.result == kResultSentWithoutShare) && netops::Profile() != nullptr) {
        // The friend's id comes from the reply, so nothing has to be remembered since the request.
        const std::string openId = netops::Text(reply.friendOpenId);
        // The friend may have an entry under both rank types, and each keeps its own ticket state;
        // a type without one gives null and is skipped.
        for (const int32_t type : {RANK_TYPE_CLASSIC, RANK_TYPE_ADVANCE}) {
            if (RankData* entry = netops::Profile()->GetRankData(openId, type)) {
                entry->ticketState = reply.ticketState;
            }
        }
    }
    if (reply.result == 0) {
        SendSuccessEvent(kEventSendTicket);
    } else {
        SendServerErrorEvent(kEventSendTicket, reply.result);
    }
}

// A change of 0 asks for no tickets: the request serves to get the server's current wing count.
void NetworkOpManager::UpdateTicket() {
    PkgCS::CSTicketAddReq request;
    request.construct();
    request.value = 0;
    request.ticketChange = 0;
    request.clientTime = TimeWraper::GetSecondsTime();
    Send<kCmdTicketAdd>(request, &NetworkOpManager::HandleUpdateTicketSuccess);
}

void NetworkOpManager::HandleUpdateTicketSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (data == nullptr || netops::Profile() == nullptr) {
        return;
    }
    const auto& reply = *reinterpret_cast<const PkgCS::CSTicketAddRes*>(data);
    if (reply.result != 0) {
        return;
    }
    // The server's count replaces the local one instead of being added to it, and regeneration
    // restarts from the same reply, so both follow one answer.
    netops::Profile()->GetPlayerData().SetSwing(reply.wings);
    RestartSwingRegeneration(reply);
}

void NetworkOpManager::ReceiveTicket(uint64_t mailId) {
    // The parameter's address is enough for a batch of one, because the ids are copied into the
    // request before ReceiveTickets returns.
    ReceiveTickets(&mailId, 1);
}

void NetworkOpManager::ReceiveTickets(const uint64_t* mailIds, int32_t count) {
    PkgCS::CSTicketGetAllReq request;
    request.construct();
    // A null list or a count of 0 or less gives 0, and the request still goes out without ids. Ids
    // beyond the capacity of the array are dropped.
    const size_t sent = mailIds != nullptr ? netops::Bounded(count, request.mailIds) : 0;
    if (sent > 0) {
        std::copy(mailIds, mailIds + sent, request.mailIds);
    }
    // The bounded count, since the caller's could name more ids than were copied.
    request.count = static_cast<uint32_t>(sent);
    const uint32_t id = Send<kCmdTicketGetAll>(request, &NetworkOpManager::HandleReceiveTicketSuccess);
    FileRequest(id, kEventReceiveTicket);
}

void NetworkOpManager::HandleReceiveTicketSuccess(unsigned char* data, unsigned int length,
                                                  unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (data == nullptr) {
        SendServerErrorEvent(kEventReceiveTicket, -1);
        return;
    }
    const auto& reply = *reinterpret_cast<const PkgCS::CSTicketGetAllRes*>(data);
    const size_t entries = netops::Bounded(reply.count, reply.results);
    // When nothing was received, the first entry's code stands for the whole batch: results of 5
    // and 7 are reported as 5, an empty list as -1.
    if (reply.received < 1) {
        SendServerErrorEvent(kEventReceiveTicket, entries > 0 ? reply.results[0].result : -1);
        return;
    }
    // A batch may succeed in part: mails whose own result is not 0 stay in the list.
    for (size_t i = 0; i < entries; ++i) {
        if (reply.results[i].result == 0) {
            if (netops::Profile() != nullptr) {
                netops::Profile()->GetMailData().DeleteEmail(reply.results[i].mailId);
            }
        }
    }
    // The event carries the address of this local, so a listener must copy the number while the
    // event is delivered.
    int32_t received = reply.received;
    SendSuccessEvent(kEventReceiveTicket, &received);
}

void NetworkOpManager::UpdateSendTicketShareStatus() {
    PkgCS::CSTicketSendGetShareStatusReq request;
    request.construct();
    Send<kCmdShareStatus>(request, &NetworkOpManager::HandleUpdateSendTicketShareStatusSuccess);
}

void NetworkOpManager::HandleUpdateSendTicketShareStatusSuccess(unsigned char* data, unsigned int length,
                                                                unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (data == nullptr || netops::Profile() == nullptr) {
        return;
    }
    const auto& reply = *reinterpret_cast<const PkgCS::CSTicketSendGetShareStatusRes*>(data);
    if (reply.result != 0) {
        return;
    }
    PlayerData& player = netops::Profile()->GetPlayerData();
    player.SetSharedSendCount(reply.sharedSendCount);
    const PkgCS::ShareStatusList& list = reply.statusList;
    const size_t n = netops::Bounded(list.count, list.items);
    // Entries are merged by their text: a repeated one takes the later value, and those the reply
    // leaves out keep theirs.
    for (size_t i = 0; i < n; ++i) {
        player.GetShareStatus()[netops::Text(list.items[i].text)] = list.items[i].value;
    }
}

void NetworkOpManager::ShareSendTicket(const std::string& openId, const std::string& text, uint32_t value) {
    // Remembered on the manager before sending; a second share replaces it, so the newest receiver
    // is the one known.
    mTicketShareReceiver = openId;
    PkgCS::CSShareTicketSendReq request;
    request.construct();
    netops::SetText(request.friendOpenId, openId);
    netops::SetText(request.text, text);
    request.value = value;
    const uint32_t id =
        Send<kCmdShareTicket>(request, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSShareTicketSendRes>);
    FileRequest(id, kEventShareTicket).param = value;
}

void NetworkOpManager::ShareSuprassMsg(const std::string& openId, const std::string& text,
                                       const std::string& text2) {
    PkgCS::CSShareFriendExceedReq request;
    request.construct();
    netops::SetText(request.friendOpenId, openId);
    netops::SetText(request.text1, text);
    netops::SetText(request.text2, text2);
    // The length of what goes out: a cut text is told with its cut length.
    request.text2Length = static_cast<uint32_t>(netops::Text(request.text2).size());
    const uint32_t id =
        Send<kCmdShareExceed>(request, &NetworkOpManager::HandleCommonSuccess<PkgCS::CSShareFriendExceedRes>);
    FileRequest(id, kEventShareExceed);
}

void NetworkOpManager::ShareNormalMsg(int32_t type, const std::string& text) {
    PkgCS::CSShareShowoffToVistraReq request;
    request.construct();
    request.kind = ShareKind(type);
    netops::SetText(request.text, text);
    // Measured in the field after the copy: if the field held 8 bytes, a text of 10 characters
    // would be stored as 7 and told as 7.
    request.textLength = static_cast<uint32_t>(netops::Text(request.text).size());
    const uint32_t id = Send<kCmdShareVistra>(request, &NetworkOpManager::HandleShareVistraSuccess);
    FileRequest(id, kEventShareVistra);
}

void NetworkOpManager::HandleShareVistraSuccess(unsigned char* data, unsigned int length,
                                                unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (data == nullptr || netops::Profile() == nullptr) {
        return;
    }
    if (reinterpret_cast<const PkgCS::CSShareShowoffToVistraRes*>(data)->result == 0) {
        // The social-space counter, the first of the server's share record.
        netops::Profile()->GetPlayerData().AddShareCounter(0);
    }
}

void NetworkOpManager::ShareFriendPvp(const std::string& openId, const std::string& text) {
    PkgCS::CSSharePVPSendReq request;
    request.construct();
    netops::SetText(request.friendOpenId, openId);
    netops::SetText(request.text, text);
    // Neither slot is given, so no handler here runs on an answer or a failure, and no event
    // follows.
    NPCSSocketService::GetInstance()->SendCrsMsg<kCmdSharePvp>(request, nullptr, nullptr);
}

void NetworkOpManager::ReportInvite() {
    PkgCS::CSShareInviteReq request;
    request.construct();
    request.param = 0;
    // Nobody waits for a failure: without an error slot the request is not filed either, so a
    // failure leaves nothing behind.
    NPCSSocketService::GetInstance()->SendCrsMsg<kCmdShareInvite>(
        request, NPMakeSlot(this, &NetworkOpManager::HandleInviteRewardSuccess), nullptr);
}

void NetworkOpManager::HandleInviteRewardSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    if (data == nullptr || netops::Profile() == nullptr) {
        return;
    }
    const auto& reply = *reinterpret_cast<const PkgCS::CSShareInviteRes*>(data);
    if (reply.result != 0) {
        return;
    }
    // Stored before the event is raised, so a listener that reads the total finds the new one.
    netops::Profile()->GetPlayerData().SetInviteTotal(reply.inviteTotal);
    // The first word is a constant 1, the next two are handed to GetRewardByKind, and the last
    // stays 0.
    uint32_t reward[4] = {1, 0, 0, 0};
    GetRewardByKind(reply.rewardKind, reply.item, reply.count, reward[1], reward[2]);
    SendSuccessEvent(kEventInviteReward, reward);
}

} // namespace HalvornGame
