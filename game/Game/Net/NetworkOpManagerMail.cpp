// Mail and notices: the mail lists page by page, the counters, message mails, deleting, taking
// attachments, and the server's notices.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "LBSNoteMananger.h"
#include "MailData.h"
#include "NPCSSocketService.h"
#include "NetworkOpManager.h"
#include "NetworkOpUtils.h"
#include "NoticeData.h"
#include "NoticeModel.h"
#include "PkgCS.h"
#include "ProfileManager.h"
#include "r3aLog.h"

namespace HalvornGame {

using namespace netops;

namespace {

// Turns mail and notice operations into server commands, and their replies into profile data,
// notice records and events. Most requests are sent with a reply handler and then filed under the
// returned id with the event they lead to, so that a handler can find the request's parameters
// again. A mail list is a chain: UpdateAllMailInfo asks for the first page, the success handler
// gathers headers in mMailRequests and asks for the next page, and the stored list is replaced
// after the last. Marking a mail read and reporting a shown notice are sent without handlers.
constexpr uint32_t kCmdSendMail = 200;
constexpr uint32_t kCmdDeleteMails = 202;
constexpr uint32_t kCmdMailList = 204;
constexpr uint32_t kCmdSetMailStatus = 208;
constexpr uint32_t kCmdMailCount = 210;
constexpr uint32_t kCmdMailAccessory = 212;
constexpr uint32_t kCmdNotice = 601;
constexpr uint32_t kCmdNoticeShown = 603;

// Event ids the handlers raise. A request is filed with the same id its success and server-error
// events use, so the two places have to agree.
constexpr uint32_t kEventMailList = 234;
constexpr uint32_t kEventDeleteMails = 235;
constexpr uint32_t kEventSystemBonus = 242;
constexpr uint32_t kEventSendMessage = 257;
constexpr uint32_t kEventNotice = 271;
constexpr uint32_t kEventAllNotice = 272;
constexpr uint32_t kEventMailCount = 278;

// Entries asked for per page. The next page starts at the number of entries received so far, so a
// list of 23 is fetched from 0, 10 and 20.
constexpr uint32_t kMailPageSize = 10;
// The bonus reply's result for a mail whose attachment was taken already: the mail goes too.
constexpr int32_t kBonusTakenAlready = 2;

// The union members a mail body carries by the mail's type.
constexpr uint32_t kBodyAccessory = 0;
// The number has two uses: SendMessageMail selects the union member with it before packing, and
// MakeMailHeader compares it with the unpacked type before reading that member.
constexpr uint32_t kBodyMessage = 1;
constexpr uint32_t kBodySysNtf = 3;

// A mail's user data: a big-endian u32 cut version, then the body packed with that cut.
constexpr uint32_t kUserDataCutBytes = 4;
// The cut version message mails announce; their body is packed with the current version.
constexpr uint32_t kMessageMailCut = 1;

// The body of a mail of a kind that has one, read only within the bytes the entry holds; false when
// it is missing, unreadable or of another kind.
bool ReadMailBody(const PkgCS::CSMailListInfo& entry, uint32_t bodyType, PkgCS::MailUserData& body) {
    // The announced length comes from the server, so it is bounded by the array before any byte is
    // read.
    const size_t length = Bounded(entry.userDataLength, entry.userData);
    // A blob of four bytes or fewer holds at most the cut version and no body. Leaving here also
    // keeps the subtraction below from wrapping around.
    if (length <= kUserDataCutBytes) {
        return false;
    }
    const uint8_t* bytes = entry.userData;
    // The bytes are joined by hand so the result does not depend on the machine's byte order: 00
    // 00 00 01 gives cut 1.
    const uint32_t cut = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
    body.construct();
    // Unpacking starts after the four version bytes and is told the cut they announced, because
    // the sender may have packed an older layout than this client's own.
    if (body.unpack(bytes + kUserDataCutBytes, static_cast<uint32_t>(length - kUserDataCutBytes), nullptr,
                    cut) != 0) {
        return false;
    }
    // Another kind's body would be read through the wrong member of the union.
    return body.type == bodyType;
}

// Fills the fields that all mail kinds share. MakeMailHeader calls it last, once the object of the
// right derived type exists, so the kinds' own branches set just their extra fields.
void CopyCommonHeader(const PkgCS::CSMailListInfo& entry, MailHeaderInfo& header) {
    header.mailId = entry.mailId;
    header.senderOpenId = Text(entry.senderOpenId);
    header.mailType = entry.mailType;
    header.value1 = entry.value1;
    header.status = entry.status;
    header.time = entry.time;
    header.value2 = entry.value2;
    header.senderName = Text(entry.senderName);
}

// Gives null while there is no profile. Callers test the result and then skip the storing, but
// still raise their events.
MailData* Mails() {
    return Profile() != nullptr ? &Profile()->GetMailData() : nullptr;
}

} // namespace

// Builds the header type that matches the mail's type, which is what lets the list handler cast a
// message mail to MessageMailInfo. Null means the mail has a type that needs a body but the body
// could not be used; the caller drops such a mail and goes on with the rest.
std::unique_ptr<MailHeaderInfo> NetworkOpManager::MakeMailHeader(const PkgCS::CSMailListInfo& entry) {
    std::unique_ptr<MailHeaderInfo> header;
    // The unpacked body is a large record, so it lives on the heap. The texts and numbers needed
    // are copied out before it is freed on return.
    auto body = std::make_unique<PkgCS::MailUserData>();
    switch (entry.mailType) {
        case MAIL_TYPE_SYSTEM_BONUS: {
            if (!ReadMailBody(entry, kBodyAccessory, *body)) {
                return nullptr;
            }
            const PkgCS::MailAccessory& accessory = body->data.mMailAccessory;
            // The first attachment is read below without another check, so a bonus mail with an
            // empty attachment list is rejected here.
            if (accessory.count < 1) {
                return nullptr;
            }
            auto bonus = std::make_unique<SystemBonusMailInfo>();
            // The header shows a single reward, taken from the first element; further attachments
            // of the same mail are not copied.
            bonus->rewardKind = accessory.elems[0].value1;
            bonus->itemId = accessory.elems[0].value3;
            bonus->amount = accessory.elems[0].value4;
            header = std::move(bonus);
            break;
        }
        case MAIL_TYPE_MESSAGE: {
            if (!ReadMailBody(entry, kBodyMessage, *body)) {
                return nullptr;
            }
            const PkgCS::MailMessageData& data = body->data.mMailMessageData;
            auto message = std::make_unique<MessageMailInfo>();
            message->param = data.param;
            message->senderValue = data.senderValue;
            message->senderNickName = Text(data.senderNickName);
            message->message = Text(data.message);
            message->senderHeadUrl = Text(data.senderHeadUrl);
            header = std::move(message);
            break;
        }
        case MAIL_TYPE_SYSTEM_NOTICE: {
            if (!ReadMailBody(entry, kBodySysNtf, *body)) {
                return nullptr;
            }
            const PkgCS::MailSysNtf& data = body->data.mMailSysNtf;
            auto notice = std::make_unique<SystemNoticeMailInfo>();
            notice->value = data.value;
            notice->text1 = Text(data.text1);
            notice->text2 = Text(data.text2);
            header = std::move(notice);
            break;
        }
        // Other mail types need nothing from their user data, so they are listed with the common
        // header alone, even if that data is empty or unreadable.
        default:
            header = std::make_unique<MailHeaderInfo>();
            break;
    }
    CopyCommonHeader(entry, *header);
    return header;
}

// Starts a fresh fetch of one mail type. The types have separate records in mMailRequests, so
// different types can be fetched at the same time while a second call for the same type is ignored
// until the first ends.
void NetworkOpManager::UpdateAllMailInfo(uint32_t type) {
    MailRequestData& fetch = mMailRequests[type];
    if (fetch.fetching) {
        return;
    }
    // Headers left over from a fetch that broke off midway are thrown away here; otherwise they
    // would be listed again beside the new ones.
    fetch.headers.clear();
    fetch.fetching = true;
    fetch.received = 0;
    // The total is unknown until the first reply brings it, and -1 marks that.
    fetch.total = -1;
    RequestMailList(0, kMailPageSize, type);
}

bool NetworkOpManager::IsFetchingMails(uint32_t type) const {
    // Uses find rather than the index operator, so asking about a type that was never fetched adds
    // no record and the method can stay const.
    const auto it = mMailRequests.find(type);
    return it != mMailRequests.end() && it->second.fetching;
}

void NetworkOpManager::RequestMailList(uint32_t start, uint32_t count, uint32_t type) {
    PkgCS::CSMailGetListReq request;
    request.construct();
    request.start = start;
    request.pageSize = count;
    request.mailType = type;
    const uint32_t id = Send<kCmdMailList>(request, &NetworkOpManager::HandleRequestMailSuccess,
                                           &NetworkOpManager::HandleRequestMailFailure);
    // The reply handlers get just a request id, so the mail type is kept in the filed record for
    // them.
    FileRequest(id, kEventMailList).param = type;
}

void NetworkOpManager::HandleRequestMailSuccess(unsigned char* data, unsigned int length,
                                                unsigned int requestId) {
    (void)length;
    // The record is the only source of the mail type here. Without it the reply cannot be matched
    // to a fetch, so it is dropped without an event.
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    // Copied to a local because the events take a pointer to it, and because the filed record is
    // not needed after this. Listeners must not keep that pointer: it dies with this call.
    uint32_t type = record->param;
    MailRequestData& fetch = mMailRequests[type];
    const auto* reply = reinterpret_cast<const PkgCS::CSMailGetListRes*>(data);
    if (reply == nullptr || reply->result != 0) {
        // A refused page ends the whole fetch. The flag must drop or UpdateAllMailInfo would
        // ignore this type from now on. The mails already stored in the profile stay as they were.
        fetch.fetching = false;
        SendServerErrorEvent(kEventMailList, reply == nullptr ? -1 : reply->result, &type);
        return;
    }
    const size_t entries = Bounded(reply->count, reply->mails);
    // Counts the entries the server sent, including those skipped below as unreadable. The sum is
    // the start of the next page, so counting just the usable ones would ask for some entries
    // twice.
    fetch.received += static_cast<uint32_t>(entries);
    fetch.total = reply->total;
    LBSNoteMananger* notes = LBSNoteMananger::self;
    for (size_t i = 0; i < entries; ++i) {
        std::unique_ptr<MailHeaderInfo> header = MakeMailHeader(reply->mails[i]);
        if (header == nullptr) {
            continue;
        }
        // Message mails are also kept as chat notes. The check by mail id keeps a repeated fetch
        // of the same list from recording a message twice.
        if (header->mailType == MAIL_TYPE_MESSAGE && notes != nullptr &&
            !notes->IsNoteExist(header->mailId)) {
            const auto& message = static_cast<const MessageMailInfo&>(*header);
            LBSNoteItem note;
            note.id = message.mailId;
            note.sender = message.senderOpenId;
            note.receiver = Profile() != nullptr ? Profile()->GetAccountId() : std::string();
            note.time = message.time;
            note.text = message.message;
            notes->AddNoteRecord(note);
        }
        fetch.headers.push_back(std::move(header));
    }
    // More pages follow while the total is not reached. With a total of 23, the sums 10 and 20 go
    // on and 23 stops. An empty page stops it too, or a total that is too high would repeat the
    // same request without end.
    if (static_cast<int64_t>(fetch.received) < fetch.total && entries > 0) {
        RequestMailList(fetch.received, kMailPageSize, type);
    } else {
        if (MailData* mails = Mails()) {
            // The counters are zeroed and counted again from the mails that are really listed, so
            // they match the list even when some entries were dropped.
            MailTypeCountInfo& counts = mails->GetCountInfo(type);
            counts = MailTypeCountInfo();
            // The old list is cleared only now, with all pages in hand, so a fetch that fails
            // halfway leaves the previous list visible.
            mails->ClearMails(type);
            for (std::unique_ptr<MailHeaderInfo>& header : fetch.headers) {
                // A mail of another type than asked for is not listed under this one.
                if (header->mailType != type) {
                    continue;
                }
                ++counts.count;
                // Status 0 is an unread mail; SetMailReaded reports status 1 to the server.
                if (header->status == 0) {
                    ++counts.unread;
                }
                mails->AddMail(std::move(header));
            }
        }
        // The listed headers were moved out, leaving null pointers behind; clearing removes those
        // along with the headers of other types.
        fetch.headers.clear();
        fetch.fetching = false;
        // Raised once per complete fetch, not per page. The fetching flag is already down, so a
        // listener may start a new fetch at once.
        SendSuccessEvent(kEventMailList, &type);
    }
    if (notes != nullptr) {
        // Runs after each page that was accepted, so notes from earlier pages are saved even if a
        // later page fails.
        notes->SaveMessages();
    }
}

void NetworkOpManager::HandleRequestMailFailure(int code, unsigned int requestId) {
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->RemoveRequest(requestId);
    }
    const RequestData* record = FindRequest(requestId);
    if (record == nullptr) {
        return;
    }
    // The type is taken from the record before the request is erased, since both the fetch state
    // and the event still need it.
    uint32_t type = record->param;
    mRequests.erase(requestId);
    mMailRequests[type].fetching = false;
    SendNetWorkErrorEvent(kEventMailList, code, &type);
}

void NetworkOpManager::RequestMailCount() {
    PkgCS::CSMailGetCountReq request;
    request.construct();
    const uint32_t id = Send<kCmdMailCount>(request, &NetworkOpManager::HandleGetMailCountSuccess);
    FileRequest(id, kEventMailCount);
}

void NetworkOpManager::HandleGetMailCountSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = reinterpret_cast<const PkgCS::CSMailGetCountRes*>(data);
    if (reply == nullptr || reply->result != 0) {
        SendServerErrorEvent(kEventMailCount, reply == nullptr ? -1 : reply->result);
        return;
    }
    if (MailData* mails = Mails()) {
        // Types missing from the reply must not keep old counters, so all are dropped before the
        // reply's entries are stored.
        mails->GetCounts().clear();
        mails->SetTotals(reply->value1, reply->value2);
        const size_t entries = Bounded(reply->count, reply->counts);
        for (size_t i = 0; i < entries; ++i) {
            const PkgCS::CSMailTypeCountInfo& entry = reply->counts[i];
            MailTypeCountInfo& counts = mails->GetCountInfo(entry.mailType);
            counts.count = entry.value1;
            counts.unread = entry.value2;
        }
    }
    SendSuccessEvent(kEventMailCount);
}

// Packs a message body into the mail's user data in the form ReadMailBody expects: four version
// bytes, then the body. The receiver is remembered for the reply handler, which updates that
// friend's message counter.
void NetworkOpManager::SendMessageMail(const std::string& receiver, const std::string& nickname,
                                       const std::string& headUrl, uint32_t value,
                                       const std::string& message) {
    // Both records are large: kept off the stack.
    auto request = std::make_unique<PkgCS::CSMailSendReq>();
    request->construct();
    SetText(request->receiverOpenId, receiver);
    request->mailType = MAIL_TYPE_MESSAGE;
    auto body = std::make_unique<PkgCS::MailUserData>();
    body->construct();
    body->type = kBodyMessage;
    // The union member has to be constructed before its fields are set, and its number must equal
    // the type written just above, since the reader goes by that type.
    body->data.construct(kBodyMessage);
    PkgCS::MailMessageData& data = body->data.mMailMessageData;
    data.param = 0;
    data.senderValue = value;
    SetText(data.senderNickName, nickname);
    SetText(data.message, message);
    SetText(data.senderHeadUrl, headUrl);
    uint8_t* blob = request->userData;
    uint32_t used = 0;
    // Four bytes are held back at the front for the version, so the room offered to the packer is
    // smaller by the same four. If the body does not fit or pack, nothing is sent and no event is
    // raised.
    if (body->pack(blob + kUserDataCutBytes, sizeof(request->userData) - kUserDataCutBytes, &used, 0) != 0) {
        r3aLog("NetworkOpManager: the message to %s does not pack; not sent", receiver.c_str());
        return;
    }
    // Written with the highest byte first, the order ReadMailBody joins them in: version 1 becomes
    // 00 00 00 01.
    blob[0] = static_cast<uint8_t>(kMessageMailCut >> 24);
    blob[1] = static_cast<uint8_t>(kMessageMailCut >> 16);
    blob[2] = static_cast<uint8_t>(kMessageMailCut >> 8);
    blob[3] = static_cast<uint8_t>(kMessageMailCut);
    // The packer reports the body alone, so the version bytes are added: a body of 60 bytes gives
    // a length of 64.
    request->userDataLength = used + kUserDataCutBytes;
    const uint32_t id = Send<kCmdSendMail>(*request, &NetworkOpManager::HandleSendMessageSuccess);
    FileRequest(id, kEventSendMessage);
    mMessageReceiver = receiver;
}

void NetworkOpManager::HandleSendMessageSuccess(unsigned char* data, unsigned int length,
                                                unsigned int requestId) {
    (void)length;
    (void)requestId;
    auto* reply = reinterpret_cast<PkgCS::CSMailSendRes*>(data);
    if (reply == nullptr || reply->result != 0) {
        SendServerErrorEvent(kEventSendMessage, reply == nullptr ? -1 : reply->result);
        return;
    }
    if (Profile() != nullptr) {
        // The receiver may not be in the location ranking, in which case there is no counter to
        // update and the send still counts as a success.
        if (RankData* entry = Profile()->GetLBSModel().GetLBSRankInfoData(mMessageReceiver)) {
            entry->messageCount = reply->value;
        }
    }
    SendSuccessEvent(kEventSendMessage, &reply->mailId);
}

// Tells the server and nothing else: no handler is given, no request is filed, and the locally
// stored mail and its unread counter are not touched here.
void NetworkOpManager::SetMailReaded(uint64_t mailId) {
    PkgCS::CSMailSetStatusReq request;
    request.construct();
    request.mailId = mailId;
    request.status = 1;
    NPCSSocketService::GetInstance()->SendCrsMsg<kCmdSetMailStatus>(request, nullptr, nullptr);
}

void NetworkOpManager::DeleteMails(const std::vector<uint64_t>& mailIds) {
    PkgCS::CSMailDelReq request;
    request.construct();
    constexpr size_t kMaxIds = sizeof(request.mailIds) / sizeof(request.mailIds[0]);
    // The request holds a fixed array of ids. The size is checked before the copy below, which
    // would otherwise write past its end; a list that is too long is refused as a whole rather
    // than cut.
    if (mailIds.size() > kMaxIds) {
        r3aLog("NetworkOpManager: %zu mails to delete, more than %zu; nothing sent", mailIds.size(), kMaxIds);
        return;
    }
    request.count = static_cast<uint32_t>(mailIds.size());
    std::copy(mailIds.begin(), mailIds.end(), request.mailIds);
    const uint32_t id = Send<kCmdDeleteMails>(request, &NetworkOpManager::HandleDeleteMailSuccess);
    FileRequest(id, kEventDeleteMails);
}

void NetworkOpManager::HandleDeleteMailSuccess(unsigned char* data, unsigned int length,
                                               unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = reinterpret_cast<const PkgCS::CSMailDelRes*>(data);
    if (reply == nullptr) {
        SendServerErrorEvent(kEventDeleteMails, -1);
        return;
    }
    const size_t entries = Bounded(reply->count, reply->results);
    bool deleted = false;
    for (size_t i = 0; i < entries; ++i) {
        // The server answers mail by mail, so a partly refused delete still removes the mails it
        // accepted and ends in the success event.
        if (reply->results[i].result == 0) {
            deleted = true;
            if (MailData* mails = Mails()) {
                mails->DeleteEmail(reply->results[i].mailId);
            }
        }
    }
    // A delete that removed nothing is a refusal, reported with the server's first reason.
    if (entries > 0 && !deleted) {
        SendServerErrorEvent(kEventDeleteMails, reply->results[0].result);
        return;
    }
    // Also reached when the reply lists no results at all, since there is no refusal to report
    // then.
    SendSuccessEvent(kEventDeleteMails);
}

void NetworkOpManager::ReceiveSystemBonus(uint64_t mailId) {
    PkgCS::CSMailGetAccessoryReq request;
    request.construct();
    request.mailId = mailId;
    request.param = 1;
    const uint32_t id = Send<kCmdMailAccessory>(request, &NetworkOpManager::HandleReceiveSystemBonusSuccess);
    FileRequest(id, kEventSystemBonus);
}

void NetworkOpManager::HandleReceiveSystemBonusSuccess(unsigned char* data, unsigned int length,
                                                       unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = reinterpret_cast<const PkgCS::CSMailGetAccessoryRes*>(data);
    if (reply == nullptr) {
        SendServerErrorEvent(kEventSystemBonus, -1);
        return;
    }
    // Removal and reporting are decided separately. Result 0 removes the mail and succeeds; result
    // 2 removes it too but still reports the error; other results leave the mail in the list.
    if (reply->result == 0 || reply->result == kBonusTakenAlready) {
        if (MailData* mails = Mails()) {
            mails->DeleteEmail(reply->mailId);
        }
    }
    if (reply->result != 0) {
        SendServerErrorEvent(kEventSystemBonus, reply->result);
        return;
    }
    std::string text = Text(reply->text);
    SendSuccessEvent(kEventSystemBonus, &text);
}

// Asks for the notices of one kind; RequestAllNotice uses the same command with the other flag
// value and a different handler, which fills a separate list.
void NetworkOpManager::RequestNotice(int32_t kind) {
    PkgCS::CSNoticeReq request;
    request.construct();
    request.noticeType = static_cast<uint32_t>(kind);
    request.all = 0;
    const uint32_t id = Send<kCmdNotice>(request, &NetworkOpManager::HandleUpdateNoticeSuccess,
                                         &NetworkOpManager::HandleRequestNoticeFailure);
    FileRequest(id, kEventNotice);
}

// Shared by both notice handlers, so the two lists hold records built the same way. The texts are
// copied, so the result does not depend on the reply staying alive.
void NetworkOpManager::Convert(const PkgCS::Notice& notice, NoticeData& data) {
    data.id = notice.tag.noticeId;
    data.type = static_cast<int32_t>(notice.tag.noticeType);
    data.value1 = static_cast<int32_t>(notice.value1);
    data.time = notice.value2;
    data.value3 = notice.value3;
    data.passes = static_cast<int32_t>(notice.value4);
    data.pause = static_cast<int32_t>(notice.value5);
    data.priority = static_cast<int32_t>(notice.value6);
    data.displayKind = static_cast<int32_t>(notice.value7);
    data.title = Text(notice.text1);
    data.content = Text(notice.text2);
    data.extraText = Text(notice.text3);
}

void NetworkOpManager::HandleUpdateNoticeSuccess(unsigned char* data, unsigned int length,
                                                 unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = reinterpret_cast<const PkgCS::CSNoticeRes*>(data);
    if (reply == nullptr) {
        return;
    }
    NoticeModel* model = NoticeModel::self;
    int32_t type = 0;
    const size_t count = Bounded(reply->count, reply->notices);
    for (size_t i = 0; i < count; ++i) {
        NoticeData notice;
        Convert(reply->notices[i], notice);
        // Holds the type of the last notice after the loop. It selects the list to sort and goes
        // out with the event; an empty reply leaves it 0 and skips the sorting.
        type = notice.type;
        if (model != nullptr) {
            model->AddNotice(notice);
        }
    }
    if (model != nullptr && count > 0) {
        model->SortNotices(type);
    }
    SendSuccessEvent(kEventNotice, &type);
}

void NetworkOpManager::HandleRequestNoticeFailure(int code, unsigned int requestId) {
    (void)code;
    if (NPCSSocketService::self != nullptr) {
        NPCSSocketService::self->RemoveRequest(requestId);
    }
    // The filed record is dropped without an event, so listeners learn nothing of a failed notice
    // request.
    mRequests.erase(requestId);
}

void NetworkOpManager::RequestAllNotice() {
    PkgCS::CSNoticeReq request;
    request.construct();
    request.noticeType = 1;
    request.all = 1;
    const uint32_t id = Send<kCmdNotice>(request, &NetworkOpManager::HandleUpdateAllNoticeSuccess);
    FileRequest(id, kEventAllNotice);
}

void NetworkOpManager::HandleUpdateAllNoticeSuccess(unsigned char* data, unsigned int length,
                                                    unsigned int requestId) {
    (void)length;
    (void)requestId;
    const auto* reply = reinterpret_cast<const PkgCS::CSNoticeRes*>(data);
    if (reply == nullptr) {
        SendServerErrorEvent(kEventAllNotice, -1);
        return;
    }
    if (NoticeModel* model = NoticeModel::self) {
        // The reply replaces the whole set of mail notices, so the old ones go first. A missing
        // reply has returned by now and leaves them in place.
        model->ClearMailNotices();
        const size_t count = Bounded(reply->count, reply->notices);
        for (size_t i = 0; i < count; ++i) {
            NoticeData notice;
            Convert(reply->notices[i], notice);
            model->AddMailNotice(notice);
        }
    }
    SendSuccessEvent(kEventAllNotice);
}

void NetworkOpManager::SetNoticeDisplayed(uint64_t noticeId, uint32_t kind) {
    PkgCS::CSNoticePlayNtf report;
    report.construct();
    // The report can carry several tags, but one notice is reported per call. Like the read mark
    // of a mail, it is sent without a handler.
    report.count = 1;
    report.tags[0].noticeType = kind;
    report.tags[0].noticeId = noticeId;
    NPCSSocketService::GetInstance()->SendCrsMsg<kCmdNoticeShown>(report, nullptr, nullptr);
}

} // namespace HalvornGame
