#include "NPCSSocketService.h"

#include <algorithm>
#include <cstdint>

#include <lz4.h>

#include <cstring>
#include <limits>
#include <string>

#include "CSPacketSink.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "NPPylonSocketServiceCallBack.h"
#include "NPSystemInfo.h"
#include "ProfileManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "SormReadBuf.h"
#include "TPlatformUtil.h"
#include "TimeWraper.h"
#include "r3aLog.h"

namespace HalvornGame {

static_assert(sizeof(PkgCS::CSCompressedNtf::data) == NPCSSocketService::kExpandLimit,
              "a compressed block never expands past its own capacity");

// One buffer per expansion level, so a frame stays intact until the handling of the level that
// expanded it has returned.
struct NPCSSocketService::ExpandBuffers {
    uint8_t level[kExpandLevels][kExpandLimit];
};

namespace {

int64_t SocketWallClockSeconds() {
    return static_cast<int64_t>(TimeWraper::GetSecondsTime());
}

// The body record a slot is handed, read as the record of command Cmd.
template <uint32_t Cmd> typename PkgCS::Command<Cmd>::Body& BodyOf(unsigned char* body) {
    return PkgCS::Command<Cmd>::Get(*reinterpret_cast<PkgCS::CSPKGBody*>(body));
}

void PutToken(PkgCS::OpenToken& token, const TPlatformUtil::Token& slot) {
    const size_t n = std::min(slot.value.size(), sizeof(token.value));
    std::memcpy(token.value, slot.value.data(), n);
    token.length = static_cast<int32_t>(n);
    // The slot keeps a signed 32-bit expiry; the wire's is 64 bits wide.
    token.expiry = static_cast<uint64_t>(static_cast<int64_t>(slot.expiry));
}

void TakeToken(TPlatformUtil& platform, TTokenType type, const PkgCS::OpenToken& token) {
    const size_t n = token.length > 0 ? std::min(static_cast<size_t>(token.length), sizeof(token.value)) : 0;
    platform.SetToken(type, std::string(reinterpret_cast<const char*>(token.value), n),
                      static_cast<int32_t>(static_cast<uint32_t>(token.expiry)));
}

} // namespace

NPCSSocketService::NPCSSocketService()
    : mLocalSeconds(&SocketWallClockSeconds), mSendBody(new PkgCS::CSPKGBody), mExpanded(new ExpandBuffers) {
    AddNotification(kCompressedNotifyCmd, NPMakeSlot(this, &NPCSSocketService::HandleCompressNotify));
    AddNotification(kDuplicateSequenceCmd,
                    NPMakeSlot(this, &NPCSSocketService::HandleDuplicateSequenceNotify));
    AddNotification(kServerTimeCmd, NPMakeSlot(this, &NPCSSocketService::HandleServerTimeNotify));
}

NPCSSocketService::~NPCSSocketService() = default;

NPCSSocketService* NPCSSocketService::GetInstance() {
    Create();
    return self;
}

bool NPCSSocketService::IsSafeOpenId(const char* openId) {
    if (openId == nullptr) {
        return false;
    }
    const size_t n = strnlen(openId, sizeof(PkgCS::CSPKGHead::openId));
    if (n == 0 || n >= sizeof(PkgCS::CSPKGHead::openId)) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(openId[i]);
        if (c < 0x20 || c > 0x7E || c == '/') {
            return false;
        }
    }
    return true;
}

void NPCSSocketService::OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) {
    NPPylonSocketService::OnSocketDidConnectToHost(socket, host, port);
    if (mConnectCallBack != nullptr) {
        mConnectCallBack->Invoke(1);
    }
}

void NPCSSocketService::OnPylonSuccess() {
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetDailyTaskModel() != nullptr) {
        ConfigCenter::self->GetDailyTaskModel()->SetClearFlag(true);
    }
    SendLoginArea();
    SendHeartBeat();
}

void NPCSSocketService::FillClientInfo(PkgCS::LoginClientInfo& info) const {
    constexpr int32_t kField = sizeof(info.systemVersion);
    info.clientFlag = 0;
    NPSystemInfo::GetTermSoftVer(info.systemVersion, kField);
    NPSystemInfo::GetTermHardVer(info.deviceModel, kField);
    NPSystemInfo::GetTelecomOper(info.carrier, kField);
    NPSystemInfo::GetNetworkType(info.networkType, kField);
    NPSystemInfo::GetCpuHardware(info.cpuInfo, kField);
    info.screenHeight = static_cast<uint32_t>(NPSystemInfo::GetScreenHeight());
    info.screenWidth = static_cast<uint32_t>(NPSystemInfo::GetScreenWidth());
    std::snprintf(
        info.clientVersion, sizeof(info.clientVersion), "%s",
        client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion().c_str());
    info.density = static_cast<uint32_t>(NPSystemInfo::GetDensity());
    info.channelId = static_cast<uint32_t>(TPlatformUtil::GetIns()->GetChannelID());
    info.memoryMB = static_cast<uint32_t>(NPSystemInfo::GetMemory());
    NPSystemInfo::GetUUID(info.deviceId, kField);
    NPSystemInfo::GetGLRender(info.glRenderer, kField);
    NPSystemInfo::GetGLVersion(info.glVersion, kField);
}

void NPCSSocketService::FillTokens(PkgCS::OpenAuth& auth) const {
    const TPlatformUtil& platform = *TPlatformUtil::GetIns();
    const TPlatformUtil::Token* tokens = platform.mTokens;
    if (platform.GetLoginPlatform() == TPlatformUtil::kPlatformOstrell) {
        if (!tokens[TTokenTypeOstrellToken].value.empty()) {
            PutToken(auth.token2, tokens[TTokenTypeOstrellToken]);
        } else {
            PutToken(auth.token4, tokens[TTokenTypeOstrellCode]);
        }
        return;
    }
    PutToken(auth.token1, tokens[TTokenTypeZimoAccess]);
    PutToken(auth.token3, tokens[TTokenTypeZimoPay]);
}

void NPCSSocketService::SendLoginArea() {
    // Tokens travel in it: the record lives on the heap only for this call and is wiped after.
    auto request = std::make_unique<PkgCS::CSAccountLoginReq>();
    request->construct();
    FillClientInfo(request->clientInfo);
    FillTokens(request->auth);
    SendCrsMsg<kLoginCmd>(*request, NPMakeSlot(this, &NPCSSocketService::HandleLoginAreaSuccess),
                          NPMakeSlot(this, &NPCSSocketService::HandleLoginAreaFailure));
    std::memset(static_cast<void*>(&request->auth), 0, sizeof(request->auth));
}

void NPCSSocketService::SendHeartBeat() {
    PkgCS::CSHeartBeat beat = 0;
    mHeartBeatAnswered = false;
    SendCrsMsg<kHeartBeatCmd>(beat, NPMakeSlot(this, &NPCSSocketService::HandleHeartBeatSuccess),
                              NPMakeSlot(this, &NPCSSocketService::HandleHeartBeatFailure));
}

void NPCSSocketService::HandleLoginAreaSuccess(unsigned char* body, unsigned int length, unsigned int id) {
    (void)length;
    (void)id;
    if (body == nullptr) {
        return;
    }
    const PkgCS::CSAccountLoginRes& reply = BodyOf<kLoginCmd + 1>(body);
    const int32_t result = reply.status.result;
    if (result == 0) {
        SetRequestID(reply.sequenceStart);
        TPlatformUtil& platform = *TPlatformUtil::GetIns();
        platform.SetOpenId(mOpenId);
        TakeToken(platform, TTokenTypeOstrellCode, reply.auth.token4);
        TakeToken(platform, TTokenTypeOstrellToken, reply.auth.token2);
        TakeToken(platform, TTokenTypeZimoAccess, reply.auth.token1);
        TakeToken(platform, TTokenTypeZimoPay, reply.auth.token3);
        mVip = reply.vipFlag == 1 || reply.extraVipFlag == 1;
        mSuperVip = reply.superVipFlag == 1;
        OnAuthSuccess();
        return;
    }
    r3aLog("NPCSSocketService: login refused with %d", result);
    if (result > 0) {
        HandleError(kErrorAuthRefused);
        return;
    }
    if (result == kLoginDisabled && ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().loginWait = static_cast<int32_t>(reply.superVipFlag);
    }
    // The server's text may fill its field; it is handed on cut to the field.
    char message[sizeof(reply.status.message)];
    std::snprintf(message, sizeof(message), "%.*s", static_cast<int>(sizeof(message) - 1),
                  reply.status.message);
    if (IsImplicitLogin()) {
        // A login that a request started after the link dropped: the login page is not there to
        // show the refusal or ask again, and the queued requests would time out into retries that
        // only ever wait on this link. It closes, so the next request logs in afresh, and the
        // player hears why through the error observers.
        Close(false);
        PostErrorNotification(result, message);
        return;
    }
    if (GetAuthCallBack() != nullptr) {
        // The login page shows the refusal and may ask again on this link.
        GetAuthCallBack()->OnAuthFailed(result, message);
    } else {
        PostErrorNotification(result, message);
    }
}

void NPCSSocketService::HandleLoginAreaFailure(int code, unsigned int id) {
    r3aLog("NPCSSocketService: the login request failed with %d", code);
    // The connection is the request's only owner.
    RemoveRequest(id);
    if (!IsInErrorHandling()) {
        HandleError(kErrorDisconnected);
    }
}

void NPCSSocketService::SetServerTime(uint64_t serverSeconds) {
    // The server's time comes off the wire: a value past any real clock is held to the widest
    // difference rather than overflowing the subtraction.
    const int64_t server = serverSeconds > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX
                                                                            : static_cast<int64_t>(serverSeconds);
    const int64_t local = mLocalSeconds();
    int64_t diff = 0;
    if (__builtin_sub_overflow(local, server, &diff)) {
        diff = local < 0 ? INT64_MIN : INT64_MAX;
    }
    mServerTimeDiff = diff;
    TimeWraper::SetLocalServerDiff(static_cast<int>(std::clamp<int64_t>(diff, INT32_MIN, INT32_MAX)));
}

void NPCSSocketService::HandleHeartBeatSuccess(unsigned char* body, unsigned int length, unsigned int id) {
    (void)length;
    (void)id;
    if (body != nullptr) {
        SetServerTime(BodyOf<kHeartBeatCmd>(body));
    }
    mHeartBeatAnswered = true;
}

void NPCSSocketService::HandleHeartBeatFailure(int code, unsigned int id) {
    (void)code;
    // The connection is the request's only owner.
    RemoveRequest(id);
    mHeartBeatAnswered = true;
}

void NPCSSocketService::HandleServerTimeNotify(unsigned int cmdId, unsigned char* body, unsigned int length) {
    (void)cmdId;
    (void)length;
    if (body != nullptr) {
        SetServerTime(BodyOf<kServerTimeCmd>(body));
    }
}

void NPCSSocketService::HandleDuplicateSequenceNotify(unsigned int cmdId, unsigned char* body,
                                                      unsigned int length) {
    (void)cmdId;
    (void)length;
    if (body == nullptr) {
        return;
    }
    const PkgCS::CSDuplicateSequence& notify = BodyOf<kDuplicateSequenceCmd>(body);
    SetRequestID(notify.nextSequence);
    FailRequest(notify.requestId, kErrorDuplicateSequence);
}

void NPCSSocketService::SetOpenId(const char* openId) {
    const size_t capacity = sizeof(mOpenId);
    if (openId == nullptr) {
        std::memset(mOpenId, 0, capacity);
        return;
    }
    const size_t n = strnlen(openId, capacity - 1);
    std::memcpy(mOpenId, openId, n);
    std::memset(mOpenId + n, 0, capacity - n);
}

void NPCSSocketService::FillHead(PkgCS::CSPKGHead& head, uint32_t cmdId, uint32_t sequence) const {
    head.construct(); // magic 999 and version 16; the length is back-patched once the body is packed
    head.cmdId = cmdId;
    std::memcpy(head.openId, mOpenId, sizeof(head.openId));
    head.sequence = sequence;
}

int32_t NPCSSocketService::PackMsg(uint32_t cmdId, uint32_t sequence, const uint8_t* body, int32_t bodyLength,
                                   uint8_t* out, int32_t& outSize) {
    if (bodyLength < 0 || static_cast<uint32_t>(bodyLength) > sizeof(PkgCS::CSPKGBody) ||
        (body == nullptr && bodyLength != 0)) {
        return kPackFailed;
    }
    // The member is set up first, so a caller's shorter body leaves its defaults behind, never an
    // earlier frame's bytes.
    PkgCS::CSPKGBody& record = *mSendBody;
    record.construct(cmdId);
    if (bodyLength != 0) {
        std::memcpy(static_cast<void*>(&record), body, static_cast<size_t>(bodyLength));
    }
    return PackFrame(
        cmdId, sequence,
        [&](vorl2_sorm::SormWriteBuf& buf) { return record.pack(cmdId, buf, kFrameVersion); }, out, outSize);
}

int32_t NPCSSocketService::PackCrsMsg(uint32_t cmdId, const uint8_t* body, int32_t bodyLength,
                                      uint32_t sequence, uint8_t* out, int32_t& outSize) {
    return PackMsg(cmdId, sequence, body, bodyLength, out, outSize);
}

int32_t NPCSSocketService::PackCrsMsg(uint32_t cmdId, const NPBodyRef& body, uint32_t sequence, uint8_t* out,
                                      int32_t& outSize) {
    return PackFrame(
        cmdId, sequence, [&body](vorl2_sorm::SormWriteBuf& buf) { return body.Pack(buf, kFrameVersion); },
        out, outSize);
}

void NPCSSocketService::DoAuth() {
    // No handshake precedes the login request.
    OnPylonSuccess();
}

int32_t NPCSSocketService::UnPackMsg(uint32_t& cmdId, uint32_t& sequence, const uint8_t* frame,
                                     int32_t frameLength, uint8_t* body, int32_t& bodySize) {
    if (frame == nullptr || frameLength < 0) {
        return -1;
    }
    vorl2_sorm::SormReadBuf buf(frame, static_cast<uint32_t>(frameLength));
    PkgCS::CSPKGHead head;
    head.construct();
    if (head.unpack(buf, 0) != 0) {
        return -1;
    }
    cmdId = head.cmdId;
    sequence = head.sequence;
    if (body == nullptr || bodySize < 0 || static_cast<uint32_t>(bodySize) < sizeof(PkgCS::CSPKGBody) ||
        reinterpret_cast<uintptr_t>(body) % alignof(PkgCS::CSPKGBody) != 0) {
        return -2;
    }
    // An older peer's head names the version its body was written with; none, or one newer than
    // ours, reads with all of our fields.
    const uint32_t cut = head.version == 0 || head.version > kFrameVersion ? kFrameVersion : head.version;
    PkgCS::CSPKGBody& record = *reinterpret_cast<PkgCS::CSPKGBody*>(body);
    record.construct(cmdId);
    if (record.unpack(cmdId, buf, cut) != 0) {
        return -3;
    }
    // The slots read the body by its record, not by this figure; a head shorter than the head
    // record (every small frame) would otherwise hand on a negative size that wraps when unsigned.
    const uint32_t claimed = head.totalLength > kHeadRecordSize ? head.totalLength - kHeadRecordSize : 0;
    bodySize = claimed < static_cast<uint32_t>(bodySize) ? static_cast<int32_t>(claimed) : bodySize;
    // Nearly every frame names the open id we already hold: only a new one is checked and taken. Both
    // fields are zero past their text (the head is constructed, ours is cleared when set).
    if (std::memcmp(head.openId, mOpenId, sizeof(head.openId)) != 0 && IsSafeOpenId(head.openId)) {
        SetOpenId(head.openId);
    }
    return 0;
}

int32_t NPCSSocketService::CanSplitPacket(const uint8_t* bytes, uint32_t available,
                                          uint32_t& frameLength) const {
    uint32_t length = 0;
    if (bytes == nullptr || vorl2_sorm::SormReadBuf(bytes, available).readUInt32(length) != 0) {
        return 0;
    }
    if (length == 0 || length > static_cast<uint32_t>(kReceiveBufferSize)) {
        return -1;
    }
    if (length > available) {
        return 0;
    }
    frameLength = length;
    return 1;
}

void NPCSSocketService::HandlePacket(const uint8_t* frame, uint32_t frameLength) {
    uint32_t cmdId = 0;
    uint32_t sequence = 0;
    int32_t bodySize = kReceiveBufferSize;
    const int32_t length = frameLength > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
                               ? -1
                               : static_cast<int32_t>(frameLength);
    uint8_t* body = GetBodyBuffer();
    const int32_t rc = UnPackMsg(cmdId, sequence, frame, length, body, bodySize);
    if (rc != 0) {
        NoteDroppedFrame("frames of command " + std::to_string(cmdId) + " that do not unpack (" +
                             std::to_string(rc) + ")",
                         "a frame of " + std::to_string(frameLength) + " bytes (command " + std::to_string(cmdId) +
                             ", sequence " + std::to_string(sequence) + "): unpacking gave " + std::to_string(rc));
        return;
    }
    Deliver(cmdId, sequence, body, static_cast<uint32_t>(bodySize));
}

void NPCSSocketService::Deliver(uint32_t cmdId, uint32_t sequence, uint8_t* body, uint32_t bodySize) {
    if (mSink == nullptr) {
        return;
    }
    if (mSink->IsValidSequenceID(sequence)) {
        mSink->HandleRequestResponse(sequence, cmdId, body, bodySize);
        return;
    }
    mSink->PostNotification(cmdId, body, bodySize);
}

void NPCSSocketService::HandleCompressNotify(uint32_t cmdId, uint8_t* body, uint32_t length) {
    // The record is read by its type; length is the head's figure, not the block's.
    (void)cmdId;
    (void)length;
    if (body == nullptr) {
        return;
    }
    if (mExpandDepth >= kExpandLevels) {
        r3aLog("NPCSSocketService: dropped a compressed notification nested %d deep", mExpandDepth + 1);
        return;
    }
    const auto& notify = *reinterpret_cast<const PkgCS::CSCompressedNtf*>(body);
    if (notify.length <= 0 || notify.length > kExpandLimit) {
        return;
    }
    uint8_t* expanded = mExpanded->level[mExpandDepth];
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(notify.data),
                                      reinterpret_cast<char*>(expanded), notify.length, kExpandLimit);
    if (n <= 0) {
        return;
    }
    ++mExpandDepth;
    HandlePacket(expanded, static_cast<uint32_t>(n));
    --mExpandDepth;
}

} // namespace HalvornGame
