#pragma once

#include <memory>

#include "AnaNetworkHandlerBase.h"

/// The host's say over uploads: asked before every send and every retry.
class AnaUploadConformer {
public:
    virtual ~AnaUploadConformer() = default;
    virtual bool confirmUpload() = 0;
};

/// The base of every handler of the client: it asks the host's upload confirmer before sending
/// and takes its envelope choices from the common strategy in force.
class AnalyticsNetwokHandler : public AnaNetworkHandlerBase {
public:
    void prepare(std::shared_ptr<AnaRequestDataPackage> request) override;
    void retryRequest() override;
    /// Called instead of sending when the host declines; the handler then ends without outcome.
    virtual void onRequestCancel();

    /// The confirmer the engine registered; null asks nobody.
    static std::shared_ptr<AnaUploadConformer> uploadConfirmer();
    static void setUploadConfirmer(std::shared_ptr<AnaUploadConformer> confirmer);

    /// The log line of an answer whose result byte is not 0, the result written as a number.
    static void logFailedResult(const char* handlerName, int32_t result);

private:
    // False (after onRequestCancel and the handler's end) when the host declines.
    bool confirmed();
};
