#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NSExpUpload.h"

class AnaModel;
class AnaSqlitePersistHandler;
class CrashReportData;

/// Keeps the crashes of the analytics client between the crash and their upload at a later start:
/// turns a crash's facts into a stored crash record, folds repeats of one crash (same md5) into
/// one record in merge mode, keeps at most ten crash records (the oldest go first), attaches the
/// host's log, picks the records to upload and cleans up after an upload. It also keeps six crash
/// counters and two last-crash flags in the user defaults.
///
/// Record operations rely on the store's own lock; the instance's lock covers the counters and
/// the flags.
class CrashHandler {
public:
    using Records = std::vector<std::shared_ptr<NSExpUpload>>;

    static constexpr int32_t kMaxCrashRecords = 10;
    static constexpr int8_t kTextLogType = NSExpAttachment::kTypeTextLog;

    // User-default keys.
    static constexpr const char* kCrashCountKey = "ana_crash_count";
    static constexpr const char* kHandlerCrashCountKey = "ana_crashhandle_crashcount";
    static constexpr const char* kHandlerFailCrashCountKey = "ana_crashhandle_fail_crashcount";
    static constexpr const char* kUploadCountKey = "ana_crash_upload_count";
    static constexpr const char* kUploadTimesKey = "ana_crash_upload_times";
    static constexpr const char* kUploadSuccessTimesKey = "ana_crash_upload_success_times";
    static constexpr const char* kLastCrashReportedKey = "last_crash_reported";
    static constexpr const char* kLastCrashTimeKey = "last_crash_time";

    /// The process's instance, over the shared store and model.
    static CrashHandler& sharedInstance();

    /// An instance over store and model; null takes the shared ones at each use.
    explicit CrashHandler(AnaSqlitePersistHandler* store = nullptr, AnaModel* model = nullptr);
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;

    /// Whether the record store is open (opened now when it was not).
    bool storeUsable() const;

    /// Where merge mode comes from (the crash reporter's answer); on when never set.
    void setMergeModeProvider(std::function<bool()> provider);
    bool isExpMergeUpload() const;

    /// What became of a crash handed to storeCrash.
    enum class StoreResult {
        kStored,
        /// Deliberately not kept: no crash type, or excluded while excluded crashes are not kept.
        kNotKept,
        /// The store failed (busy, full, closed): the crash is still to be stored.
        kFailed,
    };

    /// Stores the crash of the process's crash data (CrashReportData::expData).
    bool saveCrashData();
    /// Stores the crash described by data: its last-crash time, the record (or its repeat folded
    /// into the stored one), the waiting flag and the host's attach log. False when data names no
    /// crash type, when the crash is excluded and excluded crashes are not kept, or when the store
    /// fails. A crash read back at a later start comes in here with its parsed fields.
    bool saveCrashData(const CrashReportData& data);
    /// saveCrashData, telling a crash that is not to be kept from a store that failed.
    StoreResult storeCrash(const CrashReportData& data);
    /// Whether a record already holds this crash (same md5, and its time is the record's or among
    /// the repeats' times folded into it), so that a crash handed over twice is stored once.
    bool holdsCrash(const CrashReportData& data);
    /// Counts one entry of the crash handler: the first is a crash, the second a crash of the
    /// handler itself, later ones a failing handler.
    void countHandlerEntry(int32_t entry);

    /// Stores a new crash record, or in merge mode folds it into the stored one of its md5.
    bool persistCrashToDB(const std::shared_ptr<NSExpUpload>& record);
    bool updateCrash(const std::shared_ptr<AnalyticsPersistObject>& record);
    /// The one record of that md5; several are damage and are all deleted.
    std::shared_ptr<NSExpUpload> getCrashWithMD5(int64_t md5);
    /// The record of that crash time; several are all deleted and the first is still returned.
    std::shared_ptr<NSExpUpload> getCrashByTime(int64_t time);
    /// Deletes the oldest crash records (by time) so that at most nine remain before a new one.
    void checkDBSizeAndClean();
    /// Milliseconds since 1970 of today's local midnight.
    int64_t getTimeOfTodayStart();

    /// Whether crash records wait for upload.
    bool expExist();
    /// At most n records to upload: the never-uploaded ones (newest first), then repeats from
    /// before today.
    Records getCrashedNeedUpload(int32_t n);
    std::optional<Records> getCrashWithZeroCount(int32_t limit);
    std::optional<Records> getCrashBeforeTodayWithMoreThanOneCount(int32_t limit);
    std::optional<Records> getCrashBeforeTodayWithOneCount();

    /// In merge mode, deletes the uploaded records from before today that did not repeat.
    bool cleanInvalidExp();
    bool cleanCrashReport(int32_t recordId);
    bool cleanCrashReports(const Records& records);
    bool cleanAllCrashReport();
    /// After an upload: outside merge mode every record goes; in merge mode records from before
    /// today go and today's never-uploaded ones are marked uploaded (count 1).
    bool doUploadPostProcess(const Records& records);

    void persistLastCrashNeedReport(bool needReport);
    bool hasLastCrashNeedReport();
    void persistLastCrashTime(int64_t time);
    int64_t getLastCrashTime();

    /// Loads the counters once per instance; a changed application version zeroes them instead.
    void initStatistics();
    // Getters give the current count; savers store a value of at least 1 and keep it in memory.
    int32_t getCrashCount();
    void saveCrashCount(int32_t count);
    int32_t getCrashHandlerCrashCount();
    void saveCrashHandlerCrashCount(int32_t count);
    int32_t getCrashHandlerFailCrashCount();
    void saveCrashHandlerFailCrashCount(int32_t count);
    int32_t getCrashUploadCount();
    void saveCrashUploadCount(int32_t count);
    int32_t getCrashUploadTimes();
    void saveCrashUploadTimes(int32_t count);
    int32_t getCrashUploadSuccessTimes();
    void saveCrashUploadSuccessTimes(int32_t count);

    /// A log the host attaches to each crash ("crash_attach.log"); empty for none.
    std::optional<std::string> attachLog() const;
    void setAttachLog(std::optional<std::string> log);
    /// Image short names whose crashes are excluded.
    std::vector<std::string> excludeShortNames() const;
    void setExcludeShortNames(std::vector<std::string> names);
    /// Whether an excluded crash is still stored (not reported as waiting); off by default.
    bool excludeSave() const;
    void setExcludeSave(bool save);
    bool statisticInited() const;

private:
    AnaSqlitePersistHandler& store() const;
    AnaModel& model() const;
    std::optional<Records> crashesByCondition(const std::vector<std::pair<std::string, int64_t>>& equal,
                                              bool beforeToday, bool atLeastTwo, int32_t limit,
                                              const char* failureLog);
    int32_t getCounter(int32_t& field);
    void saveCounter(int32_t& field, const char* key, int32_t count);

    AnaSqlitePersistHandler* mStore;
    AnaModel* mModel;
    mutable std::recursive_mutex mLock;
    std::function<bool()> mMergeMode;
    std::optional<std::string> mAttachLog;
    std::vector<std::string> mExcludeShortNames;
    bool mExcludeSave = false;
    bool mStatisticInited = false;
    int32_t mCrashCount = 0;
    int32_t mHandlerCount = 0;
    int32_t mHandlerFailCount = 0;
    int32_t mUploadCount = 0;
    int32_t mUploadTimes = 0;
    int32_t mUploadSucessTimes = 0;
};
