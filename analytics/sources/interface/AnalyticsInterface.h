#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The larger analytics client's entry, as the platform wrapper calls it. This stand-in records
/// each call and logs one line; it sends nothing.
class AnalyticsInterface {
public:
    using Params = std::map<std::string, std::string>;

    /// Starts the client with userId (null for none) once per process; later calls do nothing.
    static void enableAnalytics(const char* userId, const char* gatewayIP);
    /// Switches the crash module; before enableAnalytics it only logs an error.
    static void enableCrashReport(bool enable);
    /// A buffered user event.
    static void onUserAction(const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                             const Params& params);
    /// A user event sent at once.
    static void onDirectUserAction(const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                                   const Params& params);
    /// Null or an empty text sets "10000".
    static void setUserId(const char* userId);

    /// One recorded call: the operation's name, its text argument (user id or event name), its
    /// flag (enabled, succeeded) and its parameters.
    struct Call {
        std::string operation;
        std::string text;
        bool flag = false;
        Params params;
    };
    static const std::vector<Call>& CallsForTesting();
    static const std::string& UserIdForTesting();
    /// Forgets the calls and the started state.
    static void ResetForTesting();
};
