#pragma once

// What the wrapper's tests share: a fresh home and bundle Info.plist per test, adapters that
// record what they are asked in place of the messaging apps' ones, an observer that keeps what it
// is told, a run loop on a clock the test moves, an emptied analytics stand-in and the small
// analytics client's reported events.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnalyticsInterface.h"
#include "HostBundleInfo.h"
#include "HostPaths.h"
#include "HostPlist.h"
#include "HostRunLoop.h"
#include "HostUserDefaults.h"
#include "Kelvra.h"
#include "KelvraConfig.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "NuboAuthRecord.h"
#include "NuboInterfaceImpl.h"
#include "NuboPlatform.h"
#include "TestSupport.h"

namespace nubotest {

class RecordingAdapter : public NuboInterfaceImpl {
public:
    void doAuth(uint32_t permission) override { calls.push_back("doAuth " + std::to_string(permission)); }
    bool doHandleOpenURL(const std::string& url) override {
        calls.push_back("url " + url);
        return claims;
    }

    std::vector<std::string> calls;
    bool claims = true;
};

class RecordingObserver : public NuboPlatformObserver {
public:
    void OnLoginNotify(LoginRet& loginRet) override { logins.push_back(loginRet); }
    void OnShareNotify(ShareRet& shareRet) override { shares.push_back(shareRet); }
    void OnWakeupNotify(WakeupRet& wakeupRet) override { wakeups.push_back(wakeupRet); }
    bool AwaitsLogin(int32_t) const override { return awaitsLogin; }

    bool awaitsLogin = true; // false: as a bridge that gave up waiting
    std::vector<LoginRet> logins;
    std::vector<ShareRet> shares;
    std::vector<WakeupRet> wakeups;
};

inline double gRunLoopNow = 0.0;

inline double RunLoopNow() {
    return gRunLoopNow;
}

// The demo bundle's values the wrapper reads.
inline std::map<std::string, std::string> DemoInfo() {
    return {{"ZimoAppID", "1000001"},
            {"OstrellAppID", "ost2718281828"},
            {"CHANNEL_SKERRIT", "10001"},
            {"CFBundleVersion", "0.1.0.0"}};
}

inline TokenRet Token(int32_t type, const std::string& value, int32_t expiration = 0) {
    TokenRet token;
    token.type = type;
    token.value = value;
    token.expiration = expiration;
    return token;
}

inline LoginRet Record(int32_t platform, const std::string& openId, std::vector<TokenRet> tokens = {}) {
    LoginRet record;
    record.platform = platform;
    record.open_id = openId;
    record.token = std::move(tokens);
    return record;
}

class NuboFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        SetInfo(DemoInfo());
        gRunLoopNow = 0.0;
        host::ClearRunLoop();
        host::SetRunLoopClock(&RunLoopNow);
        NuboInterfaceImpl::ResetForTesting();
        auto ostrell = std::make_unique<RecordingAdapter>();
        auto zimo = std::make_unique<RecordingAdapter>();
        mOstrell = ostrell.get();
        mZimo = zimo.get();
        NuboInterfaceImpl::SetInstancesForTesting(std::move(ostrell), std::move(zimo));
        mPlatform = NuboPlatform::GetInstance();
        mPlatform->NuboSetObserver(&mObserver);
        mPlatform->NuboSetPermission(0x800084);
        AnalyticsInterface::ResetForTesting();
        KelvraConfig::getInstance().ResetForTesting();
        Kelvra::resetSessionForTesting();
        Kelvra::setReportObserverForTesting([this](const std::shared_ptr<KelvraEvent>& event) {
            std::lock_guard<std::mutex> lock(mKelvraMutex);
            mKelvraEvents.push_back(event);
        });
    }

    void TearDown() override {
        Kelvra::setReportObserverForTesting(nullptr);
        Kelvra::waitUntilIdleForTesting();
        mPlatform->NuboSetObserver(nullptr);
        NuboInterfaceImpl::ResetForTesting();
        host::ClearRunLoop();
        host::SetRunLoopClock(nullptr);
        host::SetBundleInfoPathForTesting("");
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride("");
    }

    // Replaces the bundle's Info.plist with these string values.
    void SetInfo(const std::map<std::string, std::string>& values) {
        host::PlistValue::Dict dict;
        for (const auto& [key, value] : values) {
            dict[key] = host::PlistValue::String(value);
        }
        host::SetBundleInfoPathForTesting(
            mBundle.Write("Info.plist", host::WritePlist(host::PlistValue::MakeDict(dict))));
    }

    // Moves the run loop's clock to seconds and runs what is due.
    void RunUntil(double seconds) {
        gRunLoopNow = seconds;
        host::RunDueTasks();
    }

    // The small analytics client's events of one type, as reported.
    template <class Event> std::vector<std::shared_ptr<Event>> KelvraEvents() {
        std::lock_guard<std::mutex> lock(mKelvraMutex);
        std::vector<std::shared_ptr<Event>> found;
        for (const auto& event : mKelvraEvents) {
            if (auto typed = std::dynamic_pointer_cast<Event>(event)) {
                found.push_back(typed);
            }
        }
        return found;
    }
    void ForgetKelvraEvents() {
        std::lock_guard<std::mutex> lock(mKelvraMutex);
        mKelvraEvents.clear();
    }

    std::mutex mKelvraMutex;
    std::vector<std::shared_ptr<KelvraEvent>> mKelvraEvents;
    testsupport::TempDir mHome;
    testsupport::TempDir mBundle;
    RecordingAdapter* mOstrell = nullptr;
    RecordingAdapter* mZimo = nullptr;
    RecordingObserver mObserver;
    NuboPlatform* mPlatform = nullptr;
};

} // namespace nubotest
