#include <gtest/gtest.h>

#include <stdexcept>

#include "AnaModel.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaNetworkTestSupport.h"
#include "AnalyticsNetwokHandler.h"
#include "TestSupport.h"

namespace AnaNetWorkHandlerQueueTestCases {

using ananettest::kPlainAnswer;
using ananettest::Peer;
using ananettest::WaitUntil;

// A handler that notes its hooks.
class NotingHandler : public AnalyticsNetwokHandler {
public:
    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override {
        std::lock_guard<std::mutex> lock(mNotes);
        mFinished.push_back(std::move(response));
    }
    void failWithResponse(const AnaError& error) override {
        std::lock_guard<std::mutex> lock(mNotes);
        mFailed.push_back(error);
    }
    void onRequestCancel() override {
        std::lock_guard<std::mutex> lock(mNotes);
        ++mDeclined;
    }
    void prepare(std::shared_ptr<AnaRequestDataPackage> request) override {
        if (mThrow) {
            throw std::runtime_error("a handler that cannot send");
        }
        AnalyticsNetwokHandler::prepare(std::move(request));
    }
    size_t finishedCount() const {
        std::lock_guard<std::mutex> lock(mNotes);
        return mFinished.size();
    }
    std::vector<AnaError> failed() const {
        std::lock_guard<std::mutex> lock(mNotes);
        return mFailed;
    }
    int declined() const {
        std::lock_guard<std::mutex> lock(mNotes);
        return mDeclined;
    }
    std::shared_ptr<CommunicateInterface> transport() const {
        return std::dynamic_pointer_cast<CommunicateInterface>(engine());
    }
    bool mThrow = false;

private:
    mutable std::mutex mNotes;
    std::vector<std::shared_ptr<NSResponsePackage>> mFinished;
    std::vector<AnaError> mFailed;
    int mDeclined = 0;
};

class Confirmer : public AnaUploadConformer {
public:
    explicit Confirmer(bool answer) : mAnswer(answer) {}
    bool confirmUpload() override { return mAnswer; }

private:
    bool mAnswer;
};

class AnaNetWorkHandlerQueueTest : public ananettest::AnaNetworkTest {
protected:
    void TearDown() override {
        mQueue.cancelAllOperations();
        AnalyticsNetwokHandler::setUploadConfirmer(nullptr);
        AnaModel::getDefualtAnaModel().setOsVerFloat(mOsVer);
        ananettest::AnaNetworkTest::TearDown();
    }

    std::shared_ptr<AnaRequestDataPackage> Request(int32_t cmd, int32_t priority = 1, bool retry = true) {
        auto request = AnaRequestDataPackage::initWithRequestPackage(Model(cmd), priority, mPeer.Url());
        request->needRetry = retry;
        return request;
    }

    std::shared_ptr<NotingHandler> Add(std::shared_ptr<AnaRequestDataPackage> request) {
        auto handler = std::make_shared<NotingHandler>();
        mQueue.addRequest(std::move(request), handler);
        return handler;
    }

    const float mOsVer = AnaModel::getDefualtAnaModel().osVerFloat();
    AnaNetWorkHandlerQueue mQueue;
};

// A silent server on Wi-Fi: -1005 after 22 ticks, "TIMEOUT"; 30 s later a retry with limit 45;
// 60 s after its time-out a last one with limit 90; then "FAIL" and the hook, once.
TEST_F(AnaNetWorkHandlerQueueTest, ASilentServerIsTriedThreeTimesWithGrowingLimits) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    auto handler = Add(Request(200));
    ASSERT_TRUE(mPeer.WaitForRequests(1, testsupport::kHangGuard));
    const struct {
        int32_t limit;
        int delayBefore; // seconds from the previous time-out to this attempt
        std::vector<std::string> reportsAfter;
    } attempts[] = {
        {22, 0, {"TIMEOUT"}},
        {45, 30, {"TIMEOUT", "TIMEOUT"}},
        {90, 60, {"TIMEOUT", "TIMEOUT", "FAIL"}},
    };
    size_t attempt = 0;
    for (const auto& a : attempts) {
        SCOPED_TRACE(attempt);
        if (a.delayBefore > 0) {
            Step(a.delayBefore - 1);
            EXPECT_FALSE(handler->transport()->isRunning());
            Step(1);
        }
        ASSERT_TRUE(handler->transport()->isRunning());
        ASSERT_TRUE(mPeer.WaitForRequests(++attempt, testsupport::kHangGuard));
        EXPECT_EQ(handler->transport()->doTimeOut(), a.limit);
        Step(a.limit);
        EXPECT_TRUE(handler->transport()->isRunning());
        EXPECT_EQ(mMonitor->statuses().size(), attempt - 1);
        Step(1);
        EXPECT_EQ(mMonitor->statuses(), a.reportsAfter);
    }
    EXPECT_TRUE(handler->isFinished());
    ASSERT_EQ(handler->failed().size(), 1u);
    EXPECT_EQ(handler->failed()[0].code, -1005);
    EXPECT_EQ(handler->finishedCount(), 0u);
    Step(200);
    EXPECT_EQ(mPeer.Requests().size(), 3u);
    EXPECT_EQ(mMonitor->statuses().size(), 3u);
    EXPECT_TRUE(mQueue.waitUntilAllOperationsAreFinished(testsupport::kHangGuard));
}

// Without a network nothing is sent: 11 at once, after 30 s and after 60 s more, with no
// traffic report until the one "FAIL".
TEST_F(AnaNetWorkHandlerQueueTest, NoNetworkFailsThreeTimesThenOnce) {
    host::SetNetworkStatus(host::kNetworkStatusNone);
    auto handler = Add(Request(200));
    ASSERT_TRUE(WaitUntil([&] { return handler->currentRetryCount() == 1; }));
    const struct {
        int seconds;
        int32_t retries;
        bool finished;
    } steps[] = {{29, 1, false}, {1, 2, false}, {59, 2, false}, {1, 2, true}};
    for (const auto& s : steps) {
        Step(s.seconds);
        EXPECT_EQ(handler->currentRetryCount(), s.retries);
        EXPECT_EQ(handler->isFinished(), s.finished);
    }
    EXPECT_EQ(mMonitor->statuses(), std::vector<std::string>{"FAIL"});
    ASSERT_EQ(handler->failed().size(), 1u);
    EXPECT_EQ(handler->failed()[0].code, 11);
    EXPECT_EQ(handler->timeout(), 120); // 30 off Wi-Fi, doubled on each retry
    EXPECT_EQ(mPeer.Requests().size(), 0u);
}

// An empty answer (13) is retried; the retry's answer finishes the handler with "FINISH". A
// failure the rules do not retry, or a request without retries, ends at once.
TEST_F(AnaNetWorkHandlerQueueTest, RetriesFollowTheCodeAndTheRequest) {
    mPeer.QueueScript(Mode(Peer::Mode::kEmptyBody));
    mPeer.QueueScript(Answer(kPlainAnswer));
    auto retried = Add(Request(200));
    ASSERT_TRUE(WaitUntil([&] { return retried->currentRetryCount() == 1; }));
    EXPECT_TRUE(mMonitor->statuses().empty());
    Step(30);
    ASSERT_TRUE(WaitUntil([&] { return retried->isFinished(); }));
    EXPECT_EQ(retried->finishedCount(), 1u);
    EXPECT_TRUE(retried->failed().empty());
    EXPECT_EQ(mMonitor->statuses(), std::vector<std::string>{"FINISH"});

    mPeer.QueueScript(Mode(Peer::Mode::kEmptyBody));
    auto once = Add(Request(200, 1, false));
    ASSERT_TRUE(WaitUntil([&] { return once->isFinished(); }));
    ASSERT_EQ(once->failed().size(), 1u);
    EXPECT_EQ(once->failed()[0].code, 13);

    mPeer.QueueScript(Mode(Peer::Mode::kCloseAfterHead));
    auto final = Add(Request(200));
    ASSERT_TRUE(WaitUntil([&] { return final->isFinished(); }));
    EXPECT_EQ(final->currentRetryCount(), 0);
    EXPECT_EQ(final->failed().size(), 1u);
}

// Three handlers waiting on a silent server hold every slot; the rest wait, the high priority
// first, and start as slots free.
TEST_F(AnaNetWorkHandlerQueueTest, AFourthRequestWaitsWhileThreeHang) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    std::vector<std::shared_ptr<NotingHandler>> hanging;
    for (int i = 0; i < 3; ++i) {
        hanging.push_back(Add(Request(200, 1, false)));
    }
    ASSERT_TRUE(mPeer.WaitForRequests(3, testsupport::kHangGuard));
    auto normal = Add(Request(201, 1, false));
    auto high = Add(Request(202, 2, false));
    EXPECT_EQ(mQueue.runningCount(), 3u);
    EXPECT_EQ(mQueue.waitingCount(), 2u);
    EXPECT_EQ(mPeer.Requests().size(), 3u);
    mQueue.cancelRequest(hanging[0]);
    ASSERT_TRUE(mPeer.WaitForRequests(4, testsupport::kHangGuard));
    EXPECT_EQ(mPeer.Requests()[3].request.cmd, 202);
    EXPECT_EQ(mQueue.waitingCount(), 1u);
    // The other two time out and make room for the last.
    Step(23);
    ASSERT_TRUE(mPeer.WaitForRequests(5, testsupport::kHangGuard));
    EXPECT_EQ(mPeer.Requests()[4].request.cmd, 201);
    EXPECT_TRUE(hanging[1]->isFinished());
    EXPECT_TRUE(hanging[2]->isFinished());
}

// Queue and thread priority from the request's priority; the thread's only on a system of 4.0 or
// later.
TEST_F(AnaNetWorkHandlerQueueTest, PrioritiesAtEnqueue) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    const struct {
        int32_t priority;
        float osVer;
        int32_t queuePriority;
        double threadPriority;
    } cases[] = {{0, 10.0f, -4, 0.1}, {1, 10.0f, 0, 0.8}, {2, 10.0f, 4, 1.0}, {5, 10.0f, 0, 0.8}, {2, 3.5f, 4, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priority);
        AnaModel::getDefualtAnaModel().setOsVerFloat(c.osVer);
        auto handler = Add(Request(200, c.priority, false));
        EXPECT_EQ(handler->queuePriority(), c.queuePriority);
        EXPECT_DOUBLE_EQ(handler->threadPriority(), c.threadPriority);
        mQueue.cancelRequest(handler);
    }
}

// Handlers that end without an outcome still free their slot: a declined upload (nothing sent)
// and a handler whose run throws; an unknown kind gives no handler.
TEST_F(AnaNetWorkHandlerQueueTest, HandlersEndingWithoutOutcomeFreeTheirSlots) {
    AnalyticsNetwokHandler::setUploadConfirmer(std::make_shared<Confirmer>(false));
    std::vector<std::shared_ptr<NotingHandler>> declined;
    for (int i = 0; i < 4; ++i) {
        declined.push_back(Add(Request(200)));
    }
    ASSERT_TRUE(mQueue.waitUntilAllOperationsAreFinished(testsupport::kHangGuard));
    for (const auto& handler : declined) {
        EXPECT_TRUE(handler->isFinished());
        EXPECT_EQ(handler->declined(), 1);
        EXPECT_TRUE(handler->failed().empty());
    }
    AnalyticsNetwokHandler::setUploadConfirmer(std::make_shared<Confirmer>(true));
    for (int i = 0; i < 4; ++i) {
        auto handler = std::make_shared<NotingHandler>();
        handler->mThrow = true;
        mQueue.addRequest(Request(200), handler);
    }
    ASSERT_TRUE(mQueue.waitUntilAllOperationsAreFinished(testsupport::kHangGuard));
    EXPECT_EQ(mPeer.Requests().size(), 0u);
    EXPECT_TRUE(mMonitor->statuses().empty());

    mQueue.registHandlerClass<NotingHandler>("NotingHandler");
    auto request = Request(200);
    request->handlerKey = "NoSuchHandler";
    EXPECT_EQ(mQueue.addRequest(request), nullptr);
    mPeer.SetDefaultScript(Answer(kPlainAnswer));
    request->handlerKey = "NotingHandler";
    auto made = std::dynamic_pointer_cast<NotingHandler>(mQueue.addRequest(request));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return made->isFinished(); }));
    EXPECT_EQ(made->finishedCount(), 1u);
}

// A handler cancelled while its exchange runs hears its answer and drops it: no hook, no report.
TEST_F(AnaNetWorkHandlerQueueTest, ACancelledHandlerDropsItsSuccess) {
    mPeer.SetDefaultScript(Mode(Peer::Mode::kSilence));
    auto handler = Add(Request(200));
    ASSERT_TRUE(mPeer.WaitForRequests(1, testsupport::kHangGuard));
    mQueue.cancelRequest(handler);
    EXPECT_TRUE(handler->isCancelled());
    EXPECT_TRUE(handler->isFinished());
    mPeer.AnswerSilent(Answer(kPlainAnswer));
    ASSERT_TRUE(WaitUntil([&] { return !handler->transport()->isRunning(); }));
    EXPECT_EQ(handler->finishedCount(), 0u);
    EXPECT_TRUE(mMonitor->statuses().empty());
}

// A redirect on the same host: the handler's traffic report names the target, where the peer
// logged the very bytes of the first post.
TEST_F(AnaNetWorkHandlerQueueTest, TheReportNamesTheRedirectTarget) {
    Peer::Script redirect = Mode(Peer::Mode::kRedirect);
    redirect.location = "/analytics/moved";
    mPeer.QueueScript(redirect);
    mPeer.SetPathScript("/analytics/moved", Answer(kPlainAnswer));
    auto handler = Add(Request(200));
    ASSERT_TRUE(WaitUntil([&] { return handler->isFinished(); }));
    const std::vector<Peer::Logged> logged = mPeer.Requests();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].body, logged[0].body);
    const std::vector<ananettest::FlowReport> reports = mMonitor->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].status, "FINISH");
    EXPECT_EQ(reports[0].url, mPeer.Url("/analytics/moved"));
    EXPECT_EQ(reports[0].up, static_cast<int64_t>(logged[0].body.size()) + 430);
    testpeers::AnalyticsPeerAnswer answer = Answer(kPlainAnswer).answer;
    answer.requestId = logged[1].request.requestId;
    const std::string answered = testpeers::AnalyticsPeerEnvelope::BuildAnswer(answer, AnaCipherKeys::StoreKey());
    EXPECT_EQ(reports[0].down, static_cast<int64_t>(answered.size()) + 66);
    EXPECT_EQ(handler->finishedCount(), 1u);
}

// A failed answer's result byte is written as a number: as a character it is a control byte.
TEST(AnalyticsNetwokHandlerTest, FailedResultsAreLoggedAsNumbers) {
    const struct {
        int32_t result;
        const char* line;
    } cases[] = {
        {3, "ERROR: AnaMixDataUploader failed with  error result code 3 "},
        {-1, "ERROR: AnaMixDataUploader failed with  error result code -1 "},
        {65, "ERROR: AnaMixDataUploader failed with  error result code 65 "},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        AnalyticsNetwokHandler::logFailedResult("AnaMixDataUploader", c.result);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
    }
}

} // namespace AnaNetWorkHandlerQueueTestCases
