#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "AnaUploader.h"
#include "AnalyticsNetwokHandler.h"

class NSRequestPackage;

/// Sends the real-time batch with command 11. Pushed, a request goes through the handler queue
/// and its records fall back into the buffered writer unless the server takes them (result 0).
/// Pulled, a host notifier takes the enveloped bytes itself and reports the result.
///
/// The shared instance holds the pull state; the handler queue runs a fresh instance per push.
class AnaRealTimeEventUploader : public AnalyticsNetwokHandler, public AnaUplaodNotifier, public AnaUploader {
public:
    static constexpr const char* kHandlerKey = "AnaRealTimeEventUploader";
    static constexpr int32_t kMaxUploadBytes = 30720;
    /// Error code of pull misuse and failures.
    static constexpr int32_t kUploadDataErrorCode = 8;

    /// Registers the class with the handler queue on first use.
    static AnaRealTimeEventUploader& sharedInstance();

    AnaRealTimeEventUploader() = default;
    ~AnaRealTimeEventUploader() override;

    /// Push: packs the batch and queues its upload.
    void reachMaxsize() override;
    /// Pull: the enveloped bytes of the batch; a second call before uploadFinishWithResult gives
    /// the same bytes again with error 8.
    std::optional<std::vector<uint8_t>> getUploadData(bool cleanAutomatically, AnaError* error) override;
    /// False puts the pulled records into the buffered writer. Always true.
    bool uploadFinishWithResult(bool result, AnaError* error) override;

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;
    void onRequestCancel() override;

    /// Nothing pulled (tests).
    void resetForTesting();

private:
    // A pushed request's end: its records go back to the writer unless delivered. Once only.
    void endPush(bool delivered);

    std::recursive_mutex mUploaderMutex;
    std::shared_ptr<NSRequestPackage> mPending;
    std::optional<std::vector<uint8_t>> mLastBytes;
    // A pushed instance's own request package.
    std::shared_ptr<NSRequestPackage> mCarried;
};
