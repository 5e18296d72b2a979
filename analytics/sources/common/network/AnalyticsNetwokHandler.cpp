#include "AnalyticsNetwokHandler.h"

#include <mutex>

#include "AnaLocalStrategy.h"
#include "AnaRequestDataPackage.h"
#include "Analytics.h"
#include "r3aLog.h"

namespace {

std::mutex gUploadConfirmerMutex;
std::shared_ptr<AnaUploadConformer> gUploadConfirmer;

} // namespace

std::shared_ptr<AnaUploadConformer> AnalyticsNetwokHandler::uploadConfirmer() {
    std::lock_guard<std::mutex> lock(gUploadConfirmerMutex);
    return gUploadConfirmer;
}

void AnalyticsNetwokHandler::setUploadConfirmer(std::shared_ptr<AnaUploadConformer> confirmer) {
    std::lock_guard<std::mutex> lock(gUploadConfirmerMutex);
    gUploadConfirmer = std::move(confirmer);
}

void AnalyticsNetwokHandler::logFailedResult(const char* handlerName, int32_t result) {
    // The result is a small number; printed as a character it would be an unreadable control byte.
    r3aLog("ERROR: %s failed with  error result code %d ", handlerName, static_cast<int>(result));
}

bool AnalyticsNetwokHandler::confirmed() {
    std::shared_ptr<AnaUploadConformer> confirmer = uploadConfirmer();
    if (confirmer == nullptr || confirmer->confirmUpload()) {
        return true;
    }
    onRequestCancel();
    // Declined: nothing is sent, and the handler still frees its slot.
    endWithoutResponse();
    return false;
}

void AnalyticsNetwokHandler::prepare(std::shared_ptr<AnaRequestDataPackage> request) {
    if (!confirmed()) {
        return;
    }
    // The host's test server takes every exchange: an address from a stored strategy of an
    // earlier run must not lead the client away from it.
    if (request != nullptr) {
        if (std::optional<std::string> testServer = Analytics::getDefualtAnalytics().testServerUrl()) {
            request->serverUrl = std::move(testServer);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (engine() == nullptr) {
            std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
            if (strategy != nullptr) {
                setEngine(makeTransport(strategy->zipAlg(), strategy->encAlg(), strategy->encKey(),
                                        strategy->encPubKey()));
            }
        }
    }
    AnaNetworkHandlerBase::prepare(std::move(request));
}

void AnalyticsNetwokHandler::retryRequest() {
    std::shared_ptr<AnaNetworkHandlerBase> keep = weak_from_this().lock();
    if (isFinished() || !confirmed()) {
        return;
    }
    AnaNetworkHandlerBase::retryRequest();
}

void AnalyticsNetwokHandler::onRequestCancel() {}
