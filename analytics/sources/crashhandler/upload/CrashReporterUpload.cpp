// The crash reporter's uploads: which crash records go, the command-206 request that carries
// them, and the host-driven form of the same upload.

#include "CrashReporter.h"

#include <exception>

#include "AnaCrashUploadHandler.h"
#include "AnaErrorPopulator.h"
#include "AnaLocalStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaNetworkUtil.h"
#include "AnaPovaWrapHelper.h"
#include "AnaRequestDataPackage.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSExpUpload.h"
#include "NSRequestPackage.h"
#include "r3aLog.h"

namespace {

// The host's attach log joined to a record's own "crash_attach.log", or added as one.
void CrashAttachLog(NSExpUpload& record, const std::string& log) {
    if (NSExpAttachment* attached = record.attachmentNamed(NSExpUpload::kAttachLogName)) {
        std::string text(attached->data.begin(), attached->data.end());
        text += ";\n" + log;
        attached->data.assign(text.begin(), text.end());
        return;
    }
    NSExpAttachment attachment;
    attachment.type = NSExpAttachment::kTypeTextLog;
    attachment.fileName = NSExpUpload::kAttachLogName;
    attachment.data.assign(log.begin(), log.end());
    record.attachmentList.push_back(std::move(attachment));
}

} // namespace

bool CrashReporter::uploadCrashes(std::shared_ptr<CrashUploadResultDelegete> delegate) {
    {
        std::lock_guard<std::recursive_mutex> lock(mLock);
        mDelegate = std::move(delegate);
    }
    AnalyticsOperationCenter::sharedInstance().addOperation([this] { doUpload(); });
    return true;
}

std::shared_ptr<CrashUploadResultDelegete> CrashReporter::delegate() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mDelegate;
}

bool CrashReporter::isCleanBeforeUpload() const {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mCleanBeforeUpload;
}

void CrashReporter::setCleanBeforeUpload(bool clean) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    mCleanBeforeUpload = clean;
}

std::optional<CrashHandler::Records> CrashReporter::getCrashToUpload(CrashHandler::Records* stored) {
    CrashHandler& handler = CrashHandler::sharedInstance();
    handler.cleanInvalidExp();
    CrashHandler::Records records =
        handler.getCrashedNeedUpload(AnaNetworkUtil::activeWLAN() ? kWifiUploadCount : kUploadCount);
    if (records.empty()) {
        return std::nullopt;
    }
    if (stored != nullptr) {
        *stored = records;
    }
    const std::optional<std::string> attachLog = handler.attachLog();
    if (attachLog && records.front()) {
        // The log goes with this upload only: the stored record, which post-processing may write
        // back, keeps its own attachments.
        auto first = std::make_shared<NSExpUpload>(*records.front());
        CrashAttachLog(*first, *attachLog);
        records.front() = std::move(first);
    }
    return records;
}

std::shared_ptr<NSRequestPackage> CrashReporter::getUploadPkg(int32_t limit, bool cleanData,
                                                              CrashHandler::Records* taken) {
    CrashHandler::Records stored;
    const std::optional<CrashHandler::Records> records = getCrashToUpload(&stored);
    auto package = std::make_shared<NSExceptionUploadPackage>();
    CrashHandler::Records kept;
    if (records) {
        int64_t total = 0;
        for (size_t i = 0; i < records->size(); ++i) {
            const std::shared_ptr<NSExpUpload>& record = (*records)[i];
            if (!record) {
                continue;
            }
            const std::optional<std::vector<uint8_t>> bytes = record->encodeData();
            total += bytes ? static_cast<int64_t>(bytes->size()) : 0;
            // The first record goes whatever its size: left behind, it would block every upload.
            if (!package->list.empty() && limit > 0 && total >= limit) {
                break;
            }
            package->list.push_back(record);
            kept.push_back(stored[i]);
        }
    }
    if (cleanData && !kept.empty()) {
        CrashHandler::sharedInstance().doUploadPostProcess(kept);
    }
    if (taken != nullptr) {
        *taken = kept;
    }
    return AnaStrategyRequestModel(kUploadCmd, package);
}

bool CrashReporter::doUpload() {
    // Known before anything is built: records cleaned before upload must have somewhere to go. Read
    // before this reporter's lock is taken: the crash module holds its own lock while it switches
    // the reporter.
    const std::optional<std::string> address = AnalyticsCrashModule::sharedInstance().serverAddress();
    if (!address) {
        r3aLog("ERROR: no address for the crash upload");
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mLock);
    try {
        const bool clean = mCleanBeforeUpload;
        CrashHandler::Records taken;
        std::shared_ptr<NSRequestPackage> package = getUploadPkg(kMaxUploadBytes, clean, &taken);
        if (!package) {
            return false;
        }
        auto request = AnaRequestDataPackage::initWithRequestPackage(std::move(package),
                                                                     AnaRequestDataPackage::kPriorityNormal,
                                                                     std::string(kUploadHandlerKey), address);
        request->needRetry = true;
        auto handler = std::make_shared<AnaCrashUploadHandler>();
        handler->carry(std::move(taken), !clean);
        AnaNetWorkHandlerQueue::sharedInstance().addRequest(std::move(request), handler);
        CrashHandler& crashes = CrashHandler::sharedInstance();
        crashes.saveCrashUploadTimes(crashes.getCrashUploadTimes() + 1);
    } catch (const std::exception& e) {
        r3aLog("ERROR: got upload crash c++ exception %s", e.what());
    } catch (...) {
        r3aLog("ERROR: got upload crash c++ exception %s", "unknown");
    }
    return true;
}

std::optional<std::vector<uint8_t>> CrashReporter::getUploadData(bool cleanData, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (mHasPending) {
        refuseTakeBeforeFinish(error);
        return mPendingData;
    }
    CrashHandler::Records taken;
    const std::shared_ptr<NSRequestPackage> package = getUploadPkg(kMaxUploadBytes, cleanData, &taken);
    if (!package) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes =
        AnaPovaWrapHelper::createHostUploadData(package.get(), kUploadDataErrorCode, error);
    if (!bytes || cleanData) {
        // Failed, or its records were already post-processed as it was built: nothing waits.
        return bytes;
    }
    mHasPending = true;
    mPendingRecords = std::move(taken);
    mPendingData = bytes;
    return bytes;
}

bool CrashReporter::uploadFinishWithResult(bool result, AnaError* error) {
    (void)error;
    std::lock_guard<std::recursive_mutex> lock(mLock);
    if (result && mHasPending && !mPendingRecords.empty()) {
        // The records of the package the host sent, as they are stored.
        CrashHandler::sharedInstance().cleanCrashReports(mPendingRecords);
    }
    mHasPending = false;
    mPendingRecords.clear();
    mPendingData.reset();
    return true;
}
