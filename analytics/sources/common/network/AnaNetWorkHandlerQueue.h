#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaOperationQueue.h"

class AnaNetworkHandlerBase;
class AnaRequestDataPackage;

/// The one queue every exchange with the server goes through: at most three handlers run at
/// once; waiting ones start by queue priority (high first), then in the order they came.
/// A handler holds its slot until it has finished, however long it waits for its server.
class AnaNetWorkHandlerQueue {
public:
    using HandlerFactory = std::function<std::shared_ptr<AnaNetworkHandlerBase>()>;
    static constexpr uint32_t kMaxConcurrent = 3;

    static AnaNetWorkHandlerQueue& sharedInstance();

    AnaNetWorkHandlerQueue();
    ~AnaNetWorkHandlerQueue();
    AnaNetWorkHandlerQueue(const AnaNetWorkHandlerQueue&) = delete;
    AnaNetWorkHandlerQueue& operator=(const AnaNetWorkHandlerQueue&) = delete;

    /// A later registration under the same key replaces the earlier one.
    void registHandlerClass(HandlerFactory factory, const std::string& key);
    template <class Handler>
    void registHandlerClass(const std::string& key) {
        registHandlerClass([] { return std::static_pointer_cast<AnaNetworkHandlerBase>(std::make_shared<Handler>()); },
                           key);
    }
    /// A new handler of the kind the request names, queued; null (logged) when none is registered.
    std::shared_ptr<AnaNetworkHandlerBase> addRequest(std::shared_ptr<AnaRequestDataPackage> request);
    /// Gives handler the request, resets it, sets its priorities and queues it; gives handler.
    std::shared_ptr<AnaNetworkHandlerBase> addRequest(std::shared_ptr<AnaRequestDataPackage> request,
                                                      std::shared_ptr<AnaNetworkHandlerBase> handler);
    void cancelRequest(const std::shared_ptr<AnaNetworkHandlerBase>& handler);
    /// Cancels every handler, waiting or running.
    void cancelAllOperations();

    uint32_t maxConcurrentOperationCount() const { return kMaxConcurrent; }
    uint32_t runningCount() const;
    uint32_t waitingCount() const;
    /// Waits until nothing waits or runs; false when timeout passed first (tests).
    bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout);

private:
    struct Waiting {
        std::shared_ptr<AnaNetworkHandlerBase> handler;
        int32_t priority = 0;
        uint64_t order = 0;
    };
    // Starts waiting handlers while slots are free.
    void pump();
    void onHandlerFinished(AnaNetworkHandlerBase* handler);

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<std::string, HandlerFactory> mFunctionNameToHandler;
    std::list<Waiting> mWaiting;
    std::vector<std::shared_ptr<AnaNetworkHandlerBase>> mRunning;
    uint64_t mNextOrder = 0;
    // Starts handlers and lets finished ones go, off the threads that report their outcomes.
    AnaOperationQueue mStarter;
};
