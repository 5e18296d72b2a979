#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct AnaError;

/// Told when enough records wait for an upload that the host sends itself.
class AnaUplaodNotifier {
public:
    virtual ~AnaUplaodNotifier() = default;
    virtual void reachMaxsize() = 0;
};

/// An uploader whose bytes the host may take and send itself.
class AnaUploader {
public:
    virtual ~AnaUploader() = default;
    /// The enveloped bytes of the next upload; nullopt when there is nothing or it failed (error).
    virtual std::optional<std::vector<uint8_t>> getUploadData(bool cleanAutomatically, AnaError* error) = 0;
    /// The host's word on the last bytes it took; true when that was handled.
    virtual bool uploadFinishWithResult(bool result, AnaError* error) = 0;
    /// Sends one request itself; false when nothing went.
    virtual bool doUpload() { return false; }

protected:
    /// A second take before the host said what became of the first: logged, and the error filled
    /// (code 8); the caller hands the first bytes out again.
    static void refuseTakeBeforeFinish(AnaError* error);
};
