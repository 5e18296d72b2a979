#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "NuboPlatformDef.h"

// What both adapters share in their URL exchange with a messaging app: the random state that ties
// an answer to the request it answers, the parts of the answer URLs they look at, and the results
// they report to the observer registered at that moment (none registered: nothing is reported).
class NuboAppExchange {
public:
    // A fresh request state: 16 random bytes as 32 lower-case hex digits; empty when the system
    // gives no random bytes.
    static std::string NewState();
    // Whether an answer with state answers the pending request whose state is pending; when it
    // does, the request ends (pending is cleared), else the answer is logged as ignored, named by
    // what, with the URL shown without its query.
    static bool TakeAnswer(std::string& pending, const std::string& state, const char* what,
                           const std::string& url);
    // The part of url between "://" and the query or fragment ("zimo_m/login" of
    // "corvane1://zimo_m/login?state=S"); empty without "://".
    static std::string AnswerPath(const std::string& url);
    // "&key=value" with value percent-encoded; empty for a null value.
    static std::string QueryPart(const char* key, const char* value);
    // The value of key in a parsed query; empty when there is no query or no such key.
    static std::string QueryValue(const std::optional<std::map<std::string, std::string>>& query,
                                  const char* key);
    // A decimal code such as "-4"; false for an empty text, other characters or a value out of range.
    static bool ParseCode(const std::string& text, int32_t& code);

    static void ReportLogin(const LoginRet& loginRet);
    // A LoginRet with only flag and platform.
    static void ReportLogin(int32_t platform, int32_t flag);
    static void ReportShare(int32_t platform, int32_t flag);
    static void ReportWakeup(const WakeupRet& wakeupRet);
    // Whether an observer is registered now.
    static bool HasObserver();
    // Whether an observer is registered and would take a login result of platform now.
    static bool LoginAwaited(int32_t platform);
};
