/*
 * Checks how a client socket service packs, splits and reads length-prefixed big-endian frames.
 * Expected bytes are spelled out in hex or laid out by small helpers that share no code with the
 * service, so both directions are held to the same wire layout. Incoming frames go through
 * HandlePacket to a recording sink, which notes each delivery and hands compressed notifications
 * back to the service, so their inner frames arrive at the same sink. Other tests call the pack,
 * unpack and split methods directly to pin return codes and in-out sizes. The fixture gives each
 * test its own service and sink, and several tests depend on the open id left by an earlier call
 * in the same test.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "CSPacketSink.h"
#include "NPCSSocketService.h"
#include "PkgCS.h"
#include "SormReadBuf.h"
#include "TestSupport.h"

namespace NPCSSocketServiceTestCases {

namespace {

using HalvornGame::CSPacketSink;
using HalvornGame::NPCSSocketService;
using Bytes = std::vector<uint8_t>;

// Wire bytes written out by hand; spaces only group the fields.
Bytes Hex(const std::string& text) {
    // Characters that are not hex digits are dropped first, so grouping spaces may stand anywhere,
    // even inside a byte.
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    // Digits are taken in pairs; the i + 1 bound leaves out a lone last digit instead of reading
    // it as half a byte.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Writes the most significant byte first, whatever the host's byte order: 630 is 0x276 and goes
// out as 00 00 02 76.
void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A frame laid out field by field: length, magic, version, command, the open id as a counted
// string with its NUL, sequence, then the body bytes.
Bytes Frame(uint32_t cmdId, uint32_t sequence, const std::string& openId, const Bytes& body,
            uint16_t version = 16, uint16_t magic = 999) {
    Bytes out;
    // The length counts the whole frame, its own four bytes included. With open id "abcde" and an
    // 8-byte body it is 20 + 5 + 1 + 8 = 34, the 0x22 that opens kHeartBeatHex.
    PutU32(out, 20 + static_cast<uint32_t>(openId.size()) + 1 + static_cast<uint32_t>(body.size()));
    out.push_back(static_cast<uint8_t>(magic >> 8));
    out.push_back(static_cast<uint8_t>(magic));
    out.push_back(static_cast<uint8_t>(version >> 8));
    out.push_back(static_cast<uint8_t>(version));
    PutU32(out, cmdId);
    // The count includes the NUL, so an empty open id is sent as count 1 and a single zero byte.
    PutU32(out, static_cast<uint32_t>(openId.size()) + 1);
    out.insert(out.end(), openId.begin(), openId.end());
    out.push_back(0);
    PutU32(out, sequence);
    Append(out, body);
    return out;
}

// An LZ4 block of one sequence that is all literals: a token whose high nibble says 15 or more,
// the rest of the length in bytes of 255 and a final byte below 255, then the bytes themselves.
Bytes LiteralBlock(const Bytes& bytes) {
    Bytes out;
    size_t n = bytes.size();
    // The low nibble, the match length, stays 0 because the block ends after its literals. A
    // 33-byte frame gives F0 here and then 33 - 15 = 18, or 12 in hex, which is the F012 in
    // kCompressedKickHex.
    out.push_back(static_cast<uint8_t>((n < 15 ? n : 15) << 4));
    if (n >= 15) {
        for (n -= 15; n >= 255; n -= 255) {
            out.push_back(255);
        }
        // This closing byte is needed even when it is 0, since a 255 means that more length
        // follows: 270 literals give F0 FF 00.
        out.push_back(static_cast<uint8_t>(n));
    }
    Append(out, bytes);
    return out;
}

// A compressed notification (command 630) whose block is block.
Bytes Compressed(const Bytes& block, const std::string& openId = "") {
    // The body is the block's byte count and then the block. The frame's sequence is 0, which the
    // sink does not accept as a request's sequence, so the frame is delivered as a notification.
    Bytes body;
    PutU32(body, static_cast<uint32_t>(block.size()));
    Append(body, block);
    return Frame(630, 0, openId, body);
}

// The kick-off notification, open id empty, reason -3, value 7: 33 bytes.
const char* const kKickHex = "00000021 03E7 0010 00000002 00000001 00 00000000 FFFFFFFD 0000000000000007";
// The same kick as one literal-only block in a 60-byte compressed notification.
const char* const kCompressedKickHex =
    "0000003C 03E7 0010 00000276 00000001 00 00000000 00000023 F012"
    "00000021 03E7 0010 00000002 00000001 00 00000000 FFFFFFFD 0000000000000007";
// Command 1, open id "abcde", sequence 2 and an 8-byte body of zero: 34 bytes.
const char* const kHeartBeatHex =
    "00000022 03E7 0010 00000001 00000006 6162636465 00 00000002 0000000000000000";
// Command 204, open id "abcde", sequence 5, then start 0, pageSize 10 and mailType 2: 20 + 6 + 12
// = 38 bytes.
const char* const kMailListHex =
    "00000026 03E7 0010 000000CC 00000006 6162636465 00 00000005 00000000 0000000A 00000002";
// The login reply's body at its current version: result 0, message "ok", sequenceStart 100, four
// empty tokens (expiry and length), vipFlag 1, superVipFlag 0, extraVipFlag 1.
const char* const kLoginReplyHex = "00000000 00000003 6F6B00 00000064"
                                   "0000000000000000 00000000 0000000000000000 00000000"
                                   "0000000000000000 00000000 0000000000000000 00000000"
                                   "00000001 00000000 00000001";
// The same reply as a peer of version 9 writes it: no message, no extraVipFlag.
const char* const kLoginReplyV9Hex = "00000000 00000064"
                                     "0000000000000000 00000000 0000000000000000 00000000"
                                     "0000000000000000 00000000 0000000000000000 00000000"
                                     "00000001 00000000";

// One call on the sink. The body is kept as the pointer the service passed, not as a copy, and
// tests read through it after HandlePacket has returned; the test that handles several frames in a
// row compares only ids and commands of the earlier ones.
struct Delivery {
    bool reply = false;
    uint32_t id = 0;         // the sequence of a reply, the command of a notification
    uint32_t replyCmdId = 0; // the command of a reply
    // The size the service passed, which comes from the frame's length and does not say how much
    // of the record was filled: the kick arrives with 0 here and a readable reason and value.
    uint32_t bodySize = 0;
    uint8_t* body = nullptr;
    // Copied, because a later frame can change the service's open id. 64 bytes hold the longest id
    // it keeps, 63 characters, and the NUL.
    char openId[64] = {}; // the service's open id when it was delivered
};

// Records what the service delivers; allocates nothing once made, so the allocation count of the
// service's own work can be read around it.
class RecordingSink : public CSPacketSink {
public:
    // The reserve is what keeps push_back from allocating, for up to 16 deliveries at a time;
    // clearing the vector between cases keeps that room. The service is held by reference and must
    // outlive the sink.
    explicit RecordingSink(NPCSSocketService& service) : mService(service) { deliveries.reserve(16); }

    // Decides which way a frame goes: a sequence other than 0 arrives at HandleRequestResponse, a
    // sequence of 0 at PostNotification. The command has no say in it.
    bool IsValidSequenceID(uint32_t sequence) override { return sequence != 0; }
    void HandleRequestResponse(uint32_t sequence, uint32_t cmdId, uint8_t* body, uint32_t bodySize) override {
        Record(true, sequence, body, bodySize);
        // Record has just pushed the entry, so back() is this delivery.
        deliveries.back().replyCmdId = cmdId;
    }
    // The compressed notification goes to the slot the connection registers for it, as the
    // connection's own notification list does.
    void PostNotification(uint32_t cmdId, uint8_t* body, uint32_t bodySize) override {
        // The wrapper itself is not recorded. The call re-enters the service, which expands the
        // block and delivers the inner frame through this same sink, so a compressed kick leaves
        // one delivery with command 2, not 630.
        if (cmdId == NPCSSocketService::kCompressedNotifyCmd) {
            mService.HandleCompressNotify(cmdId, body, bodySize);
            return;
        }
        Record(false, cmdId, body, bodySize);
    }

    std::vector<Delivery> deliveries;

private:
    void Record(bool reply, uint32_t id, uint8_t* body, uint32_t bodySize) {
        Delivery d;
        d.reply = reply;
        d.id = id;
        d.body = body;
        d.bodySize = bodySize;
        std::snprintf(d.openId, sizeof(d.openId), "%s", mService.GetOpenId());
        deliveries.push_back(d);
    }

    NPCSSocketService& mService;
};

// Views a delivered body as the record of Cmd. Cmd has to be the command the frame carried,
// because a Delivery holds only a byte pointer and nothing here compares the two.
template <uint32_t Cmd> typename PkgCS::Command<Cmd>::Body& BodyOf(const Delivery& d) {
    return PkgCS::Command<Cmd>::Get(*reinterpret_cast<PkgCS::CSPKGBody*>(d.body));
}

// Joins a new service and sink for each test. The service is declared first, so it exists before
// the sink takes a reference to it and is destroyed after it.
class CSFrame : public ::testing::Test {
protected:
    CSFrame() : sink(service) { service.SetPacketSink(&sink); }

    void Handle(const Bytes& frame) {
        service.HandlePacket(frame.data(), static_cast<uint32_t>(frame.size()));
    }

    NPCSSocketService service;
    RecordingSink sink;
};

// Whether PackCrsMsg<Cmd> takes a T as its body.
template <uint32_t Cmd, class T, class = void> struct TakesBody : std::false_type {};
// Chosen only if the PackCrsMsg call would compile with a T& as its body; otherwise substitution
// fails quietly and the false primary template stands. The call sits inside decltype and is not
// run, so the null output pointer does not matter.
template <uint32_t Cmd, class T>
struct TakesBody<Cmd, T,
                 std::void_t<decltype(std::declval<NPCSSocketService&>().PackCrsMsg<Cmd>(
                     0u, std::declval<T&>(), static_cast<uint8_t*>(nullptr), std::declval<int32_t&>()))>>
    : std::true_type {};

// These are settled at compile time, so a wrong pairing of command and record stops the build
// instead of failing a test.
static_assert(TakesBody<204, PkgCS::CSMailGetListReq>::value, "a command takes its own record");
static_assert(TakesBody<1, PkgCS::CSHeartBeat>::value, "a bare-number body is taken as that number");
static_assert(!TakesBody<204, PkgCS::CSServerKick>::value, "another command's record does not compile");
static_assert(!TakesBody<1, uint32_t>::value, "a number of another width does not compile");
static_assert(!TakesBody<2, PkgCS::CSMailGetListReq>::value,
              "nor does a request's record for a notification");

// Both the typed and the byte form build the hand-written frames.
TEST_F(CSFrame, BuildsTheHandWrittenFrames) {
    service.SetOpenId("abcde");
    uint8_t out[NPCSSocketService::kSendBufferSize];

    PkgCS::CSHeartBeat beat = 0;
    // size goes in as the room in out and comes back as the frame's length, so it is set anew
    // before each pack. Left at the heartbeat's 34, it would be too little for the 38-byte mail
    // list below.
    int32_t size = sizeof(out);
    ASSERT_EQ(service.PackCrsMsg<1>(2, beat, out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Hex(kHeartBeatHex));
    size = sizeof(out);
    ASSERT_EQ(service.PackCrsMsg(1, reinterpret_cast<const uint8_t*>(&beat), sizeof(beat), 2, out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Hex(kHeartBeatHex));

    PkgCS::CSMailGetListReq list;
    list.construct();
    list.start = 0;
    list.pageSize = 10;
    list.mailType = 2;
    size = sizeof(out);
    ASSERT_EQ(service.PackCrsMsg<204>(5, list, out, size), 0);
    EXPECT_EQ(size, 38);
    EXPECT_EQ(Bytes(out, out + size), Hex(kMailListHex));
    size = sizeof(out);
    // The byte form takes the record as it lies in memory, not wire bytes; the service still
    // writes each field in wire order, which is why both forms give the same frame.
    ASSERT_EQ(service.PackMsg(204, 5, reinterpret_cast<const uint8_t*>(&list), sizeof(list), out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Hex(kMailListHex));
}

TEST_F(CSFrame, SendsAnOpenIdOfSeventyCharactersAsItsFirstSixtyThree) {
    // 63 characters and the NUL fill the 64-byte field. The expected frame is then 20 + 63 + 1 + 8
    // = 92 bytes long, so the count and the length must both follow the cut id and not the 70
    // characters passed in.
    const std::string longId(70, 'q');
    service.SetOpenId(longId.c_str());
    EXPECT_EQ(std::string(service.GetOpenId()), longId.substr(0, 63));
    uint8_t out[NPCSSocketService::kSendBufferSize];
    int32_t size = sizeof(out);
    PkgCS::CSHeartBeat beat = 0;
    ASSERT_EQ(service.PackCrsMsg<1>(9, beat, out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Frame(1, 9, longId.substr(0, 63), Bytes(8, 0)));
}

// A frame that cannot be built is -2 and leaves outSize as it was.
TEST_F(CSFrame, RefusesFramesThatCannotBeBuilt) {
    service.SetOpenId("abcde");
    static uint8_t out[NPCSSocketService::kSendBufferSize];
    // One byte more than the record that holds a command body, so a length of sizeof(large) is the
    // smallest that is too long.
    static uint8_t large[sizeof(PkgCS::CSPKGBody) + 1];
    PkgCS::CSHeartBeat beat = 0;
    struct Case {
        const char* what;
        uint32_t cmdId;
        const uint8_t* body;
        int32_t bodyLength;
        int32_t outSize;
    };
    // The first row offers 33 bytes to a heartbeat frame of 34. The next three leave 1000 bytes of
    // room, so only the body pointer or its length can be the cause of the -2.
    const Case cases[] = {
        {"one byte short of the frame", 1, reinterpret_cast<uint8_t*>(&beat), 8, 33},
        {"body longer than the body record", 1, large, static_cast<int32_t>(sizeof(large)), 1000},
        {"negative body length", 1, large, -1, 1000},
        {"no body bytes behind a length", 1, nullptr, 8, 1000},
        {"negative room", 1, reinterpret_cast<uint8_t*>(&beat), 8, -1},
    };
    for (const Case& c : cases) {
        int32_t size = c.outSize;
        EXPECT_EQ(service.PackMsg(c.cmdId, 2, c.body, c.bodyLength, out, size), -2) << c.what;
        EXPECT_EQ(size, c.outSize) << c.what;
    }

    // A count above its bound fails the pack whichever form builds it.
    const auto owned = std::make_unique<PkgCS::CSCompressedNtf>();
    PkgCS::CSCompressedNtf& compressed = *owned;
    compressed.construct();
    // The record has the right type and size here, and only the count inside it is out of range,
    // so the failure comes from packing the field and not from the length checks above. size needs
    // no reset between the two calls, because a failed pack leaves it alone.
    compressed.length = NPCSSocketService::kExpandLimit + 1;
    int32_t size = sizeof(out);
    EXPECT_EQ(service.PackCrsMsg<630>(0, compressed, out, size), -2);
    EXPECT_EQ(service.PackMsg(630, 0, reinterpret_cast<uint8_t*>(&compressed), sizeof(compressed), out, size),
              -2);
    EXPECT_EQ(size, static_cast<int32_t>(sizeof(out)));
}

// The byte form starts from the command's defaults, never from an earlier frame's body.
TEST_F(CSFrame, AShortBodyLeavesTheDefaultsNotTheLastFrame) {
    service.SetOpenId("abcde");
    uint8_t out[NPCSSocketService::kSendBufferSize];
    PkgCS::CSMailGetListReq list;
    list.construct();
    list.start = 0;
    list.pageSize = 10;
    list.mailType = 2;
    int32_t size = sizeof(out);
    ASSERT_EQ(service.PackMsg(204, 5, reinterpret_cast<const uint8_t*>(&list), sizeof(list), out, size), 0);
    size = sizeof(out);
    // Only the first four bytes, start, are given. The frame still carries the full 12-byte body,
    // with pageSize and mailType at their default 0; a body left over from the pack before would
    // show 10 and 2.
    ASSERT_EQ(service.PackMsg(204, 5, reinterpret_cast<const uint8_t*>(&list), 4, out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Frame(204, 5, "abcde", Hex("00000000 00000000 00000000")));
}

TEST_F(CSFrame, DeliversTheKickInsideACompressedNotification) {
    const Bytes frame = Hex(kCompressedKickHex);
    ASSERT_EQ(frame.size(), 60u);
    // The inner frame starts at 27: 21 bytes of head with an empty open id, 4 of block count and 2
    // of LZ4 length.
    ASSERT_EQ(Bytes(frame.begin() + 27, frame.end()), Hex(kKickHex));
    service.SetOpenId("mine");
    Handle(frame);
    ASSERT_EQ(sink.deliveries.size(), 1u);
    const Delivery& d = sink.deliveries[0];
    EXPECT_FALSE(d.reply);
    EXPECT_EQ(d.id, 2u);
    // The inner frame is 33 bytes, less than the 80 of the head record, so the size is held at 0
    // although the body was read.
    EXPECT_EQ(d.bodySize, 0u);
    EXPECT_EQ(BodyOf<2>(d).reason, -3);
    EXPECT_EQ(BodyOf<2>(d).value, 7u);
    // Both the outer and the inner open id are empty, so the id set above stays.
    EXPECT_STREQ(d.openId, "mine");
}

// The inner frame is read as if it had arrived on its own: its sequence makes it a reply, its
// open id becomes the connection's.
TEST_F(CSFrame, TheInnerFrameBringsItsOwnSequenceAndOpenId) {
    service.SetOpenId("mine");
    // The outer frame brings the id "out" and the inner one "xy"; the delivery shows the inner one
    // because it is read last. Command 2 is a kick, yet sequence 7 alone makes it a reply.
    Handle(Compressed(LiteralBlock(Frame(2, 7, "xy", Hex("FFFFFFFD 0000000000000007"))), "out"));
    ASSERT_EQ(sink.deliveries.size(), 1u);
    EXPECT_TRUE(sink.deliveries[0].reply);
    EXPECT_EQ(sink.deliveries[0].id, 7u);
    EXPECT_EQ(BodyOf<2>(sink.deliveries[0]).reason, -3);
    EXPECT_STREQ(sink.deliveries[0].openId, "xy");
}

// A compressed notification inside one is expanded once more; a third level is dropped whole.
TEST_F(CSFrame, ExpandsTwoLevelsOfCompressionAndDropsTheThird) {
    const Bytes kick = Frame(2, 0, "", Hex("FFFFFFFD 0000000000000007"));
    for (int depth = 1; depth <= 5; ++depth) {
        Bytes frame = kick;
        // Each pass wraps the frame so far in one more compressed notification, so the kick always
        // lies innermost.
        for (int level = 0; level < depth; ++level) {
            frame = Compressed(LiteralBlock(frame));
        }
        testsupport::LogCapture log;
        sink.deliveries.clear();
        Handle(frame);
        if (depth <= NPCSSocketService::kExpandLevels) {
            ASSERT_EQ(sink.deliveries.size(), 1u) << depth;
            EXPECT_EQ(sink.deliveries[0].id, 2u) << depth;
            EXPECT_EQ(BodyOf<2>(sink.deliveries[0]).reason, -3) << depth;
        } else {
            EXPECT_TRUE(sink.deliveries.empty()) << depth;
            // Depths 4 and 5 log the same 3: expansion stops at the third wrapper, and what lies
            // inside it is not looked at.
            EXPECT_TRUE(log.Contains("compressed notification nested 3 deep")) << depth;
        }
    }
    // The depth unwinds: a single level still goes through afterwards.
    sink.deliveries.clear();
    // If a refused nest left the depth raised, this single level would be counted as a deeper one
    // and dropped.
    Handle(Hex(kCompressedKickHex));
    EXPECT_EQ(sink.deliveries.size(), 1u);
}

TEST_F(CSFrame, DropsCompressedNotificationsThatDoNotExpand) {
    Bytes oversized;
    PutU32(oversized, NPCSSocketService::kExpandLimit + 1);
    // All the bytes the count promises are really there, so the frame can be refused only for
    // going over the limit and not for being short.
    oversized.resize(4 + NPCSSocketService::kExpandLimit + 1, 0x11);
    const Bytes kick = Hex(kKickHex);
    Bytes cutShort = LiteralBlock(kick);
    // The token still claims 33 literals while 32 follow. Compressed counts the shortened block,
    // so the outer frame is well formed and the fault shows only during expansion.
    cutShort.pop_back();
    // In the match row, 10 41 is one literal byte and FFFF a match offset of 65535, which reaches
    // far before the single byte written so far. The block 00 is valid LZ4 with no literals and no
    // match, so it expands to zero bytes and there is no frame to read.
    const struct {
        const char* what;
        Bytes frame;
    } cases[] = {
        {"a block claiming more literals than it has", Compressed(cutShort)},
        {"a match reaching before the output's start", Compressed(Hex("10 41 FFFF"))},
        {"a block expanding to nothing", Compressed(Hex("00"))},
        {"an empty block", Compressed({})},
        {"a block over the limit", Frame(630, 0, "", oversized)},
    };
    for (const auto& c : cases) {
        sink.deliveries.clear();
        Handle(c.frame);
        EXPECT_TRUE(sink.deliveries.empty()) << c.what;
    }

    // The oversized count fails the body before any of its bytes is read.
    const auto body = std::make_unique<PkgCS::CSPKGBody>();
    body->construct(630);
    vorl2_sorm::SormReadBuf in(oversized.data(), static_cast<uint32_t>(oversized.size()));
    EXPECT_EQ(body->unpack(630, in, 16), -7);
}

// A peer's head version is the cut its body is read with: none, or newer than ours, reads every
// field; an older one skips the fields added since, which keep their defaults.
TEST_F(CSFrame, ReadsTheBodyWithTheHeadsVersion) {
    // The version 9 row expects the defaults "NULL" and 0 for the two fields its body leaves out.
    // The last row changes only the magic and expects the same reply, so the magic does not decide
    // whether a frame is read.
    const struct {
        uint16_t version;
        uint16_t magic;
        const char* body;
        const char* message;
        uint32_t extraVipFlag;
    } cases[] = {
        {16, 999, kLoginReplyHex, "ok", 1},    {0, 999, kLoginReplyHex, "ok", 1},
        {40, 999, kLoginReplyHex, "ok", 1},    {9, 999, kLoginReplyV9Hex, "NULL", 0},
        {16, 0x1234, kLoginReplyHex, "ok", 1},
    };
    for (const auto& c : cases) {
        sink.deliveries.clear();
        Handle(Frame(101, 3, "abcde", Hex(c.body), c.version, c.magic));
        ASSERT_EQ(sink.deliveries.size(), 1u) << c.version;
        const auto& reply = BodyOf<101>(sink.deliveries[0]);
        EXPECT_TRUE(sink.deliveries[0].reply);
        EXPECT_EQ(sink.deliveries[0].id, 3u);
        // Stands behind message in the body, so it shows that the right fields were skipped: read
        // at version 16, the version 9 body would give its 00000064 as the message's count.
        EXPECT_EQ(reply.sequenceStart, 100u) << c.version;
        EXPECT_EQ(reply.vipFlag, 1u) << c.version;
        EXPECT_STREQ(reply.status.message, c.message) << c.version;
        EXPECT_EQ(reply.extraVipFlag, c.extraVipFlag) << c.version;
    }
}

TEST_F(CSFrame, DeliversACommandWithoutBodyByItsSequence) {
    const Bytes frame = Hex("00000015 03E7 0010 00000005 00000001 00 00000009");
    Handle(frame);
    ASSERT_EQ(sink.deliveries.size(), 1u);
    EXPECT_TRUE(sink.deliveries[0].reply);
    EXPECT_EQ(sink.deliveries[0].id, 9u);
    EXPECT_EQ(sink.deliveries[0].bodySize, 0u);
}

TEST_F(CSFrame, OnlyANonEmptyOpenIdReplacesTheConnections) {
    service.SetOpenId("mine");
    Handle(Frame(5, 1, "", {}));
    EXPECT_STREQ(service.GetOpenId(), "mine");
    Handle(Frame(5, 1, "theirs", {}));
    EXPECT_STREQ(service.GetOpenId(), "theirs");
    // An unreadable frame changes nothing, even with a readable head.
    Handle(Frame(204, 1, "other", Hex("00000001")));
    EXPECT_STREQ(service.GetOpenId(), "theirs");

    uint8_t out[NPCSSocketService::kSendBufferSize];
    int32_t size = sizeof(out);
    PkgCS::CSHeartBeat beat = 0;
    // An open id taken from an incoming frame is also the one written into the frames sent after
    // it.
    ASSERT_EQ(service.PackCrsMsg<1>(4, beat, out, size), 0);
    EXPECT_EQ(Bytes(out, out + size), Frame(1, 4, "theirs", Bytes(8, 0)));
}

// The size handed on is the head's length less the head record, held between 0 and the buffer.
TEST_F(CSFrame, BodySizeIsTheHeadLengthLessTheHeadRecord) {
    alignas(PkgCS::CSPKGBody) static uint8_t body[NPCSSocketService::kReceiveBufferSize];
    const std::string id63(63, 'z');
    Bytes huge = Frame(5, 1, "", {});
    // Overwrites the length with 0xFFFFFFFF while the frame stays 21 bytes. UnPackMsg still reads
    // it, so the size handed back has to be clamped to the buffer and not taken from the length as
    // it is.
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    // The head record is 80 bytes. The heartbeat's 34 - 80 falls below 0 and becomes 0; a
    // 63-character id makes the frame 20 + 63 + 1 + 8 = 92, leaving 12.
    const struct {
        Bytes frame;
        int32_t bodySize;
    } cases[] = {
        {Hex(kHeartBeatHex), 0},
        {Frame(1, 1, id63, Bytes(8, 0)), 92 - 80},
        {huge, NPCSSocketService::kReceiveBufferSize},
    };
    for (const auto& c : cases) {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        int32_t bodySize = sizeof(body);
        ASSERT_EQ(service.UnPackMsg(cmdId, sequence, c.frame.data(), static_cast<int32_t>(c.frame.size()),
                                    body, bodySize),
                  0);
        EXPECT_EQ(bodySize, c.bodySize);
    }
}

TEST_F(CSFrame, UnPackMsgCodes) {
    // The extra byte lets body + 1 still offer a full receive buffer, so that row fails for its
    // alignment alone.
    alignas(PkgCS::CSPKGBody) static uint8_t body[NPCSSocketService::kReceiveBufferSize + 1];
    const int32_t small = static_cast<int32_t>(sizeof(PkgCS::CSPKGBody)) - 1;
    // The codes tell the stages apart: -1 for a head that cannot be read, -2 for a body buffer
    // that will not do, -3 for a body that cannot be read. The 64-character id needs a count of 65
    // with its NUL, one more than its field holds.
    const struct {
        const char* what;
        Bytes frame;
        uint8_t* body;
        int32_t bodySize;
        int32_t rc;
    } cases[] = {
        {"open id count 0", Hex("00000014 03E7 0010 00000001 00000000 00000002"), body, sizeof(body), -1},
        {"open id without its NUL", Hex("00000016 03E7 0010 00000001 00000002 6162 00000002"), body,
         sizeof(body), -1},
        {"open id longer than its field", Frame(1, 2, std::string(64, 'a'), Bytes(8, 0)), body, sizeof(body),
         -1},
        {"body buffer one byte under the record", Hex(kHeartBeatHex), body, small, -2},
        {"body buffer out of alignment", Hex(kHeartBeatHex), body + 1, NPCSSocketService::kReceiveBufferSize,
         -2},
        {"no body buffer", Hex(kHeartBeatHex), nullptr, sizeof(body), -2},
        {"body cut short", Frame(1, 2, "abcde", Bytes(7, 0)), body, sizeof(body), -3},
        {"body count negative", Frame(630, 0, "", Hex("FFFFFFFF")), body, sizeof(body), -3},
    };
    for (const auto& c : cases) {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        int32_t bodySize = c.bodySize;
        EXPECT_EQ(service.UnPackMsg(cmdId, sequence, c.frame.data(), static_cast<int32_t>(c.frame.size()),
                                    c.body, bodySize),
                  c.rc)
            << c.what;
    }
}

TEST_F(CSFrame, DropsUnreadableFramesWithALogLine) {
    testsupport::LogCapture log;
    // This frame ends after the version, so the log can give only its size. The next one has a
    // whole head and 8 of its 12 body bytes, so its line can name the command and the sequence.
    Handle(Hex("00000008 03E7 0010"));
    Handle(Frame(204, 5, "abcde", Hex("00000000 0000000A")));
    EXPECT_TRUE(sink.deliveries.empty());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("dropped a frame of 8 bytes"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("command 204, sequence 5"), std::string::npos) << lines[1];
}

TEST_F(CSFrame, CanSplitPacket) {
    // The result is 1 for a whole frame, 0 for wait for more bytes and -1 for a length that can
    // never be met. Only the length is judged: 0x00040000 is the largest accepted, one more is
    // refused at once with 6 bytes at hand, and a length of 5 is cut although no head fits in it.
    // frameLength is set only with a 1.
    const struct {
        const char* what;
        Bytes bytes;
        int32_t whole;
        uint32_t frameLength;
    } cases[] = {
        {"three bytes", Hex("000000"), 0, 0},
        {"a length of 0", Hex("00000000 00000000"), -1, 0},
        {"a length above the receive buffer", Hex("00040001 03E7"), -1, 0},
        {"the largest length, not yet at hand", Hex("00040000 03E7"), 0, 0},
        {"a length beyond the bytes at hand", Hex("0000000A 0102030405"), 0, 0},
        {"exactly one frame", Hex(kHeartBeatHex), 1, 34},
        {"a frame and more", Hex("00000005 AA BB"), 1, 5},
    };
    for (const auto& c : cases) {
        uint32_t frameLength = 0;
        EXPECT_EQ(service.CanSplitPacket(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), frameLength),
                  c.whole)
            << c.what;
        EXPECT_EQ(frameLength, c.frameLength) << c.what;
    }
}

// The receive loop's walk: frame after frame out of one buffer, each delivered.
TEST_F(CSFrame, CutsThreeFramesOutOfOneBuffer) {
    Bytes stream = Hex(kHeartBeatHex);
    Append(stream, Hex(kMailListHex));
    Append(stream, Hex(kCompressedKickHex));
    Append(stream, Hex("000000FF 03E7")); // the start of a fourth
    std::vector<uint32_t> lengths;
    uint32_t offset = 0;
    uint32_t frameLength = 0;
    // Both 0 and -1 end the walk. Here it is the 0 for the fourth frame, which claims 255 bytes
    // and has 6.
    while (service.CanSplitPacket(stream.data() + offset, static_cast<uint32_t>(stream.size()) - offset,
                                  frameLength) == 1) {
        service.HandlePacket(stream.data() + offset, frameLength);
        lengths.push_back(frameLength);
        // Moves by the frame's own length: 34 + 38 + 60 = 132 of the 138 bytes, leaving the 6
        // checked below.
        offset += frameLength;
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{34, 38, 60}));
    EXPECT_EQ(stream.size() - offset, 6u);
    ASSERT_EQ(sink.deliveries.size(), 3u);
    // This 2 is the heartbeat's sequence, while the 2 of the third delivery is the kick's command;
    // the reply flag tells which one id holds.
    EXPECT_EQ(sink.deliveries[0].id, 2u);
    EXPECT_TRUE(sink.deliveries[0].reply);
    EXPECT_EQ(sink.deliveries[1].id, 5u);
    EXPECT_TRUE(sink.deliveries[1].reply);
    EXPECT_EQ(sink.deliveries[0].replyCmdId, 1u);
    EXPECT_EQ(sink.deliveries[1].replyCmdId, 204u);
    EXPECT_EQ(sink.deliveries[2].id, 2u);
    EXPECT_FALSE(sink.deliveries[2].reply);
}

// Every prefix of a readable frame is unreadable; each prefix is an exact-size copy, so the
// sanitizer build catches a read past its end.
TEST_F(CSFrame, EveryPrefixOfAGoldenFrameIsRefused) {
    alignas(PkgCS::CSPKGBody) static uint8_t body[NPCSSocketService::kReceiveBufferSize];
    testsupport::LogCapture quiet;
    const std::vector<Bytes> frames = {
        Hex(kHeartBeatHex),
        Hex(kMailListHex),
        Hex(kKickHex),
        Hex(kCompressedKickHex),
        Hex("00000015 03E7 0010 00000005 00000001 00 00000009"),
        Frame(101, 3, "abcde", Hex(kLoginReplyHex)),
        Frame(101, 3, "abcde", Hex(kLoginReplyV9Hex), 9),
    };
    for (const Bytes& frame : frames) {
        uint32_t cmdId = 0;
        uint32_t sequence = 0;
        int32_t bodySize = sizeof(body);
        // The whole frame has to read first; otherwise a refused prefix would prove nothing about
        // the cut.
        ASSERT_EQ(service.UnPackMsg(cmdId, sequence, frame.data(), static_cast<int32_t>(frame.size()), body,
                                    bodySize),
                  0);
        for (size_t n = 0; n < frame.size(); ++n) {
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[n]);
            // A zero-length array still has a pointer that can be passed on, but there is nothing
            // to copy into it.
            if (n != 0) {
                std::memcpy(exact.get(), frame.data(), n);
            }
            // A successful read overwrites bodySize, with 0 for the heartbeat. Passed on like
            // that, it would bring -2 for too small a buffer and hide how the cut frame itself is
            // judged.
            bodySize = sizeof(body);
            EXPECT_LT(
                service.UnPackMsg(cmdId, sequence, exact.get(), static_cast<int32_t>(n), body, bodySize), 0)
                << "frame of command " << cmdId << " cut to " << n;
            // The same prefix also goes the way of received data, where it must be dropped; the
            // empty sink is checked once after the loops.
            service.HandlePacket(exact.get(), static_cast<uint32_t>(n));
        }
    }
    EXPECT_TRUE(sink.deliveries.empty());
}

TEST_F(CSFrame, NeitherPackingNorReadingAllocates) {
    service.SetOpenId("abcde");
    static uint8_t out[NPCSSocketService::kSendBufferSize];
    const Bytes compressed = Hex(kCompressedKickHex);
    // An open id of 28 characters is longer than common std::string implementations store inline,
    // so a copy into such a string would show in the count.
    const Bytes login = Frame(101, 3, "a-long-open-id-of-the-player", Hex(kLoginReplyHex));
    PkgCS::CSMailGetListReq list;
    list.construct();
    PkgCS::CSHeartBeat beat = 0;
    // The vectors and records above are made before this reading, so the count covers only
    // packing, reading, expanding and the sink's recording.
    const uint64_t before = testsupport::AllocationCount();
    int32_t size = sizeof(out);
    EXPECT_EQ(service.PackCrsMsg<204>(5, list, out, size), 0);
    size = sizeof(out);
    EXPECT_EQ(service.PackMsg(1, 2, reinterpret_cast<const uint8_t*>(&beat), sizeof(beat), out, size), 0);
    Handle(compressed);
    Handle(login);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0u);
    // Shows that both frames were really delivered; dropped frames could also have left the
    // allocation count unchanged.
    EXPECT_EQ(sink.deliveries.size(), 2u);
}

} // namespace

} // namespace NPCSSocketServiceTestCases
