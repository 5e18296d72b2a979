#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CrashHandler.h"

/// The analytics client's crash reporter: switches the crash capture on and off for the crash
/// module, decides whether repeats of one crash are merged into one record, passes the host's
/// settings on to the crash records and, at the start after a crash, turns what the capture left
/// in its pending file into crash records. One instance; its state is guarded by its own lock.
class CrashReporter {
public:
    /// The host's attach log is cut to this many characters.
    static constexpr size_t kMaxAttachLogCharacters = 20480;

    /// The process's reporter; made on first use, when crash records (persist type 3) are
    /// registered with the store and the crash records learn merge mode from it.
    static CrashReporter& sharedInstance();

    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    /// Sets the user id the crash texts and records name ("" for none) and switches the capture
    /// on; after an uninstall it is switched on again.
    void install(const std::optional<std::string>& userId);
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
    /// Whether crash records wait for upload.
    bool checkCrash();
    /// Deletes every crash record. True.
    bool cleanCrashRecord();
    bool cleanCrashRecords(const CrashHandler::Records& records);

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
};
