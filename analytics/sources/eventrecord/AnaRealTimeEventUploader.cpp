/*
 * Uploads the real-time batch in one of two ways. When pushed, reachMaxsize takes a package, finds
 * a server address and gives the request to the network queue with a fresh handler that carries
 * the package until its outcome is known. When pulled, a host calls getUploadData for the bytes
 * and must then report back with uploadFinishWithResult. In both, a reported failure returns the
 * records to the buffered writer.
 */
#include "AnaRealTimeEventUploader.h"

#include "AnaErrorPopulator.h"
#include "AnaLocalStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaPovaWrapHelper.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRequestDataPackage.h"
#include "Analytics.h"
#include "AnalyticsEventModule.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

AnaRealTimeEventUploader& AnaRealTimeEventUploader::sharedInstance() {
    static AnaRealTimeEventUploader* const instance = [] {
        // Inside the initializer of a static, so the registration runs once, before anyone can use
        // the instance.
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaRealTimeEventUploader>(kHandlerKey);
        // Never destroyed: the batch listener may be called until the process ends.
        return new AnaRealTimeEventUploader();
    }();
    return *instance;
}

AnaRealTimeEventUploader::~AnaRealTimeEventUploader() {
    // However a pushed request ended (an exception, dropped by the queue), its records are kept.
    endPush(false);
}

// The address is looked for in the event module, then in the local strategy, then in the default;
// the first one present is used.
void AnaRealTimeEventUploader::reachMaxsize() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    std::shared_ptr<NSRequestPackage> request =
        AnaRealTimeEventHandler::sharedInstance().getUploadPkg(kMaxUploadBytes);
    if (!request) {
        return;
    }
    std::optional<std::string> address = AnalyticsEventModule::sharedInstance().uploadUrl();
    if (!address) {
        if (std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy()) {
            address = strategy->url();
        }
    }
    if (!address) {
        address = AnaRequestDataPackage::defaultServerUrl();
    }
    if (!address) {
        // No server is known: the records wait in the store for one.
        AnaRealTimeEventHandler::saveObjectsToLocalDB(request);
        return;
    }
    // Each push gets its own handler, so several requests can be under way without mixing up their
    // packages or touching the pull state.
    auto handler = std::make_shared<AnaRealTimeEventUploader>();
    handler->mCarried = request;
    auto description = AnaRequestDataPackage::initWithRequestPackage(
        request, AnaRequestDataPackage::kPriorityNormal, std::string(kHandlerKey), address);
    description->needRetry = true;
    if (!AnaNetWorkHandlerQueue::sharedInstance().addRequest(description, handler)) {
        // A refused request gets no answer, so its records are returned here.
        handler->endPush(false);
    }
}

void AnaRealTimeEventUploader::endPush(bool delivered) {
    std::shared_ptr<NSRequestPackage> carried;
    {
        std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
        // The swap empties mCarried under the lock, so whichever ending comes first settles the
        // records. Later ones, including the destructor's, find nothing and cannot save them
        // twice.
        carried.swap(mCarried);
    }
    if (carried && !delivered) {
        AnaRealTimeEventHandler::saveObjectsToLocalDB(carried);
    }
}

void AnaRealTimeEventUploader::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (response && response->result != 0) {
        AnalyticsNetwokHandler::logFailedResult("AnaRealTimeNetWokHandler",
                                                static_cast<int32_t>(response->result));
    }
    // A missing response counts as not delivered, just like a result other than 0.
    endPush(response && response->result == 0);
}

void AnaRealTimeEventUploader::failWithResponse(const AnaError& error) {
    if (!error.description.empty()) {
        r3aLog("ERROR: AnaRealTimeNetWokHandler failed with eror %s", error.description.c_str());
    } else {
        r3aLog("ERROR: AnaRealTimeNetWokHandler failed with unkown eror");
    }
    endPush(false);
}

void AnaRealTimeEventUploader::onRequestCancel() {
    endPush(false);
}

std::optional<std::vector<uint8_t>> AnaRealTimeEventUploader::getUploadData(bool cleanAutomatically,
                                                                            AnaError* error) {
    (void)cleanAutomatically;
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    // One pull is open at a time. Taking another batch now would overwrite mPending and lose the
    // records the host has not yet confirmed.
    if (mPending) {
        refuseTakeBeforeFinish(error);
        return mLastBytes;
    }
    std::shared_ptr<NSRequestPackage> request =
        AnaRealTimeEventHandler::sharedInstance().getUploadPkg(kMaxUploadBytes);
    if (!request) {
        return std::nullopt;
    }
    mPending = request;
    mLastBytes.reset();
    std::optional<std::vector<uint8_t>> bytes =
        AnaPovaWrapHelper::createHostUploadData(request.get(), kUploadDataErrorCode, error);
    if (!bytes) {
        mPending.reset();
        return std::nullopt;
    }
    // Kept so that a repeated call can return the same bytes without packing again.
    mLastBytes = bytes;
    return bytes;
}

bool AnaRealTimeEventUploader::uploadFinishWithResult(bool result, AnaError* error) {
    (void)error;
    std::shared_ptr<NSRequestPackage> pending;
    {
        std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
        // Closes the pull whatever the result, so the next getUploadData takes a new batch.
        // Without an open pull this changes nothing.
        pending.swap(mPending);
        mLastBytes.reset();
    }
    if (!result && pending) {
        AnaRealTimeEventHandler::saveObjectsToLocalDB(pending);
    }
    return true;
}

void AnaRealTimeEventUploader::resetForTesting() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    mPending.reset();
    mLastBytes.reset();
}
