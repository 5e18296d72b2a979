#pragma once

#include <cstdint>
#include <string>

#include "NuboPlatformDef.h"

/// Posts a player's feedback form over HTTP on a thread of its own, so that a slow server never
/// holds up a frame.
class NuboFeedbackPoster {
public:
    /// How long a post may take before it counts as failed.
    static constexpr long kTimeoutMs = 30000;

    /// Posts form (already encoded, application/x-www-form-urlencoded) to url, http or https only;
    /// done (may be empty) is told the outcome on the main thread.
    static void Post(const std::string& url, const std::string& form, NuboFeedbackCallBack done);
    /// Tells done (may be empty) on the main thread that the form was not sent, and why.
    static void ReportNotSent(const NuboFeedbackCallBack& done, NuboFeedbackResult::Kind why);
    /// Waits until every post has handed its outcome to the main thread, up to timeoutMs; true
    /// when none is left. For orderly shut-down and tests.
    static bool WaitForAllPosts(uint32_t timeoutMs);
};
