#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AnaError.h"
#include "AnaTimerService.h"
#include "CommunicateInterface.h"

class AnaRequestDataPackage;
class NSResponsePackage;

/// One exchange with the server as a queued operation: it sends its request through its
/// transport, retries failures worth retrying (codes 11, 13, -1005) with a doubled time-out after
/// growing delays on the SDK clock, reports the traffic and hands the outcome to its subclass
/// through finishWithResponse / failWithResponse. Lives for one request; always owned by a
/// shared_ptr (the queue keeps it until it has finished).
class AnaNetworkHandlerBase : public AnaCommunicationRequestDelegate,
                              public std::enable_shared_from_this<AnaNetworkHandlerBase> {
public:
    AnaNetworkHandlerBase();
    ~AnaNetworkHandlerBase() override;
    AnaNetworkHandlerBase(const AnaNetworkHandlerBase&) = delete;
    AnaNetworkHandlerBase& operator=(const AnaNetworkHandlerBase&) = delete;

    /// Flags executing, cancelled, finished all cleared; no retries made.
    void doStausReset();
    /// Runs the handler: prepare with the request, unless cancelled. An exception is caught,
    /// logged, and ends the handler without an outcome.
    virtual void start();
    virtual void main();
    /// Sends the request (a null one ends the handler at once as a success without response).
    virtual void prepare(std::shared_ptr<AnaRequestDataPackage> request);
    /// Sends the same request again through the same transport.
    virtual void retryRequest();

    void failWithError(const AnaError& error) override;
    void succeedWithResponse(std::shared_ptr<NSResponsePackage> response) override;

    /// Hooks: the success and the final failure.
    virtual void finishWithResponse(std::shared_ptr<NSResponsePackage> response);
    virtual void failWithResponse(const AnaError& error);

    /// Marks the handler cancelled and finished; the exchange under way goes on, but its
    /// success is dropped.
    virtual void cancel();
    virtual void doCancel();

    bool isConcurrent() const { return true; }
    bool isExecuting() const;
    bool isFinished() const;
    bool isCancelled() const;
    std::shared_ptr<AnaRequestDataPackage> request() const;
    void setRequest(std::shared_ptr<AnaRequestDataPackage> request);
    std::shared_ptr<CommunicateMethod> engine() const;
    void setEngine(std::shared_ptr<CommunicateMethod> engine);
    int32_t currentRetryCount() const;
    /// Base time-out handed to the transport; 0 until the first send.
    int32_t timeout() const;

    /// Set by the queue at enqueue from the request's priority.
    int32_t queuePriority() const;
    void setQueuePriority(int32_t priority);
    double threadPriority() const;
    void setThreadPriority(double priority);
    /// Called once when the handler turns finished (the queue frees its slot).
    void setFinishObserver(std::function<void()> observer);

protected:
    /// Ends the handler without an outcome: nothing sent, no hook, no traffic report.
    void endWithoutResponse();
    // The transport this handler made on its first send, with its own envelope choices.
    std::shared_ptr<CommunicateInterface> makeTransport(int32_t zipAlg, int32_t encAlg, std::optional<std::string> encKey,
                                                        std::optional<std::string> encPubKey) const;
    // Stops the retry timer still pending.
    void clearRetryTimer();

    mutable std::recursive_mutex mMutex;

private:
    void markFinished();
    void reportNetFlow(const std::string& status);

    bool mExecuting = false;
    bool mFinished = false;
    bool mCancelled = false;
    std::shared_ptr<AnaRequestDataPackage> mRequest;
    std::shared_ptr<CommunicateMethod> mEngine;
    int32_t mErrorFlag = 0;
    int32_t mCurrentRetryCount = 0;
    int32_t mTimeout = 0;
    int32_t mQueuePriority = 0;
    double mThreadPriority = 0.8;
    AnaTimerService::TimerId mRetryTimer = 0;
    std::function<void()> mFinishObserver;
};
