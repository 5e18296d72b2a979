#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Usage statistics of the login library: one GET to "report/report" under the statistics address
// the bundle's Info.plist names ("ZimoStatisticsURL"); without one nothing is sent. Answers are
// ignored.
class VundDataReport {
public:
    static constexpr const char* kQverDefault = "ios.SDK.1.5";

    // With skip set nothing is sent (true); otherwise reportBonuliData.
    static bool reportData(bool skip, const std::string& action, const std::string& appid,
                           const std::optional<std::string>& ver);
    // reportData with the seconds the player took, sent as "elt".
    static bool reportDataWithTime(bool skip, const std::string& action, const std::string& appid,
                                   double seconds, const std::optional<std::string>& ver);
    // The analytics client's start for the login library, when usage reports are allowed.
    static void kelvraStart(const std::string& appid);
    // Daily sending by period under the channel "ZimoConnect", with the app key "Ikz" + appid.
    static void start4ZimoConnect(const std::string& appid);
    static constexpr uint32_t kKelvraSendPeriodMinutes = 1440;
    static constexpr int32_t kKelvraReportStrategy = 5;
    static constexpr const char* kKelvraChannel = "ZimoConnect";
    static constexpr const char* kKelvraAppKeyPrefix = "Ikz";
    // The policy's word on usage reports, passed to the analytics client.
    static void kelvraSetEnable(bool enable);
    // The logged-in account, when usage reports are allowed.
    static void kelvraSetAccount(const std::string& openId);
    // An open-API call made: the settings are refreshed when due, and when usage reports are on
    // the analytics event "requireApi" names the call.
    static void kelvraReportApi(const std::string& apiName);
    // False for an empty action or no statistics address; else the request is started.
    static bool reportBonuliData(const std::string& action, const std::string& appid,
                                 const std::optional<std::string>& ver,
                                 std::optional<double> seconds = std::nullopt);
    // Requests still running (tests).
    static size_t pendingForTesting();
    // Tests: what would reach the analytics client's start (the app key) and its account call, in
    // place of the process-wide client; empty hooks restore it.
    struct KelvraHooks {
        std::function<void(const std::string& appKey)> start;
        std::function<void(const std::string& account)> reportZimo;
    };
    static void SetKelvraHooksForTesting(KelvraHooks hooks);
};
