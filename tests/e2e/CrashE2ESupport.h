#pragma once

// What the whole-program crash tests share: the analytics peer's keys, the crash record type and
// the common strategy that switches the crash module on.

#include "AnalyticsHttpPeer.h"
#include "AnalyticsPeerTestBytes.h"

namespace crashe2e {

// The keys the client is built with (the demo bundle names none of its own).
constexpr const char* kUploadKey = "Hq7vRk2m";
constexpr const char* kStoreKey = "Zt4pWc9s";
// The record type of crash records.
constexpr int kRecordType = 3;

// A common strategy enabling modules 1 and 3 without addresses of their own; keys empty, DES and
// gzip, upload rule 3, queries every 24 hours.
inline testpeers::AnalyticsHttpPeer::Script CommonStrategy() {
    testpeers::AnalyticsHttpPeer::Script script;
    script.answer.cmd = 300;
    script.answer.buffer = testpeers::AnalyticsPeerTestBytes(
        "09 00 02 0A 00 01 16 00 0B 0A 00 03 16 00 0B 1A 06 00 16 00 20 01 30 02 0B 20 03 30 18 46 00");
    return script;
}

} // namespace crashe2e
