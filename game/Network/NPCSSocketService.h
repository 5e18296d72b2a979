#pragma once

#include <cstdint>
#include <memory>

#include "NPPylonSocketService.h"
#include "PkgCS.h"
#include "Singleton.h"
#include "SormWriteBuf.h"

namespace HalvornGame {

class CSPacketSink;

// The game-server connection: it frames message bodies as PkgCS::CSPKG, cuts the received stream
// into frames, unpacks each one into the body buffer and hands it on to the request matching or the
// notification slots. It logs in with the device facts and the platform's tokens, fetches the
// server time and handles the frame-control notifications itself. Frames are built into a caller
// buffer (kSendBufferSize bytes); every other buffer is allocated once with the service, so neither
// sending nor receiving allocates. Tokens and login frames are never logged.
class NPCSSocketService : public NPPylonSocketService, public Zudad::Singleton<NPCSSocketService> {
public:
    static constexpr int32_t kSendBufferSize = 32768;
    static constexpr int32_t kReceiveBufferSize = 262144;
    // The head as a record value: the figure a received frame's length is reduced by to give the
    // body size handed on.
    static constexpr uint32_t kHeadRecordSize = 80;
    static constexpr uint32_t kCompressedNotifyCmd = 630;
    // Largest expansion of one compressed notification.
    static constexpr int32_t kExpandLimit = 40960;
    // Compressed notifications inside compressed notifications are expanded this deep; a deeper one
    // is dropped, so a crafted frame cannot recurse without end.
    static constexpr int kExpandLevels = 2;

    NPCSSocketService();
    ~NPCSSocketService() override;
    NPCSSocketService(const NPCSSocketService&) = delete;
    NPCSSocketService& operator=(const NPCSSocketService&) = delete;

    // Frame-control commands the connection handles itself.
    static constexpr uint32_t kHeartBeatCmd = 1;
    static constexpr uint32_t kLoginCmd = 100;
    static constexpr uint32_t kDuplicateSequenceCmd = 160;
    static constexpr uint32_t kServerTimeCmd = 750;
    // The login refusal whose superVipFlag carries how long the login stays disabled.
    static constexpr int32_t kLoginDisabled = -16;

    // The connection, created on first use.
    static NPCSSocketService* GetInstance();

    // Builds the login request from the device facts and the platform's tokens and sends it.
    void SendLoginArea();
    // Asks for the server time (command 1); also keeps the session alive.
    void SendHeartBeat();
    // The server's clock now, in seconds: local time less the difference last measured.
    int64_t GetServerTime() const { return mLocalSeconds() - mServerTimeDiff; }
    // Local time minus server time, in seconds.
    int64_t GetServerTimeDiff() const { return mServerTimeDiff; }
    bool IsHeartBeatAnswered() const { return mHeartBeatAnswered; }
    // From the last accepted login.
    bool IsVip() const { return mVip; }
    bool IsSuperVip() const { return mSuperVip; }
    // Called with 1 whenever the socket connects; owned, replaces the previous one.
    void SetConnectCallBack(std::unique_ptr<NPSlotBase1<int>> slot) { mConnectCallBack = std::move(slot); }
    // The local clock in seconds (tests replace it).
    void SetLocalClock(int64_t (*seconds)()) { mLocalSeconds = seconds; }

    // Replies and notifications go here instead of to the connection's own matching and slots;
    // null drops them. Not owned (tests of the frame alone).
    void SetPacketSink(CSPacketSink* sink) { mSink = sink; }

    // The open id every frame sent carries; a longer one is kept as its first 63 characters, all a
    // head's field holds. Null clears it.
    void SetOpenId(const char* openId);
    const char* GetOpenId() const { return mOpenId; }
    // True for an open id taken from the server: 1 to 63 printable characters without '/', since
    // it names files later.
    static bool IsSafeOpenId(const char* openId);

    void OnSocketDidConnectToHost(NPBaseSocket* socket, const char* host, int32_t port) override;
    // Only the login request goes out while the login is under way.
    bool ShouldIgnoreCmd(uint32_t cmdId) override { return cmdId == kLoginCmd; }
    // Sequence 0 marks a notification.
    bool IsValidSequenceID(uint32_t sequence) override { return sequence != 0; }
    // Empties the daily tasks at the next attribute notification, sends the login request and queues
    // a heartbeat behind it.
    void OnPylonSuccess() override;

    // The slots of the login and heartbeat requests and of the notifications 750 and 160.
    void HandleLoginAreaSuccess(unsigned char* body, unsigned int length, unsigned int id);
    void HandleLoginAreaFailure(int code, unsigned int id);
    void HandleHeartBeatSuccess(unsigned char* body, unsigned int length, unsigned int id);
    void HandleHeartBeatFailure(int code, unsigned int id);
    void HandleServerTimeNotify(unsigned int cmdId, unsigned char* body, unsigned int length);
    void HandleDuplicateSequenceNotify(unsigned int cmdId, unsigned char* body, unsigned int length);

    // Builds the frame of cmdId from the first bodyLength bytes of a body record of that command
    // into out (capacity outSize). 0 and outSize set to the frame's length, or -2 (outSize kept)
    // when the frame does not fit, a count breaks its bound or bodyLength is not within the body
    // record.
    int32_t PackMsg(uint32_t cmdId, uint32_t sequence, const uint8_t* body, int32_t bodyLength, uint8_t* out,
                    int32_t& outSize) override;
    // The request layer's frame builder over body bytes: PackMsg with the same values.
    int32_t PackCrsMsg(uint32_t cmdId, const uint8_t* body, int32_t bodyLength, uint32_t sequence,
                       uint8_t* out, int32_t& outSize);
    // Builds the frame of command Cmd from its body record, packed in place. Only the record the
    // command names binds to body, so a wrong record is a compile error.
    template <uint32_t Cmd>
    int32_t PackCrsMsg(uint32_t sequence, typename PkgCS::Command<Cmd>::Body& body, uint8_t* out,
                       int32_t& outSize) {
        return PackCrsMsg(Cmd, NPBodyRef(body), sequence, out, outSize);
    }
    // The request layer's frame builder over a typed body, packed in place.
    int32_t PackCrsMsg(uint32_t cmdId, const NPBodyRef& body, uint32_t sequence, uint8_t* out,
                       int32_t& outSize) override;
    void DoAuth() override;

    // Reads one frame: the head, then the body of its command into body (capacity bodySize, at least
    // a body record and aligned for one) with the head's version as the cut. 0 with bodySize set to
    // the head's length less kHeadRecordSize (never below 0 nor above the capacity); -1 head
    // unreadable, -2 body buffer unfit, -3 body unreadable. A received open id that IsSafeOpenId
    // becomes the connection's; any other is ignored.
    int32_t UnPackMsg(uint32_t& cmdId, uint32_t& sequence, const uint8_t* frame, int32_t frameLength,
                      uint8_t* body, int32_t& bodySize) override;
    // 1 and frameLength set when a whole frame lies at bytes, 0 when more bytes are needed, -1 when
    // the length at bytes is 0 or above kReceiveBufferSize, which no frame can have.
    int32_t CanSplitPacket(const uint8_t* bytes, uint32_t available, uint32_t& frameLength) const override;
    // Unpacks one frame and delivers it; a frame that cannot be read is dropped with a log line.
    void HandlePacket(const uint8_t* frame, uint32_t frameLength) override;
    // The slot of the compressed notification: expands its block and handles the result as a frame.
    // A block that does not expand, or expands to nothing, is dropped.
    void HandleCompressNotify(uint32_t cmdId, uint8_t* body, uint32_t length);

private:
    struct ExpandBuffers;

    // Frames carry the bodies of this version; a cut of 0 means it too.
    static constexpr uint32_t kFrameVersion = 16;

    void FillHead(PkgCS::CSPKGHead& head, uint32_t cmdId, uint32_t sequence) const;
    void Deliver(uint32_t cmdId, uint32_t sequence, uint8_t* body, uint32_t bodySize);
    void FillClientInfo(PkgCS::LoginClientInfo& info) const;
    void FillTokens(PkgCS::OpenAuth& auth) const;
    void SetServerTime(uint64_t serverSeconds);

    // Packs a head, the body through packBody, then back-patches the frame's length at its start.
    template <class PackBody>
    int32_t PackFrame(uint32_t cmdId, uint32_t sequence, PackBody packBody, uint8_t* out, int32_t& outSize) {
        if (out == nullptr || outSize < 0) {
            return kPackFailed;
        }
        vorl2_sorm::SormWriteBuf buf(out, static_cast<uint32_t>(outSize));
        PkgCS::CSPKGHead head;
        FillHead(head, cmdId, sequence);
        if (head.pack(buf, kFrameVersion) != 0 || packBody(buf) != 0 ||
            buf.writeUInt32(buf.getPosition(), 0) != 0) {
            return kPackFailed;
        }
        outSize = static_cast<int32_t>(buf.getPosition());
        return 0;
    }

    static constexpr int32_t kPackFailed = -2;

    CSPacketSink* mSink = this;
    char mOpenId[sizeof(PkgCS::CSPKGHead::openId)] = {};
    int64_t mServerTimeDiff = 0;
    bool mSuperVip = false;
    bool mVip = false;
    bool mHeartBeatAnswered = false;
    std::unique_ptr<NPSlotBase1<int>> mConnectCallBack;
    int64_t (*mLocalSeconds)();
    std::unique_ptr<PkgCS::CSPKGBody> mSendBody; // the byte form's body record
    std::unique_ptr<ExpandBuffers> mExpanded;
    int mExpandDepth = 0; // compressed notifications being expanded right now
};

} // namespace HalvornGame
