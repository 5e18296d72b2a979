#include "NSExpUpload.h"

#include "AnaDeviceUtil.h"
#include "AnaEncryptUtil.h"
#include "AnaModel.h"
#include "AnaRecordList.h"
#include "AnalyticsPersistObjectRegister.h"
#include "CrashReportData.h"
#include "HostOpenURL.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace exceptionupload {

void Attachment::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(type, 0);
    out.write(fileName, 1);
    out.write(data, 2);
}

void Attachment::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = Attachment();
    in.read(type, 0, true);
    in.read(fileName, 1, false);
    in.read(data, 2, true);
}

void AppInfo::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(processName, 0);
    out.write(cpuArchVersion, 1);
    out.write(processUUID, 2);
}

void AppInfo::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = AppInfo();
    in.read(processName, 0, false);
    in.read(cpuArchVersion, 1, false);
    in.read(processUUID, 2, false);
}

void RunInfo::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(battery, 0);
    out.write(cpu, 1);
    out.write(freeMem, 2);
    out.write(freeStorage, 3);
    out.write(freeSDCard, 4);
}

void RunInfo::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = RunInfo();
    in.read(battery, 0, true);
    in.read(cpu, 1, true);
    in.read(freeMem, 2, true);
    in.read(freeStorage, 3, true);
    in.read(freeSDCard, 4, true);
}

void MobileDetail::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(symbol, 0);
}

void MobileDetail::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = MobileDetail();
    in.read(symbol, 0, true);
}

void ContactInfo::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(all, 0);
    out.write(tel, 1);
    out.write(qua, 2);
    out.write(email, 3);
    out.write(comment, 4);
    out.write(other, 5);
}

void ContactInfo::readFrom(analyticsvmr::QuellInputStream& in) {
    *this = ContactInfo();
    in.read(all, 0, true);
    in.read(tel, 1, true);
    in.read(qua, 2, true);
    in.read(email, 3, true);
    in.read(comment, 4, true);
    in.read(other, 5, false);
}

void ExceptionUpload::resetDefautlt() {
    *this = ExceptionUpload();
}

void ExceptionUpload::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(exceptionType, 0);
    out.write(excepitonAddress, 1);
    out.write(hash, 2);
    out.write(cashTime, 3);
    out.write(attachmentList, 4);
    out.write(threadName, 5);
    out.write(callStack, 6);
    out.write(causedBy, 7);
    out.write(mobileInfo, 8);
    out.write(runInfo, 9);
    out.write(contactInfo, 10);
    out.write(reserved, 11);
    out.write(appInfoList, 12);
    out.write(count, 13);
    out.write(memo, 14);
    out.write(appArch, 15);
    out.write(appName, 16);
    out.write(appUUID, 17);
    out.write(crashType, 18);
}

void ExceptionUpload::readFrom(analyticsvmr::QuellInputStream& in) {
    resetDefautlt();
    in.read(exceptionType, 0, true);
    in.read(excepitonAddress, 1, false);
    in.read(hash, 2, false);
    in.read(cashTime, 3, true);
    in.read(attachmentList, 4, true);
    in.read(threadName, 5, false);
    in.read(callStack, 6, false);
    in.read(causedBy, 7, false);
    in.read(mobileInfo, 8, false);
    in.read(runInfo, 9, false);
    in.read(contactInfo, 10, false);
    in.read(reserved, 11, false);
    in.read(appInfoList, 12, false);
    in.read(count, 13, false);
    in.read(memo, 14, false);
    in.read(appArch, 15, false);
    in.read(appName, 16, false);
    in.read(appUUID, 17, false);
    in.read(crashType, 18, false);
}

} // namespace exceptionupload

void NSExpAttachment::createPOVAModel(exceptionupload::Attachment* model) const {
    if (model == nullptr) {
        return;
    }
    model->type = type;
    model->fileName = fileName;
    model->data = data;
}

void NSExpAttachment::initWithPOVAModel(const exceptionupload::Attachment& model) {
    type = model.type;
    fileName = model.fileName;
    data = model.data;
}

void NSAppInfo::createPOVAModel(exceptionupload::AppInfo* model) const {
    if (model == nullptr) {
        return;
    }
    model->processName = processName;
    model->cpuArchVersion = cpuArchVersion;
    model->processUUID = processUUID;
}

void NSAppInfo::initWithPOVAModel(const exceptionupload::AppInfo& model) {
    processName = model.processName;
    cpuArchVersion = model.cpuArchVersion;
    processUUID = model.processUUID;
}

void NSRunInfo::createPOVAModel(exceptionupload::RunInfo* model) const {
    if (model == nullptr) {
        return;
    }
    model->battery = battery;
    model->cpu = cpu;
    model->freeMem = freeMem;
    model->freeStorage = freeStorage;
    model->freeSDCard = freeSDCard;
}

void NSRunInfo::initWithPOVAModel(const exceptionupload::RunInfo& model) {
    battery = model.battery;
    cpu = model.cpu;
    freeMem = model.freeMem;
    freeStorage = model.freeStorage;
    freeSDCard = model.freeSDCard;
}

void NSMobileInfo::createPOVAModel(exceptionupload::MobileDetail* model) const {
    if (model == nullptr) {
        return;
    }
    model->symbol = symbol;
}

void NSMobileInfo::initWithPOVAModel(const exceptionupload::MobileDetail& model) {
    symbol = model.symbol;
}

void NSContactInfo::createPOVAModel(exceptionupload::ContactInfo* model) const {
    if (model == nullptr) {
        return;
    }
    model->all = all;
    model->tel = tel;
    model->qua = qua;
    model->email = email;
    model->comment = comment;
    model->other = other;
}

void NSContactInfo::initWithPOVAModel(const exceptionupload::ContactInfo& model) {
    all = model.all;
    tel = model.tel;
    qua = model.qua;
    email = model.email;
    comment = model.comment;
    other = model.other;
}

namespace {

std::string RecordText(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}

std::string OrNil(const std::optional<std::string>& text) {
    return text ? *text : std::string("nil");
}

std::string NonEmptyOrNil(const std::optional<std::string>& text) {
    return text && !text->empty() ? *text : std::string("nil");
}

// Float byte counts truncated toward zero; a failed query's -1 stays -1.
int64_t ByteCount(float bytes) {
    if (!(bytes > -9.2e18f && bytes < 9.2e18f)) {
        return 0;
    }
    return static_cast<int64_t>(bytes);
}

} // namespace

NSExpUpload::NSExpUpload() {
    setType(kPersistType);
    setPriority(kPriority);
}

int64_t NSExpUpload::md5OfHash(const std::string& hash) {
    return static_cast<int64_t>(AnaModel::stringHash(hash));
}

std::shared_ptr<NSExpUpload> NSExpUpload::initWithReportData(const CrashReportData& data, AnaModel& model) {
    auto record = std::make_shared<NSExpUpload>();
    record->setTime(data.time);
    record->crashType = kCrashTypeNew;
    record->exceptionType = RecordText(data.type);
    record->excepitonAddress = RecordText(data.address);

    record->hash =
        AnaEncryptUtil::MD5(RecordText(model.appId()) + RecordText(model.appVersion()) +
                            RecordText(model.appVerbuild()) + RecordText(data.type) + RecordText(data.addresses));
    record->setMd5(md5OfHash(record->hash));
    record->setCount(0);

    record->cashTime = data.time;
    record->threadName = OrNil(data.thread);
    record->callStack = OrNil(data.errorStack);
    record->causedBy = OrNil(data.error);

    record->appName = RecordText(data.processName);
    record->appUUID = RecordText(data.processUUID);
    record->appArch = RecordText(data.processArch);
    record->memo = model.createMemoData();

    if (data.crashBinInfos) {
        for (const CrashBinInfo& info : *data.crashBinInfos) {
            NSAppInfo app;
            app.processName = info.processName;
            app.processUUID = info.processUUID;
            app.cpuArchVersion = info.processArch;
            record->appInfoList.push_back(std::move(app));
        }
    }

    record->runInfo = std::make_shared<NSRunInfo>();
    if (data.runStateCaptured) {
        record->runInfo->cpu = data.cpu;
        record->runInfo->battery = static_cast<float>(data.battery);
        record->runInfo->freeMem = ByteCount(data.freeMem);
        record->runInfo->freeStorage = ByteCount(data.freeStoreage);
        record->runInfo->freeSDCard = ByteCount(data.freesdcard);
    } else {
        record->runInfo->cpu = AnaDeviceUtil::getCpuUsage();
        record->runInfo->battery = static_cast<float>(AnaDeviceUtil::getBatteryLevel());
        record->runInfo->freeMem = ByteCount(AnaDeviceUtil::getFreeMemory());
        record->runInfo->freeStorage = ByteCount(AnaDeviceUtil::getFreeSpace());
        record->runInfo->freeSDCard = ByteCount(AnaDeviceUtil::getFreeSDCard());
    }

    record->mobileInfo = std::make_shared<NSMobileInfo>();
    const AnaModel::Text guid = model.guid();
    record->mobileInfo->symbol = guid ? *guid : model.getOpenUdid();

    record->contactInfo = std::make_shared<NSContactInfo>();
    const std::string qua = NonEmptyOrNil(model.qua());
    std::string other = NonEmptyOrNil(model.deviceName());
    if (const AnaModel::Text contact = model.contact()) {
        other += "#" + *contact;
    }
    record->contactInfo->qua = host::PercentEncode(qua);
    record->contactInfo->other = host::PercentEncode(other);
    record->contactInfo->all = record->contactInfo->qua + ";" + record->contactInfo->other;

    // The crash text of this crash, read from the same facts the record is built from.
    if (data.crashlog) {
        NSExpAttachment log;
        log.type = NSExpAttachment::kTypeTextLog;
        log.fileName = kCrashLogName;
        log.data.assign(data.crashlog->begin(), data.crashlog->end());
        record->attachmentList.push_back(std::move(log));
    }
    return record;
}

std::shared_ptr<AnalyticsPersistObject> NSExpUpload::makeForStore() {
    return std::make_shared<NSExpUpload>();
}

void NSExpUpload::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&NSExpUpload::makeForStore,
                                                                               kPersistType);
}

void NSExpUpload::createPOVAModel(exceptionupload::ExceptionUpload* model) const {
    if (model == nullptr) {
        return;
    }
    model->exceptionType = exceptionType;
    model->excepitonAddress = excepitonAddress;
    model->hash = hash;
    model->cashTime = cashTime;
    model->attachmentList.clear();
    for (const NSExpAttachment& attachment : attachmentList) {
        model->attachmentList.emplace_back();
        attachment.createPOVAModel(&model->attachmentList.back());
    }
    model->threadName = threadName;
    model->callStack = callStack;
    model->causedBy = causedBy;
    if (mobileInfo) {
        mobileInfo->createPOVAModel(&model->mobileInfo);
    }
    if (runInfo) {
        runInfo->createPOVAModel(&model->runInfo);
    }
    if (contactInfo) {
        contactInfo->createPOVAModel(&model->contactInfo);
    }
    model->appInfoList.clear();
    for (const NSAppInfo& app : appInfoList) {
        model->appInfoList.emplace_back();
        app.createPOVAModel(&model->appInfoList.back());
    }
    model->count = static_cast<int64_t>(count());
    model->memo = memo;
    model->appArch = appArch;
    model->appName = appName;
    model->appUUID = appUUID;
    model->crashType = crashType;
}

void NSExpUpload::initWithPOVAModel(const exceptionupload::ExceptionUpload& model) {
    exceptionType = model.exceptionType;
    excepitonAddress = model.excepitonAddress;
    hash = model.hash;
    cashTime = model.cashTime;
    attachmentList.clear();
    for (const auto& entry : model.attachmentList) {
        attachmentList.emplace_back();
        attachmentList.back().initWithPOVAModel(entry);
    }
    threadName = model.threadName;
    callStack = model.callStack;
    causedBy = model.causedBy;
    mobileInfo = std::make_shared<NSMobileInfo>();
    mobileInfo->initWithPOVAModel(model.mobileInfo);
    runInfo = std::make_shared<NSRunInfo>();
    runInfo->initWithPOVAModel(model.runInfo);
    contactInfo = std::make_shared<NSContactInfo>();
    contactInfo->initWithPOVAModel(model.contactInfo);
    appInfoList.clear();
    for (const auto& entry : model.appInfoList) {
        appInfoList.emplace_back();
        appInfoList.back().initWithPOVAModel(entry);
    }
    setCount(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(model.count))));
    memo = model.memo;
    appArch = model.appArch;
    appName = model.appName;
    appUUID = model.appUUID;
    crashType = model.crashType;
}

std::optional<std::vector<uint8_t>> NSExpUpload::encodeData() {
    exceptionupload::ExceptionUpload model;
    createPOVAModel(&model);
    analyticsvmr::QuellOutputStream out;
    model.writeTo(out);
    return out.getBytes();
}

bool NSExpUpload::setEncodeData(const std::vector<uint8_t>& data) {
    analyticsvmr::QuellInputStream in(data.data(), data.size());
    exceptionupload::ExceptionUpload model;
    model.readFrom(in);
    initWithPOVAModel(model);
    return true;
}

NSExpAttachment* NSExpUpload::attachmentNamed(const std::string& name) {
    for (NSExpAttachment& attachment : attachmentList) {
        if (attachment.fileName == name) {
            return &attachment;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<AnaObject>> NSExceptionUploadPackage::getPkgElements() const {
    return std::vector<std::shared_ptr<AnaObject>>(list.begin(), list.end());
}

void NSExceptionUploadPackage::addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return;
    }
    list = anarecordlist::RecordsOfClass<NSExpUpload>(records);
}

void NSExceptionUploadPackage::createPOVAModel(std::vector<exceptionupload::ExceptionUpload>* model) const {
    anarecordlist::AppendModels(list, model);
}

void NSExceptionUploadPackage::setDataToBuffer(analyticsvmr::QuellOutputStream* out) {
    if (out == nullptr) {
        r3aLog("ERROR: NSExceptionUploadPackage setDataToBuffer meet nil qout");
        return;
    }
    std::vector<exceptionupload::ExceptionUpload> model;
    createPOVAModel(&model);
    out->write(model, 0);
}

void NSExceptionUploadPackage::readFromBuffer(analyticsvmr::QuellInputStream& in) {
    list = anarecordlist::ReadList<NSExpUpload, exceptionupload::ExceptionUpload>(
        in, [](NSExpUpload& record, const exceptionupload::ExceptionUpload& entry) {
            record.setTime(entry.cashTime);
        });
}
