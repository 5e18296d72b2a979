#include "UrlSpeedTracker.h"

#include <algorithm>

UrlSpeedTracker& UrlSpeedTracker::sharedInstance() {
    static UrlSpeedTracker* const instance = new UrlSpeedTracker();
    return *instance;
}

std::shared_ptr<NSIPMonitor> UrlSpeedTracker::testIPConnection(const std::shared_ptr<NSIPSource>& source,
                                                               AnaError* error) {
    (void)source;
    (void)error;
    return nullptr;
}

std::shared_ptr<NSDomainMonitor> UrlSpeedTracker::testDomainConnection(const std::shared_ptr<NSDomainSource>& source,
                                                                       AnaError* error) {
    (void)source;
    (void)error;
    return nullptr;
}

std::shared_ptr<NSHostMonitor> UrlSpeedTracker::testHostConnection(const std::shared_ptr<NSHostSource>& source,
                                                                   AnaError* error) {
    (void)source;
    (void)error;
    return nullptr;
}

std::vector<uint8_t> UrlSpeedTracker::echoRequest(uint32_t cmd) {
    (void)cmd;
    return {};
}

void UrlSpeedTracker::setTimeouts(const Timeouts& timeouts) {
    mConnectMs = std::max(timeouts.connectMs, 1);
    mSendMs = std::max(timeouts.sendMs, 1);
    mReceiveMs = std::max(timeouts.receiveMs, 1);
}

UrlSpeedTracker::Timeouts UrlSpeedTracker::timeouts() const {
    return Timeouts{mConnectMs.load(), mSendMs.load(), mReceiveMs.load()};
}
