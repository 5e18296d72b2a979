/*
 * Converts event records between their in-memory form and the tagged fields used for the store and
 * for upload packages. A single record goes through EventRecord in both directions: encodeData
 * fills the model and writes it, and setEncodeData reads it and copies it back. A package does the
 * same for a whole list under tag 0. The typed parameters are not part of the model, so a merged
 * record's counters survive encoding just as value text.
 */
#include "NSEventRecord.h"

#include "AnaRecordList.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace eventrecord {

// Assigning a fresh object gives each field its declared default, including fields added later.
void EventRecord::resetDefautlt() {
    *this = EventRecord();
}

// The numbers are the field tags and must match those in readFrom. Changing one would make records
// that are already stored unreadable or put values in the wrong field.
void EventRecord::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(apn, 0);
    out.write(srcIp, 1);
    out.write(eventName, 2);
    out.write(isSuccess, 3);
    out.write(packageSize, 4);
    out.write(elapse, 5);
    out.write(eventValue, 6);
    out.write(eventTime, 7);
    out.write(eventType, 8);
}

void EventRecord::readFrom(analyticsvmr::QuellInputStream& in) {
    // Resetting first keeps values of an earlier decode out of any field the reads leave
    // untouched. Of the nine fields, eventType alone is read with false as its last argument.
    resetDefautlt();
    in.read(apn, 0, true);
    in.read(srcIp, 1, true);
    in.read(eventName, 2, true);
    in.read(isSuccess, 3, true);
    in.read(packageSize, 4, true);
    in.read(elapse, 5, true);
    in.read(eventValue, 6, true);
    in.read(eventTime, 7, true);
    in.read(eventType, 8, false);
}

} // namespace eventrecord

NSEventRecord::NSEventRecord() {
    setType(kPersistType);
    setPriority(kPriorityBuffered);
}

// Type and priority come from the constructor, and the event type keeps its default. The event
// time is also set as the record's general time, so the two agree from the start.
std::shared_ptr<NSEventRecord> NSEventRecord::initWithEName(const std::string& eName,
                                                            const std::string& eValue, const std::string& apn,
                                                            const std::string& srcIp, int64_t eTime,
                                                            int64_t elapse, int64_t pkgSize, bool isSuccess) {
    auto record = std::make_shared<NSEventRecord>();
    record->mEventName = eName;
    record->mEventValue = eValue;
    record->mApn = apn;
    record->mSrcIp = srcIp;
    record->mEventTime = eTime;
    record->setTime(eTime);
    record->mElapse = elapse;
    record->mPackageSize = pkgSize;
    record->mIsSuccess = isSuccess;
    return record;
}

std::shared_ptr<AnalyticsPersistObject> NSEventRecord::makeForStore() {
    return std::make_shared<NSEventRecord>();
}

void NSEventRecord::registerPersistType() {
    // The register gets a factory rather than an object, so a fresh empty record can be made for
    // each stored one and then filled by setEncodeData.
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&NSEventRecord::makeForStore,
                                                                               kPersistType);
}

void NSEventRecord::createPOVAModel(eventrecord::EventRecord* model) const {
    if (model == nullptr) {
        return;
    }
    model->apn = mApn;
    model->srcIp = mSrcIp;
    model->eventName = mEventName;
    // The flag travels as an integer, 1 or 0; on the way back any value other than 0 means
    // success.
    model->isSuccess = mIsSuccess ? 1 : 0;
    model->packageSize = mPackageSize;
    model->elapse = mElapse;
    model->eventValue = mEventValue;
    model->eventTime = mEventTime;
    model->eventType = mEventType;
}

// Sets the event time but not the record's general time, which readFromBuffer therefore fills in
// itself.
void NSEventRecord::initWithPOVAModel(const eventrecord::EventRecord& model) {
    mApn = model.apn;
    mSrcIp = model.srcIp;
    mEventName = model.eventName;
    mIsSuccess = model.isSuccess != 0;
    mPackageSize = model.packageSize;
    mElapse = model.elapse;
    mEventValue = model.eventValue;
    mEventTime = model.eventTime;
    mEventType = model.eventType;
}

std::optional<std::vector<uint8_t>> NSEventRecord::encodeData() {
    eventrecord::EventRecord model;
    createPOVAModel(&model);
    analyticsvmr::QuellOutputStream out;
    model.writeTo(out);
    return out.getBytes();
}

bool NSEventRecord::setEncodeData(const std::vector<uint8_t>& data) {
    // The stream is given the caller's buffer and its length; both are used only within this call.
    // The result is true whatever the bytes held.
    analyticsvmr::QuellInputStream in(data.data(), data.size());
    eventrecord::EventRecord model;
    model.readFrom(in);
    initWithPOVAModel(model);
    return true;
}

// The vector is new but its pointers share the package's records, so a change to an element shows
// in the package.
std::vector<std::shared_ptr<AnaObject>> NSEventRecordPackage::getPkgElements() const {
    return std::vector<std::shared_ptr<AnaObject>>(list.begin(), list.end());
}

void NSEventRecordPackage::addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return;
    }
    // The package's list is replaced, not extended, by the event records among those given. An
    // empty input returned earlier and leaves the present list in place.
    list = anarecordlist::RecordsOfClass<NSEventRecord>(records);
}

void NSEventRecordPackage::createPOVAModel(std::vector<eventrecord::EventRecord>* model) const {
    anarecordlist::AppendModels(list, model);
}

void NSEventRecordPackage::setDataToBuffer(analyticsvmr::QuellOutputStream* out) {
    if (out == nullptr) {
        r3aLog("ERROR: NSEventRecordPackage setDataToBuffer meet nil qout");
        return;
    }
    std::vector<eventrecord::EventRecord> model;
    createPOVAModel(&model);
    out->write(model, 0);
}

void NSEventRecordPackage::readFromBuffer(analyticsvmr::QuellInputStream& in) {
    // The callback copies each entry's event time into the record's general time, which the model
    // does not carry separately.
    list = anarecordlist::ReadList<NSEventRecord, eventrecord::EventRecord>(
        in, [](NSEventRecord& record, const eventrecord::EventRecord& entry) {
            record.setTime(entry.eventTime);
        });
}
