// The game-server peer's own encoder and decoder against frames written out by hand from the wire
// layout, and its answers and faults over a real loopback connection (polled, so every step is
// deterministic).

#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace GameServerPeerTestCases {

namespace {

using testpeers::Bytes;
using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::PeerFrameHead;
using testpeers::PeerLoginReply;
using testpeers::PeerLoginRequest;

// Turns a literal into bytes. The literals in these tests are spaced by field for reading, so they
// rely on the conversion passing over the spaces.
Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

// A login request body written out field by field: client flag 0; texts "1", "NULL", "d", "NULL",
// "WIFI"; 960 x 640, density 0, channel 7; device "u"; cpu "null,0,4"; 2048 MiB; "g", "v"; four
// tokens, the second holding "xyx" with expiry -1 (sign-extended).
const std::string kLoginBodyHex = "00000000"
                                  "00000002 3100"
                                  "00000005 4E554C4C00"
                                  "00000002 6400"
                                  "00000005 4E554C4C00"
                                  "00000005 5749464900"
                                  "000003C0 00000280 00000000 00000007"
                                  "00000002 7500"
                                  "00000009 6E756C6C2C302C3400"
                                  "00000800"
                                  "00000002 6700"
                                  "00000002 7600"
                                  "0000000000000000 00000000"
                                  "FFFFFFFFFFFFFFFF 00000003 787978"
                                  "0000000000000000 00000000"
                                  "0000000000000000 00000000";

// Every frame starts with its total length, the length word included. For the heartbeat that is 4
// + 2 + 2 + 4 + 4 for length, magic, version, command and open id count, then 6 for "abcde" with
// its zero, 4 for the sequence and 8 for the body: 34, or 0x22.
TEST(GameServerPeerCodecTest, FramesAndBodiesMatchTheirHandWrittenBytes) {
    struct Case {
        const char* what;
        Bytes built;
        const char* hex;
    } cases[] = {
        {"heartbeat request, open id abcde",
         GameServerPeerCodec::Frame(1, 2, "abcde", GameServerPeerCodec::U64Body(0)),
         "00000022 03E7 0010 00000001 00000006 6162636465 00 00000002 0000000000000000"},
        {"empty open id, empty body", GameServerPeerCodec::Frame(5, 0, "", {}),
         "00000015 03E7 0010 00000005 00000001 00 00000000"},
        {"head version 9, magic 998",
         GameServerPeerCodec::Frame(750, 0, "", GameServerPeerCodec::U64Body(0x1234), 9, 998),
         "0000001D 03E6 0009 000002EE 00000001 00 00000000 0000000000001234"},
        {"open id count 0", GameServerPeerCodec::FrameWithOpenIdCount(2, 0, 0, {}),
         "00000014 03E7 0010 00000002 00000000 00000000"},
        {"open id count 3", GameServerPeerCodec::FrameWithOpenIdCount(2, 9, 3, {0xAB}),
         "00000018 03E7 0010 00000002 00000003 6F6F00 00000009 AB"},
        {"kick", GameServerPeerCodec::KickBody(-3, 5), "FFFFFFFD 0000000000000005"},
        {"duplicate sequence", GameServerPeerCodec::DuplicateSequenceBody(7, 42), "00000007 0000002A"},
        {"start-of-run reply", GameServerPeerCodec::TicketReplyBody({-2, 5, 300, 600, 7}),
         "FFFFFFFE 00000005 0000012C 00000258 0000000000000007"},
        {"coins 1234 and an empty item pile",
         GameServerPeerCodec::WarehouseBody({{20, {{0, 1234}}}, {3, {}}}),
         "00000002 00000014 00000001 00000000 000004D2 00000003 00000000"},
        {"empty warehouse", GameServerPeerCodec::WarehouseBody({}), "00000000"},
        {"settlement reply with bonus 20",
         GameServerPeerCodec::SettlementReplyBody(-8, 9, {{1, {{50, 20}, {51, 0xFFFFFFFF}}}}),
         "FFFFFFF8 00000009 00000001 00000001 00000002 00000032 00000014 00000033 FFFFFFFF"},
    };
    // Both sides are compared as digits, so a mismatch prints as readable hex, and converting the
    // literal back and forth removes its spacing.
    for (const Case& c : cases) {
        EXPECT_EQ(GameServerPeerCodec::Hex(c.built), GameServerPeerCodec::Hex(H(c.hex))) << c.what;
    }
}

// The reader must use up the body exactly. The largest sizes it takes are tested next to the first
// ones it refuses: 32 attributes against 33, and 20 piles against 21.
TEST(GameServerPeerCodecTest, WarehouseIsReadOnlyWithinItsBoundsAndBody) {
    std::vector<testpeers::PeerPile> piles;
    // 36 is the body's size: 4 for the count, 8 + 16 for the first pile with two attributes, and 8
    // for the empty second one. The temporary bytes live until the whole expression ends, so the
    // pointer stays valid during the call.
    ASSERT_TRUE(GameServerPeerCodec::ReadWarehouse(
        H("00000002 00000001 00000002 00000001 0000000A 00000002 00000014 00000008 00000000").data(), 36,
        piles));
    ASSERT_EQ(piles.size(), 2u);
    EXPECT_EQ(piles[0].type, 1u);
    EXPECT_EQ(piles[0].attributes, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(piles[1].type, 8u);
    EXPECT_TRUE(piles[1].attributes.empty());

    // 0x20 is 32 attributes in one pile, and 0x14 below is 20 piles. In the second body each pile
    // is eight zero bytes, a type and an attribute count of 0.
    std::string fullPile = "00000001 00000001 00000020";
    for (int i = 0; i < 32; ++i) {
        fullPile += "00000000 00000000";
    }
    std::string twentyPiles = "00000014";
    for (int i = 0; i < 20; ++i) {
        twentyPiles += "00000000 00000000";
    }
    EXPECT_TRUE(GameServerPeerCodec::ReadWarehouse(H(fullPile).data(), H(fullPile).size(), piles));
    EXPECT_TRUE(GameServerPeerCodec::ReadWarehouse(H(twentyPiles).data(), H(twentyPiles).size(), piles));
    // The two oversized bodies carry all the entries they announce, eight bytes each, so their
    // length fits their count and can't be what is wrong with them. The last three cases test the
    // length instead: one byte too many, an attribute one byte short, and no bytes at all.
    const struct {
        const char* what;
        std::string hex;
    } bad[] = {
        {"33 attributes", "00000001 00000001 00000021" + std::string(33 * 16, '0')},
        {"21 piles", "00000015" + std::string(21 * 16, '0')},
        {"a byte after the piles", "00000000 00"},
        {"an attribute cut short", "00000001 00000001 00000001 00000000 000000"},
        {"no count", ""},
    };
    for (const auto& c : bad) {
        // The empty case passes size 0, and data() of an empty vector may be null, so the reader
        // has to look at the size before it reads the count.
        const Bytes body = H(c.hex);
        EXPECT_FALSE(GameServerPeerCodec::ReadWarehouse(body.data(), body.size(), piles)) << c.what;
    }
}

// One reply is encoded for several head versions and the expected bytes show which fields drop
// out. Its values are distinct where it matters: -16 is FFFFFFF0, 5000 is 0x1388 and 300 is 0x12C,
// so a missing or swapped field shows up in the comparison.
TEST(GameServerPeerCodecTest, LoginReplyCarriesTheFieldsOfItsHeadVersion) {
    PeerLoginReply reply;
    reply.result = -16;
    reply.sequenceStart = 5000;
    reply.tokens[0].expiry = 0x11;
    reply.tokens[0].value = {'a', 'b'};
    reply.vipFlag = 1;
    reply.superVipFlag = 300;
    reply.extraVipFlag = 1;
    // Four tokens are written whether set or not, each as a 64-bit expiry, a length and the bytes.
    // An unset token is therefore twelve zero bytes. This part is the same in all the versions
    // tested.
    const std::string tokens = "0000000000000011 00000002 6162"
                               "0000000000000000 00000000"
                               "0000000000000000 00000000"
                               "0000000000000000 00000000";
    // The message wasn't set on the reply, so its default "NULL" is written, with length 5 for
    // four letters and the closing zero.
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerCodec::LoginReplyBody(reply)),
              GameServerPeerCodec::Hex(
                  H("FFFFFFF0 00000005 4E554C4C00 00001388" + tokens + "00000001 0000012C 00000001")));
    // Version 9 has no message, 13 no extra flag; 0 reads as 16.
    EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerCodec::LoginReplyBody(reply, 9)),
              GameServerPeerCodec::Hex(H("FFFFFFF0 00001388" + tokens + "00000001 0000012C")));
    EXPECT_EQ(
        GameServerPeerCodec::Hex(GameServerPeerCodec::LoginReplyBody(reply, 13)),
        GameServerPeerCodec::Hex(H("FFFFFFF0 00000005 4E554C4C00 00001388" + tokens + "00000001 0000012C")));
    // Leaving the version out must give the same bytes as passing 0.
    EXPECT_EQ(GameServerPeerCodec::LoginReplyBody(reply, 0), GameServerPeerCodec::LoginReplyBody(reply));
}

TEST(GameServerPeerCodecTest, CompressedFramesExpandToTheirInnerFrame) {
    // A block of literals only: token 0x30 (three literals, no match), then the bytes.
    EXPECT_EQ(GameServerPeerCodec::Expand(H("30 616263").data(), 4), (Bytes{'a', 'b', 'c'}));
    EXPECT_TRUE(GameServerPeerCodec::Expand(H("F0").data(), 1).empty())
        << "a block cut short expands to nothing";

    // The compressor's output isn't compared with fixed bytes. What is required is that its first
    // word gives the size of the block after it, not the expanded size, and that the block expands
    // to the inner frame again.
    const Bytes inner = GameServerPeerCodec::Frame(2, 0, "kid", GameServerPeerCodec::KickBody(4, 9));
    const Bytes body = GameServerPeerCodec::CompressedBody(inner);
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(GameServerPeerCodec::GetU32(body.data()), body.size() - 4);
    EXPECT_EQ(GameServerPeerCodec::Expand(body.data() + 4, body.size() - 4), inner);

    // Five levels: each frame is a 630 with an empty open id whose body expands to the next.
    Bytes frame = GameServerPeerCodec::CompressedFrame(inner, 5);
    // Peels off one level at a time. The asserts keep a wrong head from being expanded: the body
    // has to start at 21, which is a 20-byte head and the single zero of an empty open id.
    for (int level = 0; level < 5; ++level) {
        PeerFrameHead head;
        size_t bodyOffset = 0;
        ASSERT_EQ(GameServerPeerCodec::ReadHead(frame.data(), frame.size(), head, bodyOffset), "") << level;
        ASSERT_EQ(head.cmdId, 630u);
        ASSERT_EQ(bodyOffset, 21u);
        // 25 is the 21 bytes of head and the block's 4-byte size word. Expand returns new bytes,
        // so the old frame is read completely before the assignment replaces it.
        frame = GameServerPeerCodec::Expand(frame.data() + 25, frame.size() - 25);
    }
    EXPECT_EQ(frame, inner);
}

// ReadHead reports by text: an empty string means the head is sound, and otherwise the text names
// the problem with the value found, such as 0x03E6 as "magic 998" or 0x99 as "length 153".
TEST(GameServerPeerCodecTest, HeadChecksNameWhatIsWrong) {
    struct Case {
        const char* hex;
        const char* problem;
    } cases[] = {
        {"00000015 03E7 0010 00000005 00000001 00 00000007", ""},
        {"00000015 03E6 0010 00000005 00000001 00 00000007", "magic 998"},
        {"00000015 03E7 000F 00000005 00000001 00 00000007", "version 15"},
        {"00000014 03E7 0010 00000005 00000000 00000007", "open id count 0"},
        {"00000017 03E7 0010 00000005 00000002 6100 00000007 FF", ""},
        {"00000016 03E7 0010 00000005 00000002 0061 00000007", "open id not ended by its only NUL"},
        {"00000016 03E7 0010 00000005 00000002 6161 00000007", "open id not ended by its only NUL"},
        {"00000015 03E7 0010 00000005 00000003 6100 000000", "open id count 3"}, // no room for the sequence
        {"00000099 03E7 0010 00000005 00000001 00 00000007", "length 153"},
        {"03E7 0010 00000005", "short frame"},
    };
    // The two open ids refused with the same text fail in different ways: 00 61 has its zero too
    // early, and 61 61 has none at the end. The count of 3 in a 21-byte frame would need 16 + 3 +
    // 4 = 23 bytes.
    for (const Case& c : cases) {
        const Bytes frame = H(c.hex);
        PeerFrameHead head;
        size_t bodyOffset = 0;
        EXPECT_EQ(GameServerPeerCodec::ReadHead(frame.data(), frame.size(), head, bodyOffset), c.problem)
            << c.hex;
    }
    // The open id count includes the closing zero, so 64 is the largest accepted count and leaves
    // 63 letters. The frame with 65 is otherwise well formed, which leaves its count as the reason
    // for the refusal.
    const Bytes count65 = GameServerPeerCodec::FrameWithOpenIdCount(5, 1, 65, {});
    PeerFrameHead head;
    size_t bodyOffset = 0;
    EXPECT_EQ(GameServerPeerCodec::ReadHead(count65.data(), count65.size(), head, bodyOffset),
              "open id count 65");
    const Bytes count64 = GameServerPeerCodec::FrameWithOpenIdCount(5, 1, 64, {});
    EXPECT_EQ(GameServerPeerCodec::ReadHead(count64.data(), count64.size(), head, bodyOffset), "");
    EXPECT_EQ(head.openId, std::string(63, 'o'));
    EXPECT_EQ(head.sequence, 1u);
}

// The values read back are those of the hand-written body: 0x3C0 is a width of 960, 0x280 a height
// of 640 and 0x800 a memory of 2048.
TEST(GameServerPeerCodecTest, LoginRequestIsReadOnlyWhenItsFieldsFillTheBody) {
    const Bytes body = H(kLoginBodyHex);
    PeerLoginRequest login;
    ASSERT_TRUE(GameServerPeerCodec::ReadLoginRequest(body.data(), body.size(), login));
    EXPECT_EQ(login.clientVersion, "1");
    EXPECT_EQ(login.networkType, "WIFI");
    EXPECT_EQ(login.screenWidth, 960u);
    EXPECT_EQ(login.screenHeight, 640u);
    EXPECT_EQ(login.channelId, 7u);
    EXPECT_EQ(login.deviceId, "u");
    EXPECT_EQ(login.cpuInfo, "null,0,4");
    EXPECT_EQ(login.memoryMB, 2048u);
    EXPECT_EQ(login.glVersion, "v");
    // Eight FF bytes, the sign-extended -1, are kept as the largest unsigned 64-bit value.
    EXPECT_EQ(login.tokens[1].expiry, ~uint64_t(0));
    EXPECT_EQ(login.tokens[1].value, (Bytes{'x', 'y', 'x'}));
    EXPECT_TRUE(login.tokens[3].value.empty());

    // One byte more and one byte less must both be refused: the fields have to end exactly where
    // the body does.
    Bytes longer = body;
    longer.push_back(0);
    EXPECT_FALSE(GameServerPeerCodec::ReadLoginRequest(longer.data(), longer.size(), login));
    EXPECT_FALSE(GameServerPeerCodec::ReadLoginRequest(body.data(), body.size() - 1, login));
    Bytes hugeToken = body;
    hugeToken[hugeToken.size() - 1 - 3] = 0x02; // the last token's length becomes 0x201
    hugeToken[hugeToken.size() - 1] = 0x01;
    EXPECT_FALSE(GameServerPeerCodec::ReadLoginRequest(hugeToken.data(), hugeToken.size(), login));
}

// A plain blocking client on the peer's port; the peer runs polled in the same thread.
class RawClient {
public:
    // The blocking connect is fine although the peer shares this thread: the kernel completes a
    // handshake with a listening loopback socket before the peer accepts it. So a client can be
    // made, and can even send, before the first Poll. Whether it worked is kept for Connected.
    explicit RawClient(uint16_t port) {
        mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        mConnected = connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    // The object owns its descriptor. Helpers take it by reference, since a copy would close the
    // same descriptor a second time.
    ~RawClient() { close(mFd); }
    bool Connected() const { return mConnected; }
    // Returns nothing because ASSERT macros need a void function. MSG_NOSIGNAL makes a write to a
    // closed connection an error instead of a signal that ends the test program. With a polled
    // peer nobody reads during the call, so what is sent has to fit into the socket buffers.
    void Send(const Bytes& bytes) {
        ASSERT_EQ(send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Runs the peer until it has written want bytes (or closed); what arrived.
    Bytes Receive(GameServerPeer& peer, size_t want, int rounds = 200) {
        Bytes got;
        // The loop ends at want bytes, at the end of the connection or after the given rounds.
        // More than want can come back, since a read takes whatever has arrived. Tests use this to
        // prove silence: they ask for one byte too many, let the rounds run out and compare the
        // whole result.
        for (int i = 0; i < rounds && got.size() < want && !mEnded; ++i) {
            peer.Poll(5);
            ReadAvailable(got);
        }
        return got;
    }
    // What one round of the peer wrote.
    Bytes ReceiveOneRound(GameServerPeer& peer) {
        // Exactly one Poll, then up to 100 ms for the bytes to become readable. Receive would go
        // on polling, which would hide how much the peer writes per round.
        peer.Poll(5);
        pollfd wait{mFd, POLLIN, 0};
        poll(&wait, 1, 100);
        Bytes got;
        ReadAvailable(got);
        return got;
    }
    // Waits for want bytes from a peer on its own thread (at most a few seconds).
    Bytes ReceiveWaiting(size_t want) {
        // Never polls the peer, which runs elsewhere. The limit is 500 waits of at most 10 ms,
        // about five seconds in all.
        Bytes got;
        for (int i = 0; i < 500 && got.size() < want && !mEnded; ++i) {
            pollfd wait{mFd, POLLIN, 0};
            poll(&wait, 1, 10);
            ReadAvailable(got);
        }
        return got;
    }
    // Asks for a size that can't be reached, so the loop runs until the connection ends or 50
    // rounds have passed. Whatever arrives meanwhile is thrown away, so a test must read the
    // answers it cares about first.
    bool Ended(GameServerPeer& peer) {
        Receive(peer, ~size_t(0), 50);
        return mEnded;
    }

private:
    // Drains the socket without blocking. It keeps reading until nothing more is there, so one
    // call can take in several frames or only part of one.
    void ReadAvailable(Bytes& got) {
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = recv(mFd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                got.insert(got.end(), buffer, buffer + n);
                continue;
            }
            // Zero bytes is an orderly close. EAGAIN or EWOULDBLOCK only means that nothing is
            // waiting now, so the link counts as open. Other errors, such as a reset, count as the
            // end too.
            mEnded = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return;
        }
    }
    int mFd = -1;
    bool mConnected = false;
    // Set anew whenever a read runs dry. Once it is true, the receiving loops stop at once instead
    // of using up their rounds.
    bool mEnded = false;
};

// Gives each test a peer of its own, started without a thread: it works only while a test polls
// it, directly or through RawClient. That makes the order of requests, pushes and log lines
// repeatable. The clients take the port from Port().
struct PeerFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        peer.SetLineSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The open id "tester" goes into every request made here. In the expected frames login replies
    // carry it back, while the other answers and the pushes have an empty open id and thus a
    // 21-byte head.
    Bytes Request(uint32_t cmd, uint32_t sequence, const Bytes& body = {}) {
        return GameServerPeerCodec::Frame(cmd, sequence, "tester", body);
    }
    GameServerPeer peer;
    // The log lines in the order in which the peer wrote them, collected by the sink set above.
    std::vector<std::string> lines;
};

TEST_F(PeerFixture, LoginAndHeartbeatAreAnsweredAndLogged) {
    PeerLoginReply reply;
    reply.sequenceStart = 5000;
    peer.SetLoginReply(reply);
    peer.SetServerTime(0x0102030405060708);
    RawClient client(peer.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(Request(100, 1, H(kLoginBodyHex)));
    // The expected reply is built with the codec, whose login bytes are checked against literals
    // in the tests above. It repeats the request's sequence and open id.
    const Bytes expected =
        GameServerPeerCodec::Frame(101, 1, "tester", GameServerPeerCodec::LoginReplyBody(reply));
    EXPECT_EQ(client.Receive(peer, expected.size()), expected);
    client.Send(Request(1, 2, GameServerPeerCodec::U64Body(0)));
    // A heartbeat is answered under its own command number, 1, with the request's sequence. The 29
    // bytes are the 21-byte head and the 64-bit server time set above.
    EXPECT_EQ(
        GameServerPeerCodec::Hex(client.Receive(peer, 29)),
        GameServerPeerCodec::Hex(H("0000001D 03E7 0010 00000001 00000001 00 00000002 0102030405060708")));

    // The peer also records what it received. The login is found there already read into its
    // fields, and the heartbeat with its eight body bytes.
    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].loginRead);
    EXPECT_EQ(frames[0].head.openId, "tester");
    EXPECT_EQ(frames[0].login.networkType, "WIFI");
    EXPECT_EQ(frames[1].head.cmdId, 1u);
    EXPECT_EQ(frames[1].head.sequence, 2u);
    EXPECT_EQ(frames[1].body.size(), 8u);
    bool logged = false;
    for (const std::string& line : lines) {
        // Both texts must be in one and the same line, so that searching the log for a login also
        // finds its frame.
        logged = logged || (line.find("cmd=100 seq=1 openid=tester body=") != std::string::npos &&
                            line.find("login openid=tester network=WIFI") != std::string::npos);
        // These digits are "xyx", the token value in the login body. The check runs over every
        // line collected, not just the login's.
        EXPECT_EQ(line.find("787978"), std::string::npos) << "no token in the log";
    }
    EXPECT_TRUE(logged);
}

// All the scripting is done before the client connects. The commands are then sent in an order
// that separates the effects: a plain scripted answer, a held one, a suppressed login reply, a
// delayed heartbeat and a duplicate notice.
TEST_F(PeerFixture, ScriptedHeldDelayedAndDuplicateAnswers) {
    peer.SetReply(204, 205, {0xAA, 0xBB});
    peer.HoldReplies(206);
    peer.SetReply(206, 207, {});
    // The heartbeat's answer is to wait until two more frames have come in, which the frames with
    // sequences 7 and 8 below provide.
    peer.DelayReplies(1, 2);
    peer.AnswerWithDuplicate(208, 77);
    peer.SetNoReply(100);
    RawClient client(peer.Port());
    client.Send(Request(204, 3));
    // 23 bytes are the 21-byte head and the two scripted body bytes. The answer takes its sequence
    // from the request, not from the script.
    EXPECT_EQ(client.Receive(peer, 23), GameServerPeerCodec::Frame(205, 3, "", {0xAA, 0xBB}));
    client.Send(Request(206, 4));
    client.Send(Request(100, 5, H(kLoginBodyHex)));
    // Five rounds are enough polling for both requests to be handled. An empty result covers the
    // two cases at once, the held 207 and the login that was told to get no reply.
    EXPECT_TRUE(client.Receive(peer, 1, 5).empty()) << "held, and no login reply";
    peer.ReleaseHeld();
    EXPECT_EQ(client.Receive(peer, 21), GameServerPeerCodec::Frame(207, 4, "", {}));

    client.Send(Request(1, 6));
    client.Send(Request(208, 7));
    // This frame overtakes the heartbeat's answer, which was asked for earlier. The notice is a
    // push with sequence 0, and its body names the request's sequence 7 and the scripted 77, or
    // 0x4D.
    EXPECT_EQ(client.Receive(peer, 29), GameServerPeerCodec::Frame(160, 0, "", H("00000007 0000004D")));
    client.Send(Request(5, 8)); // the second frame after the heartbeat lets its answer go
    // The delayed answer still carries sequence 6, although two later requests came in between.
    // 1700000000 is the peer's server time when a test sets none.
    EXPECT_EQ(client.Receive(peer, 29),
              GameServerPeerCodec::Frame(1, 6, "", GameServerPeerCodec::U64Body(1700000000)));
}

TEST_F(PeerFixture, RunRepliesAndPushesAfterCountedFrames) {
    // The first argument is the answer to a start, with 5 in its second word. The 20 comes back in
    // the settlement below as attribute 50 (0x32) with the value 0x14.
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    // The arguments are the command to count, which of its frames triggers the push, the command
    // to push and the body. Here the second heartbeat brings a 4, and below it the first
    // settlement brings a 2.
    peer.PushAfter(1, 2, 4, H("00000000"));
    peer.PushAfter(114, 1, 2, GameServerPeerCodec::KickBody(-3, 0));
    RawClient client(peer.Port());
    client.Send(Request(400, 3, H("00000000 FFFFFFFF")));
    // 45 is 21 for the head and 24 for the body: four 32-bit words and one of 64 bits.
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, 45)),
              GameServerPeerCodec::Hex(H("0000002D 03E7 0010 00000191 00000001 00 00000003"
                                         "00000000 00000005 00000000 00000000 0000000000000000")));
    client.Send(Request(1, 4));
    const Bytes heartbeatAnswer =
        GameServerPeerCodec::Frame(1, 4, "", GameServerPeerCodec::U64Body(1700000000));
    // Asking for one byte more than the answer lets all ten rounds pass, so a push that came too
    // early would be seen.
    EXPECT_EQ(client.Receive(peer, heartbeatAnswer.size() + 1, 10), heartbeatAnswer)
        << "no push after the first";
    client.Send(Request(1, 5));
    const Bytes pushed = GameServerPeerCodec::Frame(4, 0, "", H("00000000"));
    Bytes expected = GameServerPeerCodec::Frame(1, 5, "", GameServerPeerCodec::U64Body(1700000000));
    expected.insert(expected.end(), pushed.begin(), pushed.end());
    EXPECT_EQ(client.Receive(peer, expected.size()), expected) << "answer, then the push";
    // A third heartbeat checks that the push belongs to the second one alone and isn't repeated
    // for later frames.
    client.Send(Request(1, 6));
    const Bytes third = GameServerPeerCodec::Frame(1, 6, "", GameServerPeerCodec::U64Body(1700000000));
    EXPECT_EQ(client.Receive(peer, third.size() + 1, 10), third) << "each push goes once";

    client.Send(Request(114, 7, H("00000000")));
    Bytes settled = GameServerPeerCodec::Frame(
        115, 7, "", H("00000000 00000000 00000001 00000001 00000001 00000032 00000014"));
    const Bytes kick = GameServerPeerCodec::Frame(2, 0, "", H("FFFFFFFD 0000000000000000"));
    settled.insert(settled.end(), kick.begin(), kick.end());
    // The settlement's answer comes first and the kick after it. In the kick -3 is written as
    // FFFFFFFD, followed by a 64-bit zero.
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, settled.size())),
              GameServerPeerCodec::Hex(settled));
}

// Each start of a run meets the thief first: the attribute notification (4) whose one pile (type
// 70) holds attributes 0 to 7, written by hand; then the start's own answer. A second start gets
// its own thief.
TEST_F(PeerFixture, EveryStartOfARunIsPrecededByTheThiefPile) {
    // Three fields of the thief are set here and come back as attributes: the distance 20 as 0x14
    // in attribute 0, the amount 6 in attribute 5 and the reward kind 2 in attribute 7. The other
    // five are the record's defaults, so changing a default changes the literal.
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    testpeers::PeerThief thief;
    thief.distance = 20;
    thief.rewardKind = 2;
    thief.amount = 6;
    peer.EnableThief(thief);
    RawClient client(peer.Port());
    const std::string thiefFrame = "00000061 03E7 0010 00000004 00000001 00 00000000"
                                   "00000001 00000046 00000008"
                                   "00000000 00000014 00000001 00000096 00000002 00000096"
                                   "00000003 00000001 00000004 00000064 00000005 00000006"
                                   "00000006 00000001 00000007 00000002";
    // The thief's bytes are the same for both starts, with sequence 0 as for any push here. Only
    // the answer behind it follows the request's sequence, 3 and then 4.
    for (uint32_t sequence : {3u, 4u}) {
        client.Send(Request(400, sequence, H("00000000 FFFFFFFF")));
        const Bytes answer = GameServerPeerCodec::Frame(
            401, sequence, "", H("00000000 00000005 00000000 00000000 0000000000000000"));
        Bytes expected = H(thiefFrame);
        expected.insert(expected.end(), answer.begin(), answer.end());
        EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, expected.size())),
                  GameServerPeerCodec::Hex(expected));
    }
    const Bytes frame = H(thiefFrame);
    // The frame's length is 0x61, or 97: 21 for the head, 12 for the pile's three words and 64 for
    // eight attributes. Cutting off the head leaves what the body builder must give by itself.
    EXPECT_EQ(GameServerPeerCodec::Hex(testpeers::GameServerPeer::ThiefNotifyBody(thief)),
              GameServerPeerCodec::Hex(Bytes(frame.begin() + 21, frame.end())));
}

TEST_F(PeerFixture, DemoAccountAnswersTheLoginFlowInOrder) {
    peer.UseDemoAccount();
    peer.SetDailyReport(true);
    peer.SetMails(4, 3);
    peer.SetReply(116, 117, H("FFFFFFFF 00000000")); // a scripted reply wins over the account's
    RawClient client(peer.Port());
    const struct {
        uint32_t cmd;
        const char* body;
        uint32_t replyCmd;
    } flow[] = {
        {400, "00000000 00000000 6553F100 00 00000000 00000000", 401},
        {601, "00000001 00000000", 602},
        {601, "00000000 00000000", 602},
        {116, "0000000000000000", 117},
        {124, "00000000 00000014", 125},
        {110, "00000001 00000000", 111},
        {677, "00000000", 678},
        {138, "0000000000000000", 139},
        {120, "0000000000000000", 121},
        {147, "0000000000000000", 148},
        {204, "00000000 0000000A 00000004", 205},
        {126, "00000002 00000000 00000050 00000001 00", 127},
        {126,
         "00000002 00000000 00000050 00000021 "
         "6135613561356135613561356135613561356135613561356135613561353032 00",
         127},
    };
    // All the requests go out in one write, numbered from 10. The peer has to cut them apart by
    // their lengths and answer them in order.
    Bytes sent;
    uint32_t sequence = 10;
    for (const auto& request : flow) {
        const Bytes frame = Request(request.cmd, sequence++, H(request.body));
        sent.insert(sent.end(), frame.begin(), frame.end());
    }
    client.Send(sent);
    // Every answer carries its request's sequence; the attributes are followed by two pushes.
    std::vector<std::pair<uint32_t, uint32_t>> expectedFrames;
    // Builds the expected order from the table. The two pushes after command 110 move what
    // follows, so the answer to 204, the eleventh request, is frame 12, while the one to 116 is
    // still frame 3.
    for (size_t i = 0; i < std::size(flow); ++i) {
        expectedFrames.emplace_back(flow[i].replyCmd, static_cast<uint32_t>(10 + i));
        if (flow[i].cmd == 110) {
            expectedFrames.emplace_back(303, 0); // the weekly rank
            expectedFrames.emplace_back(711, 0); // the daily report
        }
    }
    Bytes got;
    std::vector<testpeers::PeerFrameHead> heads;
    std::vector<Bytes> bodies;
    // Bytes are gathered until the expected number of frames is complete, or 50 rounds have
    // passed. A frame cut by a read stays in the buffer until the rest of it arrives.
    for (int round = 0; round < 50 && heads.size() < expectedFrames.size(); ++round) {
        const Bytes more = client.Receive(peer, 1, 5);
        got.insert(got.end(), more.begin(), more.end());
        // The length word counts itself, so a frame is whole once that many bytes are there. The
        // four bytes of the word must be present before it can be read.
        while (got.size() >= 4 && got.size() >= GameServerPeerCodec::GetU32(got.data())) {
            const uint32_t length = GameServerPeerCodec::GetU32(got.data());
            testpeers::PeerFrameHead head;
            size_t bodyOffset = 0;
            ASSERT_EQ(GameServerPeerCodec::ReadHead(got.data(), length, head, bodyOffset), "");
            heads.push_back(head);
            // The body is copied out before the erase below, which moves the remaining bytes to
            // the front and makes the old positions invalid.
            bodies.emplace_back(got.begin() + static_cast<std::ptrdiff_t>(bodyOffset), got.begin() + length);
            got.erase(got.begin(), got.begin() + length);
        }
    }
    ASSERT_EQ(heads.size(), expectedFrames.size());
    for (size_t i = 0; i < heads.size(); ++i) {
        EXPECT_EQ(heads[i].cmdId, expectedFrames[i].first) << "frame " << i;
        EXPECT_EQ(heads[i].sequence, expectedFrames[i].second) << "frame " << i;
    }
    EXPECT_EQ(GameServerPeerCodec::Hex(bodies[3]), "FFFFFFFF00000000");
    EXPECT_EQ(GameServerPeerCodec::GetU32(bodies[12].data() + 4), 3u) << "the mail scenario's total";
    // The configuration requests and answers are logged with what a run's log is searched for.
    const std::string md5 = testpeers::GameServerPeerConfig::DemoMd5(2);
    // The two configuration requests differ in the checksum they bring. An empty one is answered
    // with result 0, and the one equal to the demo configuration's checksum with result 1. Their
    // bodies are four words and one zero byte, 17, or four words and 33 bytes, 49.
    const std::vector<std::string> expected = {
        "cmd=126 seq=21 openid=tester body=17 config kind=2 start=0 pageSize=80 md5=",
        "cmd=127 seq=21 config result=0 lastPage=1 kind=2",
        "cmd=126 seq=22 openid=tester body=49 config kind=2 start=0 pageSize=80 md5=" + md5,
        "cmd=127 seq=22 config result=1 lastPage=1 kind=2",
    };
    for (const std::string& text : expected) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // The text must stand at the very end of the line, which for the first request proves
            // that nothing follows "md5=". The size is compared first because the subtraction
            // would wrap around on a shorter line.
            return line.size() >= text.size() &&
                   line.compare(line.size() - text.size(), text.size(), text) == 0;
        })) << text;
    }
}

TEST_F(PeerFixture, FaultsOnTheWire) {
    // The second frame, a heartbeat that would otherwise be answered, ends the connection. The
    // same peer goes on to serve the two later connections.
    peer.CloseAfterFrames(2);
    {
        RawClient client(peer.Port());
        client.Send(Request(5, 1));
        client.Send(Request(1, 2));
        EXPECT_TRUE(client.Ended(peer)) << "closed after the second frame, unanswered";
    }
    {
        RawClient client(peer.Port());
        // Three frames in one write, then the rest byte by byte.
        Bytes merged = Request(5, 3);
        for (uint32_t sequence : {4u, 5u}) {
            const Bytes frame = Request(5, sequence);
            merged.insert(merged.end(), frame.begin(), frame.end());
        }
        client.Send(merged);
        // Three rounds let the peer take in the merged frames. Command 5 has no answer, so what is
        // read after this line belongs to the heartbeat.
        client.Receive(peer, 1, 3); // nothing answers command 5
        peer.SetByteByByte(true);
        client.Send(Request(1, 6));
        // In this mode a round writes a single byte. Two rounds are watched one by one, and
        // Receive then polls until the other 27 of the 29 bytes are in.
        EXPECT_EQ(client.ReceiveOneRound(peer).size(), 1u);
        EXPECT_EQ(client.ReceiveOneRound(peer).size(), 1u);
        EXPECT_EQ(client.Receive(peer, 27).size(), 27u) << "the rest of the 29-byte answer";
        peer.SetByteByByte(false);
        // A push needs no request: it goes out with sequence 0 at the next polling.
        peer.Push(750, GameServerPeerCodec::U64Body(3));
        EXPECT_EQ(client.Receive(peer, 29),
                  GameServerPeerCodec::Frame(750, 0, "", GameServerPeerCodec::U64Body(3)));
        // Four zero bytes are a complete length word with the value 0, less than the word itself
        // takes, so no frame can be read from it.
        client.Send(H("00000000"));
        EXPECT_TRUE(client.Ended(peer)) << "a zero length closes the connection";
    }
    {
        RawClient client(peer.Port());
        client.Send(GameServerPeerCodec::Frame(5, 7, "t", {}, 15));
        EXPECT_TRUE(client.Ended(peer)) << "a foreign version closes the connection";
    }
    std::vector<uint32_t> sequences;
    std::vector<std::string> problems;
    std::vector<int> connections;
    // Splits the record of received frames into three lists, which then line up by position with
    // the expected ones.
    for (const auto& frame : peer.Frames()) {
        sequences.push_back(frame.head.sequence);
        problems.push_back(frame.problem);
        connections.push_back(frame.connection);
    }
    // Frames that end a connection are recorded as well. The zero length has no head to read, so
    // its sequence is 0, while the foreign version still yields its sequence 7. Connections are
    // numbered from 1 in the order in which they were made.
    EXPECT_EQ(sequences, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 0, 7}));
    EXPECT_EQ(problems, (std::vector<std::string>{"", "", "", "", "", "", "length 0", "version 15"}));
    EXPECT_EQ(connections, (std::vector<int>{1, 1, 2, 2, 2, 2, 2, 3}));
    EXPECT_EQ(peer.Connections(), 3);
}

// A login reply between its status text and its superVipFlag, all zero: sequenceStart, four empty
// tokens (value count and expiry) and vipFlag.
const char* const kLoginReplyMiddleHex = "00000000"
                                         "0000000000000000 00000000"
                                         "0000000000000000 00000000"
                                         "0000000000000000 00000000"
                                         "0000000000000000 00000000"
                                         "00000000";

// The login page's failures as the peer sends them: each refusal's reply written out field by field
// (result, status text, sequenceStart 0, four empty tokens, vipFlag 0, superVipFlag, extraVipFlag 0).
TEST_F(PeerFixture, LoginRefusalsCarryTheirTextAndWait) {
    const std::string tail = kLoginReplyMiddleHex;
    const struct {
        int32_t result;
        const char* message;
        uint32_t wait;
        std::string body;
    } cases[] = {
        {-16, "busy", 30, "FFFFFFF0 00000005 6275737900" + tail + "0000001E 00000000"},
        {-14, "127.0.0.1:8000", 0,
         "FFFFFFF2 0000000F 3132372E302E302E313A3830303000" + tail + "00000000 00000000"},
        {-13, "", 0, "FFFFFFF3 00000001 00" + tail + "00000000 00000000"},
        {-1, "cheat", 0, "FFFFFFFF 00000006 636865617400" + tail + "00000000 00000000"},
    };
    // Each RefuseLogin replaces the one before it, and each case logs in over a new connection.
    // The sequence can stay 3 throughout, since the reply simply repeats it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        peer.RefuseLogin(c.result, c.message, c.wait);
        RawClient client(peer.Port());
        client.Send(Request(100, 3, H(kLoginBodyHex)));
        const Bytes expected = GameServerPeerCodec::Frame(101, 3, "tester", H(c.body));
        EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, expected.size())),
                  GameServerPeerCodec::Hex(expected));
    }
}

// A client that logs in again is refused once the first logins are spent, with the refusal's bytes
// written out by hand; a command's n-th frame, on whatever connection, ends that connection.
TEST_F(PeerFixture, LaterLoginsAreRefusedAndACommandsFrameCanEndItsLink) {
    // One login is accepted, and those after it get -3 with the text "gone".
    peer.RefuseLoginsAfter(1, -3, "gone");
    // The second frame of command 5 is to close the link it arrives on. The count runs across
    // connections: the first one comes on the first link with sequence 2, the second on the other
    // link with sequence 5.
    peer.CloseAfterCommand(5, 2);
    const std::string tail = std::string(kLoginReplyMiddleHex) + "00000000 00000000"; // superVip, extraVip
    // The result and status text of the reply to a login sent as sequence.
    auto expectLogin = [&](RawClient& client, uint32_t sequence, const std::string& statusHex) {
        // Only the result and the status text vary between the two logins. The rest of the body is
        // the zero tail, so the caller passes just those first fields as digits.
        client.Send(Request(100, sequence, H(kLoginBodyHex)));
        const Bytes reply = GameServerPeerCodec::Frame(101, sequence, "tester", H(statusHex + tail));
        EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, reply.size())),
                  GameServerPeerCodec::Hex(reply))
            << statusHex;
    };
    {
        RawClient client(peer.Port());
        expectLogin(client, 1, "00000000 00000005 4E554C4C00"); // accepted, "NULL"
        client.Send(Request(5, 2));
        client.Send(Request(1, 3));
        // The heartbeat's answer of 29 bytes serves as proof that the link has outlived the first
        // frame of command 5, which itself is not answered.
        EXPECT_EQ(client.Receive(peer, 29).size(), 29u) << "the first frame of 5 leaves the link open";
    }
    RawClient client(peer.Port());
    expectLogin(client, 4, "FFFFFFFD 00000005 676F6E6500"); // -3, "gone"
    client.Send(Request(5, 5));
    EXPECT_TRUE(client.Ended(peer)) << "closed after the second frame of 5, unanswered";
}

// With the demo catalogue an accepted login is followed by the shop activities at the server time;
// a refused one is not. A scripted activity push follows the frame it waits for.
TEST_F(PeerFixture, DemoCatalogueFollowsAcceptedLoginsWithTheShopActivities) {
    // The server time is fixed because the activities' start and end are computed from it. Another
    // time would change both 64-bit fields of both activities in the literal below.
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetServerTime(0x70000000);
    peer.PushActivitiesAfter(1, 1, {});
    // Sale 1 and box 10001, from 0x70000000 - 3600 to 0x70000000 + 86400.
    const std::string activities =
        "00000002"
        "0000000000000001 000000006FFFF1F0 0000000070015180 00000004"
        "00000002 00000BB9 00000050 00000BBA 00000032"
        "0000000000000002 000000006FFFF1F0 0000000070015180 00000007"
        "00002711 00000001 00000258 00000000"
        "00000010 53686F705F426F785F4E616D655F3100"
        "00000010 53686F705F426F785F446573635F3100"
        "00000002 00000BB9 00000002 0000270F 00000001";
    RawClient client(peer.Port());
    client.Send(Request(100, 1, H(kLoginBodyHex)));
    // An untouched login reply is what an accepted login gets. The push follows it directly with
    // sequence 0, and both are compared as one run of bytes to fix their order.
    Bytes expected = GameServerPeerCodec::Frame(101, 1, "tester", GameServerPeerCodec::LoginReplyBody({}));
    const Bytes pushed = GameServerPeerCodec::Frame(730, 0, "", H(activities));
    expected.insert(expected.end(), pushed.begin(), pushed.end());
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, expected.size())),
              GameServerPeerCodec::Hex(expected));

    client.Send(Request(1, 2));
    Bytes heartbeat = GameServerPeerCodec::Frame(1, 2, "", GameServerPeerCodec::U64Body(0x70000000));
    // The scripted list is empty, which makes a body of just the count 0. It must still be sent
    // after the heartbeat's answer.
    const Bytes ended = GameServerPeerCodec::Frame(730, 0, "", H("00000000"));
    heartbeat.insert(heartbeat.end(), ended.begin(), ended.end());
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, heartbeat.size())),
              GameServerPeerCodec::Hex(heartbeat))
        << "the heartbeat's answer, then the empty list";

    peer.RefuseLogin(-1, "no");
    RawClient refused(peer.Port());
    refused.Send(Request(100, 3, H(kLoginBodyHex)));
    PeerLoginReply refusal;
    refusal.result = -1;
    refusal.message = "no";
    const Bytes alone =
        GameServerPeerCodec::Frame(101, 3, "tester", GameServerPeerCodec::LoginReplyBody(refusal));
    // One byte more than the refusal is asked for, over 20 rounds, so activities sent after it
    // would make the comparison fail.
    EXPECT_EQ(GameServerPeerCodec::Hex(refused.Receive(peer, alone.size() + 1, 20)),
              GameServerPeerCodec::Hex(alone))
        << "a refused login gets no activities";
}

TEST_F(PeerFixture, RoleListRefusalAndKickOff) {
    peer.UseDemoAccount();
    // The refusal -2 is the first word of the reply, FFFFFFFE, followed by a pile count of 0. The
    // five score values are still written, which makes 28 bytes of body and 49 in all.
    peer.RefuseRoleList(-2);
    peer.KickOffAfter(1, 1, -5);
    RawClient client(peer.Port());
    client.Send(Request(120, 4, H("0000000000000000")));
    // No roles; the score parameters stay the record's defaults.
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, 49)),
              GameServerPeerCodec::Hex(H("00000031 03E7 0010 00000079 00000001 00 00000004"
                                         "FFFFFFFE 00000000 0000000C 00000064 00000064 00000045 00000064")));
    // The first heartbeat triggers the kick scripted above. Its answer comes first, then the kick
    // with -5 as FFFFFFFB.
    client.Send(Request(1, 5));
    Bytes expected = GameServerPeerCodec::Frame(1, 5, "", GameServerPeerCodec::U64Body(1700000000));
    const Bytes kick = H("00000021 03E7 0010 00000002 00000001 00 00000000 FFFFFFFB 0000000000000000");
    expected.insert(expected.end(), kick.begin(), kick.end());
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, expected.size())),
              GameServerPeerCodec::Hex(expected));
    // Unlike the scripted kick, this one waits for no request. It goes out while Receive polls,
    // and its 33 bytes are the head and a 12-byte body.
    peer.KickOff(7);
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, 33)),
              GameServerPeerCodec::Hex(
                  H("00000021 03E7 0010 00000002 00000001 00 00000000 00000007 0000000000000000")));
}

// The frames of bytes, cut at their lengths: (command, sequence) of each whole frame.
std::vector<std::pair<uint32_t, uint32_t>> HallFrameHeads(const Bytes& bytes) {
    std::vector<std::pair<uint32_t, uint32_t>> heads;
    size_t at = 0;
    // Stops at the first frame that isn't complete, so it can be called again and again on a
    // growing buffer. The position never passes the end, because it moves by a length just checked
    // against what is left, and so the subtraction can't wrap around.
    while (bytes.size() - at >= 4 && bytes.size() - at >= GameServerPeerCodec::GetU32(bytes.data() + at)) {
        const uint32_t length = GameServerPeerCodec::GetU32(bytes.data() + at);
        PeerFrameHead head;
        size_t bodyOffset = 0;
        // A length below 4 must end the loop: with 0 the position would stay where it is and the
        // loop would not finish. A head that can't be read ends it too, and the frames before it
        // are still returned.
        if (length < 4 ||
            !GameServerPeerCodec::ReadHead(bytes.data() + at, length, head, bodyOffset).empty()) {
            break;
        }
        heads.emplace_back(head.cmdId, head.sequence);
        at += length;
    }
    return heads;
}

// What the client receives until frames whole frames have come (or half a second has passed).
Bytes ReceiveFrames(RawClient& client, GameServerPeer& peer, size_t frames) {
    Bytes got;
    // Counts the whole frames again after each read. The result may hold fewer frames than asked
    // for if the rounds run out, and more if they came together, so callers compare the heads
    // before they take it apart.
    for (int i = 0; i < 50 && HallFrameHeads(got).size() < frames; ++i) {
        const Bytes more = client.Receive(peer, 1, 10);
        got.insert(got.end(), more.begin(), more.end());
    }
    return got;
}

TEST_F(PeerFixture, ChallengeListsPrecedeTheirAnswersEvenWhenTheAnswerIsHeld) {
    peer.UseDemoAccount();
    // The hold covers the answer to 568 but not the list pushed before it, which the second half
    // of this test relies on.
    peer.HoldReplies(568);
    RawClient client(peer.Port());
    client.Send(Request(566, 3, H("00000001")));
    const Bytes sentList = GameServerPeerCodec::Frame(
        578, 0, "",
        GameServerPeerCodec::ChallengeListNotifyBody(testpeers::GameServerPeerAccount::DemoSentChallenges()));
    Bytes expected = sentList;
    const Bytes sentAnswer = GameServerPeerCodec::Frame(567, 3, "", H("00000000 00000000"));
    expected.insert(expected.end(), sentAnswer.begin(), sentAnswer.end());
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, expected.size())),
              GameServerPeerCodec::Hex(expected));

    client.Send(Request(568, 4, H("00000001")));
    // One byte is enough to ask for, since a read takes in whatever has arrived. The heads then
    // show that the list came alone, with sequence 0.
    const Bytes list = client.Receive(peer, 1);
    EXPECT_EQ(HallFrameHeads(list), (std::vector<std::pair<uint32_t, uint32_t>>{{579, 0}}))
        << "the answer is held";
    peer.ReleaseHeld();
    // The released answer has kept its request's sequence 4. Its 37 bytes are the head and 16 of
    // body: a word, a 64-bit value and another word.
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, 37)),
              GameServerPeerCodec::Hex(H("00000025 03E7 0010 00000239 00000001 00 00000004"
                                         "00000000 0000000000000000 00000000")));
}

TEST_F(PeerFixture, RefusedStartThenHeartsPushAndOwnMarks) {
    peer.UseDemoAccount();
    // The result 1 is the first word of the answer to the start, and the hearts in its second word
    // are 0.
    peer.SetStartResult(1);
    // The first 400 triggers the push even though that start is refused. Its pile is the basic one
    // (20, or 0x14) with attribute 2, the hearts, set to 0.
    peer.PushHeartsAfter(400, 1, 0);
    RawClient client(peer.Port());
    client.Send(Request(400, 3, H("00000000 FFFFFFFF 6553F100 00 00000000 00000000")));
    // The refusal with no wings left, then the basic profile pile setting the hearts to 0.
    const std::string expected = "0000002D 03E7 0010 00000191 00000001 00 00000003"
                                 "00000001 00000000 000000F0 000001E0 0000000000000000"
                                 "00000029 03E7 0010 00000004 00000001 00 00000000"
                                 "00000001 00000014 00000001 00000002 00000000";
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, H(expected).size())),
              GameServerPeerCodec::Hex(H(expected)));

    // The heads name the player: the own record asked for by that open id follows a status mark.
    client.Send(Request(130, 4, H("00000001 00000000 00000001")));
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, 25)),
              GameServerPeerCodec::Hex(H("00000019 03E7 0010 00000083 00000001 00 00000004 00000000")));
    // Asks for one player, "tester", whose length 7 includes the closing zero. It is the open id
    // that this fixture's requests carry in their heads.
    client.Send(Request(310, 5, H("00000007 00000001 00000007 74657374657200")));
    // The expected record comes from a fresh demo account. Two things are changed by hand: the
    // open id, taken from the request heads, and the first mark, switched on by the request with
    // command 130 above.
    testpeers::PeerRankPlayer me = testpeers::GameServerPeerAccount().OwnEntry();
    me.openId = "tester";
    me.marks = {1, 0, 0};
    const Bytes reply =
        GameServerPeerCodec::Frame(311, 5, "", GameServerPeerCodec::PlayerInfoReplyBody({me}));
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, reply.size())), GameServerPeerCodec::Hex(reply));
}

TEST_F(PeerFixture, BackgroundChoiceIsFollowedByItsAttributeAndTheScriptedMatchPoints) {
    peer.UseDemoAccount();
    // Scripts attribute 56 with the value 40 to follow the first 112. In the bytes below these are
    // 0x38 and 0x28, in a frame of their own after the one with the background (attribute 65, or
    // 0x41).
    peer.PushBasicAttributeAfter(112, 1, 56, 40);
    RawClient client(peer.Port());
    client.Send(Request(112, 6, H("00000000 00000001 00000041 00000003")));
    // The bare result, the basic pile carrying background 3, then the one carrying 40 match points.
    const std::string expected = "00000019 03E7 0010 00000071 00000001 00 00000006 00000000"
                                 "00000029 03E7 0010 00000004 00000001 00 00000000"
                                 "00000001 00000014 00000001 00000041 00000003"
                                 "00000029 03E7 0010 00000004 00000001 00 00000000"
                                 "00000001 00000014 00000001 00000038 00000028";
    EXPECT_EQ(GameServerPeerCodec::Hex(client.Receive(peer, H(expected).size())),
              GameServerPeerCodec::Hex(H(expected)));
}

// The log is what is tested, not the answers. Complete bodies are described in words, with
// FFFFFFFF shown as start=-1, while the shortened ones get no description and their lines stop at
// the body size.
TEST_F(PeerFixture, RankPagesAndHeartsAreLoggedWithWhatTheyAskFor) {
    RawClient client(peer.Port());
    const struct {
        uint32_t cmd;
        const char* body;
        const char* logged;
    } cases[] = {
        {300, "00000007 FFFFFFFF 00000000",
         "cmd=300 seq=1 openid=tester body=12 rank kind=7 start=-1 type=0"},
        {300, "00000003 00000001 00000001", "cmd=300 seq=2 openid=tester body=12 rank kind=3 start=1 type=1"},
        {300, "00000007 FFFFFFFF", "cmd=300 seq=3 openid=tester body=8"},
        {402, "00000009 667269656E64303100 FFFFFFFF 00000000",
         "cmd=402 seq=4 openid=tester body=21 heart for=friend01"},
        {402, "00000009 667269656E64303100", "cmd=402 seq=5 openid=tester body=13"},
    };
    uint32_t sequence = 1;
    for (const auto& c : cases) {
        client.Send(Request(c.cmd, sequence++, H(c.body)));
    }
    // No answer is awaited here, so the peer is polled until it has taken in all five frames, for
    // at most 50 rounds.
    for (int round = 0; round < 50 && peer.FrameCount() < std::size(cases); ++round) {
        peer.Poll(5);
    }
    ASSERT_EQ(peer.FrameCount(), std::size(cases));
    for (const auto& c : cases) {
        const std::string text = c.logged;
        // The text has to end the line. For the two shortened bodies this is the real check:
        // "body=8" at the end means that no rank text was added after it.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.size() >= text.size() &&
                   line.compare(line.size() - text.size(), text.size(), text) == 0;
        })) << text;
    }
}

// A redirect sends the client from one peer to another: both listen at once, each on a port of its
// own, and each answers its own logins.
TEST_F(PeerFixture, TwoPeersServeSideBySide) {
    GameServerPeer second;
    ASSERT_TRUE(second.Start());
    EXPECT_NE(second.Port(), peer.Port());
    // The address of the other peer is the refusal's text. The client in this test doesn't follow
    // it and connects to both peers directly.
    peer.RefuseLogin(-14, "127.0.0.1:" + std::to_string(second.Port()));
    RawClient first(peer.Port());
    RawClient other(second.Port());
    first.Send(Request(100, 1, H(kLoginBodyHex)));
    other.Send(Request(100, 1, H(kLoginBodyHex)));
    // Each peer is polled only by the Receive that names it, so the two logins are handled one
    // after the other. The 60 bytes asked for are enough to include the result.
    const Bytes refused = first.Receive(peer, 60);
    const Bytes accepted = other.Receive(second, 60);
    ASSERT_GE(refused.size(), 31u);
    ASSERT_GE(accepted.size(), 31u);
    // The result starts at byte 27: 16 bytes up to the open id, 7 for "tester" with its zero and 4
    // for the sequence. FFFFFFF2 is -14, the redirect.
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(refused.begin() + 27, refused.begin() + 31)), "FFFFFFF2");
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(accepted.begin() + 27, accepted.begin() + 31)), "00000000");
    EXPECT_EQ(peer.FrameCount(), 1u);
    EXPECT_EQ(second.FrameCount(), 1u);
}

// This peer has a thread of its own, so the test never polls it. It waits for the frame to be
// counted first and then for the bytes, which may arrive a little later, with ReceiveWaiting.
TEST_F(PeerFixture, ThreadedPeerAnswersOnItsOwn) {
    GameServerPeer threaded;
    ASSERT_TRUE(threaded.StartThread());
    RawClient client(threaded.Port());
    client.Send(Request(1, 9));
    ASSERT_TRUE(threaded.WaitForFrames(1, testsupport::kHangGuard));
    EXPECT_EQ(threaded.Commands(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(client.ReceiveWaiting(29),
              GameServerPeerCodec::Frame(1, 9, "", GameServerPeerCodec::U64Body(1700000000)));
    threaded.Stop();
}

// A player's record as notifications 312 and 318 carry it, version 13: open id, no attributes, the
// scores (count 3: best, last, a 64-bit value per rank type, then three empty history records) or
// none, the social status, the marks, attributes2 with the classic distance, then the extras.
const std::string kOwnRecordHex = "00000003 6D6500 00000000 00000000"
                                  "0000000000000000 00000000 0000000000000000 00000000"
                                  "00000001 00000001 00000960"
                                  "00000002"
                                  "00000001 00000001 00000007 00000001 0000012C 00000001 00000000"
                                  "00000002 00000000 00000001 00 00000003 4D6500";
// Unlike the own record above, this one has a score count of 3, with the best classic score 500 as
// 0x1F4, and a picture, "u". Its attribute and achievement parts stay at their defaults.
const std::string kPassedRecordHex = "00000003 663100 00000000"
                                     "00000003"
                                     "000001F4 00000000 0000000000000000"
                                     "00000000 00000000 0000000000000000"
                                     "00000000 00000000 0000000000000000"
                                     "00000000 0000000000000000 00000000 0000000000000000"
                                     "00000000 0000000000000000 00000000 0000000000000000"
                                     "00000000 0000000000000000 00000000 0000000000000000"
                                     "0000000000000000 00000000 0000000000000000 00000000"
                                     "00000001 00000001 00000000"
                                     "00000001 00000002 00000000 00000002 7500 00000004 416E6E00";

// Mirrors kOwnRecordHex field by field: 2400 is 0x960 there, and the achievement's 300 is 0x12C.
// Fields left unset appear as the defaults in the literal, so the two have to be changed together.
testpeers::PeerRankPlayer OwnRecord() {
    testpeers::PeerRankPlayer own;
    own.openId = "me";
    own.nickName = "Me";
    own.distance = 2400;
    own.achievements = {{7, 1, 300, 1, 0}};
    return own;
}

// Mirrors kPassedRecordHex, with only a best classic score set.
testpeers::PeerRankPlayer PassedRecord() {
    testpeers::PeerRankPlayer passed;
    passed.openId = "f1";
    passed.nickName = "Ann";
    passed.headUrl = "u";
    passed.scores = {500, 0, 0};
    return passed;
}

// The notifications are built from the same few players, so the digits for each player are written
// once and joined. Three rules show besides the layout: version 12 drops the rank type and the
// second list even when one is given, at most three passed friends are written, and at most 50
// achievements.
TEST(GameServerPeerCodecTest, OvertakingAndAchievementNotificationsMatchTheirHandWrittenBytes) {
    testpeers::PeerOvertaken ann{"f1", 500, 20, "u", "Ann"};
    testpeers::PeerOvertaken bob{"f2", 900, 0, "", "Bob"};
    const std::string annHex = "00000003 663100 000001F4 00000014 00000002 7500 00000004 416E6E00";
    const std::string bobHex = "00000003 663200 00000384 00000000 00000001 00 00000004 426F6200";
    const testpeers::PeerRankPlayer own = OwnRecord();
    const testpeers::PeerRankPlayer passed = PassedRecord();
    const struct {
        const char* what;
        Bytes built;
        std::string hex;
    } cases[] = {
        {"319: two players, rank type 1, no second list",
         GameServerPeerCodec::ExceedingNotifyBody({ann, bob}, 1, {}),
         "00000002" + annHex + bobHex + "00000001 00000000"},
        {"319: the second list", GameServerPeerCodec::ExceedingNotifyBody({}, 0, {bob}),
         "00000000 00000000 00000001" + bobHex},
        {"319 for head version 12: the first list alone",
         GameServerPeerCodec::ExceedingNotifyBody({ann}, 1, {bob}, 12), "00000001" + annHex},
        {"318: the own record, rank type 0, one friend passed",
         GameServerPeerCodec::ExceededNotifyBody(own, 0, {passed}),
         kOwnRecordHex + "00000000 00000001" + kPassedRecordHex},
        {"318: at most three friends",
         GameServerPeerCodec::ExceededNotifyBody(own, 1, {passed, passed, passed, passed}),
         kOwnRecordHex + "00000001 00000003" + kPassedRecordHex + kPassedRecordHex + kPassedRecordHex},
        {"700: one achievement", GameServerPeerCodec::AchievementNotifyBody({{7, 1, 300, 2, 0}}),
         "00000001 00000007 00000001 0000012C 00000002 00000000"},
        {"700: none", GameServerPeerCodec::AchievementNotifyBody({}), "00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameServerPeerCodec::Hex(c.built), GameServerPeerCodec::Hex(H(c.hex))) << c.what;
    }
    // 51 records go in. The count must read 50 and the size must fit it, 4 + 50 * 20 = 1004 bytes,
    // so the record beyond the limit is neither counted nor written.
    const std::vector<std::array<uint32_t, 5>> many(51, std::array<uint32_t, 5>{1, 1, 1, 1, 0});
    const Bytes capped = GameServerPeerCodec::AchievementNotifyBody(many);
    EXPECT_EQ(GameServerPeerCodec::GetU32(capped.data()), 50u);
    EXPECT_EQ(capped.size(), 4u + 50u * 20u);
}

TEST(GameServerPeerCodecTest, ShareReportsAreReadFieldByField) {
    // The same report is filled by both readers in turn, and each sets the command it stands for,
    // 671 or 675, which is checked after each call.
    testpeers::PeerShareReport report;
    ASSERT_TRUE(GameServerPeerCodec::ReadShowoffRequest(H("00000005 00000003 686900 00000002"), report));
    EXPECT_EQ(report.cmdId, 671u);
    EXPECT_EQ(report.kind, 5u);
    EXPECT_EQ(report.text, "hi");
    ASSERT_TRUE(GameServerPeerCodec::ReadFriendExceedRequest(
        H("00000003 663100 00000004 416E6E00 00000003 686900 00000002"), report));
    EXPECT_EQ(report.cmdId, 675u);
    EXPECT_EQ(report.friendOpenId, "f1");
    EXPECT_EQ(report.text1, "Ann");
    EXPECT_EQ(report.text, "hi");
    // 0x41 is 65: 64 letters, written as 128 digits, and the closing zero. The accepted case below
    // has one letter less, with 126 digits and a count of 0x40. The remaining fields are sound in
    // both, so the open id alone decides.
    EXPECT_FALSE(GameServerPeerCodec::ReadFriendExceedRequest(
        H("00000041" + std::string(128, '6') + "00 00000001 00 00000001 00 00000000"), report))
        << "an open id above 63 characters";
    EXPECT_TRUE(GameServerPeerCodec::ReadFriendExceedRequest(
        H("00000040" + std::string(126, '6') + "00 00000001 00 00000001 00 00000000"), report))
        << "63 characters";
}

// Overtaken friends and an achievement over a connection: a start of a run is followed by the
// players it can overtake (319) and the own record (312); a settlement is preceded by the friends
// passed (318) and the achievement (700); a refresh of the wings and a report of an unsettled
// run's items (attribute 31 = 1) meet neither. The log names what each report carried.
TEST_F(PeerFixture, RunPushesOvertakenFriendsAndTheAchievementAroundTheirRequests) {
    peer.UseDemoAccount();
    peer.SetCoinBonus(30);
    peer.SetOvertakenFriends({{"f1", 500, 0, "u", "Ann"}});
    peer.SetSettleAchievement(7, 2, 300);
    RawClient client(peer.Port());
    // Sends one request and returns the heads of what comes back, in order. It first waits until
    // the expected number of frames is whole.
    const auto exchange = [&](uint32_t cmd, uint32_t sequence, const std::string& hex, size_t frames) {
        client.Send(Request(cmd, sequence, H(hex)));
        Bytes got;
        for (int i = 0; i < 50 && HallFrameHeads(got).size() < frames; ++i) {
            const Bytes more = client.Receive(peer, 1, 10);
            got.insert(got.end(), more.begin(), more.end());
        }
        // Five more rounds after the expected frames, so that a push which shouldn't be there
        // shows up in the returned heads.
        const Bytes extra = client.Receive(peer, 1, 5);
        got.insert(got.end(), extra.begin(), extra.end());
        return HallFrameHeads(got);
    };
    using Heads = std::vector<std::pair<uint32_t, uint32_t>>;
    // This request and the next differ in their second word: 0 refreshes the wings and FFFFFFFF
    // starts a run. Only the start brings the two pushes.
    EXPECT_EQ(exchange(400, 3, "00000000 00000000 6553F100 00 00000000 00000000", 1), (Heads{{401, 3}}))
        << "a refresh of the wings starts no run";
    // The answer leads and the pushes follow, while for the settlement below the pushes come
    // before the answer.
    EXPECT_EQ(exchange(400, 4, "00000000 FFFFFFFF 6553F100 00 00000000 00000000", 3),
              (Heads{{401, 4}, {319, 0}, {312, 0}}));
    EXPECT_EQ(exchange(114, 5, "00000001 00000001 00000001 0000001F 00000001", 1), (Heads{{115, 5}}))
        << "a report of an unsettled run's items";
    // Two attributes are sent, 1 with 0xDAC (3500) and 3 with 0x1388 (5000). The log line checked
    // below names them as distance and final.
    EXPECT_EQ(exchange(114, 6, "00000001 00000001 00000002 00000001 00000DAC 00000003 00001388", 3),
              (Heads{{318, 0}, {700, 0}, {115, 6}}));
    EXPECT_EQ(exchange(671, 7, "00000004 00000003 686900 00000002", 1), (Heads{{672, 7}}));
    EXPECT_EQ(exchange(675, 8, "00000003 663100 00000004 416E6E00 00000003 686900 00000002", 1),
              (Heads{{676, 8}}));
    // Both share requests are kept in the order in which they came, whichever command brought
    // them.
    const std::vector<testpeers::PeerShareReport> shares = peer.Shares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].kind, 4u);
    EXPECT_EQ(shares[1].friendOpenId, "f1");
    const auto logged = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("cmd=114 seq=5 openid=tester body=20 settle report"));
    EXPECT_TRUE(logged("cmd=114 seq=6 openid=tester body=28 settle distance=3500 final=5000"));
    EXPECT_TRUE(logged("share kind=4 content=hi"));
    EXPECT_TRUE(logged("share-passed target=f1 name=Ann content=hi"));
}

// The own best score alone: a start of a run is followed by the own record as a one-player rank
// page, whose scores (best and last per game mode) are the chosen score; a settlement meets no push.
TEST_F(PeerFixture, OwnBestScoreFollowsEachStartOfARun) {
    peer.UseDemoAccount();
    // With no overtaken friends and no achievement scripted, the own record is the one push to
    // expect.
    peer.SetOwnBestScore(7);
    RawClient client(peer.Port());
    client.Send(Request(400, 3, H("00000000 FFFFFFFF 6553F100 00 00000000 00000000")));
    const Bytes got = ReceiveFrames(client, peer, 2);
    ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{401, 3}, {312, 0}}));
    // The first frame's length is also the offset at which the second frame, the page, begins.
    const size_t page = GameServerPeerCodec::GetU32(got.data());
    // The page's head (21 bytes), one player, open id "tester", the best-score record (attribute 8),
    // then three scores.
    const std::string expected = "00000001 00000007 74657374657200 00000001 00000008 00000007 00000003"
                                 "00000007 00000007 0000000000000000"
                                 "00000007 00000007 0000000000000000"
                                 "00000000 00000000 0000000000000000";
    const Bytes lead = H(expected);
    // Slicing past the end of the buffer would be undefined, so the size is asserted first. Only
    // the start of the page is compared: the fields after the scores are left out.
    ASSERT_GE(got.size(), page + 21 + lead.size());
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(page + 21),
                                             got.begin() + static_cast<std::ptrdiff_t>(page + 21 + lead.size()))),
              GameServerPeerCodec::Hex(lead));
    client.Send(Request(114, 4, H("00000001 00000001 00000001 00000001 00000DAC")));
    // 1000 bytes are far more than the answer has, so all 20 rounds are used and a push on either
    // side of the answer would appear among the heads.
    EXPECT_EQ(HallFrameHeads(client.Receive(peer, 1000, 20)), (std::vector<std::pair<uint32_t, uint32_t>>{{115, 4}}));
}

// The demo account whose friends have pictures names them at the start of a run as the players it
// may overtake (319), the nearest first, each with its picture, so that a settlement finds the
// pictures of the friends passed (without pictures nothing is named: see the test above).
TEST_F(PeerFixture, TheDemoFriendsWithPicturesAreThePlayersARunMayOvertake) {
    peer.UseDemoAccount();
    // The given text is put before each friend's open id with a slash, so "u" becomes "u/friend01"
    // in the bytes below.
    peer.SetFriendPictures("u");
    RawClient client(peer.Port());
    client.Send(Request(400, 3, H("00000000 FFFFFFFF 6553F100 00 00000000 00000000")));
    const Bytes got = ReceiveFrames(client, peer, 2);
    ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{401, 3}, {319, 0}}));
    // The first frame's length gives the offset of the second, whose own length is then read from
    // there. Its head is read to find where the body starts.
    const size_t start = GameServerPeerCodec::GetU32(got.data());
    PeerFrameHead head;
    size_t bodyOffset = 0;
    const size_t length = GameServerPeerCodec::GetU32(got.data() + start);
    ASSERT_TRUE(GameServerPeerCodec::ReadHead(got.data() + start, length, head, bodyOffset).empty());
    // 30 players at most; the first: "friend01", classic 39000, advanced 1000, the picture
    // "u/friend01", "Runner 1".
    const Bytes lead = H("0000001E 00000009 667269656E64303100 00009858 000003E8"
                         "0000000B 752F667269656E64303100 00000009 52756E6E6572203100");
    // The comparison covers the count and the first player, so the body must be at least that
    // long. 0x1E is 30 players and 0x9858 is the score 39000.
    ASSERT_GE(length, bodyOffset + lead.size());
    const auto body = got.begin() + static_cast<std::ptrdiff_t>(start + bodyOffset);
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(body, body + static_cast<std::ptrdiff_t>(lead.size()))),
              GameServerPeerCodec::Hex(lead));
}

// A granted world match application (arena 1: 500 coins at stake) is answered, then the purse the
// stake leaves is pushed as the account's coins and crystals, then the rival.
TEST_F(PeerFixture, AGrantedWorldMatchTakesItsStakeFromTheDemoPurse) {
    peer.UseDemoAccount();
    // Result 0 grants the application. A granted one has its stake taken from the purse, which is
    // what the second frame shows.
    peer.SetMatchApply(0, 30);
    peer.SetMatchRival(true, testpeers::PeerMatchRival());
    RawClient client(peer.Port());
    client.Send(Request(530, 5, H("00000000 00000001 000001F4 00000000 00000064 00000000 0000000A")));
    const Bytes got = ReceiveFrames(client, peer, 3);
    ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{531, 5}, {4, 0}, {536, 0}}));
    // The purse is the second frame, so it starts where the answer ends. Its body must be the one
    // pile and nothing more: 1500 coins less the 500 at stake are 1000, or 0x3E8.
    const size_t purse = GameServerPeerCodec::GetU32(got.data());
    PeerFrameHead head;
    size_t bodyOffset = 0;
    const size_t length = GameServerPeerCodec::GetU32(got.data() + purse);
    ASSERT_TRUE(GameServerPeerCodec::ReadHead(got.data() + purse, length, head, bodyOffset).empty());
    // One pile: the basic pile (20) with coins 1000 and crystals 30.
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(purse + bodyOffset),
                                             got.begin() + static_cast<std::ptrdiff_t>(purse + length))),
              GameServerPeerCodec::Hex(H("00000001 00000014 00000002 00000000 000003E8 00000001 0000001E")));
}

// A won world match's reward (541) pays the points the result page showed: the arena's 10 points
// raised by the demo run pet's (type 25) match-point bonus of 0.1, so 11 (attribute 56 of the basic
// pile), after the answer and the purse with the prize (1000 left by the stake, plus twice 500 less
// 100: 1900).
TEST_F(PeerFixture, AWonWorldMatchPaysThePointsWithThePetsBonus) {
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    RawClient client(peer.Port());
    client.Send(Request(530, 5, H("00000000 00000001 000001F4 00000000 00000064 00000000 0000000A")));
    // The answer, the purse and the rival are read off here. Left unread, they would be taken for
    // the answers to the requests below.
    ASSERT_EQ(HallFrameHeads(ReceiveFrames(client, peer, 3)).size(), 3u);
    // The status walk: ready, the run's end with its score 2000 (above the rival's 1500), settled.
    const std::string rival = "0000000B 737472616E676572303100";
    uint32_t sequence = 6;
    // Every step waits for its one answer before the next is sent. The second step brings the
    // score, 0x7D0 or 2000. The value 0x1092 in these requests is repeated in the reward request,
    // as is the rival's open id.
    for (const char* words : {"00000001 00000000", "00000003 000007D0", "00000004 00000000", "00000004 00000000"}) {
        client.Send(Request(532, sequence++, H(rival + words + "00001092 00000000 00000000 00000000 00000000")));
        ASSERT_EQ(HallFrameHeads(ReceiveFrames(client, peer, 1)).size(), 1u);
    }
    // The variable has moved past the four steps, so this request and its expected answer use the
    // same next number.
    client.Send(Request(541, sequence, H("0000000000001092" + rival)));
    const Bytes got = ReceiveFrames(client, peer, 3);
    ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{542, sequence}, {4, 0}, {4, 0}}));
    // Returns the body of the frame at the given index by adding up the lengths of the frames
    // before it. The number of frames was asserted above, so the walk stays within the buffer for
    // the indexes used.
    const auto body = [&got](size_t index) {
        size_t start = 0;
        for (size_t i = 0; i < index; ++i) {
            start += GameServerPeerCodec::GetU32(got.data() + start);
        }
        PeerFrameHead head;
        size_t bodyOffset = 0;
        const size_t length = GameServerPeerCodec::GetU32(got.data() + start);
        EXPECT_TRUE(GameServerPeerCodec::ReadHead(got.data() + start, length, head, bodyOffset).empty());
        return GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(start + bodyOffset),
                                              got.begin() + static_cast<std::ptrdiff_t>(start + length)));
    };
    // The two pushes share a command and are told apart by their order: first the purse with 1900
    // coins (0x76C), then attribute 56 with 11 points (0x0B).
    EXPECT_EQ(body(1), GameServerPeerCodec::Hex(H("00000001 00000014 00000002 00000000 0000076C 00000001 0000001E")));
    EXPECT_EQ(body(2), GameServerPeerCodec::Hex(H("00000001 00000014 00000001 00000038 0000000B")));
}

// A purchase the demo account is granted (two of prop 3001 at 100 coins): the account's figures are
// pushed, the purse (1300 coins, 30 crystals) and the prop's new count (5), then it is answered.
TEST_F(PeerFixture, ADemoPurchaseIsPrecededByThePurseAndTheBoughtPropsCount) {
    // The item id is a 64-bit value, 0xBB9 or 3001, followed by the count 2.
    peer.UseDemoAccount();
    RawClient client(peer.Port());
    client.Send(Request(118, 6, H("0000000000000BB9 00000002 00000001 0000000000000000")));
    Bytes got;
    for (int i = 0; i < 50 && HallFrameHeads(got).size() < 2; ++i) {
        const Bytes more = client.Receive(peer, 1, 10);
        got.insert(got.end(), more.begin(), more.end());
    }
    // The figures come as one push, ahead of the answer. A client that acts on the answer already
    // has the new amounts.
    ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 0}, {119, 6}}));
    PeerFrameHead head;
    size_t bodyOffset = 0;
    const size_t length = GameServerPeerCodec::GetU32(got.data());
    ASSERT_TRUE(GameServerPeerCodec::ReadHead(got.data(), length, head, bodyOffset).empty());
    // Both piles are in this one body. The purse holds 1500 - 2 * 100 = 1300 coins (0x514), and
    // pile 22 (0x16) gives the prop's new total, 3 + 2 = 5, not the number bought.
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(bodyOffset),
                                             got.begin() + static_cast<std::ptrdiff_t>(length))),
              GameServerPeerCodec::Hex(H("00000002 00000014 00000002 00000000 00000514 00000001 0000001E"
                                         "00000016 00000001 00000BB9 00000005")));
}

// The demo catalogue's running gift box (10001: 600 coins for two of prop 3001 and one coin, 9999)
// is paid from the purse and brings what it holds: the purse after both (1500 - 600 + 1 = 901) and
// the prop's new count (3 + 2) come before the answer; a third box the purse (302) cannot pay is
// answered -5 and changes nothing.
TEST_F(PeerFixture, TheDemoGiftBoxIsPaidAndBringsWhatItHolds) {
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    RawClient client(peer.Port());
    // Buys one box, item 10001 (0x2711). The last field is the box's activity id, 2, as the demo
    // catalogue lists it. The caller says how many frames to wait for, since a refusal brings just
    // one.
    const auto buy = [&client, this](uint32_t sequence, size_t frames) {
        client.Send(Request(118, sequence, H("0000000000002711 00000001 00000000 0000000000000002")));
        Bytes got;
        for (int i = 0; i < 50 && HallFrameHeads(got).size() < frames; ++i) {
            const Bytes more = client.Receive(peer, 1, 10);
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    };
    // Reads the first frame of what arrived: the figures after a granted purchase, or the answer
    // itself after a refusal. It uses EXPECT because ASSERT can't be used in a function that
    // returns a value.
    const auto firstBody = [](const Bytes& got) {
        PeerFrameHead head;
        size_t bodyOffset = 0;
        const size_t length = GameServerPeerCodec::GetU32(got.data());
        EXPECT_TRUE(GameServerPeerCodec::ReadHead(got.data(), length, head, bodyOffset).empty());
        return GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(bodyOffset),
                                              got.begin() + static_cast<std::ptrdiff_t>(length)));
    };
    struct Case {
        size_t frames;
        std::vector<std::pair<uint32_t, uint32_t>> heads;
        const char* first;
    };
    // The cases build on each other and must stay in this order. The purse goes from 1500 to 901
    // (0x385) and then to 302 (0x12E), and the prop's count from 3 to 5 and 7. The third box costs
    // 600, more than is left, so only the answer with -5 comes.
    const Case cases[] = {
        {2, {{4, 0}, {119, 6}}, "00000002 00000014 00000002 00000000 00000385 00000001 0000001E 00000016 00000001 00000BB9 00000005"},
        {2, {{4, 0}, {119, 7}}, "00000002 00000014 00000002 00000000 0000012E 00000001 0000001E 00000016 00000001 00000BB9 00000007"},
        {1, {{119, 8}}, "FFFFFFFB 00000000"},
    };
    uint32_t sequence = 6;
    for (const Case& c : cases) {
        const Bytes got = buy(sequence++, c.frames);
        ASSERT_EQ(HallFrameHeads(got), c.heads);
        EXPECT_EQ(firstBody(got), GameServerPeerCodec::Hex(H(c.first))) << c.first;
    }
}

// What the demo account receives reaches the client before the answer, as a purchase's figures
// do: the attribute notification (4) with the purse (pile 20: 0 coins, 1 crystals, 2 wings when
// hearts came) and the new counts of the props won (pile 22), or what a points-mall exchange
// brings (pile 23: state, role, level; pile 21: pet id, level, pet type). The demo account starts
// with 1500 coins, 30 crystals, 3 wings and props 3001 x3, 3003 x1.
TEST(DemoAccountCreditTest, WhatTheAccountGainsIsToldBeforeTheAnswer) {
    // Names the part of the peer that a case needs switched on. The draw, the bonus mails, the
    // heart mails and the coin bonus each take one extra call before the request.
    enum class Part { Account, PointMall, Mailbox, Hearts, CoinBonus };
    // The figures are totals after the request, not gains. Coin pack 4002 leaves 1500 + 5500 =
    // 7000 coins (0x1B58) and 30 - 20 = 10 crystals. Heart pack 5003 leaves 15 crystals and 3 + 30
    // = 33 wings (0x21). In the last run 5000 points at 0.01 are 50 coins, 30 % of them 15, so
    // 1500 + 120 + 15 = 1635 (0x663).
    const struct {
        const char* what;
        Part part;
        uint32_t cmd;
        const char* request;
        const char* figures;
    } cases[] = {
        {"a paid draw wins two of prop 3001 and one of 3003", Part::PointMall, 140,
         "00000003 0000000000000000",
         "00000002 00000014 00000002 00000000 000005DC 00000001 0000001E"
         "00000016 00000002 00000BB9 00000005 00000BBB 00000002"},
        {"the pup's harvest (pet 101) brings 200 coins, and its product grows again from now", Part::Account,
         140, "00000004 0000000000000065",
         "00000002 00000014 00000002 00000000 000006A4 00000001 0000001E"
         "00000015 00000004 00000000 00000065 00000001 00000001 00000002 00000001 00000004 6553F100"},
        {"the activity reward brings 500 coins", Part::Account, 140, "00000000 0000000000000000",
         "00000001 00000014 00000002 00000000 000007D0 00000001 0000001E"},
        {"coin pack 4002 (20 crystals) brings 5500 coins", Part::Account, 118,
         "0000000000000FA2 00000001 00000001 0000000000000000",
         "00000001 00000014 00000002 00000000 00001B58 00000001 0000000A"},
        {"heart pack 5003 (15 crystals) brings 30 hearts", Part::Account, 118,
         "000000000000138B 00000001 00000001 0000000000000000",
         "00000001 00000014 00000003 00000000 000005DC 00000001 0000000F 00000002 00000021"},
        {"exchanging 9001 brings role 3 at level 1", Part::PointMall, 118,
         "0000000000002329 00000001 00000001 0000000000000000",
         "00000001 00000017 00000003 00000000 00000001 00000001 00000003 00000002 00000001"},
        {"exchanging 9003 brings a pet of type 2", Part::PointMall, 118,
         "000000000000232B 00000001 00000001 0000000000000000",
         "00000001 00000015 00000003 00000000 000000C9 00000001 00000001 00000002 00000002"},
        {"the first bonus mail brings 500 coins", Part::Mailbox, 212, "0000000100000001 00000000",
         "00000001 00000014 00000002 00000000 000007D0 00000001 0000001E"},
        {"the second bonus mail brings 3 wings", Part::Mailbox, 212, "0000000100000002 00000000",
         "00000001 00000014 00000003 00000000 000005DC 00000001 0000001E 00000002 00000006"},
        {"two heart mails taken bring two wings", Part::Hearts, 406,
         "00000002 0000000200000001 0000000200000002",
         "00000001 00000014 00000003 00000000 000005DC 00000001 0000001E 00000002 00000005"},
        {"a settled run's 120 coins join the purse", Part::Account, 114,
         "00000001 00000001 00000002 00000001 00000064 00000004 00000078",
         "00000001 00000014 00000002 00000000 00000654 00000001 0000001E"},
        {"a settled run's 120 coins and the 30 % bonus's share of its 5000 points at 0.01 coins a point, 15 "
         "coins, join the purse",
         Part::CoinBonus, 114, "00000001 00000001 00000003 00000001 00000064 00000002 00001388 00000004 00000078",
         "00000001 00000014 00000002 00000000 00000663 00000001 0000001E"},
        {"the egg 3005 (250 coins) leaves the purse, not in the bag", Part::Account, 118,
         "0000000000000BBD 00000001 00000001 0000000000000000",
         "00000001 00000014 00000002 00000000 000004E2 00000001 0000001E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own peer, so every figure starts from the same purse and bag and the
        // cases can be added or moved freely.
        GameServerPeer peer;
        ASSERT_TRUE(peer.Start());
        peer.UseDemoAccount();
        peer.UseDemoCatalogue();
        // The account and the catalogue are common to all the cases. Where the part is Account,
        // nothing is added here.
        if (c.part == Part::PointMall) {
            peer.UseDemoPointMall(2000);
        } else if (c.part == Part::Mailbox) {
            peer.UseDemoMailbox(0, 2);
        } else if (c.part == Part::Hearts) {
            peer.UseDemoMailbox(2, 0);
        } else if (c.part == Part::CoinBonus) {
            peer.SetCoinBonus(30);
        }
        RawClient client(peer.Port());
        client.Send(GameServerPeerCodec::Frame(c.cmd, 7, "tester", H(c.request)));
        Bytes got;
        for (int i = 0; i < 50 && HallFrameHeads(got).size() < 2; ++i) {
            const Bytes more = client.Receive(peer, 1, 10);
            got.insert(got.end(), more.begin(), more.end());
        }
        const std::vector<std::pair<uint32_t, uint32_t>> heads = HallFrameHeads(got);
        // At least two frames are needed for the two comparisons below. More are allowed, so a
        // case may bring further pushes after its answer.
        ASSERT_GE(heads.size(), 2u);
        // The figures have to be the very first frame, a push with sequence 0. The answer behind
        // it carries the request's sequence, 7.
        EXPECT_EQ(heads[0], std::make_pair(4u, 0u));
        // Hearts are answered by 407, every other request by its own number plus one.
        EXPECT_EQ(heads[1], std::make_pair(c.cmd == 406 ? 407u : c.cmd + 1, 7u));
        PeerFrameHead head;
        size_t bodyOffset = 0;
        const size_t length = GameServerPeerCodec::GetU32(got.data());
        ASSERT_TRUE(GameServerPeerCodec::ReadHead(got.data(), length, head, bodyOffset).empty());
        EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(bodyOffset),
                                                 got.begin() + static_cast<std::ptrdiff_t>(length))),
                  GameServerPeerCodec::Hex(H(c.figures)));
    }
}

// What the demo purse cannot pay is refused with -5 and no piles, for every kind of purchase (a
// role of 150 crystals, a mount of 20000 coins, three packs of 30 crystals against 30), and nothing
// is pushed before the answer; a second harvest of a product not ripe again is refused with 1 and
// brings nothing.
TEST(DemoAccountCreditTest, WhatThePurseCannotPayAndAnUnripeHarvestAreRefused) {
    // The prices against the purse of 1500 coins and 30 crystals: 150 crystals, 20000 coins, and 3
    // * 30 = 90 crystals for the packs. The last shows that the count is part of the price, since
    // one pack alone could be paid.
    const struct {
        const char* what;
        uint32_t cmd;
        const char* request;
        const char* reply;
    } cases[] = {
        {"role 6005 at 150 crystals", 118, "0000000000001775 00000001 00000001 0000000000000000",
         "FFFFFFFB 00000000"},
        {"mount 7001 at 20000 coins", 118, "0000000000001B59 00000001 00000001 0000000000000000",
         "FFFFFFFB 00000000"},
        {"three of coin pack 4003 at 30 crystals each", 118,
         "0000000000000FA3 00000003 00000001 0000000000000000", "FFFFFFFB 00000000"},
        {"the pup's harvest again", 140, "00000004 0000000000000065", "00000001 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameServerPeer peer;
        ASSERT_TRUE(peer.Start());
        peer.UseDemoAccount();
        peer.UseDemoCatalogue();
        RawClient client(peer.Port());
        // The harvest is refused for its state and not for its price, so the case has to bring
        // that state about: a first harvest is granted and its two frames are read off before the
        // request under test.
        if (c.cmd == 140) {
            // The first harvest is granted: its figures, then its answer.
            client.Send(GameServerPeerCodec::Frame(c.cmd, 6, "tester", H(c.request)));
            Bytes first;
            for (int i = 0; i < 50 && HallFrameHeads(first).size() < 2; ++i) {
                const Bytes more = client.Receive(peer, 1, 10);
                first.insert(first.end(), more.begin(), more.end());
            }
            ASSERT_EQ(HallFrameHeads(first), (std::vector<std::pair<uint32_t, uint32_t>>{{4, 0}, {141, 6}}));
        }
        client.Send(GameServerPeerCodec::Frame(c.cmd, 7, "tester", H(c.request)));
        Bytes got;
        // Waiting for a single whole frame is enough: a push would come before the answer, and the
        // comparison of the heads would then find it in first place.
        for (int i = 0; i < 50 && HallFrameHeads(got).empty(); ++i) {
            const Bytes more = client.Receive(peer, 1, 10);
            got.insert(got.end(), more.begin(), more.end());
        }
        ASSERT_EQ(HallFrameHeads(got), (std::vector<std::pair<uint32_t, uint32_t>>{{c.cmd + 1, 7}}));
        PeerFrameHead head;
        size_t bodyOffset = 0;
        const size_t length = GameServerPeerCodec::GetU32(got.data());
        ASSERT_TRUE(GameServerPeerCodec::ReadHead(got.data(), length, head, bodyOffset).empty());
        EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(got.begin() + static_cast<std::ptrdiff_t>(bodyOffset),
                                                 got.begin() + static_cast<std::ptrdiff_t>(length))),
                  GameServerPeerCodec::Hex(H(c.reply)));
    }
}

// The socket is non-blocking, so connect returns at once and the test can look at an attempt that
// is still open.
TEST(BlackHoleLoopbackPortTest, ConnectsNeitherCompleteNorFail) {
    testpeers::BlackHoleLoopbackPort hole;
    ASSERT_NE(hole.Port(), 0);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(hole.Port());
    // EINPROGRESS is the one accepted outcome. An immediate success or another error, such as a
    // refused connection, would mean that the port had answered.
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(errno, EINPROGRESS);
    // Past the first retry of the handshake (a second after the first try), which is dropped
    // as well.
    pollfd wait{fd, POLLOUT, 0};
    // A finished attempt would make the socket writable, and a failed one would be reported as an
    // error, so poll would return 1 either way. 0 after 1.5 seconds therefore rules out both.
    EXPECT_EQ(poll(&wait, 1, 1500), 0) << "still connecting";
    close(fd);
}

} // namespace

} // namespace GameServerPeerTestCases
