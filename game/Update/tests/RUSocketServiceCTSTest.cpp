// The update link: how it cuts the received stream, and its requests and replies over a loopback
// connection to the update-server peer, polled frame by frame on a clock that stands still until
// the test moves it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CusProtocol.h"
#include "GameServerPeerCodec.h"
#include "HostNetwork.h"
#include "NPHostInfo.h"
#include "NPSlot.h"
#include "NPSocketManager.h"
#include "RUSocketServiceCTS.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

namespace RUSocketServiceCTSTestCases {

namespace {

using client_update_protocpl_old::RUSocketServiceCTS;
using client_update_protocpl_old::tagCusPkg;
using HalvornGame::NPSocketManager;
using HalvornGame::NPSocketService;
using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::UpdatePeerAnswer;
using testpeers::UpdatePeerPackage;
using testpeers::UpdateServerPeer;

// Lets the frames below be written as hex with spaces between their fields.
Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

TEST(RUSocketServiceCTSSplitTest, FramesAreCutByTheHeadLengthAndBrokenLengthsBreakTheStream) {
    RUSocketServiceCTS service;
    // The first four bytes give the length of the whole frame, head included, highest byte first:
    // 0x39 is 57, the number of bytes written here.
    const Bytes reply = H("00000039 4355 0004 0001 00000001 00000000 0000 "
                          "0000000000000000 0000000000000000 0000000000000000 "
                          "00000000 0000 0000 00 00000000");
    // The expected result is 1 when a whole frame is at the front, 0 when more bytes are needed
    // and -1 when the stream is broken. Lengths from 18 to 32768 are accepted. The length is
    // judged as soon as its four bytes are there: three zero bytes still wait, four are already an
    // error. The frame length is reported for a whole frame and stays 0 otherwise.
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t whole;
        uint32_t frameLength;
    } cases[] = {
        {"17 bytes of a 57-byte reply", Bytes(reply.begin(), reply.begin() + 17), 0, 0},
        {"18 bytes, length 40", H("00000028 4355 0004 0001 00000001 00000000"), 0, 0},
        {"three bytes", H("000000"), 0, 0},
        {"the whole reply and more",
         [&] {
             // A buffer of 67 bytes: the first 57 are cut off as one frame, and the ten after them
             // belong to the next.
             Bytes two = reply;
             two.insert(two.end(), reply.begin(), reply.begin() + 10);
             return two;
         }(),
         1, 57},
        {"18 bytes, length 18", H("00000012 4355 0004 0001 00000001 00000000"), 1, 18},
        {"18 bytes, length 32768", H("00008000 4355 0004 0001 00000001 00000000"), 0, 0},
        {"length 0", H("00000000 4355 0004 0001 00000001 00000000"), -1, 0},
        {"length 0, four bytes", H("00000000"), -1, 0},
        {"length 17", H("00000011 4355 0004 0001 00000001 00000000"), -1, 0},
        {"length 32769", H("00008001 4355 0004 0001 00000001 00000000"), -1, 0},
    };
    for (const Case& c : cases) {
        uint32_t frameLength = 0;
        EXPECT_EQ(service.CanSplitPacket(c.bytes.data(), uint32_t(c.bytes.size()), frameLength), c.whole)
            << c.what;
        EXPECT_EQ(frameLength, c.frameLength) << c.what;
    }
}

// One finished request, as told by either callback. They are kept in the order they came, and the
// id ties each to the value Send returned.
struct Outcome {
    uint32_t id = 0;
    int code = 0; // 0 for a reply
    Bytes reply;
};

// Joins the link and the peer in one test. Send hands a request to the service, Frame lets both
// ends work, and the two callbacks add to outcomes, which the tests wait on through RunUntil.
class UpdateLink : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        NPSocketManager::Init();
        // Made after the manager is set up and, in TearDown, released before the manager is
        // destroyed. Keep the two in this order.
        service = std::make_unique<RUSocketServiceCTS>();
        NPHostInfo host;
        std::snprintf(host.host, sizeof(host.host), "127.0.0.1");
        host.port = peer.Port();
        host.timeout = 10;
        service->SetHostInfoVec({host});
    }
    void TearDown() override {
        // The peer notes what was wrong with each request it received, so a malformed request
        // fails whichever test sent it.
        for (const auto& request : peer.Requests()) {
            EXPECT_EQ(request.problem, "") << UpdateServerPeer::Describe(request);
        }
        // The service holds slots that point at this fixture, so it goes before outcomes is
        // destroyed and no late callback can reach a dead object.
        service.reset();
        NPSocketManager::Destroy();
    }

    // Builds the request frame for a version text and sends it. The returned id comes back as the
    // last argument of OnReply or OnError.
    uint32_t Send(const char* versionText) {
        uint8_t frame[256] = {};
        const uint32_t n =
            client_update_protocpl_old::client_cus_make_reqmsg(versionText, 0, frame, sizeof(frame));
        return service->SendCrsMsg(RUSocketServiceCTS::kRequestCmd, frame, int32_t(n),
                                   NPMakeSlot(this, &UpdateLink::OnReply),
                                   NPMakeSlot(this, &UpdateLink::OnError));
    }
    void OnReply(unsigned char* body, unsigned int length, unsigned int id) {
        // The bytes are copied, so a test can still decode the reply after the callback has
        // returned.
        outcomes.push_back({id, 0, Bytes(body, body + length)});
    }
    void OnError(int code, unsigned int id) { outcomes.push_back({id, code, {}}); }

    // One frame of the game: the peer handles what arrived, the manager ticks sockets and services.
    void Frame() {
        // The peer goes first, so what the link sends during a frame reaches it in the next one at
        // the earliest.
        peer.Poll(1);
        NPSocketManager::Update(0.016f);
    }
    // Bounded by 500 frames and not by time. The test clock does not move here, so waiting cannot
    // set off a request's timeout.
    bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            Frame();
        }
        return done();
    }

    // Declared first, so it is in place before the peer and the service are built and outlives
    // them both.
    testsupport::VirtualClock clock;
    UpdateServerPeer peer;
    std::unique_ptr<RUSocketServiceCTS> service;
    std::vector<Outcome> outcomes;
};

TEST_F(UpdateLink, RequestsGoOutStampedAndRepliesComeBackToTheirRequest) {
    UpdatePeerPackage package;
    package.version = 0x0001000000000003;
    package.url = "http://127.0.0.1/p.zip";
    peer.SetAnswer("1.0.0.0", UpdatePeerAnswer::Offer({package}, 1));
    peer.SetAnswer("1.0.0.3", UpdatePeerAnswer::Result(105));

    const uint32_t first = Send("1.0.0.0");
    // The second request waits for the first answer, so a single connection at the end shows that
    // the link stays open between requests.
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 1; }));
    const uint32_t second = Send("1.0.0.3");
    ASSERT_TRUE(RunUntil([&] { return outcomes.size() == 2; }));

    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The whole frame is compared byte for byte. Its length field 0x34 is 52, the number of bytes
    // written here, and the version text takes eight bytes with its closing zero.
    EXPECT_EQ(GameServerPeerCodec::Hex(requests[0].raw),
              GameServerPeerCodec::Hex(H("00000034 4355 0004 0000 00000001 00000000 0001000000000000 0018 "
                                         "00000001 00000000 00000008 312E302E302E3000 00020102")));
    EXPECT_EQ(requests[1].sequence, second);
    EXPECT_EQ(requests[1].versionText, "1.0.0.3");

    auto pkg = std::make_unique<tagCusPkg>();
    ASSERT_EQ(outcomes[0].id, first);
    ASSERT_EQ(outcomes[0].code, 0);
    // The reply goes to the decoder whole, with its head. It returns 0 for an offer and, for the
    // second reply, the peer's result 105 unchanged.
    ASSERT_EQ(client_update_protocpl_old::client_cus_process_msg(*pkg, outcomes[0].reply.data(),
                                                                 uint32_t(outcomes[0].reply.size())),
              0);
    EXPECT_EQ(pkg->sequence, first);
    EXPECT_EQ(pkg->moreFlag, 1);
    ASSERT_EQ(pkg->packageCount, 1);
    EXPECT_EQ(pkg->packages[0].version, 0x0001000000000003u);
    EXPECT_STREQ(pkg->packages[0].url, "http://127.0.0.1/p.zip");
    ASSERT_EQ(outcomes[1].id, second);
    EXPECT_EQ(client_update_protocpl_old::client_cus_process_msg(*pkg, outcomes[1].reply.data(),
                                                                 uint32_t(outcomes[1].reply.size())),
              105);
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn);
    EXPECT_EQ(peer.Connections(), 1);
}

TEST_F(UpdateLink, ASilentPeerAndFramesOfOtherTypesEndInTheTimeOut) {
    peer.SetAnswer("1.0.0.0", UpdatePeerAnswer::Silence());
    // A well-formed frame whose length, 0x14, matches its 20 bytes. It differs from a reply in the
    // type field, 0002 in place of 0001, so it must neither answer the request nor break the link.
    peer.SetAnswer("1.0.0.1", UpdatePeerAnswer::Raw(H("00000014 4355 0004 0002 00000002 00000000 0000")));
    const uint32_t silent = Send("1.0.0.0");
    const uint32_t other = Send("1.0.0.1");
    ASSERT_TRUE(RunUntil([&] { return peer.RequestCount() == 2; }));
    // Leaves the odd frame time to arrive and be passed over before the clock moves.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    // The two steps close in on the limit: at 19,900 nothing may have failed yet, at 20,100 both
    // requests must have. The failures come in the order of sending.
    clock.Advance(19900);
    Frame();
    EXPECT_TRUE(outcomes.empty());
    clock.Advance(200);
    Frame();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].id, silent);
    EXPECT_EQ(outcomes[0].code, NPSocketService::kErrorTimeout);
    EXPECT_EQ(outcomes[1].id, other);
    EXPECT_EQ(outcomes[1].code, NPSocketService::kErrorTimeout);
}

TEST_F(UpdateLink, BrokenLengthsAndClosesFailTheRequestAndCloseTheLink) {
    struct Case {
        const char* what;
        UpdatePeerAnswer answer;
        int code;
    } cases[] = {
        {"length 0", UpdatePeerAnswer::Raw(H("00000000 4355 0004 0001 00000001 00000000 0000")),
         NPSocketService::kErrorBadFrame},
        {"length 32769", UpdatePeerAnswer::Raw(H("00008001 4355 0004 0001 00000001 00000000 0000")),
         NPSocketService::kErrorBadFrame},
        {"length 10", UpdatePeerAnswer::Raw(H("0000000A 4355 0004 0001 00000001 00000000 0000")),
         NPSocketService::kErrorBadFrame},
        {"closed", UpdatePeerAnswer::Close(), NPSocketService::kErrorDisconnected},
    };
    // The cases share one fixture on purpose: each leaves the link closed, and the next Send has
    // to open it again.
    for (const Case& c : cases) {
        outcomes.clear();
        peer.SetDefaultAnswer(c.answer);
        const uint32_t id = Send("1.0.0.0");
        ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); })) << c.what;
        // One failure gives one report: a broken frame must not be reported a second time when the
        // link closes.
        ASSERT_EQ(outcomes.size(), 1u) << c.what;
        EXPECT_EQ(outcomes[0].id, id) << c.what;
        EXPECT_EQ(outcomes[0].code, c.code) << c.what;
        EXPECT_EQ(service->GetState(), NPSocketService::kClosed) << c.what;
        EXPECT_EQ(service->GetConnectState(), NPSocketService::kNoSocket) << c.what;
    }
    // Each request after a close came on a new connection.
    EXPECT_EQ(peer.Connections(), 4);
}

TEST_F(UpdateLink, AReplyOfTheLargestLengthIsHandedOnWhole) {
    // The length field 0x8000 is 32768, the largest accepted. The 20 bytes of head are filled up
    // with 0x20 to that size, so the reply comes in whole only if the link can hold a frame of the
    // full length.
    Bytes largest = H("00008000 4355 0004 0001 00000001 00000000 0000");
    largest.resize(RUSocketServiceCTS::kMaxReplyLength, 0x20);
    peer.SetDefaultAnswer(UpdatePeerAnswer::Raw(largest));
    Send("1.0.0.0");
    ASSERT_TRUE(RunUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes[0].code, 0);
    // What is handed on is the complete frame, its head included.
    EXPECT_EQ(outcomes[0].reply, largest);
}

} // namespace

} // namespace RUSocketServiceCTSTestCases
