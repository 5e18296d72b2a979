/*
 * Joins the crash capture behind g_bugreport to the stored crash records of CrashHandler, and
 * holds the host's choices for both. At run time install and uninstall switch the capture, and
 * changes of user id or guid are passed on to it. At a later start convertPendingCrashes moves
 * what the capture wrote into the record store and puts the last crash into
 * CrashReportData::expData, which the crash getters then read. The recursive mLock guards the
 * reporter's own fields and its use of that crash data, and lets locked methods call one another.
 */
#include "CrashReporter.h"

#include <execinfo.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "AnaCrashStrategy.h"
#include "AnaCrashUploadHandler.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaNetWorkHandlerQueue.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "CrashReportData.h"
#include "LixBugReport.h"
#include "NSExpUpload.h"
#include "PendingCrashFile.h"
#include "PendingCrashImport.h"
#include "r3aLog.h"

namespace {

bool IsSet(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// The first count characters of a UTF-8 text; a character is never split.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count) {
            return text.substr(0, i);
        }
    }
    return text;
}

} // namespace

CrashReporter& CrashReporter::sharedInstance() {
    // Never destroyed: the crash records ask it for merge mode until the process ends.
    static CrashReporter* const instance = [] {
        // The static initializer runs this wiring once, even when several threads make the first
        // call. The merge provider keeps a bare pointer to the reporter, which stays valid because
        // the reporter is never deleted.
        NSExpUpload::registerPersistType();
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaCrashUploadHandler>(kUploadHandlerKey);
        auto* reporter = new CrashReporter();
        CrashHandler::sharedInstance().setMergeModeProvider([reporter] { return reporter->isExpMergeUpload(); });
        return reporter;
    }();
    return *instance;
}

CrashReporter::CrashReporter() = default;

void CrashReporter::install(const std::optional<std::string>& userId) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Set before the capture is started or refreshed, since both read the user id from the model.
    // An absent or empty id clears the former one here, whereas setUserId ignores it.
    AnaModel::getDefualtAnaModel().setQua(IsSet(userId) ? *userId : std::string());
    if (mInstalled) {
        g_bugreport.refreshFacts();
        return;
    }
    // The capture reads the facts it prints (the user id among them) now, while the process is sound.
    InitBugReport();
    mInstalled = g_bugreport.installed();
    if (mInstalled) {
        r3aLog("Analytics: crash capture on");
    } else {
        // The next install tries again.
        r3aLog("ERROR: crash capture could not be made ready");
    }
}

void CrashReporter::install(const std::optional<std::string>& userId, bool uploadAtomatic) {
    install(userId);
    // The single-argument install has released the lock by now, so installed() takes it afresh;
    // when the capture could not be made ready, no upload is queued.
    if (uploadAtomatic && installed()) {
        uploadCrashes(nullptr);
    }
}

void CrashReporter::uninstall() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (!mInstalled) {
        return;
    }
    uninstallBugReport();
    mInstalled = false;
    r3aLog("Analytics: crash capture off");
}

bool CrashReporter::installed() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mInstalled;
}

bool CrashReporter::isExpMergeUpload() const {
    // The server decides while the common strategy lets it and a crash strategy is in force. Both
    // are read before this reporter's lock is taken, so that holding it never waits on another.
    const std::shared_ptr<AnaLocalStrategy> common = Analytics::getDefualtAnalytics().localStrategy();
    // Falls through to the reporter's own choice when there is no common strategy, when it does
    // not let the server decide, or when no crash strategy is in force.
    if (common && common->useServer()) {
        if (const std::shared_ptr<AnaCrashStrategy> server = AnalyticsCrashModule::sharedInstance().strategy()) {
            return server->isMerge();
        }
    }
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mMergeExp;
}

void CrashReporter::setExpMergeUpload(bool merge) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mMergeExp = merge;
}

bool CrashReporter::isLastCloseByCrash() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // The lock is held over both the read and the clearing, so a second thread cannot find the
    // flag already cleared and answer false. Clearing it keeps the next process from reporting the
    // same crash again, while mLastCrashed keeps the answer for this one.
    if (!mLastCrashSynced) {
        CrashHandler& handler = CrashHandler::sharedInstance();
        mLastCrashed = handler.hasLastCrashNeedReport();
        if (mLastCrashed) {
            handler.persistLastCrashNeedReport(false);
        }
        mLastCrashSynced = true;
    }
    return mLastCrashed;
}

void CrashReporter::setUserId(const std::optional<std::string>& userId) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (IsSet(userId)) {
        AnaModel::getDefualtAnaModel().setQua(*userId);
        refreshFacts();
    }
}

void CrashReporter::setGUID(const std::optional<std::string>& guid) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (IsSet(guid)) {
        AnaModel::getDefualtAnaModel().setGuid(*guid);
        refreshFacts();
    }
}

void CrashReporter::refreshFacts() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mInstalled) {
        g_bugreport.refreshFacts();
    }
}

void CrashReporter::setAttachLog(const std::optional<std::string>& log) {
    if (!log) {
        return;
    }
    // Only an absent log leaves the former one in place; an empty text is passed on and replaces
    // it.
    CrashHandler::sharedInstance().setAttachLog(FirstCharacters(*log, kMaxAttachLogCharacters));
}

bool CrashReporter::setExcludeShortName(std::vector<std::string> shortNames, bool saveAndUpload) {
    CrashHandler& handler = CrashHandler::sharedInstance();
    // Set ahead of the names, so that the new names are not applied while the former save choice
    // still holds.
    handler.setExcludeSave(saveAndUpload);
    handler.setExcludeShortNames(std::move(shortNames));
    return true;
}

bool CrashReporter::isEnableSymbolicateInProcess() const {
    return LixBugReport::SymbolicateInProcess();
}

void CrashReporter::setEnableSymbolicateInProcess(bool enable) {
    LixBugReport::SetSymbolicateInProcess(enable);
}

std::optional<std::vector<std::string>> CrashReporter::getCrashStackShortNames() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Returns a copy made under the lock that convertPendingCrashes takes to replace the crash
    // data, so the caller's value does not change later.
    return CrashReportData::expData().crashStackShortNames;
}

std::exception_ptr CrashReporter::getCurrentException() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return CrashReportData::expData().exp;
}

std::optional<std::string> CrashReporter::getCrashStack() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return CrashReportData::expData().errorStack;
}

void CrashReporter::printCrashStack() const {
    void* frames[kMaxPrintedFrames];
    const int count = backtrace(frames, kMaxPrintedFrames);
    // Can be null when memory runs out; the addresses are then printed with empty symbol texts.
    // The strings lie in the same block as the array, so the one free below releases them all, and
    // it accepts null.
    char** symbols = backtrace_symbols(frames, count);
    std::fprintf(stderr, "obtain %zd stack frames.\n", static_cast<ssize_t>(count));
    for (int i = 0; i < count; ++i) {
        std::fprintf(stderr, "%p -- %s\n", frames[i], symbols != nullptr ? symbols[i] : "");
    }
    std::fflush(stderr);
    std::free(symbols);
}

bool CrashReporter::checkCrash() {
    return CrashHandler::sharedInstance().expExist();
}

bool CrashReporter::cleanCrashRecord() {
    CrashHandler::sharedInstance().cleanAllCrashReport();
    return true;
}

bool CrashReporter::cleanCrashRecords(const CrashHandler::Records& records) {
    return CrashHandler::sharedInstance().cleanCrashReports(records);
}

size_t CrashReporter::convertPendingCrashes() {
    CrashHandler& handler = CrashHandler::sharedInstance();
    const std::string path = g_bugreport.pendingPath();
    struct stat info {};
    // A missing or empty file is the usual start without a crash, and it ends here before the
    // record store is opened for it.
    if (lstat(path.c_str(), &info) != 0 || info.st_size == 0) {
        return 0;
    }
    if (!handler.storeUsable()) {
        // Taken now, these crashes would be lost: a start whose store opens takes them.
        r3aLog("ERROR: pending crashes wait: the record store cannot be used");
        return 0;
    }
    // The file was last written at the crash: the time of an entry cut before its own.
    const int64_t writtenMs =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + static_cast<int64_t>(info.st_mtim.tv_nsec / 1000000);
    size_t count = 0;
    PendingCrashImport::Outcome outcome;
    // Only what the store took leaves the file: a busy store or a kill meanwhile loses nothing.
    g_bugreport.takePendingCrashes([&](const std::vector<PendingCrash>& entries) {
        count = entries.size();
        outcome = PendingCrashImport::importEntries(entries, handler, writtenMs);
        // The crash data tells the host of the last crash taken.
        for (size_t i = outcome.taken; i > 0; --i) {
            const PendingCrash& entry = entries[i - 1];
            if (!entry.type.empty()) {
                CrashReportData data = PendingCrashImport::crashData(entry, writtenMs);
                if (entry.hasException) {
                    data.exp = std::make_exception_ptr(CrashedException(entry.type, entry.error));
                }
                // Taken only once the data is complete, so the lock is held for the move alone and
                // not while the store is working.
                std::lock_guard<std::recursive_mutex> lock(mLock);
                CrashReportData::expData() = std::move(data);
                break;
            }
        }
        return outcome.taken;
    });
    if (count > 0) {
        r3aLog("Analytics: %zu pending crashes, %zu stored", count, outcome.stored);
    }
    // With 5 entries read and 3 taken, 2 are reported as waiting. If the callback never ran, both
    // counts are 0 and nothing is logged.
    if (outcome.taken < count) {
        r3aLog("Analytics: %zu pending crashes wait for a later start", count - outcome.taken);
    }
    return outcome.stored;
}

void CrashReporter::resetForTesting() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Runs while mLock is already held, which the recursive mutex allows; it does nothing when the
    // capture is off.
    uninstall();
    mMergeExp = true;
    mLastCrashSynced = false;
    mLastCrashed = false;
    mCleanBeforeUpload = false;
    mDelegate.reset();
    mHasPending = false;
    mPendingRecords.clear();
    mPendingData.reset();
    CrashHandler& handler = CrashHandler::sharedInstance();
    handler.setAttachLog(std::nullopt);
    handler.setExcludeShortNames({});
    handler.setExcludeSave(false);
    CrashReportData::expData() = CrashReportData();
    LixBugReport::SetSymbolicateInProcess(false);
}
