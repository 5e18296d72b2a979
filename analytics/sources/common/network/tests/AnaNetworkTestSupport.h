/*
 * Sets a common stage for transport tests: a loopback HTTP peer, a virtual SDK clock and recorders
 * for what the SDK reports. A test scripts the peer, starts a request, then waits in real time
 * with WaitUntil for an answer or moves virtual time with Step towards a timeout. The recorders
 * guard their lists with a mutex and hand out copies, so a test can read while callbacks still
 * arrive.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaRequestDataPackage.h"
#include "AnaTimerService.h"
#include "AnalyticsHttpPeer.h"
#include "Analytics.h"
#include "CommunicateInterface.h"
#include "HostNetwork.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "TestSupport.h"
#include "anaNetFlowMonitor.h"

namespace ananettest {

using Peer = testpeers::AnalyticsHttpPeer;

// Answers whose command no class reads: the transport's tests do not depend on which answer
// classes the process has registered.
constexpr int64_t kPlainAnswer = 0;
// Differs from kPlainAnswer so that a test can tell which of two answers reached the delegate.
constexpr int64_t kOtherAnswer = 399;

// Waits (real time, only as a guard against a hang) until done() holds.
inline bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
    while (!done()) {
        // The deadline is checked after done(), so a condition met during the last sleep still
        // counts.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every timer of the SDK due by now has fired.
inline void SyncTimers() {
    AnaTimerService::sharedInstance().waitForDueTimers();
}

// What a transport's delegate heard.
class RecordingDelegate : public AnaCommunicationRequestDelegate {
public:
    void failWithError(const AnaError& error) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mErrors.push_back(error);
    }
    void succeedWithResponse(std::shared_ptr<NSResponsePackage> response) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponses.push_back(std::move(response));
    }
    std::vector<AnaError> errors() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mErrors;
    }
    std::vector<std::shared_ptr<NSResponsePackage>> responses() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mResponses;
    }
    // Adds both lists under one lock, so the sum belongs to a single moment. A timeout followed by
    // an answer gives 2, which exposes a second outcome.
    size_t outcomes() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mErrors.size() + mResponses.size();
    }

private:
    mutable std::mutex mMutex;
    std::vector<AnaError> mErrors;
    std::vector<std::shared_ptr<NSResponsePackage>> mResponses;
};

struct FlowReport {
    std::string url;
    std::string status;
    int64_t up = 0;
    int64_t down = 0;
};

class RecordingMonitor : public AnaCommunicationNetFlowDelegate {
public:
    void onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse, bool isWiFi,
                           int64_t upFlowBytes, int64_t downFlowBytes, double reqTime) override {
        (void)elapse;
        (void)isWiFi;
        (void)reqTime;
        std::lock_guard<std::mutex> lock(mMutex);
        // Filled by position: up and down have the same type, so swapping them would compile
        // unnoticed.
        mReports.push_back({url, status, upFlowBytes, downFlowBytes});
    }
    std::vector<FlowReport> reports() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mReports;
    }
    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        // reports() takes the lock and returns a copy. Locking here as well would deadlock, as
        // std::mutex is not recursive.
        for (const FlowReport& report : reports()) {
            out.push_back(report.status);
        }
        return out;
    }

private:
    mutable std::mutex mMutex;
    std::vector<FlowReport> mReports;
};

// A loopback analytics server, the SDK clock virtual, Wi-Fi, and a traffic listener.
class AnaNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::resetForTesting();
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        setAnaNetFlowMonitor(mMonitor);
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(mPeer.StartThread());
    }
    void TearDown() override {
        setAnaNetFlowMonitor(nullptr);
        // The status is process-wide and some tests switch it to cellular or none.
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        mPeer.Stop();
    }

    // Moves the SDK clock on one second at a time, letting every tick fire.
    void Step(int seconds) {
        // Due timers are waited for after each second, so no tick is still pending when the clock
        // moves on. With a limit of 22, Step(22) leaves a silent request running and one more step
        // ends it.
        for (int i = 0; i < seconds; ++i) {
            mClock.Advance(1000);
            SyncTimers();
        }
    }

    static std::shared_ptr<NSRequestPackage> Model(int32_t cmd) {
        return NSRequestPackage::initWithData("demo-app", "1.0", "sdk", "2.0", cmd, nullptr);
    }

    // EachAnswerGivesOneOutcome expects this server time and gateway back, so change them
    // together.
    static Peer::Script Answer(int64_t cmd, int status = 0) {
        Peer::Script script;
        script.mode = Peer::Mode::kAnswer;
        script.status = status;
        script.answer.cmd = cmd;
        script.answer.serverTime = 1700000000;
        script.answer.gateway = "10.1.2.3";
        return script;
    }

    // Sets nothing but the mode; a redirect's location or raw bytes are added by the caller before
    // queueing.
    static Peer::Script Mode(Peer::Mode mode) {
        Peer::Script script;
        script.mode = mode;
        return script;
    }

    // Declared first and so destroyed last, after the peer and the monitor.
    testsupport::VirtualClock mClock{1000000};
    Peer mPeer{AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey()};
    std::shared_ptr<RecordingMonitor> mMonitor = std::make_shared<RecordingMonitor>();
};

} // namespace ananettest
