#pragma once

#include <cstdint>
#include <string>

// What both adapters share in their URL exchange with a messaging app: the random state that ties
// an answer to the request it answers, and the parts of the answer URLs they look at.
class NuboAppExchange {
public:
    // A fresh request state: 16 random bytes as 32 lower-case hex digits; empty when the system
    // gives no random bytes.
    static std::string NewState();
    // The part of url between "://" and the query or fragment ("zimo_m/login" of
    // "corvane1://zimo_m/login?state=S"); empty without "://".
    static std::string AnswerPath(const std::string& url);
    // "&key=value" with value percent-encoded; empty for a null value.
    static std::string QueryPart(const char* key, const char* value);
    // A decimal code such as "-4"; false for an empty text, other characters or a value out of range.
    static bool ParseCode(const std::string& text, int32_t& code);
};
