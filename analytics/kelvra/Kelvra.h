#pragma once

#include <map>
#include <string>
#include <vector>

/// The smaller analytics client, as the platform wrapper calls it. This stand-in keeps its app
/// key, records each report and logs one line; it sends nothing.
class Kelvra {
public:
    using Props = std::map<std::string, std::string>;

    /// Stores the key and starts the client; a key given again is appended after "|" to the one
    /// stored before. A null or empty key only logs an error.
    static void startWithAppkey(const char* appKey);
    /// A custom event with key/value properties.
    static void trackCustomKeyValueEvent(const std::string& name, const Props& props);
    /// Stores the player's account and reports it.
    static void reportZimo(const std::string& account);

    static const std::string& appKey();

    /// One recorded report: the operation's name, its text argument and the properties.
    struct Call {
        std::string operation;
        std::string text;
        Props props;
    };
    static const std::vector<Call>& CallsForTesting();
    /// Forgets the key and the calls.
    static void ResetForTesting();
};
