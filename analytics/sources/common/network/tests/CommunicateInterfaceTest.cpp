#include <gtest/gtest.h>

#include "AnaErrorPopulator.h"
#include "AnaNetworkTestSupport.h"
#include "../../tests/AnaPovaTestSupport.h"
#include "TestSupport.h"

namespace CommunicateInterfaceTestCases {

using ananettest::kOtherAnswer;
using ananettest::kPlainAnswer;
using ananettest::Peer;
using ananettest::RecordingDelegate;
using ananettest::WaitUntil;

class CommunicateInterfaceTest : public ananettest::AnaNetworkTest {
protected:
    std::shared_ptr<CommunicateInterface> Transport(const std::string& url) {
        std::shared_ptr<CommunicateInterface> transport = CommunicateInterface::create();
        transport->setServUrl(url);
        return transport;
    }
};

// A silent server: the tick limit is 1.5 times the base (the base chosen by the link when 0),
// and the request ends with -1005 at the first tick that finds the limit counted, once.
TEST_F(CommunicateInterfaceTest, ASilentServerTimesOutAtTheTickLimit) {
    struct Case {
        int32_t network;
        int32_t timeout;
        int32_t limit;
    } cases[] = {
        {host::kNetworkStatusWiFi, 0, 22},
        {host::kNetworkStatusCellular, 0, 45},
        {host::kNetworkStatusWiFi, 30, 45},
        {host::kNetworkStatusWiFi, 60, 90},
    };
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + "/" + std::to_string(c.timeout));
        host::SetNetworkStatus(c.network);
        RecordingDelegate delegate;
        auto transport = Transport(mPeer.Url());
        transport->communicateWithSeverAsync(Model(200), &delegate, c.timeout);
        ASSERT_TRUE(mPeer.WaitForRequests(++seen, testsupport::kHangGuard));
        EXPECT_EQ(transport->doTimeOut(), c.limit);
        EXPECT_EQ(transport->isWiFi(), c.network == host::kNetworkStatusWiFi);
        Step(c.limit);
        EXPECT_EQ(delegate.outcomes(), 0u);
        EXPECT_TRUE(transport->isRunning());
        Step(1);
        ASSERT_EQ(delegate.errors().size(), 1u);
        EXPECT_EQ(delegate.errors()[0].domain, CommunicateInterface::kTimeOutDomain);
        EXPECT_EQ(delegate.errors()[0].code, -1005);
        EXPECT_FALSE(transport->isRunning());
        EXPECT_TRUE(transport->isFinish());
        Step(3);
        EXPECT_EQ(delegate.outcomes(), 1u);
    }
}

// The server answers after the tick gave up: the request already had its one outcome.
TEST_F(CommunicateInterfaceTest, AnAnswerAfterTheTimeOutGivesNoSecondOutcome) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    RecordingDelegate delegate;
    auto transport = Transport(mPeer.Url());
    transport->communicateWithSeverAsync(Model(200), &delegate, 15);
    ASSERT_TRUE(mPeer.WaitForRequests(1, testsupport::kHangGuard));
    Step(23);
    ASSERT_EQ(delegate.outcomes(), 1u);
    mPeer.AnswerSilent(Answer(kPlainAnswer));
    // A fresh request on the same transport hears only its own answer.
    mPeer.SetDefaultScript(Answer(kOtherAnswer));
    transport->communicateWithSeverAsync(Model(200), nullptr, 15);
    ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 2; }));
    ASSERT_EQ(delegate.responses().size(), 1u);
    EXPECT_EQ(delegate.responses()[0]->cmd, kOtherAnswer);
    EXPECT_EQ(delegate.errors().size(), 1u);
}

// Answers the transport cannot use each end the request with one failure; an error status with
// a valid envelope is an answer like any other.
TEST_F(CommunicateInterfaceTest, EachAnswerGivesOneOutcome) {
    struct Case {
        const char* name;
        Peer::Script script;
        const char* domain; // null: success
        int32_t code;
    } cases[] = {
        {"200 with an envelope", Answer(kPlainAnswer), nullptr, 0},
        {"500 with an envelope", Answer(kPlainAnswer, 500), nullptr, 0},
        {"empty 200", Mode(Peer::Mode::kEmptyBody), AnaErrorPopulator::kDomain, 13},
        {"bytes that are no envelope", [] {
             Peer::Script s;
             s.mode = Peer::Mode::kRawBytes;
             s.raw = std::string("\x00\x00\x00\x05\x01", 5);
             return s;
         }(),
         AnaErrorPopulator::kDomain, 7},
        {"closed after the head", Mode(Peer::Mode::kCloseAfterHead), CommunicateInterface::kHttpClientDomain, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mPeer.QueueScript(c.script);
        RecordingDelegate delegate;
        auto transport = Transport(mPeer.Url());
        transport->communicateWithSeverAsync(Model(200), &delegate, 15);
        ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 1; }));
        EXPECT_FALSE(transport->isRunning());
        if (c.domain == nullptr) {
            ASSERT_EQ(delegate.responses().size(), 1u);
            const std::shared_ptr<NSResponsePackage> response = delegate.responses()[0];
            EXPECT_EQ(response->cmd, c.script.answer.cmd);
            EXPECT_EQ(response->result, 0);
            EXPECT_EQ(response->serverTime, 1700000000);
            EXPECT_EQ(response->gateWayIp, "10.1.2.3");
            EXPECT_GT(transport->downFlow(), CommunicateInterface::kResponseHeadBytes);
        } else {
            ASSERT_EQ(delegate.errors().size(), 1u);
            EXPECT_EQ(delegate.errors()[0].domain, c.domain);
            EXPECT_EQ(delegate.errors()[0].code, c.code);
        }
        Step(2);
        EXPECT_EQ(delegate.outcomes(), 1u);
    }
}

// An answer longer than the cap is dropped as it arrives, with a log line, and the request fails;
// one of exactly the cap is read whole (and then found to be no envelope).
TEST_F(CommunicateInterfaceTest, AnAnswerOverTheCapIsDroppedWithALogLine) {
    struct Case {
        size_t bytes;
        const char* domain;
        int32_t code;
        bool logged;
    } cases[] = {
        {CommunicateInterface::kMaxAnswerBytes, AnaErrorPopulator::kDomain, 7, false},
        {CommunicateInterface::kMaxAnswerBytes + 1, CommunicateInterface::kNetworkDomain,
         CommunicateInterface::kAnswerTooLargeCode, true},
        {4 * CommunicateInterface::kMaxAnswerBytes, CommunicateInterface::kNetworkDomain,
         CommunicateInterface::kAnswerTooLargeCode, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        Peer::Script script;
        script.mode = Peer::Mode::kRawBytes;
        // A length head that would claim all of it, then filler.
        script.raw = std::string("\x7f\xff\xff\xff", 4) + std::string(c.bytes - 4, 'x');
        mPeer.QueueScript(script);
        testsupport::LogCapture log;
        RecordingDelegate delegate;
        auto transport = Transport(mPeer.Url());
        transport->communicateWithSeverAsync(Model(200), &delegate, 15);
        ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 1; }));
        ASSERT_EQ(delegate.errors().size(), 1u);
        EXPECT_EQ(delegate.errors()[0].domain, c.domain);
        EXPECT_EQ(delegate.errors()[0].code, c.code);
        EXPECT_EQ(log.Contains("ERROR: the answer is longer than 1048576 bytes, dropped"), c.logged);
        EXPECT_FALSE(transport->isRunning());
        Step(2);
        EXPECT_EQ(delegate.outcomes(), 1u);
    }
}

// What goes on the wire: one POST of the envelope bytes, no Expect header, the estimates.
TEST_F(CommunicateInterfaceTest, OnePostCarriesTheEnvelopeAndNoHeaderOfItsOwn) {
    mPeer.SetDefaultScript(Answer(kPlainAnswer));
    RecordingDelegate delegate;
    auto transport = Transport(mPeer.Url());
    auto model = Model(200);
    // Large enough that an HTTP client would otherwise ask to continue first.
    model->qua = std::string(4000, 'q');
    transport->communicateWithSeverAsync(model, &delegate, 15);
    ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 1; }));
    ASSERT_EQ(mPeer.Requests().size(), 1u);
    const Peer::Logged logged = mPeer.Requests()[0];
    EXPECT_TRUE(logged.decoded) << logged.problem;
    EXPECT_EQ(logged.method, "POST");
    EXPECT_EQ(logged.path, "/analytics/upload");
    EXPECT_EQ(logged.headers.count("expect"), 0u);
    EXPECT_EQ(logged.request.cmd, 200);
    const std::vector<uint8_t> sent = transport->retryPostData();
    EXPECT_EQ(logged.body, std::string(sent.begin(), sent.end()));
    EXPECT_EQ(transport->upFlow(), static_cast<int64_t>(sent.size()) + 430);
}

// A redirect on the same host posts the same bytes to the target, which the transport then
// names; anything else ends the request before a byte leaves for the new address.
TEST_F(CommunicateInterfaceTest, RedirectsStayOnTheSameHostAndTheWeb) {
    const std::string port = std::to_string(mPeer.Port());
    struct Case {
        std::string location;
        bool followed;
    } cases[] = {
        {"/analytics/moved", true},
        {"http://127.0.0.1:" + port + "/analytics/moved", true},
        {"http://localhost:" + port + "/analytics/moved", false},
        {"ftp://127.0.0.1:" + port + "/analytics/moved", false},
        {"file:///etc/passwd", false},
    };
    mPeer.SetPathScript("/analytics/moved", Answer(kPlainAnswer));
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Peer::Script redirect = Mode(Peer::Mode::kRedirect);
        redirect.location = c.location;
        mPeer.QueueScript(redirect);
        RecordingDelegate delegate;
        auto transport = Transport(mPeer.Url());
        transport->communicateWithSeverAsync(Model(200), &delegate, 15);
        ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 1; }));
        const std::vector<Peer::Logged> logged = mPeer.Requests();
        if (c.followed) {
            ASSERT_EQ(logged.size(), seen + 2);
            EXPECT_EQ(logged[seen + 1].path, "/analytics/moved");
            EXPECT_EQ(logged[seen + 1].body, logged[seen].body);
            EXPECT_EQ(delegate.responses().size(), 1u);
            EXPECT_EQ(transport->servUrl(), mPeer.Url("/analytics/moved"));
        } else {
            ASSERT_EQ(logged.size(), seen + 1);
            ASSERT_EQ(delegate.errors().size(), 1u);
            EXPECT_EQ(delegate.errors()[0].code, CommunicateInterface::kRedirectRefusedCode);
            EXPECT_EQ(transport->servUrl(), mPeer.Url());
        }
        seen = logged.size();
    }
}

// Requests that cannot go: each fails at once, sends nothing, and leaves the transport idle.
TEST_F(CommunicateInterfaceTest, RequestsThatCannotGoFailAtOnce) {
    struct Case {
        const char* name;
        int32_t network;
        std::optional<std::string> url;
        int32_t code;
    } cases[] = {
        {"no network", host::kNetworkStatusNone, std::string("http://127.0.0.1:1/a"), 11},
        {"no address", host::kNetworkStatusWiFi, std::nullopt, 15},
        {"not a web address", host::kNetworkStatusWiFi, std::string("ftp://127.0.0.1/a"), 15},
        {"a file", host::kNetworkStatusWiFi, std::string("file:///etc/passwd"), 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::SetNetworkStatus(c.network);
        RecordingDelegate delegate;
        auto transport = CommunicateInterface::create();
        transport->setServUrl(c.url);
        // Twice: a failed request never leaves the transport busy.
        for (size_t attempt = 1; attempt <= 2; ++attempt) {
            transport->communicateWithSeverAsync(Model(200), &delegate, 15);
            ASSERT_EQ(delegate.errors().size(), attempt);
            EXPECT_EQ(delegate.errors().back().code, c.code);
            EXPECT_FALSE(transport->isRunning());
        }
    }
    EXPECT_EQ(mPeer.Requests().size(), 0u);
}

// Once the response head is in, the limit is the base: silence between chunks ends the request
// after base + 1 ticks, however long the start took.
TEST_F(CommunicateInterfaceTest, AfterTheHeadTheLimitIsTheBase) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kHeadThenSilence));
    RecordingDelegate delegate;
    auto transport = Transport(mPeer.Url());
    transport->communicateWithSeverAsync(Model(200), &delegate, 15);
    ASSERT_TRUE(WaitUntil([&] { return transport->doTimeOut() == 15; }));
    EXPECT_EQ(transport->downFlow(), CommunicateInterface::kResponseHeadBytes);
    Step(15);
    EXPECT_EQ(delegate.outcomes(), 0u);
    Step(1);
    ASSERT_EQ(delegate.errors().size(), 1u);
    EXPECT_EQ(delegate.errors()[0].code, -1005);
}

// An envelope that cannot be built ends the request with the builder's error: nothing is sent
// and the transport takes the next request.
TEST_F(CommunicateInterfaceTest, AnEnvelopeThatCannotBeBuiltEndsTheRequest) {
    RecordingDelegate delegate;
    auto transport = Transport(mPeer.Url());
    transport->setZipAlg(0); // no such compression
    auto model = Model(200);
    model->sBuffer = std::make_shared<povatest::RequestBody>();
    transport->communicateWithSeverAsync(model, &delegate, 15);
    ASSERT_EQ(delegate.errors().size(), 1u);
    EXPECT_EQ(delegate.errors()[0].code, AnaErrorCode::kInvalidArgument);
    EXPECT_FALSE(transport->isRunning());
    mPeer.SetDefaultScript(Answer(kPlainAnswer));
    transport->setZipAlg(-1);
    transport->communicateWithSeverAsync(model, nullptr, 15);
    ASSERT_TRUE(WaitUntil([&] { return delegate.outcomes() == 2; }));
    EXPECT_EQ(delegate.responses().size(), 1u);
    EXPECT_EQ(mPeer.Requests().size(), 1u);
}

// A second call while a request runs is refused; the first still gets its one outcome.
TEST_F(CommunicateInterfaceTest, ASecondCallWhileRunningIsRefused) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    RecordingDelegate first;
    RecordingDelegate second;
    auto transport = Transport(mPeer.Url());
    transport->communicateWithSeverAsync(Model(200), &first, 15);
    ASSERT_TRUE(mPeer.WaitForRequests(1, testsupport::kHangGuard));
    transport->communicateWithSeverAsync(Model(201), &second, 15);
    Step(23);
    EXPECT_EQ(first.outcomes(), 1u);
    EXPECT_EQ(second.outcomes(), 0u);
    EXPECT_EQ(mPeer.Requests().size(), 1u);
}

} // namespace CommunicateInterfaceTestCases
