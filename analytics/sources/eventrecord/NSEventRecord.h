#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "AnaPkgElementsProtocol.h"
#include "AnalyticsPersistObject.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace eventrecord {

/// An event record on the wire and in the store. Stored bytes are the fields alone; inside a
/// list each record is a struct.
struct EventRecord : analyticsvmr::QuellStructBase {
    std::string apn;
    std::string srcIp;
    std::string eventName;
    int8_t isSuccess = 1;
    int64_t packageSize = 0;
    int64_t elapse = 0;
    std::string eventValue;
    int64_t eventTime = 0;
    int32_t eventType = 0;

    /// Back to the defaults that reading starts from.
    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 to 7 are required; a missing one throws the codec's decode error.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace eventrecord

/// A value of a merged event's parameters: a number the merge adds up, or a text it keeps.
using EventParamValue = std::variant<int64_t, double, std::string>;
/// Parameters in the order their text is written (by key).
using EventParams = std::map<std::string, EventParamValue>;

/// One user event: a named happening with a success flag, an elapsed time, a size and its
/// parameters folded into the value text. Persist type 2.
class NSEventRecord : public AnalyticsPersistObject {
public:
    static constexpr int32_t kPersistType = 2;
    /// A buffered event waits for the hourly upload; real-time and merged ones go first.
    static constexpr int32_t kPriorityBuffered = 2;
    static constexpr int32_t kPriorityUpload = 1;
    static constexpr int32_t kEventTypePlain = 0;
    static constexpr int32_t kEventTypeMerged = 1;

    /// Type 2, priority 2.
    NSEventRecord();

    /// A record with these fields, type 2, priority 2 and time = eTime.
    static std::shared_ptr<NSEventRecord> initWithEName(const std::string& eName, const std::string& eValue,
                                                        const std::string& apn, const std::string& srcIp,
                                                        int64_t eTime, int64_t elapse, int64_t pkgSize,
                                                        bool isSuccess);
    /// The persist registry's factory for type 2.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 2 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();

    void createPOVAModel(eventrecord::EventRecord* model) const;
    void initWithPOVAModel(const eventrecord::EventRecord& model);

    /// The fields written one after another, without struct marks.
    std::optional<std::vector<uint8_t>> encodeData() override;
    /// Throws the codec's decode error when a required field is missing; true otherwise.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    const std::string& apn() const { return mApn; }
    void setApn(std::string apn) { mApn = std::move(apn); }
    const std::string& srcIp() const { return mSrcIp; }
    void setSrcIp(std::string srcIp) { mSrcIp = std::move(srcIp); }
    const std::string& eventName() const { return mEventName; }
    void setEventName(std::string eventName) { mEventName = std::move(eventName); }
    const std::string& eventValue() const { return mEventValue; }
    void setEventValue(std::string eventValue) { mEventValue = std::move(eventValue); }
    int64_t eventTime() const { return mEventTime; }
    void setEventTime(int64_t eventTime) { mEventTime = eventTime; }
    bool isSuccess() const { return mIsSuccess; }
    void setIsSuccess(bool isSuccess) { mIsSuccess = isSuccess; }
    int64_t elapse() const { return mElapse; }
    void setElapse(int64_t elapse) { mElapse = elapse; }
    int64_t packageSize() const { return mPackageSize; }
    void setPackageSize(int64_t packageSize) { mPackageSize = packageSize; }
    int32_t eventType() const { return mEventType; }
    void setEventType(int32_t eventType) { mEventType = eventType; }
    /// Merged events only; never stored or sent except through the value text.
    EventParams& params() { return mParams; }
    const EventParams& params() const { return mParams; }
    void setParams(EventParams params) { mParams = std::move(params); }

private:
    std::string mApn;
    std::string mSrcIp;
    std::string mEventName;
    std::string mEventValue;
    int64_t mEventTime = 0;
    bool mIsSuccess = true;
    int64_t mElapse = 0;
    int64_t mPackageSize = 0;
    int32_t mEventType = kEventTypePlain;
    EventParams mParams;
};

/// The records of one upload: a list of event records at tag 0. Request object type 1.
class NSEventRecordPackage : public AnaNSObjTransToQuellBufferProtocol, public AnaPkgElementsProtocol {
public:
    static constexpr int32_t kRequestType = 1;

    std::vector<std::shared_ptr<AnaObject>> getPkgElements() const override;
    /// Ignores an empty array; otherwise the list becomes its event records, in order.
    void addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) override;
    void createPOVAModel(std::vector<eventrecord::EventRecord>* model) const;
    /// Writes nothing into a null stream.
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override;
    /// Reads a list body (tag 0) back into records; throws the codec's decode error.
    void readFromBuffer(analyticsvmr::QuellInputStream& in);

    std::vector<std::shared_ptr<NSEventRecord>> list;
};
