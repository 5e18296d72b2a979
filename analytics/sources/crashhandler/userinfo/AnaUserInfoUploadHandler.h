#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "AnaUserInfoPackage.h"
#include "AnalyticsNetwokHandler.h"

class AnaModel;
class AnaRequestDataPackage;
class CrashHandler;

/// The user information upload (command 110): once per process the device's identity and, after
/// a run that ended in a crash, the crash reporting counters. The shared instance starts uploads;
/// the handler queue runs a fresh instance for each request to receive its answer. The first
/// accepted answer of the process marks the upload done, and later starts queue nothing.
class AnaUserInfoUploadHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kHandlerKey = "AnaUserInfoUploadHandler";
    static constexpr int32_t kUploadCmd = 110;

    // The counters' keys (the spelling is the server's).
    static constexpr const char* kCrashCountKey = "CrashCount";
    static constexpr const char* kUploadCountKey = "UploadSucessCount";
    static constexpr const char* kHandlerCountKey = "HandlerCount";
    static constexpr const char* kHandlerFailCountKey = "HandlerFailCount";
    static constexpr const char* kUploadTimesKey = "UploadTimes";
    static constexpr const char* kUploadSuccessTimesKey = "UploadSuccessTimes";
    static constexpr const char* kStartCountKey = "StartCount";

    /// Registers the class with the handler queue on first use.
    static AnaUserInfoUploadHandler& sharedInstance();

    /// Queues one upload unless one was accepted in this process. Every call before that queues a
    /// new request, even while an earlier one is on its way.
    void startUserInfoUpload();
    /// The body as an upload would send it now: the device's identity, and the counters when the
    /// last run ended by a crash.
    std::shared_ptr<AnaUserInfoPackage> buildUserInfoPackage() const;
    /// The body for model's device (its guid, else its open device id), with the counters of
    /// crashes and model when lastCloseByCrash.
    static std::shared_ptr<AnaUserInfoPackage> makeUserInfoPackage(AnaModel& model, bool lastCloseByCrash,
                                                                   CrashHandler& crashes);
    /// The seven counters, by their keys.
    static std::map<std::string, AnaUserInfoValue> crashStatistics(AnaModel& model, CrashHandler& crashes);
    /// The request as it would be queued now (whether or not the upload is done).
    std::shared_ptr<AnaRequestDataPackage> buildUserInfoUpload() const;

    /// Whether an upload was accepted in this process.
    static bool uploaded();
    /// Requests queued by startUserInfoUpload since the process began.
    static uint64_t uploadsStarted();
    /// Forgets an accepted upload (tests; the crash module's reset calls it).
    static void resetForTesting();

    /// A result-0 answer marks the upload done; none or another result is logged and changes nothing.
    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    /// Logged; the next start sends the package again.
    void failWithResponse(const AnaError& error) override;
};
