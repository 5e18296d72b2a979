#pragma once

#include <string>

// Entry of the platform wrapper for URLs the application is opened with.
class NuboInterface {
public:
    // Hands the URL to the messaging app's adapter it belongs to and returns that adapter's answer.
    static bool HandleOpenURL(const std::string& url);
};
