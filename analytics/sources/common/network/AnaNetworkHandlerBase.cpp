/*
 * Carries one request through sending, retrying and ending. start() calls main(), which hands the
 * request to a transport; the transport later reports through succeedWithResponse() or
 * failWithError(), and a failure may set a timer that sends the request again. Success, final
 * failure, cancelling and an exception in main() all end in markFinished(), which tells the
 * observer and so frees the queue's slot. A recursive mutex guards the state and stays held while
 * the hooks run, so they can call the getters.
 */
#include "AnaNetworkHandlerBase.h"

#include <cmath>
#include <exception>
#include <typeinfo>

#include "AnaCipherKeys.h"
#include "AnaNetworkUtil.h"
#include "AnaRequestDataPackage.h"
#include "anaNetFlowMonitor.h"
#include "r3aLog.h"

namespace {

// Cancels are serialised across every handler.
std::mutex gHandlerCancelMutex;

bool HandlerIsRetryCode(int32_t code) {
    return code == 11 || code == 13 || code == CommunicateInterface::kTimeOutCode;
}

} // namespace

AnaNetworkHandlerBase::AnaNetworkHandlerBase() = default;

// The transport was given a plain pointer to this handler and may outlive it, so it has to be
// detached. A pending timer is stopped as well, though its callback holds just a weak pointer.
AnaNetworkHandlerBase::~AnaNetworkHandlerBase() {
    if (mRetryTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mRetryTimer);
    }
    if (mEngine != nullptr) {
        mEngine->detachDelegate();
    }
}

// start() returns at once while the cancelled or finished flag is set, so a handler used before
// needs this reset to run again.
void AnaNetworkHandlerBase::doStausReset() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mExecuting = false;
    mCancelled = false;
    mFinished = false;
    mCurrentRetryCount = 0;
    mErrorFlag = 0;
}

void AnaNetworkHandlerBase::start() {
    // Ending makes the queue drop its reference, so this one keeps the object alive until the
    // method returns. If no shared pointer owns the handler, lock() gives null and does not throw.
    std::shared_ptr<AnaNetworkHandlerBase> keep = weak_from_this().lock();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mCancelled || mFinished) {
            return;
        }
        // Stays true after start() has returned, while the answer is awaited; markFinished()
        // clears it.
        mExecuting = true;
    }
    // An exception must still end the handler, otherwise its slot in the queue would stay taken.
    try {
        main();
    } catch (const std::exception& e) {
        r3aLog("ERROR: got error when running %s got excepyion %s ", typeid(*this).name(), e.what());
        endWithoutResponse();
    } catch (...) {
        r3aLog("ERROR: got error when running %s got excepyion %s ", typeid(*this).name(), "unknown");
        endWithoutResponse();
    }
}

void AnaNetworkHandlerBase::main() {
    // A cancel may have come in after start() released the lock.
    if (isCancelled()) {
        return;
    }
    prepare(request());
}

std::shared_ptr<CommunicateInterface> AnaNetworkHandlerBase::makeTransport(int32_t zipAlg, int32_t encAlg,
                                                                           std::optional<std::string> encKey,
                                                                           std::optional<std::string> encPubKey) const {
    // prepare() calls this with the mutex held and the getter locks it again, which works because
    // the mutex is recursive.
    std::shared_ptr<AnaRequestDataPackage> request = this->request();
    std::shared_ptr<CommunicateInterface> transport = CommunicateInterface::create();
    if (request != nullptr) {
        transport->setServUrl(request->serverUrl);
        transport->setRequestKey(request->reqKey);
        transport->setRequestServant(request->reqServant);
        transport->setRequestFunc(request->reqFunc);
    }
    transport->setZipAlg(zipAlg);
    transport->setEncAlg(encAlg);
    transport->setEncKey(std::move(encKey));
    transport->setEncPubKey(std::move(encPubKey));
    return transport;
}

void AnaNetworkHandlerBase::prepare(std::shared_ptr<AnaRequestDataPackage> request) {
    if (request == nullptr) {
        // With nothing to send, the handler ends as finished and finishWithResponse() is not
        // called.
        succeedWithResponse(nullptr);
        return;
    }
    std::shared_ptr<CommunicateMethod> engine;
    int32_t timeout = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // A transport set beforehand through setEngine() is kept.
        if (mEngine == nullptr) {
            mEngine = makeTransport(2, 1, AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey());
        }
        // 0 means not chosen yet. The value lasts across retries, where failWithError() doubles
        // it: 15, then 30, then 60 on a WLAN.
        if (mTimeout == 0) {
            mTimeout = AnaNetworkUtil::activeWLAN() ? 15 : 30;
        }
        engine = mEngine;
        timeout = mTimeout;
    }
    // Not under the handler's lock: the transport may tell the outcome at once, under its own.
    engine->communicateWithSeverAsync(request->requestPackage, this, timeout);
}

void AnaNetworkHandlerBase::retryRequest() {
    std::shared_ptr<AnaNetworkHandlerBase> keep = weak_from_this().lock();
    std::shared_ptr<CommunicateMethod> engine;
    std::shared_ptr<AnaRequestDataPackage> request;
    int32_t timeout = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // The one-shot timer has fired, so its number is forgotten and later clean-up does not
        // invalidate it.
        mRetryTimer = 0;
        // A cancelled handler is caught here too, because cancel() also marks it finished.
        if (mFinished || mEngine == nullptr || mRequest == nullptr) {
            return;
        }
        engine = mEngine;
        request = mRequest;
        timeout = mTimeout;
    }
    engine->communicateWithSeverAsync(request->requestPackage, this, timeout);
}

// Either schedules another try or ends the handler. With a retryCount of 2 the request is sent at
// most three times: the first try and two retries. Between tries the handler is not finished, so
// it keeps its slot in the queue.
void AnaNetworkHandlerBase::failWithError(const AnaError& error) {
    std::shared_ptr<AnaNetworkHandlerBase> keep = weak_from_this().lock();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mFinished && !mCancelled) {
        return; // one outcome per request
    }
    const bool mayRetry = !mCancelled && HandlerIsRetryCode(error.code) && mRequest != nullptr && mRequest->needRetry &&
                          mCurrentRetryCount < mRequest->retryCount;
    if (mayRetry) {
        ++mCurrentRetryCount;
        mTimeout *= 2;
        // A weak pointer, so that a waiting timer does not keep the handler alive.
        std::weak_ptr<AnaNetworkHandlerBase> weak = weak_from_this();
        // The wait is held in seconds: 1.5 becomes 1500 ms.
        const auto delayMs = static_cast<int64_t>(mRequest->retryDuratuion * 1000.0);
        mRetryTimer = AnaTimerService::sharedInstance().scheduleTimer(delayMs, false, [weak] {
            if (std::shared_ptr<AnaNetworkHandlerBase> self = weak.lock()) {
                self->retryRequest();
            }
        });
        // The next wait is doubled and cut to whole seconds: 1.5 gives 3, then 6, while anything
        // below 0.5 gives 0. The new value is kept in the request itself.
        mRequest->retryDuratuion = std::trunc(2 * mRequest->retryDuratuion);
        // A timeout is reported for the try that ran into it; the other retried codes are not
        // reported until the handler ends.
        if (error.code == CommunicateInterface::kTimeOutCode) {
            reportNetFlow("TIMEOUT");
        }
        return;
    }
    if (mFinished) {
        return; // cancelled and already ended: the hook has nothing to add
    }
    // The hook and the report come before markFinished(), so the outcome has been handled by the
    // time the observer frees the slot. isFinished() is still false inside the hook.
    failWithResponse(error);
    reportNetFlow("FAIL");
    markFinished();
}

void AnaNetworkHandlerBase::succeedWithResponse(std::shared_ptr<NSResponsePackage> response) {
    std::shared_ptr<AnaNetworkHandlerBase> keep = weak_from_this().lock();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // An answer that arrives after a cancel or after another outcome is dropped without reaching
    // the hook.
    if (mCancelled || mFinished) {
        return;
    }
    if (response != nullptr) {
        finishWithResponse(response);
    }
    reportNetFlow("FINISH");
    markFinished();
}

void AnaNetworkHandlerBase::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    (void)response;
}

void AnaNetworkHandlerBase::failWithResponse(const AnaError& error) {
    (void)error;
}

// Ends the handler without calling failWithResponse() or reporting any flow. doCancel() runs with
// the shared cancel mutex held, and that mutex is not recursive, so an override must not cancel
// another handler on the same thread.
void AnaNetworkHandlerBase::cancel() {
    std::lock_guard<std::mutex> cancelLock(gHandlerCancelMutex);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Set first, so that a failure the transport reports from within doCancel() cannot schedule a
    // retry.
    mCancelled = true;
    clearRetryTimer();
    doCancel();
    markFinished();
}

void AnaNetworkHandlerBase::doCancel() {}

void AnaNetworkHandlerBase::endWithoutResponse() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    clearRetryTimer();
    markFinished();
}

// The caller holds mMutex. The number is set to 0 so that the destructor does not invalidate the
// timer a second time.
void AnaNetworkHandlerBase::clearRetryTimer() {
    if (mRetryTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mRetryTimer);
        mRetryTimer = 0;
    }
}

// The caller holds mMutex. Later calls return early, so the observer runs once for each run of the
// handler.
void AnaNetworkHandlerBase::markFinished() {
    if (mFinished) {
        return;
    }
    mExecuting = false;
    mFinished = true;
    // Moved out before the call, so what the observer captured is released here and does not stay
    // in the finished handler.
    std::function<void()> observer = std::move(mFinishObserver);
    mFinishObserver = nullptr;
    if (observer) {
        observer();
    }
}

void AnaNetworkHandlerBase::reportNetFlow(const std::string& status) {
    std::shared_ptr<AnaCommunicationNetFlowDelegate> monitor = anaNetFlowMonitor();
    // The addresses, times and byte counts come from CommunicateInterface; with another kind of
    // engine, or none yet, nothing is reported.
    auto transport = std::dynamic_pointer_cast<CommunicateInterface>(mEngine);
    if (monitor == nullptr || transport == nullptr) {
        return;
    }
    const double reqTime = transport->reqTime();
    // The fraction is dropped, not rounded: a difference of 1250.9 is reported as 1250.
    const auto elapse = static_cast<int64_t>(transport->finishTime() - reqTime);
    monitor->onNetFlowHappened(transport->servUrl().value_or(std::string()), status, elapse, transport->isWiFi(),
                               transport->upFlow(), transport->downFlow(), reqTime);
}

// Getters return a copy made under the lock, so a shared pointer stays valid for the caller even
// if a setter replaces the member right afterwards.
#define HANDLER_GETTER(Type, getter, member)                                                                            \
    Type AnaNetworkHandlerBase::getter() const {                                                                       \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                            \
        return member;                                                                                                 \
    }

#define HANDLER_PROPERTY(Type, getter, setter, member)                                                                 \
    HANDLER_GETTER(Type, getter, member)                                                                               \
    void AnaNetworkHandlerBase::setter(Type value) {                                                                   \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                            \
        member = std::move(value);                                                                                     \
    }

HANDLER_GETTER(bool, isExecuting, mExecuting)
HANDLER_GETTER(bool, isFinished, mFinished)
HANDLER_GETTER(bool, isCancelled, mCancelled)
HANDLER_GETTER(int32_t, currentRetryCount, mCurrentRetryCount)
HANDLER_GETTER(int32_t, timeout, mTimeout)
HANDLER_PROPERTY(std::shared_ptr<AnaRequestDataPackage>, request, setRequest, mRequest)
HANDLER_PROPERTY(std::shared_ptr<CommunicateMethod>, engine, setEngine, mEngine)
HANDLER_PROPERTY(int32_t, queuePriority, setQueuePriority, mQueuePriority)
HANDLER_PROPERTY(double, threadPriority, setThreadPriority, mThreadPriority)

void AnaNetworkHandlerBase::setFinishObserver(std::function<void()> observer) {
    // An observer set on a handler that has already finished is not called for that run, since
    // markFinished() returns early.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFinishObserver = std::move(observer);
}
