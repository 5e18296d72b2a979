#include "AnaMixDataUploader.h"

#include <typeinfo>

#include "AnaErrorPopulator.h"
#include "AnaLocalStrategy.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaNetworkUtil.h"
#include "AnaPovaWrapHelper.h"
#include "AnaRequestDataPackage.h"
#include "AnaSqlitePersistHandler.h"
#include "Analytics.h"
#include "AnalyticsModule.h"
#include "AnalyticsPersistObject.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

namespace {

// The uploadStrategy choices: when the uploader sends.
constexpr int32_t kMixSendAlways = 0;
constexpr int32_t kMixSendWhenFull = 1;
constexpr int32_t kMixSendAtStart = 2;
constexpr int32_t kMixSendAtStartAndWhenFull = 3;

int32_t MixUploadStrategy() {
    const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
    return strategy ? strategy->uploadStrategy() : kMixSendAtStartAndWhenFull;
}

std::vector<int32_t> MixRecordIds(const std::vector<std::shared_ptr<AnalyticsPersistObject>>& records) {
    std::vector<int32_t> ids;
    ids.reserve(records.size());
    for (const auto& record : records) {
        ids.push_back(record->id());
    }
    return ids;
}

} // namespace

AnaMixDataUploader& AnaMixDataUploader::sharedInstance() {
    static AnaMixDataUploader* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaMixDataUploader>(kHandlerKey);
        // Never destroyed: the store's writer tells it of every batch until the process ends.
        auto* uploader = new AnaMixDataUploader();
        uploader->resetForTesting();
        return uploader;
    }();
    return *instance;
}

AnaMixDataUploader::~AnaMixDataUploader() {
    // However the request ended (declined, an exception, cancelled), the uploader is free again.
    endUpload(false);
}

void AnaMixDataUploader::resetForTesting() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    mIsUploading = false;
    mUploadUrl = AnaLocalStrategy::defaultUploadUrl();
    mMaxPkgSize = kDefaultMaxPkgSize;
    mListener = nullptr;
    mModules.clear();
    mHasPending = false;
    mPendingIds.clear();
    mLastUploadBytes.reset();
    ++mUploadSerial;
}

bool AnaMixDataUploader::isUploading() const {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    return mIsUploading;
}

std::optional<std::string> AnaMixDataUploader::uploadUrl() const {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    return mUploadUrl;
}

void AnaMixDataUploader::setUploadUrl(std::optional<std::string> url) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    mUploadUrl = std::move(url);
}

int32_t AnaMixDataUploader::maxPkgSize() const {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    return mMaxPkgSize;
}

void AnaMixDataUploader::setMaxPkgSize(int32_t size) {
    // The range the facade and the event strategy pass on.
    if (size < kMinMaxPkgSize || size > kMaxMaxPkgSize) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    mMaxPkgSize = size;
}

void AnaMixDataUploader::setMaxSizeDataListener(AnaUplaodNotifier* listener) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    mListener = listener;
}

bool AnaMixDataUploader::registMixUploadModule(int32_t key, AnalyticsModule* module) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    const auto found = mModules.find(key);
    if (found != mModules.end()) {
        const char* holder = found->second != nullptr ? typeid(*found->second).name() : "none";
        r3aLog("ERROR: already regist type %s with key %d", holder, key);
        return false;
    }
    mModules[key] = module;
    return true;
}

void AnaMixDataUploader::removeRegistUploadModule(int32_t key) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    if (mModules.erase(key) == 0) {
        r3aLog("ERROR: don have regist key %d", key);
    }
}

std::vector<int32_t> AnaMixDataUploader::getAllSupportedPersistTypes() const {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    std::vector<int32_t> types;
    for (const auto& [key, module] : mModules) {
        if (module != nullptr) {
            const std::vector<int32_t> own = module->getModuleUploadPersistTypes();
            types.insert(types.end(), own.begin(), own.end());
        }
    }
    return types;
}

void AnaMixDataUploader::onPersist() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    if (mIsUploading || !checkMaxSizeWithStrategy()) {
        return;
    }
    if (mListener != nullptr) {
        mListener->reachMaxsize();
    } else {
        doUpload();
    }
}

bool AnaMixDataUploader::checkOnstartUploadWithStrategy() {
    const int32_t rule = MixUploadStrategy();
    if (rule == kMixSendAlways || rule == kMixSendAtStart || rule == kMixSendAtStartAndWhenFull) {
        return checkHaveDataForUpload();
    }
    return false;
}

bool AnaMixDataUploader::checkMaxSizeWithStrategy() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    const int32_t rule = MixUploadStrategy();
    if (rule == kMixSendAlways) {
        return true;
    }
    if (rule == kMixSendWhenFull || rule == kMixSendAtStartAndWhenFull) {
        return checkMixSizeForUpload();
    }
    return false;
}

int32_t AnaMixDataUploader::storedRecordCount() {
    const std::vector<int32_t> types = getAllSupportedPersistTypes();
    if (types.empty()) {
        // No module has records of its own to send.
        return 0;
    }
    AnaError error;
    const int32_t count = AnaSqlitePersistHandler::getDefaultHandler()->getObjectCountOfTypes(types, &error);
    if (count < 0 || error.code != 0) {
        r3aLog("ERROR: error when get data count in checkMixSizeForUpload %s ", error.description.c_str());
        return 0;
    }
    return count;
}

bool AnaMixDataUploader::checkHaveDataForUpload() {
    return storedRecordCount() > 0;
}

bool AnaMixDataUploader::checkMixSizeForUpload() {
    int32_t limit = maxPkgSize();
    if (AnaNetworkUtil::activeWLAN()) {
        limit /= 2;
    }
    const int32_t count = storedRecordCount();
    return count > 0 && count >= limit;
}

std::vector<std::shared_ptr<AnalyticsPersistObject>>
AnaMixDataUploader::doSizeProtect(const std::vector<std::shared_ptr<AnalyticsPersistObject>>& records,
                                  int32_t maxByte) {
    if (maxByte <= 0) {
        return records;
    }
    std::vector<std::shared_ptr<AnalyticsPersistObject>> kept;
    int64_t total = 0;
    for (const auto& record : records) {
        total += record->encLength();
        // The first record goes whatever its size: left behind, it would block every upload.
        if (!kept.empty() && total >= maxByte) {
            break;
        }
        kept.push_back(record);
    }
    return kept;
}

std::shared_ptr<NSRequestPackage> AnaMixDataUploader::getUploadPkg(int32_t maxByte, bool clean,
                                                                   std::vector<int32_t>* packedIds) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    int32_t count = mMaxPkgSize < 1 ? kDefaultMaxPkgSize : mMaxPkgSize;
    if (AnaNetworkUtil::activeWLAN()) {
        count *= 2;
        maxByte *= 2;
    }
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    AnaError error;
    const std::optional<AnaSqlitePersistHandler::Records> fetched =
        store->getObjectsWithCountOfTypes(getAllSupportedPersistTypes(), count, &error);
    if (!fetched) {
        return nullptr;
    }
    const std::vector<std::shared_ptr<AnalyticsPersistObject>> kept = doSizeProtect(*fetched, maxByte);
    if (kept.empty()) {
        return nullptr;
    }
    const std::vector<std::shared_ptr<AnaObject>> records(kept.begin(), kept.end());
    int32_t cmd = 0;
    std::shared_ptr<AnaObject> buffer;
    if (mModules.empty()) {
        r3aLog("ERROR: mixUploadModules is nil, can not upload any");
        return nullptr;
    }
    if (mModules.size() == 1) {
        cmd = mModules.begin()->first;
        AnalyticsModule* module = mModules.begin()->second;
        buffer = module != nullptr ? module->getModuleUploadPackage(records) : nullptr;
    } else {
        cmd = kMixUploadCmd;
        auto package = std::make_shared<NSMixPackage>();
        package->addUploadElements(records);
        buffer = package;
    }
    if (clean) {
        AnaError deleteError;
        if (!store->deleteObjects(kept, &deleteError)) {
            r3aLog("ERROR: got an err when clean fetched objects : %s", deleteError.description.c_str());
        }
    }
    if (packedIds != nullptr) {
        *packedIds = MixRecordIds(kept);
    }
    return AnaStrategyRequestModel(cmd, std::move(buffer));
}

bool AnaMixDataUploader::doUpload() {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    if (mIsUploading) {
        return false;
    }
    std::vector<int32_t> ids;
    // The records stay in the store until the server has taken them.
    std::shared_ptr<NSRequestPackage> request = getUploadPkg(kMaxUploadBytes, false, &ids);
    if (!request || !request->sBuffer) {
        return false;
    }
    std::optional<std::string> address = mUploadUrl;
    if (mModules.size() == 1 && mModules.begin()->second != nullptr) {
        if (std::optional<std::string> own = mModules.begin()->second->uploadUrl()) {
            address = std::move(own);
        }
    }
    if (!address) {
        // No server is known: nothing leaves the device.
        return false;
    }
    auto handler = std::make_shared<AnaMixDataUploader>();
    handler->mCarriedSerial = ++mUploadSerial;
    handler->mCarriedIds = std::move(ids);
    handler->mEnded = false;
    mIsUploading = true;
    auto description = AnaRequestDataPackage::initWithRequestPackage(std::move(request),
                                                                     AnaRequestDataPackage::kPriorityNormal,
                                                                     std::string(kHandlerKey), address);
    description->needRetry = true;
    if (!AnaNetWorkHandlerQueue::sharedInstance().addRequest(description, handler)) {
        handler->endUpload(false);
        return false;
    }
    return true;
}

void AnaMixDataUploader::endUpload(bool delivered) {
    if (mEnded) {
        return;
    }
    mEnded = true;
    AnaMixDataUploader& shared = sharedInstance();
    std::lock_guard<std::recursive_mutex> lock(shared.mUploaderMutex);
    if (delivered && !mCarriedIds.empty()) {
        AnaError error;
        if (!AnaSqlitePersistHandler::getDefaultHandler()->deleteObjectsByIds(mCarriedIds, &error)) {
            r3aLog("ERROR: UPLOAD_ERR:reomve uploaded elements records in mix meet error %s ",
                   error.description.c_str());
        }
    }
    // A reset since this upload began started a new generation: it is no longer ours to clear.
    if (shared.mUploadSerial == mCarriedSerial) {
        shared.mIsUploading = false;
    }
}

std::optional<std::vector<uint8_t>> AnaMixDataUploader::getUploadData(bool cleanAutomatically, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    if (mHasPending) {
        refuseTakeBeforeFinish(error);
        return mLastUploadBytes;
    }
    std::vector<int32_t> ids;
    std::shared_ptr<NSRequestPackage> request = getUploadPkg(kMaxUploadBytes, cleanAutomatically, &ids);
    if (!request) {
        return std::nullopt;
    }
    mHasPending = true;
    mPendingIds = std::move(ids);
    mLastUploadBytes.reset();
    std::optional<std::vector<uint8_t>> bytes =
        AnaPovaWrapHelper::createHostUploadData(request.get(), kUploadDataErrorCode, error);
    if (!bytes) {
        mHasPending = false;
        mPendingIds.clear();
        return std::nullopt;
    }
    mLastUploadBytes = bytes;
    if (cleanAutomatically) {
        // Its records left the store as it was built.
        mHasPending = false;
        mPendingIds.clear();
    }
    return bytes;
}

bool AnaMixDataUploader::uploadFinishWithResult(bool result, AnaError* error) {
    (void)error;
    std::lock_guard<std::recursive_mutex> lock(mUploaderMutex);
    if (result && mHasPending) {
        AnaError deleteError;
        if (mPendingIds.empty() ||
            !AnaSqlitePersistHandler::getDefaultHandler()->deleteObjectsByIds(mPendingIds, &deleteError)) {
            r3aLog("ERROR: error in cleanUploadData");
            return false;
        }
    }
    mHasPending = false;
    mPendingIds.clear();
    return true;
}

bool AnaMixDataUploader::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    processMixStrategy(AnaStrategyMixOf(response, kMixAnswerCmd));
    return true;
}

bool AnaMixDataUploader::processMixStrategy(const std::shared_ptr<NSMixPackage>& package) {
    return AnaMixApplyModuleStrategies(package, "ERROR: error got strategyProcesser");
}

void AnaMixDataUploader::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    const bool taken = AnaStrategyAnswerUsable(response, kHandlerKey);
    endUpload(taken);
    if (!taken) {
        return;
    }
    processStrategy(response);
    AnaMixRunSpeedModule();
}

void AnaMixDataUploader::failWithResponse(const AnaError& error) {
    endUpload(false);
    AnaStrategyLogFailure(error, kHandlerKey);
}

void AnaMixDataUploader::onRequestCancel() {
    endUpload(false);
}
