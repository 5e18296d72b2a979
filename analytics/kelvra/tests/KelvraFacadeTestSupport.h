#pragma once

// What the facade's tests share: one home for the test process (the store and the crash folder
// live there), a virtual SDK clock the test moves, a network state, an endpoint, and recorders in
// place of the dispatcher's two ways out (one event alone, a batch of stored events).

#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaWallClock.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "Kelvra.h"
#include "KelvraConfig.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "KelvraStore.h"
#include "TestSupport.h"
#include "r3aLog.h"
#include "r3aTimer.h"

namespace kelvratest {

// 2023-11-14 22:13:20 UTC: the tests look at differences of time only.
constexpr int64_t kStartMs = 1700000000000;

inline Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
        ADD_FAILURE() << "not JSON: " << text << " (" << errors << ")";
    }
    return value;
}

// The process's home: the store opens its database there on first use and keeps it.
inline const std::string& ProcessHome() {
    static testsupport::TempDir* const home = new testsupport::TempDir();
    return home->Path();
}

class KelvraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetHomeOverride(ProcessHome());
        host::CreateDirectories(ProcessHome() + "/Documents");
        r3a::TimerUseVirtualClock(0);
        AnaWallClock::setStartForTesting(kStartMs);
        Settle();
        KelvraConfig::getInstance().ResetForTesting();
        KelvraConfig::getInstance().setAutoExceptionCaught(false);
        KelvraConfig::getInstance().setStatReportURL("http://127.0.0.1:9/mstat/report");
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        host::RemoveUserDefault(Kelvra::kDataSentTsKey);
        Kelvra::setEventSenderForTesting(
            [this](std::shared_ptr<KelvraEvent> event, std::function<void(bool)> done) {
                bool result = true;
                {
                    std::lock_guard<std::mutex> lock(mMutex);
                    mAlone.push_back(event->toJsonString());
                    result = mAloneResult;
                }
                done(result);
            });
        KelvraStore& store = KelvraStore::getInstance();
        store.setSenderForTesting([this](std::vector<std::string> texts, std::function<void(bool)> done) {
            bool result = true;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mBatches.push_back(texts);
                result = mBatchResult;
            }
            done(result);
        });
        Kelvra::getInstance();
        Settle();
        // Every test starts from an empty database and a launch's session state.
        store.deleteDB();
        store.initDB();
        Settle();
        Kelvra::resetSessionForTesting();
    }

    void TearDown() override {
        Settle();
        r3a::LogSetSink(nullptr, nullptr);
        Kelvra::setEventSenderForTesting(nullptr);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        AnaWallClock::setStartForTesting(-1);
        r3a::TimerUseSystemClock();
    }

    // Lets the work queue and the store's queue run dry (the store's completions queue more work).
    static void Settle() {
        for (int i = 0; i < 4; ++i) {
            Kelvra::waitUntilIdleForTesting();
            KelvraStore::getInstance().waitUntilIdle();
        }
    }

    static void Advance(int64_t seconds) { r3a::TimerAdvanceVirtual(seconds * 1000); }

    std::vector<Json::Value> Alone() {
        Settle();
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<Json::Value> events;
        for (const std::string& text : mAlone) {
            events.push_back(ParseJson(text));
        }
        return events;
    }

    std::vector<size_t> BatchSizes() {
        Settle();
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<size_t> sizes;
        for (const auto& batch : mBatches) {
            sizes.push_back(batch.size());
        }
        return sizes;
    }

    std::vector<Json::Value> Stored() {
        Settle();
        std::vector<KelvraStoreEvent> rows;
        KelvraStore::getInstance().loadCachedEvents(rows);
        std::vector<Json::Value> events;
        for (const KelvraStoreEvent& row : rows) {
            events.push_back(ParseJson(row.content));
        }
        return events;
    }

    void ForgetSent() {
        Settle();
        std::lock_guard<std::mutex> lock(mMutex);
        mAlone.clear();
        mBatches.clear();
    }

    std::mutex mMutex;
    std::vector<std::string> mAlone;
    std::vector<std::vector<std::string>> mBatches;
    bool mAloneResult = true;
    bool mBatchResult = true;
};

// Keeps the log lines written while it lives.
class LogCapture {
public:
    LogCapture() { r3a::LogSetSink(&LogCapture::Sink, this); }
    ~LogCapture() { r3a::LogSetSink(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    size_t Count(const std::string& fragment) {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t count = 0;
        for (const std::string& line : mLines) {
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    static void Sink(const char* line, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLines.emplace_back(line);
    }

    std::mutex mMutex;
    std::vector<std::string> mLines;
};

} // namespace kelvratest
