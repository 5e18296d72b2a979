#include "AnaCrashUploadHandler.h"

#include <algorithm>
#include <climits>

#include "AnaCrashStrategyHandler.h"
#include "AnaRequestDataPackage.h"
#include "CrashReporter.h"
#include "NSExpUpload.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

void AnaCrashUploadHandler::carry(CrashHandler::Records stored, bool postProcess) {
    mStored = std::move(stored);
    mPostProcess = postProcess;
    mCarried = true;
}

void AnaCrashUploadHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (!response) {
        return;
    }
    CrashReporter& reporter = CrashReporter::sharedInstance();
    const std::shared_ptr<CrashUploadResultDelegete> delegate = reporter.delegate();
    if (response->result != 0) {
        logFailedResult("AnaCrashUploadHandler", response->result);
        if (delegate) {
            delegate->onUploadCrashFail(kFailText);
        }
        return;
    }
    AnaCrashStrategyHandler::sharedInstance().processStrategy(response);

    const std::shared_ptr<AnaRequestDataPackage> sent = request();
    const auto package =
        sent && sent->requestPackage
            ? std::dynamic_pointer_cast<NSExceptionUploadPackage>(sent->requestPackage->sBuffer)
            : nullptr;
    if (package) {
        const CrashHandler::Records& records = mCarried ? mStored : package->list;
        const bool postProcess = mCarried ? mPostProcess : !reporter.isCleanBeforeUpload();
        CrashHandler& handler = CrashHandler::sharedInstance();
        if (postProcess && !records.empty()) {
            handler.doUploadPostProcess(records);
        }
        // Read after the post-processing, which marks today's new records with count 1.
        int64_t uploaded = handler.getCrashUploadCount();
        for (const auto& record : records) {
            if (record) {
                uploaded += record->count() > 1 ? record->count() - 1 : record->count();
            }
        }
        handler.saveCrashUploadCount(static_cast<int32_t>(std::min<int64_t>(uploaded, INT32_MAX)));
        handler.saveCrashUploadSuccessTimes(handler.getCrashUploadSuccessTimes() + 1);
    }
    if (delegate) {
        delegate->onUploadCrashSuccess();
    }
}

void AnaCrashUploadHandler::failWithResponse(const AnaError& error) {
    if (!error.description.empty()) {
        r3aLog("ERROR: AnaCrashUploadHandler failed with eror %s", error.description.c_str());
    } else {
        r3aLog("ERROR: AnaCrashUploadHandler failed with unkown eror");
    }
    const std::shared_ptr<CrashUploadResultDelegete> delegate = CrashReporter::sharedInstance().delegate();
    if (delegate) {
        delegate->onUploadCrashFail(kFailText);
    }
}
