/*
 * Tests the service that carries game messages over a socket, using a test double whose
 * connection, frames and failures are triggered by hand. Compile-time checks fix which body type
 * each command accepts. At run time the auth callback, request errors, observers and notifications
 * all write to one journal, so a single comparison covers both content and order. Requests sent
 * before login wait in a queue, which is flushed when the login is accepted or failed when it is
 * not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "NPSlot.h"
#include "PkgCS.h"
#include "ServiceTestDoubles.h"
#include "TestSupport.h"

namespace NPPylonSocketServiceTestCases {

namespace {

using HalvornGame::NPPylonSocketService;
using HalvornGame::NPSocketService;
using servicedoubles::Frame;
using servicedoubles::SocketLog;
using servicedoubles::TestService;

// Whether SendCrsMsg<Cmd> takes a Body.
template <uint32_t Cmd, class Body, class = void> struct Sendable : std::false_type {};
// Chosen only if the call in decltype compiles for this command and body; otherwise the primary
// template answers false. It sees only what the signature of SendCrsMsg rejects, as an error
// inside the function's body would stop the build instead.
template <uint32_t Cmd, class Body>
struct Sendable<Cmd, Body,
                std::void_t<decltype(std::declval<NPPylonSocketService&>().SendCrsMsg<Cmd>(
                    std::declval<Body&>(), nullptr, nullptr))>> : std::true_type {};

static_assert(Sendable<204, PkgCS::CSMailGetListReq>::value, "a request with its own record");
static_assert(Sendable<603, PkgCS::CSNoticePlayNtf>::value, "a message that awaits no reply");
static_assert(Sendable<1, PkgCS::CSHeartBeat>::value, "a body given as a bare number");
static_assert(!Sendable<204, PkgCS::CSMailDelReq>::value, "another command's record");
static_assert(!Sendable<205, PkgCS::CSMailGetListRes>::value, "a reply the client never sends");
static_assert(!Sendable<1, uint32_t>::value, "a number of another width");

// Everything that happens, in the order it happens, in one list.
class Journal : public servicedoubles::AuthJournal {
public:
    void OnObserved(int code, char const* text) {
        lines.push_back("observer " + std::to_string(code) + " '" + text + "'");
    }
    // Writes command, length and first byte, so {5, 6} for command 630 gives "notify 630 2 5". It
    // reads body[0] unchecked, so a frame sent to it needs at least one byte.
    void OnNotify(unsigned int cmdId, unsigned char* body, unsigned int length) {
        lines.push_back("notify " + std::to_string(cmdId) + " " + std::to_string(length) + " " +
                        std::to_string(body[0]));
    }
};

// A notification slot that registers another slot for the same command the first time it runs.
class Registrar {
public:
    Registrar(NPPylonSocketService& service, Journal& journal) : mService(service), mJournal(journal) {}
    void OnNotify(unsigned int cmdId, unsigned char* body, unsigned int length) {
        mJournal.OnNotify(cmdId, body, length);
        // Without this flag each delivery would add one more slot, and the list would keep
        // growing.
        if (!mAdded) {
            mAdded = true;
            mService.AddNotification(cmdId, NPMakeSlot(&mJournal, &Journal::OnNotify));
        }
    }

private:
    NPPylonSocketService& mService;
    Journal& mJournal;
    bool mAdded = false;
};

// A service with one host, an observer and a login callback that share the journal. It is not
// logged in yet, so each test chooses how the login starts.
class PylonService : public ::testing::Test {
protected:
    PylonService() {
        service = std::make_unique<TestService>(log);
        service->SetHostInfoVec({servicedoubles::Host("127.0.0.1", 4000)});
        service->AddErrorNotification(NPMakeSlot(&journal, &Journal::OnObserved));
        service->SetAuthCallBack(&journal);
    }

    // Sends a request with no reply slot and returns its id, which the error slot puts in its
    // "request" line. If no login is under way, sending starts one.
    uint32_t SendMailList() {
        PkgCS::CSMailGetListReq body;
        body.construct();
        return service->SendCrsMsg<204>(body, nullptr, NPMakeSlot(&journal, &Journal::OnRequestError));
    }

    servicedoubles::ServiceEnvironment environment;
    SocketLog log;
    Journal journal;
    // Declared last and so destroyed first, while the log and the journal it points to still
    // exist.
    std::unique_ptr<TestService> service;
};

TEST_F(PylonService, NotificationsReachEverySlotOfTheirCommandInOrder) {
    // Registered ahead of the journal's own slot, so its addition lands at the end of the list
    // while the delivery is still walking it.
    Registrar registrar(*service, journal);
    service->AddNotification(630, NPMakeSlot(&registrar, &Registrar::OnNotify));
    service->AddNotification(630, NPMakeSlot(&journal, &Journal::OnNotify));
    service->Login();
    service->Socket()->Receive(Frame(630, 0, {5, 6}));
    service->Socket()->Receive(Frame(631, 0, {7})); // no slots: dropped
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"notify 630 2 5", "notify 630 2 5", "notify 630 2 5"}))
        << "the slot registered during the delivery is called in the same delivery";
}

// A flood of frames the game cannot use costs a line a kind, not a line a frame: the first of each
// kind is logged as it comes, the counts when the connection closes; the next connection starts
// its own count.
TEST_F(PylonService, DroppedFramesAreLoggedOncePerKindWithTheirCount) {
    // Counts the captured lines that contain the fragment, not how often it occurs in them.
    const auto count = [](const testsupport::LogCapture& capture, const std::string& fragment) {
        size_t lines = 0;
        for (const std::string& line : capture.Lines()) {
            lines += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return lines;
    };
    for (int connection = 0; connection < 2; ++connection) {
        // A fresh capture for each round: the second connection must log its first drops again and
        // count from zero, or the same expectations fail.
        testsupport::LogCapture capture;
        service->Login();
        for (int i = 0; i < 5000; ++i) {
            service->Socket()->Receive(Frame(631, 0, {7}));
        }
        for (int i = 0; i < 3; ++i) {
            service->Socket()->Receive(Frame(632, 0, {7}));
        }
        service->Socket()->Receive(Frame(633, 0, {7}));
        EXPECT_EQ(count(capture, "dropped a notification of command 631 (1 bytes), which nothing handles"), 1u);
        EXPECT_EQ(count(capture, "dropped a notification of command 632"), 1u);
        EXPECT_EQ(count(capture, "dropped a notification of command 633"), 1u);
        // The totals are held back until Close, so none may appear while the connection is open.
        EXPECT_EQ(count(capture, "frames dropped on this connection"), 0u);
        service->Close(false);
        // The total includes the frame already logged on arrival: all 5000, not 4999.
        EXPECT_EQ(count(capture, "5000 frames dropped on this connection: notifications of command 631, which "
                                 "nothing handles"),
                  1u);
        EXPECT_EQ(count(capture, "3 frames dropped on this connection: notifications of command 632"), 1u);
        // A kind dropped once was told in full already.
        EXPECT_EQ(count(capture, "dropped on this connection: notifications of command 633"), 0u);
    }
}

// The login page hears of a failed login it started before the requests fail and the observers
// are told; a login a request started is not the page's.
TEST_F(PylonService, AFailureTellsTheLoginPageThenTheRequestsThenTheObservers) {
    // An explicit login from the login page. The request sent next joins it and does not turn it
    // into an implicit one.
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    EXPECT_FALSE(service->IsImplicitLogin());
    const uint32_t id = SendMailList();
    // A failed connection becomes code 10002 for all three listeners, while the connect time-out
    // further down becomes 10001.
    service->Socket()->Fail(HalvornGame::NPSocketErrorFailed);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"auth failed 10002 ''", "request " + std::to_string(id) + " 10002",
                                        "observer 10002 ''"}));
    // The error handling flag is already cleared once everyone has been told.
    EXPECT_FALSE(service->IsInErrorHandling());

    journal.lines.clear();
    // The failure ended the earlier login, so this request starts its own. That makes it implicit,
    // and the journal gets no "auth failed" line.
    const uint32_t implicit = SendMailList();
    EXPECT_TRUE(service->IsImplicitLogin());
    service->Socket()->Fail(HalvornGame::NPSocketErrorConnectTimeout);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"request " + std::to_string(implicit) + " 10001",
                                                       "observer 10001 ''"}));
}

TEST_F(PylonService, ALoginPageLoginWithoutHostsFailsAtTheNextUpdate) {
    service->SetHostInfoVec({});
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    // With no host to try, ReqAuth still returns without calling back; the failure waits for
    // Update, so the caller is never re-entered.
    EXPECT_TRUE(journal.lines.empty());
    service->Update(0.016f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"auth failed 10002 ''", "observer 10002 ''"}));
}

TEST_F(PylonService, AnAcceptedLoginSendsTheQueueBeforeTellingTheLoginPage) {
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    SendMailList();
    SendMailList();
    struct Writes : HalvornGame::NPPylonSocketServiceCallBack {
        explicit Writes(const SocketLog& log) : log(log) {}
        // Notes how many writes had reached the socket when the success was announced. Seeing 2
        // means both queued requests went out first; telling the page before the flush would give
        // 0.
        void OnAuthSuccess() override { seen = log.written.size(); }
        void OnAuthFailed(int32_t, const char*) override {}
        void DoUpdateSig() override {}
        const SocketLog& log;
        size_t seen = 0;
    } writes(log);
    service->SetAuthCallBack(&writes);
    // Connecting alone does not release the queue; the requests go out when the login is accepted
    // on the next line.
    service->Socket()->Accept();
    service->OnAuthSuccess();
    EXPECT_EQ(service->GetState(), NPSocketService::kLoggedIn);
    EXPECT_EQ(writes.seen, 2u);
}

TEST_F(PylonService, ARefusedLoginFailsEverythingWith10005) {
    service->ReqAuth(0, 0, 0, nullptr, nullptr, 0);
    const uint32_t id = SendMailList();
    // A refusal by the server takes the same path as a lost connection, page first, then requests,
    // then observers, but with its own code, and it leaves the service closed.
    service->OnAuthFailed();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"auth failed 10005 ''", "request " + std::to_string(id) + " 10005",
                                        "observer 10005 ''"}));
    EXPECT_EQ(service->GetState(), NPSocketService::kClosed);
}

} // namespace

} // namespace NPPylonSocketServiceTestCases
