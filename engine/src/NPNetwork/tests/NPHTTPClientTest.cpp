#include "NPHTTPClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "HttpTestPeer.h"
#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace NPHTTPClientTestCases {

namespace {

using namespace std::chrono_literals;
using testpeers::HttpTestPeer;

// Generous: the waits end as soon as the event happens, the bound only stops a hung test.
constexpr auto kWait = testsupport::kHangGuard;

// Records callbacks from request threads; tests block on it instead of sleeping.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    int calls = 0;
    uint32_t status = 99;
    bool dataWasNull = false;
    uint32_t length = 0;
    std::string body;
    // Filled in on the request thread, while the client is still busy with this request.
    bool refusedInsideCallback = false;
    NPHTTPClient* client = nullptr;

    static void Callback(uint32_t status, void* data, uint32_t length, void* user) {
        Completion& self = *static_cast<Completion*>(user);
        bool refused = false;
        if (self.client != nullptr) {
            refused = !self.client->HttpGet("http://127.0.0.1:1/", Callback, user, nullptr);
        }
        std::lock_guard<std::mutex> lock(self.mutex);
        ++self.calls;
        self.status = status;
        self.dataWasNull = data == nullptr;
        self.length = length;
        self.body = data == nullptr ? std::string() : std::string(static_cast<const char*>(data), length);
        self.refusedInsideCallback = refused;
        self.done.notify_all();
    }

    bool WaitCalls(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return done.wait_for(lock, kWait, [&] { return calls >= count; });
    }
    int Calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

class NPHTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.Start()); }
    void TearDown() override {
        client.reset();
        // No request thread may outlive the test that started it.
        EXPECT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    }

    HttpTestPeer peer;
    std::unique_ptr<NPHTTPClient> client = std::make_unique<NPHTTPClient>();
};

TEST_F(NPHTTPClientTest, OkDeliversBodyFirstOfDuplicateHeadersAndSizes) {
    Completion completion;
    completion.client = client.get();
    ASSERT_TRUE(client->HttpGet(peer.Url("/ok"), Completion::Callback, &completion, "kept"));
    ASSERT_TRUE(completion.WaitCalls(1));
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));

    EXPECT_EQ(completion.status, 0u);
    EXPECT_EQ(completion.body, "hello from the peer");
    EXPECT_EQ(completion.length, completion.body.size());
    // The client stays busy until its callback has returned.
    EXPECT_TRUE(completion.refusedInsideCallback);
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(client->GetResponseCode(), 200);

    std::string value = "untouched";
    client->GetHeader("X-Dup", value);
    EXPECT_EQ(value, "first");
    client->GetHeader("Content-Type", value);
    EXPECT_EQ(value, "text/plain");
    value = "untouched";
    client->GetHeader("x-dup", value); // names match exactly
    EXPECT_EQ(value, "untouched");

    EXPECT_EQ(client->GetContextSize(), 19.0);
    EXPECT_GT(client->GetRequestSize(), 0u);
    EXPECT_GT(client->GetHeaderSize(), 0u);
    EXPECT_EQ(client->ContentReceived(), 0u);

    client->ResetData();
    EXPECT_EQ(client->GetResponseCode(), 200);
    EXPECT_EQ(client->GetContextSize(), 0.0);
    EXPECT_EQ(client->GetHeaderSize(), 0u);
    client->GetHeader("X-Dup", value);
    EXPECT_EQ(value, "untouched");
}

TEST_F(NPHTTPClientTest, RedirectsWithinLimitReportTheFinalResponse) {
    Completion completion;
    ASSERT_TRUE(client->HttpGet(peer.Url("/redirect/1"), Completion::Callback, &completion, nullptr));
    ASSERT_TRUE(completion.WaitCalls(1));
    EXPECT_EQ(completion.status, 0u);
    EXPECT_EQ(completion.body, "hello from the peer");
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    std::string hop = "none";
    client->GetHeader("X-Hop", hop);
    EXPECT_EQ(hop, "none");
    std::string dup;
    client->GetHeader("X-Dup", dup);
    EXPECT_EQ(dup, "first");
}

struct FailureCase {
    const char* name;
    const char* path; // null: a loopback port nobody listens on
    int32_t code;
    const char* reason; // what GetFailureReason says; null: the transfer library's own words
};

class NPHTTPClientFailureTest : public NPHTTPClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NPHTTPClientFailureTest, ReportsFailureWithCode) {
    testpeers::ClosedLoopbackPort closed;
    const FailureCase& param = GetParam();
    const std::string url = param.path != nullptr
                                ? peer.Url(param.path)
                                : "http://127.0.0.1:" + std::to_string(closed.Port()) + "/ok";
    Completion completion;
    ASSERT_TRUE(client->HttpGet(url, Completion::Callback, &completion, nullptr));
    ASSERT_TRUE(completion.WaitCalls(1));
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.status, 1u);
    EXPECT_TRUE(completion.dataWasNull);
    EXPECT_EQ(completion.length, 0u);
    EXPECT_EQ(client->GetResponseCode(), param.code);
    if (param.reason != nullptr) {
        EXPECT_EQ(client->GetFailureReason(), param.reason);
    } else {
        EXPECT_FALSE(client->GetFailureReason().empty());
    }
    EXPECT_EQ(client->GetContextSize(), 0.0);
    EXPECT_FALSE(client->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, NPHTTPClientFailureTest,
                         ::testing::Values(FailureCase{"NotFound", "/missing", 404, "the server answered 404"},
                                           FailureCase{"Unreachable", nullptr, 0, nullptr},
                                           // The connection closes 100 bytes into a 1000-byte body.
                                           FailureCase{"CutShortAfterOk", "/cut", 200,
                                                       "the server sent 100 bytes of the 1000 it announced"},
                                           FailureCase{"TooManyRedirects", "/redirect/2", 302, nullptr},
                                           FailureCase{"RedirectToFile", "/redirect-file", 302, nullptr}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A streamed body reaches its path only whole: a failure keeps what was there, and a link there is
// replaced, never written through.
TEST_F(NPHTTPClientTest, BodyToFileReplacesThePathOnlyWhenWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.Write("body", "older");
    Completion failed;
    ASSERT_TRUE(client->HttpGetToFile(peer.Url("/cut"), path, 1000, Completion::Callback, &failed));
    ASSERT_TRUE(failed.WaitCalls(1));
    EXPECT_EQ(failed.status, 1u);
    EXPECT_EQ(client->GetFailureReason(), "the server sent 100 bytes of the 1000 it announced");
    EXPECT_EQ(dir.Read("body"), "older");

    const std::string target = dir.Write("target", "not to be written");
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    Completion done;
    ASSERT_TRUE(client->HttpGetToFile(peer.Url("/ok"), path, 1000, Completion::Callback, &done));
    ASSERT_TRUE(done.WaitCalls(1));
    EXPECT_EQ(done.status, 0u);
    EXPECT_TRUE(done.dataWasNull);
    EXPECT_EQ(done.length, 19u);
    EXPECT_EQ(dir.Read("body"), "hello from the peer");
    EXPECT_EQ(dir.Read("target"), "not to be written");
}

TEST_F(NPHTTPClientTest, BodyStartsEmptyForEachRequest) {
    Completion first;
    ASSERT_TRUE(client->HttpGet(peer.Url("/body/first-body"), Completion::Callback, &first, nullptr));
    ASSERT_TRUE(first.WaitCalls(1));
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    EXPECT_EQ(first.body, "first-body");

    // No reset in between: the second body must not follow the first.
    Completion second;
    ASSERT_TRUE(client->HttpGet(peer.Url("/body/second"), Completion::Callback, &second, nullptr));
    ASSERT_TRUE(second.WaitCalls(1));
    EXPECT_EQ(second.status, 0u);
    EXPECT_EQ(second.body, "second");
    EXPECT_EQ(first.Calls(), 1);
}

TEST_F(NPHTTPClientTest, CancelAbortsTransferAndNeverCallsBack) {
    Completion cancelled;
    ASSERT_TRUE(client->HttpGet(peer.Url("/slow"), Completion::Callback, &cancelled, nullptr));
    ASSERT_TRUE(peer.WaitSlowStarted(kWait));
    Completion refused;
    EXPECT_FALSE(client->HttpGet(peer.Url("/ok"), Completion::Callback, &refused, nullptr));
    EXPECT_TRUE(client->IsRunning());

    client->CancelRequest();
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(client->ContentReceived(), 0u);

    // The client is reusable at once; the abandoned transfer must not write into the new one.
    Completion reused;
    ASSERT_TRUE(client->HttpGet(peer.Url("/body/after-cancel"), Completion::Callback, &reused, nullptr));
    ASSERT_TRUE(reused.WaitCalls(1));
    EXPECT_EQ(reused.status, 0u);
    EXPECT_EQ(reused.body, "after-cancel");

    // The peer sees the connection dropped long before the slow body would have ended.
    EXPECT_EQ(peer.WaitSlowEnded(kWait), HttpTestPeer::SlowEnd::ClientClosed);
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    EXPECT_EQ(cancelled.Calls(), 0);
    EXPECT_EQ(refused.Calls(), 0);
}

TEST_F(NPHTTPClientTest, ClientMayBeDestroyedWhileItsRequestRuns) {
    Completion completion;
    ASSERT_TRUE(client->HttpGet(peer.Url("/slow"), Completion::Callback, &completion, nullptr));
    ASSERT_TRUE(peer.WaitSlowStarted(kWait));
    client.reset();
    EXPECT_EQ(peer.WaitSlowEnded(kWait), HttpTestPeer::SlowEnd::ClientClosed);
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    EXPECT_EQ(completion.Calls(), 0);
}

std::atomic<int> sPipeSignals{0};

void CountPipeSignal(int) {
    sPipeSignals.fetch_add(1);
}

// The peer keeps sending a slow body to a client that has closed: its sends then fail with EPIPE,
// which must end the response without a SIGPIPE (counted here instead of killing the process).
TEST_F(NPHTTPClientTest, PeerSurvivesAClientThatHangsUp) {
    struct sigaction counting {};
    struct sigaction previous {};
    counting.sa_handler = CountPipeSignal;
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);
    sPipeSignals.store(0);

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(peer.Port());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string request = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    // Read the head and the first 1 KiB, so the close sends an orderly end rather than a reset: the
    // peer's next send is then answered with a reset, and the one after fails with EPIPE.
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == std::string::npos ||
           received.size() < received.find("\r\n\r\n") + 4 + 1024) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        ASSERT_GT(n, 0);
        received.append(buffer, static_cast<size_t>(n));
    }
    close(fd);

    EXPECT_EQ(peer.WaitSlowEnded(kWait), HttpTestPeer::SlowEnd::ClientClosed);
    EXPECT_EQ(sPipeSignals.load(), 0);
    sigaction(SIGPIPE, &previous, nullptr);
}

} // namespace

} // namespace NPHTTPClientTestCases
