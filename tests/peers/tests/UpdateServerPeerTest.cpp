// The update-server peer's encoder and reader against frames written out by hand from the wire
// layout, and its answers over a real loopback connection with the peer on its own thread.

#include "UpdateServerPeer.h"
#include "UpdateServerPeerCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace UpdateServerPeerTestCases {

namespace {

using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::UpdatePeerAnswer;
using testpeers::UpdatePeerPackage;
using testpeers::UpdatePeerReply;
using testpeers::UpdatePeerRequest;
using testpeers::UpdateServerPeer;
using testpeers::UpdateServerPeerCodec;

Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

std::string Hex(const Bytes& bytes) {
    return GameServerPeerCodec::Hex(bytes);
}

// The request for "1.0.0.0" under sequence 7.
const std::string kRequestHex = "00000034 4355 0004 0000 00000007 00000000 0001000000000000 0018 00000001 "
                                "00000000 00000008 312E302E302E3000 00020102";

// Every frame opens with 18 bytes: length, 4355, 0004, type (0001 here), sequence and four zero
// bytes; the result follows. The length counts the whole frame, itself included: 0000003A is 58
// bytes for the reply with nothing to do.
TEST(UpdateServerPeerCodecTest, RepliesMatchTheirHandWrittenBytes) {
    UpdatePeerReply empty;
    UpdatePeerReply bare = empty;
    // Drops the note's only byte, so its count goes from 1 to 0 and the frame from 58 bytes to 57.
    bare.textNul = false;
    UpdatePeerReply refused;
    // A result other than 0 ends the frame right after itself: 18 bytes of head and 2 of result
    // make 20, 00000014.
    refused.result = 104;
    UpdatePeerReply offer;
    offer.moreFlag = 1;
    offer.tailFlag = 9;
    offer.tailValue = 0x0A0B0C0D;
    // Each text goes out with its NUL counted: "p" is 00000002 7000, and a text left unset is
    // 00000001 00. Of the three group flags near the end, only the 1 of group B brings values with
    // it.
    UpdatePeerPackage package;
    package.version = 0x0001000200030004;
    package.fileName = "p";
    package.size = 0x100;
    package.md5 = "m";
    package.updateType = 2;
    package.packageKind = 3;
    package.url = "u";
    package.groupBFlag = 1;
    package.groupBValues = {1, 2, 3};
    package.groupCFlag = 2; // not 1: nothing follows it
    offer.packages = {package};
    UpdatePeerReply wrong = empty;
    // Both values go into the frame as given, in place of the counted ones; the other bytes stay
    // those of the empty reply, 58 in all.
    wrong.lengthField = 0;
    wrong.noteCount = 0x7FFFFFFF;
    struct Case {
        const char* what;
        Bytes built;
        const char* hex;
    } cases[] = {
        {"nothing to do, note with its NUL", UpdateServerPeerCodec::Reply(empty, 1),
         "0000003A 4355 0004 0001 00000001 00000000 0000 0000000000000000 0000000000000000 0000000000000000 "
         "00000001 00 0000 0000 00 00000000"},
        {"nothing to do, bare note", UpdateServerPeerCodec::Reply(bare, 1),
         "00000039 4355 0004 0001 00000001 00000000 0000 0000000000000000 0000000000000000 0000000000000000 "
         "00000000 0000 0000 00 00000000"},
        {"a result alone", UpdateServerPeerCodec::Reply(refused, 9),
         "00000014 4355 0004 0001 00000009 00000000 0068"},
        {"one package, group B only", UpdateServerPeerCodec::Reply(offer, 2),
         "00000075 4355 0004 0001 00000002 00000000 0000 0000000000000000 0000000000000000 0000000000000000 "
         "00000001 00 0001 0001 "
         "0001000200030004 00000002 7000 00000001 00 00000100 00000002 6D00 0002 0003 00000002 7500 00000001 "
         "00 "
         "00 01 00000001 00000002 00000003 02 "
         "09 0A0B0C0D"},
        {"length 0 and a note count past the frame", UpdateServerPeerCodec::Reply(wrong, 1),
         "00000000 4355 0004 0001 00000001 00000000 0000 0000000000000000 0000000000000000 0000000000000000 "
         "7FFFFFFF 00 0000 0000 00 00000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.built), Hex(H(c.hex))) << c.what;
    }
}

TEST(UpdateServerPeerCodecTest, RequestsAreReadAndCheckedFieldByField) {
    const Bytes sound = H(kRequestHex);
    UpdatePeerRequest request = UpdateServerPeerCodec::ReadRequest(sound.data(), sound.size());
    EXPECT_EQ(request.problem, "");
    EXPECT_EQ(request.versionText, "1.0.0.0");
    EXPECT_EQ(request.sequence, 7u);
    EXPECT_EQ(request.clientVersion, uint64_t(1) << 48);
    EXPECT_EQ(request.bodyParam, 0u);

    // Each row spoils one byte of the 52. The length starts at 0, the type at 8, bodyLength at 26,
    // bodyTag at 28, versionTextLength at 36, the text at 40 and the tail at 48. 0x41 at 47 takes
    // away the closing NUL; 0x00 at 44 puts a second one inside the text.
    struct Broken {
        size_t at;
        uint8_t value;
        const char* problem;
    } broken[] = {
        {3, 0x33, "length 51 of a 52-byte frame"},
        {5, 0x56, "head magic/version/type"},
        {9, 0x01, "head magic/version/type"},
        {27, 0x17, "bodyLength 23"},
        {31, 0x02, "bodyTag 2"},
        {39, 0x07, "versionTextLength 7"},
        {47, 0x41, "version text without its only NUL"},
        {44, 0x00, "version text without its only NUL"},
        {51, 0x03, "tail"},
    };
    for (const Broken& b : broken) {
        Bytes frame = sound;
        frame[b.at] = b.value;
        request = UpdateServerPeerCodec::ReadRequest(frame.data(), frame.size());
        // rfind from position 0 matches only at the start, so the problem may go on after the
        // expected words.
        EXPECT_EQ(request.problem.rfind(b.problem, 0), 0u) << b.at << ": " << request.problem;
    }
}

// A blocking client with a receive time-out, enough for a peer on its own thread.
class Client {
public:
    explicit Client(uint16_t port) {
        mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Five seconds for each single recv, so a silent peer fails a test instead of hanging it.
        timeval timeout{5, 0};
        setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        mConnected = connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client() { close(mFd); }
    bool Connected() const { return mConnected; }
    void Send(const Bytes& bytes) {
        // Without MSG_NOSIGNAL a send on a closed connection would raise SIGPIPE and end the whole
        // test program. A failed ASSERT_EQ leaves only Send; the calling test goes on.
        ASSERT_EQ(send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Exactly n bytes, or fewer when the peer closes or the time-out passes.
    Bytes Receive(size_t n) {
        Bytes got(n);
        size_t have = 0;
        while (have < n) {
            // TCP may hand over a frame in pieces, so each recv asks for just what is still due
            // and takes no bytes of the next answer.
            const ssize_t r = recv(mFd, got.data() + have, n - have, 0);
            if (r <= 0) {
                break;
            }
            have += size_t(r);
        }
        got.resize(have);
        return got;
    }
    // True when the peer closed the connection (a read ends with no bytes).
    bool Closed() {
        uint8_t byte = 0;
        // A time-out gives -1 and a stray byte gives 1, so both count as not closed; the stray
        // byte is used up.
        return recv(mFd, &byte, 1, 0) == 0;
    }

private:
    int mFd = -1;
    bool mConnected = false;
};

// Builds a sound request and fills in its lengths last. A text of 7 characters gives 36 + 4 + 8 +
// 4 = 52 bytes and a bodyLength of 52 - 28 = 24, as in kRequestHex. Only the low bytes of the
// lengths and the sequence are written, so text must stay within 210 characters and sequence
// within 255.
Bytes RequestFor(const std::string& text, uint32_t sequence) {
    Bytes out = H("00000000 4355 0004 0000 00000000 00000000 0000000000000000 0000 00000001 00000000");
    GameServerPeerCodec::PutU32(out, uint32_t(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    out.insert(out.end(), {0x00, 0x02, 0x01, 0x02});
    const uint32_t length = uint32_t(out.size());
    out[3] = uint8_t(length);
    out[27] = uint8_t(length - 28);
    out[13] = uint8_t(sequence);
    return out;
}

struct UpdatePeerFixture : ::testing::Test {
    void SetUp() override {
        // Set before the thread starts, so that no early line is missed. The sink runs beside the
        // test's own thread, hence the lock.
        peer.SetLineSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
        ASSERT_TRUE(peer.StartThread());
    }
    // The peer's thread writes to the lines until it stops.
    void TearDown() override { peer.Stop(); }
    bool Logged(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string& line : lines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Declared first and so destroyed last, after the mutex and lines its sink uses; its thread
    // must have stopped in TearDown by then.
    UpdateServerPeer peer;
    std::mutex mutex;
    std::vector<std::string> lines;
};

// All four requests share one connection, so an answer, even a bare result, must leave it open for
// the next. Each Receive takes exactly the expected size, so a surplus byte would shift the next
// comparison.
TEST_F(UpdatePeerFixture, AnswersEachVersionTextWithItsOwnPageAndLogsTheRequests) {
    UpdatePeerPackage first;
    first.version = 0x0001000000000001;
    UpdatePeerPackage second;
    second.version = 0x0001000000000002;
    peer.SetAnswer("1.0.0.0", UpdatePeerAnswer::Offer({first}, 1));
    peer.SetAnswer("1.0.0.1", UpdatePeerAnswer::Offer({second}));
    peer.SetAnswer("9.0.0.0", UpdatePeerAnswer::Result(105));
    Client client(peer.Port());
    ASSERT_TRUE(client.Connected());

    client.Send(RequestFor("1.0.0.0", 1));
    UpdatePeerReply page = UpdatePeerAnswer::Offer({first}, 1).reply;
    const Bytes firstPage = UpdateServerPeerCodec::Reply(page, 1);
    EXPECT_EQ(Hex(client.Receive(firstPage.size())), Hex(firstPage));
    client.Send(RequestFor("1.0.0.1", 2));
    const Bytes secondPage = UpdateServerPeerCodec::Reply(UpdatePeerAnswer::Offer({second}).reply, 2);
    EXPECT_EQ(Hex(client.Receive(secondPage.size())), Hex(secondPage));
    client.Send(RequestFor("9.0.0.0", 3));
    EXPECT_EQ(Hex(client.Receive(20)), Hex(H("00000014 4355 0004 0001 00000003 00000000 0069")));
    client.Send(RequestFor("2.0.0.0", 4));
    EXPECT_EQ(client.Receive(58).size(), 58u) << "the default answer: nothing to do";

    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].versionText, "1.0.0.1");
    EXPECT_EQ(requests[1].sequence, 2u);
    EXPECT_TRUE(Logged("request on connection 1: seq=3 version=9.0.0.0"));
}

TEST_F(UpdatePeerFixture, SilenceClosesRawBytesAndBrokenRequests) {
    peer.SetAnswer("1.0.0.0", UpdatePeerAnswer::Silence());
    peer.SetAnswer("1.0.0.1", UpdatePeerAnswer::Raw(H("00000000 4355")));
    peer.SetAnswer("1.0.0.2", UpdatePeerAnswer::Close());
    {
        Client client(peer.Port());
        client.Send(RequestFor("1.0.0.0", 1));
        // Sent without waiting, so the peer may find both requests in one read and must part them
        // by their lengths.
        client.Send(RequestFor("1.0.0.1", 2));
        // The silent request is logged and left; the next one gets the raw bytes.
        EXPECT_EQ(Hex(client.Receive(6)), "000000004355");
        client.Send(RequestFor("1.0.0.2", 3));
        EXPECT_TRUE(client.Closed());
    }
    {
        Client client(peer.Port());
        Bytes broken = RequestFor("1.0.0.3", 1);
        broken.back() = 0x03;
        client.Send(broken);
        EXPECT_TRUE(client.Closed());
    }
    {
        Client client(peer.Port());
        // The length says 4096 and only 10 bytes are sent. The peer must refuse on the length
        // alone; if it waited for the rest, Closed would run into its time-out.
        client.Send(H("00001000 4355 0004 0000"));
        EXPECT_TRUE(client.Closed());
    }
    // Broken requests count too: three on the first connection and one on each of the others,
    // which puts the broken ones at index 3 and 4.
    ASSERT_TRUE(peer.WaitForRequests(5, testsupport::kHangGuard));
    const auto requests = peer.Requests();
    EXPECT_EQ(requests[3].problem, "tail");
    EXPECT_EQ(requests[4].problem, "length 4096");
    EXPECT_EQ(peer.Connections(), 3);
    EXPECT_TRUE(Logged("no answer on connection 1"));
    EXPECT_TRUE(Logged("closed on connection 1 without an answer"));
}

} // namespace

} // namespace UpdateServerPeerTestCases
