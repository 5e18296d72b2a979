/*
 * Builds the description of one queued exchange and keeps the process-wide default address behind
 * a mutex. A new object copies that address when it is made, so a later change of the default
 * reaches new objects but not existing ones.
 */
#include "AnaRequestDataPackage.h"

#include <mutex>

#include "NSRequestPackage.h"

namespace {

std::mutex gRequestDefaultUrlMutex;
std::optional<std::string> gRequestDefaultUrl;

} // namespace

AnaRequestDataPackage::AnaRequestDataPackage() : serverUrl(defaultServerUrl()) {}

// The address given here replaces the default the constructor took, even when it is nullopt; such
// a request has no address of its own.
std::shared_ptr<AnaRequestDataPackage> AnaRequestDataPackage::initWithRequestPackage(
    std::shared_ptr<NSRequestPackage> package, int32_t priority, std::optional<std::string> handlerKey,
    std::optional<std::string> serverUrl) {
    auto request = std::make_shared<AnaRequestDataPackage>();
    request->requestPackage = std::move(package);
    request->priority = priority;
    request->handlerKey = std::move(handlerKey);
    request->serverUrl = std::move(serverUrl);
    return request;
}

std::shared_ptr<AnaRequestDataPackage> AnaRequestDataPackage::initWithRequestPackage(
    std::shared_ptr<NSRequestPackage> package, int32_t priority, std::optional<std::string> serverUrl) {
    return initWithRequestPackage(std::move(package), priority, std::nullopt, std::move(serverUrl));
}

// The reset wipes the model, priority and retry settings too, so call this before setting any
// other field.
AnaRequestDataPackage& AnaRequestDataPackage::setPovaPackageKey(const std::string& key, const std::string& servant,
                                                                const std::string& func) {
    *this = AnaRequestDataPackage();
    reqKey = key;
    reqServant = servant;
    reqFunc = func;
    return *this;
}

std::optional<std::string> AnaRequestDataPackage::defaultServerUrl() {
    std::lock_guard<std::mutex> lock(gRequestDefaultUrlMutex);
    return gRequestDefaultUrl;
}

void AnaRequestDataPackage::setDefaultServerUrl(std::optional<std::string> url) {
    std::lock_guard<std::mutex> lock(gRequestDefaultUrlMutex);
    gRequestDefaultUrl = std::move(url);
}
