#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "HostAwaitedWork.h"
#include "HostNetwork.h"
#include "NPSlot.h"
#include "PkgCS.h"
#include "ServiceTestDoubles.h"
#include "TestSupport.h"
#include "r3aTimer.h"

namespace NPSocketServiceTestCases {

namespace {

using HalvornGame::NPSocketService;
using HalvornGame::RequestCallBack;
using servicedoubles::Bytes;
using servicedoubles::Frame;
using servicedoubles::Host;
using servicedoubles::Parse;
using servicedoubles::SocketLog;
using servicedoubles::TestService;

struct Outcome {
    char kind; // 'S' success, 'E' error
    uint32_t id;
    int32_t code;
    bool operator==(const Outcome& o) const { return kind == o.kind && id == o.id && code == o.code; }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.kind << o.id << "/" << o.code;
}

// The owner of requests: records how each one ends.
class Owner {
public:
    void OnSuccess(unsigned char* body, unsigned int length, unsigned int id) {
        (void)body;
        (void)length;
        outcomes.push_back({'S', id, 0});
    }
    void OnError(int code, unsigned int id) { outcomes.push_back({'E', id, code}); }

    std::vector<Outcome> outcomes;
};

// A slot that says when the service deletes it.
class WatchedErrorSlot : public NPSocketService::ErrorSlot {
public:
    explicit WatchedErrorSlot(bool& deleted) : mDeleted(deleted) {}
    ~WatchedErrorSlot() override { mDeleted = true; }
    void Invoke(int, unsigned int) override {}
    void* GetThis() const override { return nullptr; }

private:
    bool& mDeleted;
};

class Listener {
public:
    void OnNotify(unsigned int cmdId, unsigned char* body, unsigned int length) {
        (void)body;
        (void)length;
        seen.push_back(cmdId);
    }
    std::vector<uint32_t> seen;
};

PkgCS::CSMailGetListReq MailList(uint32_t start) {
    PkgCS::CSMailGetListReq body;
    body.construct();
    body.start = start;
    body.pageSize = 10;
    return body;
}

class RequestLayer : public ::testing::Test {
protected:
    RequestLayer() {
        service = std::make_unique<TestService>(log);
        service->SetHostInfoVec({Host("127.0.0.1", 4000)});
    }

    uint32_t SendMailList(uint32_t start = 0) {
        PkgCS::CSMailGetListReq body = MailList(start);
        return service->SendCrsMsg<204>(body, NPMakeSlot(&owner, &Owner::OnSuccess),
                                        NPMakeSlot(&owner, &Owner::OnError));
    }
    // A fresh service, socket log and owner.
    void Restart() {
        service.reset();
        log = SocketLog();
        owner.outcomes.clear();
        service = std::make_unique<TestService>(log);
        service->SetHostInfoVec({Host("127.0.0.1", 4000)});
    }
    void LogIn() {
        if (service->GetState() == NPSocketService::kClosed) {
            service->Login();
        }
        service->Socket()->Accept();
        service->OnAuthSuccess();
    }
    void Reply(uint32_t cmdId, uint32_t sequence) {
        service->Socket()->Receive(Frame(cmdId, sequence, {0, 0, 0, 0}));
    }
    void Advance(int64_t ms) { r3a::TimerAdvanceVirtual(ms); }
    void Tick() { service->Update(0.016f); }
    int32_t StateOf(uint32_t id) const {
        const RequestCallBack* record = service->FindRequest(id);
        return record == nullptr ? -1 : record->state;
    }

    servicedoubles::ServiceEnvironment environment;
    SocketLog log;
    Owner owner;
    std::unique_ptr<TestService> service;
};

TEST_F(RequestLayer, RequestsSentWhileClosedLeaveAfterTheLoginInIdOrder) {
    const uint32_t first = SendMailList(1);
    const uint32_t second = SendMailList(2);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(service->auths, 1) << "the first request starts the login, the second waits for it";
    EXPECT_EQ(log.connects.size(), 1u);
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggingIn);
    EXPECT_EQ(StateOf(first), RequestCallBack::kQueued);
    EXPECT_EQ(StateOf(second), RequestCallBack::kQueued);
    EXPECT_TRUE(log.written.empty());

    service->Socket()->Accept();
    service->OnAuthSuccess();
    ASSERT_EQ(log.written.size(), 2u);
    EXPECT_EQ(Parse(log.written[0]).sequence, first);
    EXPECT_EQ(Parse(log.written[1]).sequence, second);
    EXPECT_EQ(Parse(log.written[0]).cmdId, 204u);
    EXPECT_EQ(StateOf(first), RequestCallBack::kSent);
}

TEST_F(RequestLayer, ACommandAllowedEarlyGoesOutWhileLoggingIn) {
    service->earlyCmd = 204;
    service->Login();
    const uint32_t id = SendMailList();
    ASSERT_EQ(log.written.size(), 1u);
    EXPECT_EQ(Parse(log.written[0]).sequence, id);
    EXPECT_EQ(StateOf(id), RequestCallBack::kSent);
}

// A reply in time is taken; the time-out fails only the request it hits, at the first update after
// it; a reply after the failure is dropped, so the error slot alone has run.
TEST_F(RequestLayer, RepliesAreTakenUntilTheTimeOutAndDroppedAfter) {
    LogIn();
    const uint32_t answered = SendMailList();
    const uint32_t late = SendMailList();
    Advance(19900);
    Tick();
    EXPECT_TRUE(owner.outcomes.empty());
    Reply(205, answered);
    Advance(200); // 20.1 s
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'S', answered, 0}}));
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'S', answered, 0}, {'E', late, 10001}}));
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn);
    Advance(500);
    Reply(205, late);
    Tick();
    EXPECT_EQ(owner.outcomes.size(), 2u);
    EXPECT_EQ(StateOf(late), RequestCallBack::kFailed) << "kept for its owner to remove or resend";
    EXPECT_EQ(StateOf(answered), -1);
}

// A loop on a virtual clock keeps its pace while the server owes an answer: from the time a
// request is written (or queued behind a login under way) until its reply, its failure or the
// service's end; a request queued with no login under way awaits nothing.
TEST_F(RequestLayer, AnAwaitedReplyCountsAsOutsideWorkUntilItComesOrFails) {
    const int before = host::AwaitedWorkInFlight();
    const uint32_t queued = SendMailList();
    EXPECT_EQ(StateOf(queued), RequestCallBack::kQueued);
    Tick();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before + 1) << "queued behind the login under way";
    LogIn();
    Reply(205, queued);
    Tick();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before);

    const uint32_t answered = SendMailList();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before + 1) << "counted as it is written";
    const uint32_t late = SendMailList();
    Reply(205, answered);
    Tick();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before + 1) << "one reply is still owed";
    Advance(20100);
    Tick();
    EXPECT_EQ(StateOf(late), RequestCallBack::kFailed);
    EXPECT_EQ(host::AwaitedWorkInFlight(), before);

    SendMailList();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before + 1);
    service.reset();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before) << "a service that goes awaits nothing";
    service = std::make_unique<TestService>(log);
    service->SetHostInfoVec({Host("127.0.0.1", 4000)});
}

TEST_F(RequestLayer, ARemovedRequestsReplyIsDroppedAndItsSlotsGoAtTheNextUpdate) {
    LogIn();
    bool deleted = false;
    PkgCS::CSMailGetListReq body = MailList(0);
    const uint32_t id = service->SendCrsMsg<204>(body, NPMakeSlot(&owner, &Owner::OnSuccess),
                                                 std::make_unique<WatchedErrorSlot>(deleted));
    service->RemoveRequest(id);
    Reply(205, id);
    EXPECT_TRUE(owner.outcomes.empty());
    EXPECT_FALSE(deleted);
    Tick();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(service->GetRequestCount(), 0u);
}

TEST_F(RequestLayer, LosingTheNetworkWhileLoggedInFailsEverythingAfterTheNextWrite) {
    LogIn();
    const uint32_t open = SendMailList();
    Tick();
    host::SetNetworkStatus(host::kNetworkStatusNone);
    Tick();
    EXPECT_TRUE(owner.outcomes.empty()) << "no write, no check";
    const uint32_t next = SendMailList();
    EXPECT_TRUE(owner.outcomes.empty());
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', open, 10003}, {'E', next, 10003}}));
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
    EXPECT_EQ(log.closed, 1);
}

TEST_F(RequestLayer, AnEqualHostListKeepsTheLinkAndAnotherPortClosesIt) {
    LogIn();
    service->SetHostInfoVec({Host("127.0.0.1", 4000, 30)});
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn) << "the time-out is not part of the address";
    EXPECT_EQ(log.closed, 0);
    service->SetHostInfoVec({Host("127.0.0.1", 4001)});
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
    EXPECT_EQ(log.closed, 1);
    SendMailList();
    ASSERT_EQ(log.connects.size(), 2u);
    EXPECT_EQ(log.connects[1][0].port, 4001);
}

TEST_F(RequestLayer, ResendingAFailedRequestWritesItsStoredFrameAgain) {
    LogIn();
    SendMailList(); // takes id 1, so the resent one is not simply the first
    const uint32_t id = SendMailList(7);
    Advance(20100);
    Tick();
    ASSERT_EQ(StateOf(id), RequestCallBack::kFailed);
    SendMailList(); // a newer id in between
    service->ReSendRequest(id);
    ASSERT_EQ(log.written.size(), 4u);
    EXPECT_EQ(log.written[3], log.written[1]);
    EXPECT_EQ(Parse(log.written[3]).sequence, id);
    EXPECT_EQ(StateOf(id), RequestCallBack::kSent);
}

TEST_F(RequestLayer, SocketFailuresBecomeNetworkCodes) {
    const struct {
        const char* what;
        int32_t networkStatus;
        HalvornGame::NPSocketError error;
        int32_t code;
    } cases[] = {
        {"connect time-out", host::kNetworkStatusWiFi, HalvornGame::NPSocketErrorConnectTimeout, 10001},
        {"lost link", host::kNetworkStatusWiFi, HalvornGame::NPSocketErrorFailed, 10002},
        {"other kind", host::kNetworkStatusCellular, HalvornGame::NPSocketErrorOther, 10006},
        {"no network", host::kNetworkStatusNone, HalvornGame::NPSocketErrorFailed, 10003},
    };
    for (const auto& c : cases) {
        owner.outcomes.clear();
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        const uint32_t id = SendMailList();
        host::SetNetworkStatus(c.networkStatus);
        service->Socket()->Fail(c.error);
        EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', id, c.code}})) << c.what;
        EXPECT_EQ(service->GetState(), NPSocketService::kClosed) << c.what;
    }
    // A closed service only closes.
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    owner.outcomes.clear();
    service->Connect();
    service->Socket()->Fail(HalvornGame::NPSocketErrorFailed);
    EXPECT_TRUE(owner.outcomes.empty());
    EXPECT_EQ(service->GetConnectState(), NPSocketService::kNoSocket);
}

TEST_F(RequestLayer, TrafficIsCountedByDirectionAndNetwork) {
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    LogIn();
    SendMailList();
    const uint32_t sent = static_cast<uint32_t>(log.written[0].size());
    Reply(205, 1);
    EXPECT_EQ(service->GetTraffic(NPSocketService::kSentMobile), sent);
    EXPECT_EQ(service->GetTraffic(NPSocketService::kReceivedMobile), 16u);
    EXPECT_EQ(service->GetTraffic(NPSocketService::kSentWiFi), 0u);
    EXPECT_EQ(service->GetTraffic(NPSocketService::kReceivedWiFi), 0u);
}

// Each request keeps only its frame, not a send buffer's worth.
TEST_F(RequestLayer, OpenRequestsHoldTheirFramesAndASmallFixedSizeEach) {
    LogIn();
    SendMailList();
    const size_t frame = log.written[0].size();
    const uint64_t before = testsupport::AllocatedBytes();
    for (int i = 0; i < 100; ++i) {
        SendMailList();
    }
    const uint64_t perRequest = (testsupport::AllocatedBytes() - before) / 100;
    EXPECT_LE(perRequest, frame + 256) << "bytes allocated per open request";
}

// An owner that sends its request again from its error slot, a few times at most.
class Retrier {
public:
    explicit Retrier(TestService& service) : mService(service) {}
    uint32_t Send() {
        PkgCS::CSMailGetListReq body = MailList(0);
        return mService.SendCrsMsg<204>(body, nullptr, NPMakeSlot(this, &Retrier::OnError));
    }
    void OnError(int code, unsigned int id) {
        failures.push_back({'E', id, code});
        mService.RemoveRequest(id);
        if (failures.size() < 4) {
            Send();
        }
    }
    std::vector<Outcome> failures;

private:
    TestService& mService;
};

// A failure of the whole connection fails the requests open when it happened, not those their
// error slots send in reply to it: otherwise the failure would feed itself.
TEST_F(RequestLayer, ARequestSentFromAnErrorSlotOutlivesTheFailure) {
    Retrier retrier(*service);
    LogIn();
    const uint32_t first = retrier.Send();
    service->Socket()->Fail(HalvornGame::NPSocketErrorFailed);
    EXPECT_EQ(retrier.failures, (std::vector<Outcome>{{'E', first, 10002}}));
    EXPECT_EQ(StateOf(first + 1), RequestCallBack::kSent);
}

// --- The received stream ---

TEST_F(RequestLayer, FramesAreDeliveredOnceInOrderHoweverTheyAreSplit) {
    LogIn();
    Bytes stream;
    for (uint32_t i = 1; i <= 3; ++i) {
        const Bytes frame = Frame(900 + i, 0, Bytes(i * 5, static_cast<uint8_t>(i)));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    Listener listener;
    for (uint32_t cmdId = 901; cmdId <= 903; ++cmdId) {
        service->AddNotification(cmdId, NPMakeSlot(&listener, &Listener::OnNotify));
    }
    const struct {
        const char* what;
        size_t chunk;
    } cases[] = {{"byte by byte", 1}, {"three frames in one write", 0}, {"13-byte reads", 13}};
    for (const auto& c : cases) {
        listener.seen.clear();
        if (c.chunk == 0) {
            service->Socket()->Receive(stream);
        } else {
            for (size_t at = 0; at < stream.size(); at += c.chunk) {
                const size_t n = std::min(c.chunk, stream.size() - at);
                service->Socket()->Receive(stream.data() + at, static_cast<uint32_t>(n));
            }
        }
        EXPECT_EQ(listener.seen, (std::vector<uint32_t>{901, 902, 903})) << c.what;
    }
}

// A length no frame can have leaves no way to find the next frame: the link closes with 10004 and
// the next request logs in on a new one.
TEST_F(RequestLayer, AFrameLengthOfZeroOrAboveTheReceiveBufferClosesTheLink) {
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"length 0", {0, 0, 0, 0, 1, 2, 3}},
        {"one above the receive buffer", {0x00, 0x04, 0x00, 0x01, 0, 0}},
        {"0x7FFFFFFF", {0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        Restart();
        LogIn();
        const uint32_t open = SendMailList();
        const Bytes reply = Frame(205, open);
        service->Socket()->Receive(reply.data(), 4); // a frame under way
        EXPECT_TRUE(owner.outcomes.empty()) << c.what;
        Bytes rest(reply.begin() + 4, reply.end());
        rest.insert(rest.end(), c.bytes.begin(), c.bytes.end());
        const uint32_t waiting = SendMailList();
        service->Socket()->Receive(rest);
        EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'S', open, 0}, {'E', waiting, 10004}}))
            << c.what << ": the frame before the broken one is still taken";
        EXPECT_EQ(service->GetState(), NPSocketService::kClosed) << c.what;
        EXPECT_EQ(log.closed, 1) << c.what;
        SendMailList();
        EXPECT_EQ(service->auths, 2) << c.what << ": the next request logs in again";
        EXPECT_EQ(log.connects.size(), 2u) << c.what;
    }
}

// A body that does not pack, or a frame above the send buffer, is never written; its request fails
// at the next update, after the caller has filed the id it was given.
TEST_F(RequestLayer, ARequestWithoutAFrameFailsAtTheNextUpdate) {
    PkgCS::CSMailDelReq tooMany;
    tooMany.construct();
    tooMany.count = 101;
    const uint32_t unpacked = service->SendCrsMsg<202>(tooMany, NPMakeSlot(&owner, &Owner::OnSuccess),
                                                       NPMakeSlot(&owner, &Owner::OnError));
    EXPECT_EQ(unpacked, 1u);
    EXPECT_TRUE(owner.outcomes.empty());
    EXPECT_TRUE(log.connects.empty()) << "nothing to send, nothing to log in for";
    service->FileFrame(2, 204, 205, Bytes(NPSocketService::kSendBufferSize + 1, 0),
                       NPMakeSlot(&owner, &Owner::OnSuccess), NPMakeSlot(&owner, &Owner::OnError));
    LogIn();
    EXPECT_TRUE(log.written.empty());
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', unpacked, 10004}, {'E', 2, 10004}}));
    EXPECT_TRUE(log.written.empty());
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn) << "only those requests fail";
}

// A failed request nobody hears of is freed at once; one with an error slot stays for its owner,
// who frees it by id or, going away, by itself.
TEST_F(RequestLayer, FailedRequestsAreFreed) {
    LogIn();
    PkgCS::CSMailGetListReq body = MailList(0);
    const uint32_t silent = service->SendCrsMsg<204>(body, nullptr, nullptr);
    const uint32_t owned = SendMailList();
    Advance(20100);
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', owned, 10001}}));
    Tick();
    EXPECT_EQ(StateOf(silent), -1);
    EXPECT_EQ(StateOf(owned), RequestCallBack::kFailed);
    service->RemoveRequest(static_cast<const void*>(&owner));
    Tick();
    EXPECT_EQ(service->GetRequestCount(), 0u);
}

// A server's sequence start may put the counter at the top of its range: the next ids step over
// 0 (a notification's sequence) and over every id still filed, and each request keeps its own
// reply and its own time-out.
TEST_F(RequestLayer, TheIdCounterNeverWrapsToZeroNorOntoAFiledRequest) {
    LogIn();
    const uint32_t first = SendMailList();
    const uint32_t second = SendMailList();
    ASSERT_EQ((std::vector<uint32_t>{first, second}), (std::vector<uint32_t>{1, 2}));
    service->SetRequestID(0xFFFFFFFFu);
    EXPECT_EQ(SendMailList(), 3u);
    for (const uint32_t id : {first, second, 3u}) {
        Reply(205, id);
    }
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'S', 1, 0}, {'S', 2, 0}, {'S', 3, 0}}));

    // Across the wrap, requests filed on both sides of it run out of time together.
    owner.outcomes.clear();
    Tick();
    service->SetRequestID(0xFFFFFFFEu);
    const uint32_t top = SendMailList();
    const uint32_t wrapped = SendMailList();
    EXPECT_EQ(top, 0xFFFFFFFFu);
    EXPECT_EQ(wrapped, 1u);
    Advance(20100);
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', wrapped, 10001}, {'E', top, 10001}}));
    for (const servicedoubles::Bytes& frame : log.written) {
        EXPECT_NE(Parse(frame).sequence, 0u);
    }
}

TEST_F(RequestLayer, QueuedRequestsTimeOutWhileNoLoginCompletes) {
    const uint32_t id = SendMailList();
    ASSERT_EQ(service->GetState(), NPSocketService::kLoggingIn);
    Advance(19900);
    Tick();
    EXPECT_TRUE(owner.outcomes.empty());
    Advance(200);
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', id, 10001}}));
}

TEST_F(RequestLayer, AnEmptyHostListFailsTheConnectAtOnce) {
    service->SetHostInfoVec({});
    const uint32_t id = SendMailList();
    EXPECT_EQ(log.created, 0);
    EXPECT_EQ(service->auths, 0);
    EXPECT_TRUE(owner.outcomes.empty()) << "not inside the call that filed it";
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'E', id, 10002}}));
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
}

// The heartbeat's reply is command 1; a kick (command 2) under its sequence is not that reply.
TEST_F(RequestLayer, AReplyOfAnotherCommandIsDroppedAndItsRequestTimesOut) {
    testsupport::LogCapture capture;
    LogIn();
    PkgCS::CSHeartBeat beat = 0;
    const uint32_t heartBeat = service->SendCrsMsg<1>(beat, NPMakeSlot(&owner, &Owner::OnSuccess),
                                                      NPMakeSlot(&owner, &Owner::OnError));
    const uint32_t mail = SendMailList();
    Reply(2, heartBeat);
    Reply(204, mail);
    EXPECT_TRUE(owner.outcomes.empty());
    EXPECT_TRUE(capture.Contains("dropped a frame of command 2 under request 1, which awaits command 1"));
    Reply(205, mail);
    Advance(20100);
    Tick();
    EXPECT_EQ(owner.outcomes, (std::vector<Outcome>{{'S', mail, 0}, {'E', heartBeat, 10001}}));
}

// Frames are cut where they lie: a read of whole frames is never copied, a long frame arriving in
// small reads is copied once into the receive block (and moved at most once more).
TEST_F(RequestLayer, CuttingCopiesAtMostTwoBytesPerByteReceived) {
    LogIn();
    Bytes burst;
    for (int i = 0; i < 1000; ++i) {
        const Bytes frame = Frame(901, 0, Bytes(28, 7));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(burst.size(), 40000u);
    const Bytes big = Frame(902, 0, Bytes(150 * 1024 - 12, 9));
    const struct {
        const char* what;
        const Bytes& bytes;
        size_t read;
        int frames;
    } cases[] = {{"1,000 40-byte frames in one read", burst, burst.size(), 1000},
                 {"a 150 KB frame in 1,460-byte reads", big, 1460, 1}};
    for (const auto& c : cases) {
        service->handled = 0;
        const uint64_t before = service->GetReceiveCopiedBytes();
        for (size_t at = 0; at < c.bytes.size(); at += c.read) {
            const size_t n = std::min(c.read, c.bytes.size() - at);
            service->Socket()->Receive(c.bytes.data() + at, static_cast<uint32_t>(n));
        }
        EXPECT_EQ(service->handled, c.frames) << c.what;
        EXPECT_LE(service->GetReceiveCopiedBytes() - before, 2 * c.bytes.size()) << c.what;
    }
}

// Secrets travel in frames; only numbers about frames are logged.
TEST_F(RequestLayer, NoFrameBytesReachTheLog) {
    testsupport::LogCapture capture;
    const std::string token = "SECRET-TOKEN-0123456789";
    PkgCS::CSAccountLoginReq login;
    login.construct();
    std::memcpy(login.auth.token1.value, token.data(), token.size());
    login.auth.token1.length = static_cast<int32_t>(token.size());
    service->earlyCmd = 100;
    service->Login();
    const uint32_t id = service->SendCrsMsg<100>(login, NPMakeSlot(&owner, &Owner::OnSuccess),
                                                 NPMakeSlot(&owner, &Owner::OnError));
    ASSERT_EQ(log.written.size(), 1u);
    const Bytes echoed = Frame(2, id, Bytes(token.begin(), token.end()));
    service->Socket()->Receive(echoed);                        // another command under its sequence
    service->Socket()->Receive(Frame(101, 999, echoed));       // an unknown sequence
    service->Socket()->Receive(Bytes{0x7F, 0xFF, 0xFF, 0xFF}); // a broken stream
    login.auth.token1.length = 513;                            // no longer packs
    service->SendCrsMsg<100>(login, nullptr, nullptr);
    Advance(20100);
    Tick();
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_FALSE(capture.Contains(token));
    EXPECT_FALSE(capture.Contains("SECRET"));
}

} // namespace

} // namespace NPSocketServiceTestCases
