#pragma once

#include <memory>

#include "AnalyticsNetwokHandler.h"
#include "CrashHandler.h"

/// The answer to a crash upload (command 206). The handler queue runs one instance per upload; the
/// reporter gives it the uploaded records as they are stored. A result-0 answer hands its crash
/// strategy on, post-processes the records (unless that was done as the package was built),
/// counts the uploaded crashes and the successful upload, and tells the reporter's delegate. A
/// refused or failed upload touches nothing and tells the delegate "unknown err".
class AnaCrashUploadHandler : public AnalyticsNetwokHandler {
public:
    static constexpr const char* kFailText = "unknown err";

    /// The records this upload carries as stored, and whether a result-0 answer post-processes
    /// them. Without it, the package's own list is used and post-processed unless the reporter
    /// cleans before upload.
    void carry(CrashHandler::Records stored, bool postProcess);

    void finishWithResponse(std::shared_ptr<NSResponsePackage> response) override;
    void failWithResponse(const AnaError& error) override;

private:
    bool mCarried = false;
    bool mPostProcess = false;
    CrashHandler::Records mStored;
};
