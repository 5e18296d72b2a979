/*
 * Downloads packages from a test peer through the update's HTTP service and checks both what the
 * callback reports and what stays on disk. A test takes a client from the service, starts a
 * transfer to a file with a size limit, waits for the completion and hands the client back. The
 * service is a single instance shared by the tests, so a client that is not returned would disturb
 * the next one; SetUp and TearDown both check that none is busy.
 */
#include "RUHttpService.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestPeer.h"
#include "NPHTTPClient.h"
#include "TestSupport.h"

namespace RUHttpServiceTestCases {

namespace {

using namespace std::chrono_literals;
using client_update_protocpl_old::RUHttpService;
using testpeers::HttpTestPeer;

// Generous: the waits end as soon as the event happens, the bound only stops a hung test.
constexpr auto kWait = testsupport::kHangGuard;
// The size limit given to the client. The peer's "/pkg" has exactly this length and "/big" one
// byte more, so 5,000 bytes must pass and 5,001 must fail.
constexpr uint32_t kOffered = 5000;

// Carries the result from the callback to the waiting test, under a mutex because the two may run
// on different threads. The status starts at 99, which no case expects, so a callback that never
// ran cannot look like a success or a failure.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    int calls = 0;
    uint32_t status = 99;
    bool dataWasNull = false;
    uint32_t length = 0;

    static void Callback(uint32_t status, void* data, uint32_t length, void* user) {
        Completion& self = *static_cast<Completion*>(user);
        std::lock_guard<std::mutex> lock(self.mutex);
        ++self.calls;
        self.status = status;
        self.dataWasNull = data == nullptr;
        self.length = length;
        // Notifying with the lock still held keeps the waiter from returning before this call is
        // done with the condition variable.
        self.done.notify_all();
    }

    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers a callback that came before the wait began. False means the
        // bound ran out without one.
        return done.wait_for(lock, kWait, [this] { return calls > 0; });
    }
};

// The names in folder, in order: a download must leave no file of its own behind but the package.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes run 7, 38, 69 and so on, and repeat only after 256 because 31 is odd. A piece lost or
// written at the wrong place therefore shows, unless it is off by a multiple of 256.
std::string Package(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + 7);
    }
    return bytes;
}

class RUHttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.Start());
        ASSERT_EQ(service.BusyCount(), 0u);
        dir.Write("source", "a file the client must not read");
        peer.SetBody("/pkg", Package(kOffered));
        peer.SetBody("/big", Package(kOffered + 1));
        peer.SetBody("/big-unannounced", Package(kOffered + 1), false);
        peer.SetRedirect("/moved", peer.Url("/pkg"));
        // The target exists and is readable, so a failure here comes from refusing the redirect
        // and not from a missing file.
        peer.SetRedirect("/to-file", "file://" + dir.Path() + "/source");
    }
    void TearDown() override {
        EXPECT_EQ(service.BusyCount(), 0u);
        EXPECT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    }

    // Fetches url to the package path through a client of the service, as the update does.
    Completion& Download(const std::string& url) {
        NPHTTPClient* client = service.GetHttpClient();
        EXPECT_TRUE(client->HttpGetToFile(url, Path(), kOffered, Completion::Callback, &completion));
        EXPECT_TRUE(completion.Wait());
        EXPECT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
        // Read before the client goes back, because from then on the service may give it to
        // someone else.
        responseCode = client->GetResponseCode();
        service.RetrieveHttpClient(client);
        return completion;
    }

    std::string Path() const { return dir.Path() + "/update.pkg"; }

    // Shared by all tests in the process, which is why the queue test measures against the idle
    // count it finds instead of a fixed number.
    RUHttpService& service = RUHttpService::GetInstance();
    HttpTestPeer peer;
    testsupport::TempDir dir;
    // Good for one transfer per test: calls is not reset, so a second Wait would return at once
    // with the first result.
    Completion completion;
    int32_t responseCode = -1;
};

TEST_F(RUHttpServiceTest, ClientsComeFromTheIdleQueueAndGoBack) {
    const size_t idle = service.IdleCount();
    EXPECT_GE(idle, 3u);
    std::vector<NPHTTPClient*> taken;
    // Takes one client more than the queue holds: with 3 idle, 4 are taken, and the last one has
    // to be supplied although the queue is empty.
    for (size_t i = 0; i <= idle; ++i) {
        taken.push_back(service.GetHttpClient());
    }
    EXPECT_EQ(service.IdleCount(), 0u);
    EXPECT_EQ(service.BusyCount(), idle + 1);
    for (NPHTTPClient* client : taken) {
        service.RetrieveHttpClient(client);
    }
    // Handing back a client twice, or one the service never gave out, must not add to the queue. A
    // client queued twice could end up with two users at the same time.
    service.RetrieveHttpClient(taken.front());
    NPHTTPClient stranger;
    service.RetrieveHttpClient(&stranger);
    EXPECT_EQ(service.IdleCount(), idle + 1);
    EXPECT_EQ(service.BusyCount(), 0u);
    // The queue hands out its front: the first client handed back.
    NPHTTPClient* again = service.GetHttpClient();
    EXPECT_EQ(again, taken.front());
    service.RetrieveHttpClient(again);
}

// Status is what the callback gets, 0 for success and 1 for failure; code is the HTTP response.
// The two are independent: a body over the limit fails although the peer answered 200.
struct DownloadCase {
    const char* name;
    const char* path; // on the peer; a leading "file:" names the test folder's source file
    uint32_t status;
    int32_t code; // the last response: a refused redirect leaves its own
};

void PrintTo(const DownloadCase& param, std::ostream* out) {
    *out << param.name;
}

class RUHttpServiceDownloadTest : public RUHttpServiceTest,
                                  public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(RUHttpServiceDownloadTest, FileHoldsTheBodyOnlyWhenItSucceeded) {
    const std::string path = GetParam().path;
    // The folder's path is known only once the fixture exists, so the static case table uses
    // "file:" as a marker that is turned into a real URL here.
    const std::string url = path == "file:" ? "file://" + dir.Path() + "/source" : peer.Url(path);
    Completion& done = Download(url);
    EXPECT_EQ(done.status, GetParam().status);
    EXPECT_EQ(responseCode, GetParam().code);
    EXPECT_TRUE(done.dataWasNull);
    if (GetParam().status == 0) {
        EXPECT_EQ(done.length, kOffered);
        EXPECT_EQ(dir.Read("update.pkg"), Package(kOffered));
        EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"source", "update.pkg"}));
    } else {
        EXPECT_EQ(done.length, 0u);
        // A failed download leaves neither the package nor a partial file, so the source file is
        // all that remains.
        EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"source"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RUHttpServiceDownloadTest,
    ::testing::Values(DownloadCase{"RightBytes", "/pkg", 0, 200},
                      DownloadCase{"RedirectToHttp", "/moved", 0, 200},
                      DownloadCase{"MoreThanOffered", "/big", 1, 200},
                      DownloadCase{"MoreThanOfferedUnannounced", "/big-unannounced", 1, 200},
                      DownloadCase{"NotFound", "/missing", 1, 404}, DownloadCase{"FileUrl", "file:", 1, 0},
                      DownloadCase{"RedirectToFile", "/to-file", 1, 302}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

TEST_F(RUHttpServiceTest, PackageThatCannotBeWrittenFails) {
    NPHTTPClient* client = service.GetHttpClient();
    // The start is accepted even though the target folder does not exist; the failure arrives
    // through the callback.
    ASSERT_TRUE(client->HttpGetToFile(peer.Url("/pkg"), dir.Path() + "/missing/update.pkg", kOffered,
                                      Completion::Callback, &completion));
    ASSERT_TRUE(completion.Wait());
    service.RetrieveHttpClient(client);
    EXPECT_EQ(completion.status, 1u);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"source"});
}

TEST_F(RUHttpServiceTest, ProgressCountsTheRunningTransferAndAHandedBackClientLeavesNoFile) {
    NPHTTPClient* client = service.GetHttpClient();
    ASSERT_TRUE(client->HttpGetToFile(peer.Url("/slow"), Path(), 200000, Completion::Callback, &completion));
    ASSERT_TRUE(peer.WaitSlowStarted(kWait));
    // The first 1 KiB is on its way: wait until the client has it (bounded, never timed).
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // The deadline ends the loop if the bytes never come, and the check after it then reports the
    // failure.
    while (service.GetCurDownloadSize() < 1024 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(service.GetCurDownloadSize(), 1024u);
    // Returning a client in mid-transfer abandons the request: progress falls to 0, the peer sees
    // the connection closed, and the callback is not called.
    service.RetrieveHttpClient(client);
    EXPECT_EQ(service.GetCurDownloadSize(), 0u);
    EXPECT_EQ(peer.WaitSlowEnded(kWait), HttpTestPeer::SlowEnd::ClientClosed);
    // Once all requests have ended no callback can still come, so calls can be read without the
    // lock and the folder listed.
    ASSERT_TRUE(NPHTTPClient::WaitForAllRequests(testsupport::kHangGuardMs));
    EXPECT_EQ(completion.calls, 0);
    // Neither the package nor the file it was being written to.
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"source"});
}

} // namespace

} // namespace RUHttpServiceTestCases
