#include "CrashHandler.h"

#include <ctime>
#include <limits>

#include "AnaError.h"
#include "AnaModel.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaStoredNumber.h"
#include "AnaWallClock.h"
#include "CrashReportData.h"
#include "HostNumbers.h"
#include "HostUserDefaults.h"
#include "r3aLog.h"

namespace {

const char* Describe(const AnaError& error) {
    return error.description.c_str();
}

AnaPersistCondition TypeCondition() {
    return {{"type", int64_t(NSExpUpload::kPersistType)}};
}

AnaPersistOrderby NewestFirst() {
    AnaPersistOrderby order;
    order.orderby = "time";
    order.asc = false;
    return order;
}

CrashHandler::Records AsCrashes(const AnaSqlitePersistHandler::Records& rows) {
    CrashHandler::Records crashes;
    crashes.reserve(rows.size());
    for (const auto& row : rows) {
        if (auto crash = std::dynamic_pointer_cast<NSExpUpload>(row)) {
            crashes.push_back(std::move(crash));
        }
    }
    return crashes;
}

AnaSqlitePersistHandler::Records AsRows(const CrashHandler::Records& crashes) {
    return AnaSqlitePersistHandler::Records(crashes.begin(), crashes.end());
}

std::vector<uint8_t> Utf8(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

CrashHandler& CrashHandler::sharedInstance() {
    static CrashHandler* const instance = new CrashHandler();
    return *instance;
}

CrashHandler::CrashHandler(AnaSqlitePersistHandler* store, AnaModel* model) : mStore(store), mModel(model) {
    NSExpUpload::registerPersistType();
}

AnaSqlitePersistHandler& CrashHandler::store() const {
    return mStore != nullptr ? *mStore : *AnaSqlitePersistHandler::getDefaultHandler();
}

AnaModel& CrashHandler::model() const {
    return mModel != nullptr ? *mModel : AnaModel::getDefualtAnaModel();
}

bool CrashHandler::storeUsable() const {
    return store().isInited();
}

void CrashHandler::setMergeModeProvider(std::function<bool()> provider) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mMergeMode = std::move(provider);
}

bool CrashHandler::isExpMergeUpload() const {
    std::function<bool()> provider;
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        provider = mMergeMode;
    }
    return provider ? provider() : true;
}

bool CrashHandler::saveCrashData() {
    return saveCrashData(CrashReportData::expData());
}

bool CrashHandler::saveCrashData(const CrashReportData& data) {
    return storeCrash(data) == StoreResult::kStored;
}

CrashHandler::StoreResult CrashHandler::storeCrash(const CrashReportData& data) {
    if (!data.type) {
        return StoreResult::kNotKept;
    }
    persistLastCrashTime(data.time);

    bool excluded = false;
    const std::vector<std::string> excludedNames = excludeShortNames();
    if (!excludedNames.empty() && data.crashStackShortNames) {
        for (const std::string& name : *data.crashStackShortNames) {
            for (const std::string& excludedName : excludedNames) {
                excluded = excluded || name == excludedName;
            }
        }
    }
    if (excluded && !excludeSave()) {
        return StoreResult::kNotKept;
    }

    std::shared_ptr<NSExpUpload> record = NSExpUpload::initWithReportData(data, model());
    if (!persistCrashToDB(record)) {
        return StoreResult::kFailed;
    }
    if (!excluded) {
        persistLastCrashNeedReport(true);
    }

    if (const std::optional<std::string> log = attachLog()) {
        std::shared_ptr<NSExpUpload> stored = getCrashByTime(data.time);
        if (!stored) {
            return StoreResult::kStored;
        }
        bool found = false;
        for (NSExpAttachment& attachment : stored->attachmentList) {
            if (attachment.fileName == NSExpUpload::kAttachLogName) {
                attachment.data = Utf8(*log);
                found = true;
            }
        }
        if (!found) {
            NSExpAttachment attachment;
            attachment.type = kTextLogType;
            attachment.fileName = NSExpUpload::kAttachLogName;
            attachment.data = Utf8(*log);
            stored->attachmentList.push_back(std::move(attachment));
        }
        AnaError error;
        if (!store().updateObject(stored, &error)) {
            r3aLog("ERROR: error when update crashe %s", Describe(error));
        }
    }
    return StoreResult::kStored;
}

bool CrashHandler::holdsCrash(const CrashReportData& data) {
    const std::shared_ptr<NSExpUpload> record = NSExpUpload::initWithReportData(data, model());
    if (!record || record->md5() == 0 || data.time <= 0) {
        return false;
    }
    AnaPersistCondition condition = TypeCondition();
    condition.emplace_back("md5", record->md5());
    std::optional<AnaSqlitePersistHandler::Records> rows = store().getObjectsByCondition(condition, nullptr);
    if (!rows) {
        return false;
    }
    const std::string time = std::to_string(data.time);
    for (const auto& row : *rows) {
        const auto crash = std::dynamic_pointer_cast<NSExpUpload>(row);
        if (!crash) {
            continue;
        }
        if (crash->time() == data.time) {
            return true;
        }
        // The repeats folded into the record: "t1;t2;...".
        if (const NSExpAttachment* times = crash->attachmentNamed(NSExpUpload::kCrashTimesLogName)) {
            const std::string text(times->data.begin(), times->data.end());
            size_t from = 0;
            while (from <= text.size()) {
                size_t end = text.find(';', from);
                if (end == std::string::npos) {
                    end = text.size();
                }
                if (text.compare(from, end - from, time) == 0) {
                    return true;
                }
                from = end + 1;
            }
        }
    }
    return false;
}

void CrashHandler::countHandlerEntry(int32_t entry) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (entry <= 0) {
        return;
    }
    if (entry == 1) {
        saveCrashCount(getCrashCount() + 1);
    } else if (entry == 2) {
        saveCrashHandlerCrashCount(getCrashHandlerCrashCount() + 1);
    } else {
        saveCrashHandlerFailCrashCount(getCrashHandlerFailCrashCount() + 1);
    }
}

bool CrashHandler::persistCrashToDB(const std::shared_ptr<NSExpUpload>& record) {
    if (!record) {
        return false;
    }
    // A repeat is folded in before room is made, so that a full store keeps its history.
    if (isExpMergeUpload()) {
        if (std::shared_ptr<NSExpUpload> stored = getCrashWithMD5(record->md5())) {
            const std::string newTime = std::to_string(record->time());
            if (NSExpAttachment* times = stored->attachmentNamed(NSExpUpload::kCrashTimesLogName)) {
                const std::string text(times->data.begin(), times->data.end());
                times->data = Utf8(text + ";" + newTime);
            } else {
                NSExpAttachment attachment;
                attachment.type = kTextLogType;
                attachment.fileName = NSExpUpload::kCrashTimesLogName;
                attachment.data = Utf8(std::to_string(stored->time()) + ";" + newTime);
                stored->attachmentList.push_back(std::move(attachment));
            }
            stored->setCount(stored->count() + 1);
            stored->cashTime = record->cashTime;
            stored->setTime(record->time());
            return updateCrash(stored);
        }
    }
    checkDBSizeAndClean();
    AnaError error;
    if (!store().saveObject(record, &error)) {
        r3aLog("ERROR: CRASH_LOG: got an error when save crash %s", Describe(error));
        return false;
    }
    return true;
}

bool CrashHandler::updateCrash(const std::shared_ptr<AnalyticsPersistObject>& record) {
    if (!std::dynamic_pointer_cast<NSExpUpload>(record)) {
        r3aLog("ERROR: error in doUploadPostProcess, arr obj is not NSExpUpload");
        return false;
    }
    AnaError error;
    if (!store().updateObject(record, &error)) {
        r3aLog("ERROR: updateCrash update obj faile for %s", Describe(error));
        return false;
    }
    return true;
}

std::shared_ptr<NSExpUpload> CrashHandler::getCrashWithMD5(int64_t md5) {
    if (md5 == 0) {
        r3aLog("ERROR: md5 must not 0");
        return nullptr;
    }
    AnaPersistCondition condition = TypeCondition();
    condition.emplace_back("md5", md5);
    AnaError error;
    std::optional<AnaSqlitePersistHandler::Records> rows = store().getObjectsByCondition(condition, &error);
    if (!rows || rows->empty()) {
        return nullptr;
    }
    if (rows->size() == 1) {
        return std::dynamic_pointer_cast<NSExpUpload>(rows->front());
    }
    r3aLog("ERROR: getCrashWithMD5 got more than one crash record, now clean all");
    if (!store().deleteObjects(*rows, &error)) {
        r3aLog("ERROR: getCrashWithMD5 delete crash record failed %s", Describe(error));
    }
    return nullptr;
}

std::shared_ptr<NSExpUpload> CrashHandler::getCrashByTime(int64_t time) {
    if (time == 0) {
        r3aLog("ERROR: time must not 0");
        return nullptr;
    }
    AnaPersistCondition condition = TypeCondition();
    condition.emplace_back("time", time);
    AnaError error;
    std::optional<AnaSqlitePersistHandler::Records> rows = store().getObjectsByCondition(condition, &error);
    if (!rows || rows->empty()) {
        return nullptr;
    }
    std::shared_ptr<NSExpUpload> first = std::dynamic_pointer_cast<NSExpUpload>(rows->front());
    if (rows->size() > 1) {
        r3aLog("ERROR: getCrashByTime got more than one crash record, now clean all and return first");
        if (!store().deleteObjects(*rows, &error)) {
            r3aLog("ERROR: getCrashByTime delete crash record failed %s", Describe(error));
        }
    }
    return first;
}

void CrashHandler::checkDBSizeAndClean() {
    AnaError error;
    const int32_t count = store().getObjectCountOfType(NSExpUpload::kPersistType, &error);
    if (count < 0) {
        r3aLog("ERROR: got err when query cur exp count %s", Describe(error));
        return;
    }
    if (count < kMaxCrashRecords) {
        return;
    }
    // The oldest crashes make room, whatever order the rows were stored in.
    AnaPersistCondition condition = TypeCondition();
    AnaPersistOrderby oldestFirst;
    oldestFirst.orderby = "time";
    oldestFirst.asc = true;
    condition.emplace_back("order by", oldestFirst);
    condition.emplace_back("limit", int64_t(count - (kMaxCrashRecords - 1)));
    std::optional<AnaSqlitePersistHandler::Records> oldest = store().getObjectsByCondition(condition, &error);
    if (!oldest) {
        r3aLog("ERROR: error when get crashe count %s", Describe(error));
        return;
    }
    if (!store().deleteObjects(*oldest, &error)) {
        r3aLog("ERROR: error when delete overcount crashes %s", Describe(error));
    }
}

int64_t CrashHandler::getTimeOfTodayStart() {
    const time_t now = static_cast<time_t>(AnaWallClock::nowMs() / 1000);
    struct tm local = {};
    localtime_r(&now, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local)) * 1000;
}

std::optional<CrashHandler::Records>
CrashHandler::crashesByCondition(const std::vector<std::pair<std::string, int64_t>>& equal, bool beforeToday,
                                 bool atLeastTwo, int32_t limit, const char* failureLog) {
    AnaPersistCondition condition = TypeCondition();
    for (const auto& entry : equal) {
        condition.emplace_back(entry.first, entry.second);
    }
    if (beforeToday) {
        ANAPersistPropRange range;
        range.max = getTimeOfTodayStart();
        condition.emplace_back("time", range);
    }
    if (atLeastTwo) {
        ANAPersistPropRange range;
        range.mix = 2;
        condition.emplace_back("count", range);
    }
    if (limit > 0) {
        condition.emplace_back("limit", int64_t(limit));
        condition.emplace_back("order by", NewestFirst());
    }
    AnaError error;
    std::optional<AnaSqlitePersistHandler::Records> rows = store().getObjectsByCondition(condition, &error);
    if (!rows) {
        r3aLog("%s%s", failureLog, Describe(error));
        return std::nullopt;
    }
    return AsCrashes(*rows);
}

std::optional<CrashHandler::Records> CrashHandler::getCrashWithZeroCount(int32_t limit) {
    return crashesByCondition(
        {{"count", 0}}, false, false, limit,
        "ERROR: got error when getTodayCrashedWithOneCount: getObjectsByCondition failed for ");
}

std::optional<CrashHandler::Records> CrashHandler::getCrashBeforeTodayWithMoreThanOneCount(int32_t limit) {
    return crashesByCondition(
        {}, true, true, limit,
        "ERROR: got error when getTodayCrashedWithOneCount: getObjectsByCondition failed for ");
}

std::optional<CrashHandler::Records> CrashHandler::getCrashBeforeTodayWithOneCount() {
    return crashesByCondition(
        {{"count", 1}}, true, false, 0,
        "ERROR: got error when getCrashBeforeTodayWithOneCount: getObjectsByCondition failed for ");
}

bool CrashHandler::expExist() {
    AnaError error;
    auto failed = [&error] {
        r3aLog("ERROR: got error when getObjectcountsByCondition: getObjectcountsByCondition failed for %s",
               Describe(error));
        return false;
    };
    if (isExpMergeUpload()) {
        cleanInvalidExp();
        AnaPersistCondition zero = TypeCondition();
        zero.emplace_back("count", int64_t(0));
        const int32_t zeroCount = store().getObjectcountsByCondition(zero, &error);
        if (zeroCount < 0) {
            return failed();
        }
        if (zeroCount > 0) {
            return true;
        }
        AnaPersistCondition repeats = TypeCondition();
        ANAPersistPropRange before;
        before.max = getTimeOfTodayStart();
        repeats.emplace_back("time", before);
        ANAPersistPropRange atLeastTwo;
        atLeastTwo.mix = 2;
        repeats.emplace_back("count", atLeastTwo);
        const int32_t repeatCount = store().getObjectcountsByCondition(repeats, &error);
        if (repeatCount < 0) {
            return failed();
        }
        return zeroCount + repeatCount > 0;
    }
    const int32_t count = store().getObjectcountsByCondition(TypeCondition(), &error);
    if (count < 0) {
        return failed();
    }
    return count > 0;
}

CrashHandler::Records CrashHandler::getCrashedNeedUpload(int32_t n) {
    Records result;
    if (n <= 0) {
        return result;
    }
    if (std::optional<Records> zero = getCrashWithZeroCount(n)) {
        result = std::move(*zero);
    }
    if (static_cast<int32_t>(result.size()) >= n) {
        result.resize(static_cast<size_t>(n));
        return result;
    }
    std::optional<Records> repeats = getCrashBeforeTodayWithMoreThanOneCount(n);
    if (!repeats || repeats->empty()) {
        return result;
    }
    const size_t room = static_cast<size_t>(n) - result.size();
    for (size_t i = 0; i < repeats->size() && i < room; ++i) {
        result.push_back((*repeats)[i]);
    }
    return result;
}

bool CrashHandler::cleanInvalidExp() {
    if (!isExpMergeUpload()) {
        return true;
    }
    std::optional<Records> stale = getCrashBeforeTodayWithOneCount();
    if (!stale || stale->empty()) {
        return true;
    }
    AnaError error;
    if (!store().deleteObjects(AsRows(*stale), &error)) {
        r3aLog("ERROR: cleanInvalidExp err: reomve uploaded crash reports meet error %s ", Describe(error));
        return false;
    }
    return true;
}

bool CrashHandler::cleanCrashReport(int32_t recordId) {
    AnaError error;
    return store().deleteObjectById(recordId, &error);
}

bool CrashHandler::cleanCrashReports(const Records& records) {
    if (records.empty()) {
        return true;
    }
    AnaError error;
    if (!store().deleteObjects(AsRows(records), &error)) {
        r3aLog("ERROR: UPLOAD_ERR:reomve uploaded crash reports meet error %s ", Describe(error));
        return false;
    }
    return true;
}

bool CrashHandler::cleanAllCrashReport() {
    AnaError error;
    return store().deleteObjectsByType(NSExpUpload::kPersistType, &error);
}

bool CrashHandler::doUploadPostProcess(const Records& records) {
    if (!isExpMergeUpload()) {
        return cleanCrashReports(records);
    }
    bool allDone = true;
    const int64_t todayStart = getTimeOfTodayStart();
    for (const auto& record : records) {
        if (!record) {
            continue;
        }
        if (record->time() < todayStart) {
            allDone = cleanCrashReport(record->id()) && allDone;
        } else if (record->count() == 0) {
            record->setCount(1);
            allDone = updateCrash(record) && allDone;
        }
    }
    return allDone;
}

void CrashHandler::persistLastCrashNeedReport(bool needReport) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    host::SetUserDefault(kLastCrashReportedKey, host::PlistValue::Boolean(needReport));
    host::SynchronizeUserDefaults();
}

bool CrashHandler::hasLastCrashNeedReport() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (model().isVersionChanged()) {
        persistLastCrashNeedReport(false);
        return false;
    }
    const std::optional<host::PlistValue> value = host::UserDefaultValue(kLastCrashReportedKey);
    if (!value) {
        return false;
    }
    if (const std::optional<bool> flag = value->AsBoolean()) {
        return *flag;
    }
    return AnaStoredNumber(kLastCrashReportedKey).value_or(0.0) != 0.0;
}

void CrashHandler::persistLastCrashTime(int64_t time) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (time <= 0) {
        return;
    }
    host::SetUserDefault(kLastCrashTimeKey, host::PlistValue::Real(static_cast<double>(time)));
    host::SynchronizeUserDefaults();
}

int64_t CrashHandler::getLastCrashTime() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (model().isVersionChanged()) {
        host::RemoveUserDefault(kLastCrashTimeKey);
        host::SynchronizeUserDefaults();
        return 0;
    }
    const std::optional<int64_t> stored =
        host::CheckedInteger<int64_t>(AnaStoredNumber(kLastCrashTimeKey).value_or(0.0));
    return stored && *stored > 0 ? *stored : 0;
}

namespace {

// A stored counter is outside input: only values of an int's range count.
int32_t StoredCounter(const char* key) {
    const std::optional<int32_t> value = host::CheckedInteger<int32_t>(AnaStoredNumber(key).value_or(0.0));
    return value && *value >= 1 ? *value : 0;
}

} // namespace

void CrashHandler::initStatistics() {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mStatisticInited) {
        return;
    }
    const char* const keys[] = {kCrashCountKey,  kHandlerCrashCountKey, kHandlerFailCrashCountKey,
                                kUploadCountKey, kUploadTimesKey,       kUploadSuccessTimesKey};
    int32_t* const fields[] = {&mCrashCount,  &mHandlerCount, &mHandlerFailCount,
                               &mUploadCount, &mUploadTimes,  &mUploadSucessTimes};
    if (model().isVersionChanged()) {
        for (size_t i = 0; i < 6; ++i) {
            host::SetUserDefault(keys[i], host::PlistValue::Real(0.0));
            *fields[i] = 0;
        }
        host::SynchronizeUserDefaults();
    } else {
        for (size_t i = 0; i < 6; ++i) {
            const int32_t value = StoredCounter(keys[i]);
            if (value >= 1) {
                *fields[i] = value;
            }
        }
    }
    mStatisticInited = true;
}

int32_t CrashHandler::getCounter(int32_t& field) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    initStatistics();
    return field;
}

void CrashHandler::saveCounter(int32_t& field, const char* key, int32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (count < 1) {
        return;
    }
    initStatistics();
    host::SetUserDefault(key, host::PlistValue::Real(static_cast<double>(count)));
    host::SynchronizeUserDefaults();
    // Later getters of this process see what was saved, so that counts made one after another add up.
    field = count;
}

int32_t CrashHandler::getCrashCount() {
    return getCounter(mCrashCount);
}
void CrashHandler::saveCrashCount(int32_t count) {
    saveCounter(mCrashCount, kCrashCountKey, count);
}
int32_t CrashHandler::getCrashHandlerCrashCount() {
    return getCounter(mHandlerCount);
}
void CrashHandler::saveCrashHandlerCrashCount(int32_t count) {
    saveCounter(mHandlerCount, kHandlerCrashCountKey, count);
}
int32_t CrashHandler::getCrashHandlerFailCrashCount() {
    return getCounter(mHandlerFailCount);
}
void CrashHandler::saveCrashHandlerFailCrashCount(int32_t count) {
    saveCounter(mHandlerFailCount, kHandlerFailCrashCountKey, count);
}
int32_t CrashHandler::getCrashUploadCount() {
    return getCounter(mUploadCount);
}
void CrashHandler::saveCrashUploadCount(int32_t count) {
    saveCounter(mUploadCount, kUploadCountKey, count);
}
int32_t CrashHandler::getCrashUploadTimes() {
    return getCounter(mUploadTimes);
}
void CrashHandler::saveCrashUploadTimes(int32_t count) {
    saveCounter(mUploadTimes, kUploadTimesKey, count);
}
int32_t CrashHandler::getCrashUploadSuccessTimes() {
    return getCounter(mUploadSucessTimes);
}
void CrashHandler::saveCrashUploadSuccessTimes(int32_t count) {
    saveCounter(mUploadSucessTimes, kUploadSuccessTimesKey, count);
}

std::optional<std::string> CrashHandler::attachLog() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mAttachLog;
}
void CrashHandler::setAttachLog(std::optional<std::string> log) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mAttachLog = std::move(log);
}
std::vector<std::string> CrashHandler::excludeShortNames() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mExcludeShortNames;
}
void CrashHandler::setExcludeShortNames(std::vector<std::string> names) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mExcludeShortNames = std::move(names);
}
bool CrashHandler::excludeSave() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mExcludeSave;
}
void CrashHandler::setExcludeSave(bool save) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mExcludeSave = save;
}
bool CrashHandler::statisticInited() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mStatisticInited;
}
