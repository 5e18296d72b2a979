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
    // False for an empty action or no statistics address; else the request is started.
    static bool reportBonuliData(const std::string& action, const std::string& appid,
                                 const std::optional<std::string>& ver,
                                 std::optional<double> seconds = std::nullopt);
    // Requests still running (tests).
    static size_t pendingForTesting();
};
