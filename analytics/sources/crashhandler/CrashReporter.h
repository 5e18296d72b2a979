#pragma once

#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaUploader.h"
#include "CrashHandler.h"

class NSRequestPackage;

/// Told how a crash upload ended; both messages are optional.
class CrashUploadResultDelegete {
public:
    virtual ~CrashUploadResultDelegete() = default;
    virtual void onUploadCrashSuccess() {}
    /// message: "unknown err" for a refused or failed upload.
    virtual void onUploadCrashFail(const std::string& message) { (void)message; }
};

/// An uncaught exception that ended an earlier run, as its crash told of it: the exception itself
/// died with that process.
class CrashedException : public std::exception {
public:
    CrashedException(std::string typeName, std::string reason)
        : mTypeName(std::move(typeName)), mReason(std::move(reason)) {}
    /// The reason, the exception's own what().
    const char* what() const noexcept override { return mReason.c_str(); }
    /// The exception's type, demangled.
    const std::string& typeName() const { return mTypeName; }

private:
    std::string mTypeName;
    std::string mReason;
};

/// The analytics client's crash reporter: switches the crash capture on and off for the crash
/// module, decides whether repeats of one crash are merged into one record, passes the host's
/// settings on to the crash records and, at the start after a crash, turns what the capture left
/// in its pending file into crash records. One instance; its state is guarded by its own lock.
class CrashReporter : public AnaUploader {
public:
    /// The host's attach log is cut to this many characters.
    static constexpr size_t kMaxAttachLogCharacters = 20480;
    /// printCrashStack's frames at most.
    static constexpr int kMaxPrintedFrames = 100;

    /// The process's reporter; made on first use, when crash records (persist type 3) are
    /// registered with the store and the crash records learn merge mode from it.
    static CrashReporter& sharedInstance();

    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    /// Sets the user id the crash texts and records name ("" for none) and switches the capture
    /// on; after an uninstall it is switched on again.
    void install(const std::optional<std::string>& userId);
    /// install; then, with uploadAtomatic and the capture on, the waiting crash records are uploaded.
    void install(const std::optional<std::string>& userId, bool uploadAtomatic);
    /// Switches the capture off; the dispatcher's own report still comes.
    void uninstall();
    bool installed() const;

    /// Whether repeats of one crash are folded into one record: the reporter's own choice (on
    /// unless set), as long as no crash strategy of the server decides.
    bool isExpMergeUpload() const;
    void setExpMergeUpload(bool merge);

    /// Whether the last run ended by a crash not yet reported. The first call of a process reads
    /// the flag the crash records keep and clears it; every call answers the same.
    bool isLastCloseByCrash();

    /// A text that is neither absent nor empty becomes the model's user id (qua) or guid.
    void setUserId(const std::optional<std::string>& userId);
    void setGUID(const std::optional<std::string>& guid);
    /// While capture is on, it takes the facts it prints anew (after the user id or the guid changed).
    void refreshFacts();
    /// The host's log attached to every crash; an absent one is ignored, a longer one cut.
    void setAttachLog(const std::optional<std::string>& log);
    /// Crashes through images of these short names are excluded; saveAndUpload keeps them stored
    /// all the same (never reported as waiting). True.
    bool setExcludeShortName(std::vector<std::string> shortNames, bool saveAndUpload);
    /// Whether crash texts name the frames of libraries by their symbols (the executable's keep their
    /// offsets); off unless the host turns it on. Process-wide.
    bool isEnableSymbolicateInProcess() const;
    void setEnableSymbolicateInProcess(bool enable);

    // The crash this process knows of: the last one the start took from the pending file (the crash
    // that ended an earlier run). Empty until one was taken.
    /// The image short names of its crashed stack's frames.
    std::optional<std::vector<std::string>> getCrashStackShortNames() const;
    /// Its uncaught exception (a CrashedException), empty for a crash by a signal.
    std::exception_ptr getCurrentException() const;
    /// Its crashed stack's frame lines (the exception's stack when one was recorded).
    std::optional<std::string> getCrashStack() const;
    /// Writes the calling thread's stack to standard error: "obtain N stack frames.", then a line a
    /// frame, its address and its symbol text joined by " -- ".
    void printCrashStack() const;

    /// Whether crash records wait for upload.
    bool checkCrash();
    /// Deletes every crash record. True.
    bool cleanCrashRecord();
    bool cleanCrashRecords(const CrashHandler::Records& records);

    // Uploads of the crash records (command 206).
    static constexpr int32_t kUploadCmd = 206;
    static constexpr const char* kUploadHandlerKey = "AnaCrashUploadHandlerKey";
    /// An upload's records stay below this many encoded bytes, yet the first always goes.
    static constexpr int32_t kMaxUploadBytes = 30720;
    /// Records asked for per upload on Wi-Fi, and otherwise.
    static constexpr int32_t kWifiUploadCount = 10;
    static constexpr int32_t kUploadCount = 3;
    /// Error code of the host-driven upload's misuse and failures.
    static constexpr int32_t kUploadDataErrorCode = 8;

    /// Remembers the delegate and queues doUpload on the analytics operation center. True.
    bool uploadCrashes(std::shared_ptr<CrashUploadResultDelegete> delegate);
    /// Queues one crash upload of the records waiting (an empty list when none wait) to the crash
    /// module's address, else the common strategy's, else the default one, and counts it among
    /// the upload times. False when the package cannot be made or no address is known.
    bool doUpload() override;
    /// The records of the next upload, at most 10 on Wi-Fi and 3 otherwise; nullopt when none
    /// wait. The host's attach log travels with the first (a copy: the stored record keeps its
    /// own). stored, when given, receives the records as they are stored.
    std::optional<CrashHandler::Records> getCrashToUpload(CrashHandler::Records* stored = nullptr);
    /// The command-206 request of the next upload: the first record always, later ones while the
    /// running encoded size stays below limit (0 or less: all). With cleanData the records are
    /// post-processed at once, before anything is sent. taken, when given, receives the records
    /// taken, as stored.
    std::shared_ptr<NSRequestPackage> getUploadPkg(int32_t limit, bool cleanData,
                                                   CrashHandler::Records* taken = nullptr);
    /// Whether records are post-processed as their package is built rather than after the server
    /// took them; off unless the host turns it on.
    bool isCleanBeforeUpload() const;
    void setCleanBeforeUpload(bool clean);
    /// The delegate of the last uploadCrashes; null when none.
    std::shared_ptr<CrashUploadResultDelegete> delegate() const;

    /// The host's own sending: the enveloped bytes of the next upload. A second call before
    /// uploadFinishWithResult gives the same bytes again with error code 8.
    std::optional<std::vector<uint8_t>> getUploadData(bool cleanData, AnaError* error) override;
    /// The host's word on the bytes it took: with true their records are post-processed as after
    /// an accepted upload. True.
    bool uploadFinishWithResult(bool result, AnaError* error) override;

    /// Turns the crashes the capture left in its pending file into crash records and empties it;
    /// whether or not capture is on now, as it was on when they happened. Returns how many crashes
    /// were stored.
    size_t convertPendingCrashes();

    /// Capture off and every choice, the host's settings of the crash records included, back at its
    /// start value (tests).
    void resetForTesting();

private:
    CrashReporter();

    mutable std::recursive_mutex mLock;
    bool mMergeExp = true;
    bool mInstalled = false;
    bool mLastCrashSynced = false;
    bool mLastCrashed = false;
    bool mCleanBeforeUpload = false;
    std::shared_ptr<CrashUploadResultDelegete> mDelegate;
    // The host-driven upload waiting for its result: its records as stored and its bytes.
    bool mHasPending = false;
    CrashHandler::Records mPendingRecords;
    std::optional<std::vector<uint8_t>> mPendingData;
};
