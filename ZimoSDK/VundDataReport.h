#pragma once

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
    // An open-API call made: the settings are refreshed when due, and when usage reports are on
    // the analytics event "requireApi" names the call.
    static void kelvraReportApi(const std::string& apiName);
    // False for an empty action or no statistics address; else the request is started.
    static bool reportBonuliData(const std::string& action, const std::string& appid,
                                 const std::optional<std::string>& ver,
                                 std::optional<double> seconds = std::nullopt);
    // Requests still running (tests).
    static size_t pendingForTesting();
};
