#include "KelvraHelper.h"

#include <cctype>
#include <memory>

#include "HostNetwork.h"
#include "KelvraEvent.h"
#include "KelvraUser.h"
#include "r3aLog.h"

namespace {

std::unique_ptr<KelvraHelper>& TheHelper() {
    static std::unique_ptr<KelvraHelper> helper;
    return helper;
}

std::mutex gHelperLock;

// A run of decimal digits at text[at], without its leading zeros; at moves past the run.
std::string DigitRun(const std::string& text, size_t& at) {
    while (at < text.size() && text[at] == '0' && at + 1 < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        ++at;
    }
    const size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return text.substr(start, at - start);
}

} // namespace

KelvraHelper::KelvraHelper() : mEnv(KelvraEnv::collect()) {}

KelvraHelper& KelvraHelper::getInstance() {
    std::lock_guard<std::mutex> lock(gHelperLock);
    std::unique_ptr<KelvraHelper>& helper = TheHelper();
    if (!helper) {
        helper.reset(new KelvraHelper());
    }
    return *helper;
}

void KelvraHelper::ResetForTesting() {
    std::lock_guard<std::mutex> lock(gHelperLock);
    TheHelper().reset(new KelvraHelper());
}

void KelvraHelper::setUserStore(UserStore store) {
    std::lock_guard<std::mutex> lock(mUserLock);
    mStore = std::move(store);
}

std::shared_ptr<KelvraUser> KelvraHelper::getUser() {
    UserStore store;
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(mUserLock);
        held = mUser != nullptr;
        store = mStore;
    }
    // The load may wait for the store's queue, whose task may itself be asking for the user:
    // it runs without the lock, and the first record to arrive is kept.
    std::shared_ptr<KelvraUser> loaded;
    if (!held && store.loadUser) {
        loaded = store.loadUser();
    }
    std::shared_ptr<const KelvraUser> changed;
    std::shared_ptr<KelvraUser> copy;
    {
        std::lock_guard<std::mutex> lock(mUserLock);
        if (!mUser) {
            mUser = std::move(loaded);
            if (!mUser) {
                return nullptr;
            }
        }
        const uint32_t now = KelvraEvent::now();
        const int32_t old = mUser->userType();
        if (static_cast<int32_t>(now) > static_cast<int32_t>(mUser->tagTime()) &&
            !isSameLocalDay(static_cast<time_t>(now), static_cast<time_t>(mUser->tagTime()))) {
            mUser->setUserType(KelvraUser::kReturningUser);
        }
        if (mUser->appVer() != mEnv.app_version()) {
            mUser->setUserType(mUser->userType() | KelvraUser::kUpdatedBit);
            mUser->setAppVer(mEnv.app_version());
        }
        if (mUser->userType() != old) {
            mUser->setTagTime(now);
            changed = std::make_shared<const KelvraUser>(*mUser);
        }
        // Callers get their own copy: the record itself changes under the lock only.
        copy = std::make_shared<KelvraUser>(*mUser);
    }
    if (changed && store.storeUser) {
        store.storeUser(changed);
    }
    return copy;
}

std::string KelvraHelper::getMacAddress() {
    // No device gives applications its hardware address any more: the fixed answer is the
    // expected one, not a fault worth a log line.
    return kMacFailure;
}

bool KelvraHelper::isWiFiAvailable() {
    return host::GetNetworkStatus() == host::kNetworkStatusWiFi;
}

bool KelvraHelper::isCellularAvailable() {
    return host::GetNetworkStatus() == host::kNetworkStatusCellular;
}

std::string KelvraHelper::networkName() {
    if (isWiFiAvailable()) {
        return "WIFI";
    }
    if (isCellularAvailable()) {
        return "CellNetwork";
    }
    return "";
}

int KelvraHelper::compareVersions(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            const std::string runA = DigitRun(a, i);
            const std::string runB = DigitRun(b, j);
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size() ? -1 : 1;
            }
            if (const int order = runA.compare(runB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

bool KelvraHelper::isSameLocalDay(time_t a, time_t b) {
    struct tm dayA {};
    struct tm dayB {};
    if (localtime_r(&a, &dayA) == nullptr || localtime_r(&b, &dayB) == nullptr) {
        return false;
    }
    return dayA.tm_year == dayB.tm_year && dayA.tm_yday == dayB.tm_yday;
}
