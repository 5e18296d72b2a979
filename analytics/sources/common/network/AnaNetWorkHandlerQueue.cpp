/*
 * Hands requests to handlers and limits how many run at once. A request is matched to a factory by
 * its key, the new handler joins the waiting list, and pump() moves the best waiting handler into
 * the running list while a slot is free. A handler reports its end through its finish observer,
 * which removes it from either list and has pump() run again. One mutex guards the factories and
 * both lists; it is not held while a handler is started or cancelled, because handlers call back
 * into the queue with their own lock held.
 */
#include "AnaNetWorkHandlerQueue.h"

#include <algorithm>

#include "AnaModel.h"
#include "AnaNetworkHandlerBase.h"
#include "AnaRequestDataPackage.h"
#include "r3aLog.h"

namespace {

struct HandlerQueuePriority {
    int32_t queuePriority;
    double threadPriority;
};

// Any value other than low and high gets the middle pair, so an unexpected priority is queued as
// normal.
HandlerQueuePriority HandlerQueuePriorityFor(int32_t requestPriority) {
    switch (requestPriority) {
    case AnaRequestDataPackage::kPriorityLow:
        return {-4, 0.1};
    case AnaRequestDataPackage::kPriorityHigh:
        return {4, 1.0};
    default:
        return {0, 0.8};
    }
}

} // namespace

AnaNetWorkHandlerQueue& AnaNetWorkHandlerQueue::sharedInstance() {
    // Never torn down: handlers still waiting on their servers at exit must find their queue.
    static AnaNetWorkHandlerQueue* queue = new AnaNetWorkHandlerQueue();
    return *queue;
}

AnaNetWorkHandlerQueue::AnaNetWorkHandlerQueue() : mStarter(kMaxConcurrent) {}

// Operations on the starter capture this and call pump(), so they must have run before the lists
// and the mutex go. Cancelling comes first, so that handlers leave the lists.
AnaNetWorkHandlerQueue::~AnaNetWorkHandlerQueue() {
    cancelAllOperations();
    mStarter.waitUntilAllOperationsAreFinished();
}

void AnaNetWorkHandlerQueue::registHandlerClass(HandlerFactory factory, const std::string& key) {
    std::lock_guard<std::mutex> lock(mMutex);
    mFunctionNameToHandler[key] = std::move(factory);
}

std::shared_ptr<AnaNetworkHandlerBase> AnaNetWorkHandlerQueue::addRequest(std::shared_ptr<AnaRequestDataPackage> request) {
    const std::string key = request != nullptr ? request->handlerKey.value_or(std::string()) : std::string();
    // The factory is copied under the lock and called after it, so a factory may itself use the
    // queue without deadlocking.
    HandlerFactory factory;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mFunctionNameToHandler.find(key);
        if (found != mFunctionNameToHandler.end()) {
            factory = found->second;
        }
    }
    std::shared_ptr<AnaNetworkHandlerBase> handler = factory ? factory() : nullptr;
    if (handler == nullptr) {
        r3aLog("ERROR: error no handler found for Request with funtionName %s", key.c_str());
        return nullptr;
    }
    return addRequest(std::move(request), std::move(handler));
}

// A null request is accepted: it queues at normal priority, and the handler then finishes without
// sending anything.
std::shared_ptr<AnaNetworkHandlerBase> AnaNetWorkHandlerQueue::addRequest(std::shared_ptr<AnaRequestDataPackage> request,
                                                                          std::shared_ptr<AnaNetworkHandlerBase> handler) {
    if (handler == nullptr) {
        return nullptr;
    }
    const HandlerQueuePriority priority =
        HandlerQueuePriorityFor(request != nullptr ? request->priority : AnaRequestDataPackage::kPriorityNormal);
    handler->setRequest(std::move(request));
    // The reset has to come before the handler is listed; once it is, another thread may start or
    // cancel it, and a late reset would wipe that state.
    handler->doStausReset();
    handler->setQueuePriority(priority.queuePriority);
    if (AnaModel::getDefualtAnaModel().osVerFloat() >= 4.0f) {
        handler->setThreadPriority(priority.threadPriority);
    }
    // The observer is stored inside the handler, so capturing the shared pointer would make the
    // handler own itself. The plain pointer serves for comparing addresses and is not
    // dereferenced.
    AnaNetworkHandlerBase* raw = handler.get();
    handler->setFinishObserver([this, raw] { onHandlerFinished(raw); });
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWaiting.push_back(Waiting{handler, priority.queuePriority, mNextOrder++});
    }
    // Called with the lock released, since pump() takes the same non-recursive mutex.
    pump();
    return handler;
}

void AnaNetWorkHandlerQueue::pump() {
    std::vector<std::shared_ptr<AnaNetworkHandlerBase>> toStart;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        while (mRunning.size() < kMaxConcurrent && !mWaiting.empty()) {
            // The smallest element is the one to start next. Given priority 0 order 5, priority 4
            // order 7 and priority 4 order 6, the last is chosen: higher priority first, then the
            // lower order.
            auto best = std::min_element(mWaiting.begin(), mWaiting.end(), [](const Waiting& a, const Waiting& b) {
                return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
            });
            // A handler cancelled while it waited has left the list already (onHandlerFinished);
            // no handler's own lock is taken here, as handlers call in while holding theirs.
            std::shared_ptr<AnaNetworkHandlerBase> handler = std::move(best->handler);
            mWaiting.erase(best);
            // The slot is taken while the lock is held, before the handler starts, so two threads
            // pumping together cannot exceed the limit.
            mRunning.push_back(handler);
            toStart.push_back(std::move(handler));
        }
        mChanged.notify_all();
    }
    for (auto& handler : toStart) {
        mStarter.addOperation([handler] { handler->start(); });
    }
}

// Runs inside the handler's markFinished(), with the handler's lock held. The lock order is
// therefore handler first, queue second, and the queue must not take them the other way round.
void AnaNetWorkHandlerQueue::onHandlerFinished(AnaNetworkHandlerBase* handler) {
    std::shared_ptr<AnaNetworkHandlerBase> released;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = std::find_if(mRunning.begin(), mRunning.end(),
                                  [handler](const std::shared_ptr<AnaNetworkHandlerBase>& h) { return h.get() == handler; });
        if (found != mRunning.end()) {
            released = std::move(*found);
            mRunning.erase(found);
        } else {
            // Not running, so it was cancelled while it waited.
            auto waiting = std::find_if(mWaiting.begin(), mWaiting.end(),
                                        [handler](const Waiting& w) { return w.handler.get() == handler; });
            if (waiting != mWaiting.end()) {
                released = std::move(waiting->handler);
                mWaiting.erase(waiting);
            }
        }
        mChanged.notify_all();
    }
    // The finishing handler is still on the stack of this thread: let it go on the starter.
    if (released != nullptr) {
        mStarter.addOperation([released] {});
    }
    mStarter.addOperation([this] { pump(); });
}

void AnaNetWorkHandlerQueue::cancelRequest(const std::shared_ptr<AnaNetworkHandlerBase>& handler) {
    if (handler != nullptr) {
        handler->cancel();
    }
}

void AnaNetWorkHandlerQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<AnaNetworkHandlerBase>> all;
    {
        // The handlers are copied out because cancel() leads back to onHandlerFinished(), which
        // takes this mutex. The waiting ones come first, so that slots freed by the running ones
        // are not filled with handlers about to be cancelled.
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Waiting& waiting : mWaiting) {
            all.push_back(waiting.handler);
        }
        all.insert(all.end(), mRunning.begin(), mRunning.end());
    }
    for (auto& handler : all) {
        handler->cancel();
    }
}

uint32_t AnaNetWorkHandlerQueue::runningCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<uint32_t>(mRunning.size());
}

uint32_t AnaNetWorkHandlerQueue::waitingCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<uint32_t>(mWaiting.size());
}

bool AnaNetWorkHandlerQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    // Both lists being empty means that the handlers have finished; the starter may still be
    // releasing the last of them.
    return mChanged.wait_for(lock, timeout, [this] { return mRunning.empty() && mWaiting.empty(); });
}
