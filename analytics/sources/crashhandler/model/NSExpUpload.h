#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "AnaPkgElementsProtocol.h"
#include "AnalyticsPersistObject.h"
#include "QuellStructBase.h"

class AnaModel;
class CrashReportData;

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace exceptionupload {

/// A file sent with a crash; type 11 is a text log.
struct Attachment : analyticsvmr::QuellStructBase {
    int8_t type = 0;
    std::string fileName;
    std::vector<uint8_t> data;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 and 2 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// One binary image of a crashed stack.
struct AppInfo : analyticsvmr::QuellStructBase {
    std::string processName;
    std::string cpuArchVersion;
    std::string processUUID;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// The device's state at a crash.
struct RunInfo : analyticsvmr::QuellStructBase {
    float battery = 0.0f;
    float cpu = 0.0f;
    int64_t freeMem = 0;
    int64_t freeStorage = 0;
    int64_t freeSDCard = 0;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Every tag is required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// The device's identity.
struct MobileDetail : analyticsvmr::QuellStructBase {
    std::string symbol;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// The user's and the device's contact texts.
struct ContactInfo : analyticsvmr::QuellStructBase {
    std::string all;
    std::string tel;
    std::string qua;
    std::string email;
    std::string comment;
    std::string other;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 to 4 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// One crash on the wire and, written without its struct marks, in the store.
struct ExceptionUpload : analyticsvmr::QuellStructBase {
    std::string exceptionType;
    std::string excepitonAddress;
    std::string hash;
    int64_t cashTime = 0;
    std::vector<Attachment> attachmentList;
    std::string threadName;
    std::string callStack;
    std::string causedBy;
    MobileDetail mobileInfo;
    RunInfo runInfo;
    ContactInfo contactInfo;
    std::string reserved;
    std::vector<AppInfo> appInfoList;
    int64_t count = 0;
    std::string memo;
    std::string appArch;
    std::string appName;
    std::string appUUID;
    std::string crashType;

    /// Back to the defaults that reading starts from.
    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0, 3 and 4 are required; a missing one throws the codec's decode error.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace exceptionupload

/// An attached file of a crash record.
class NSExpAttachment {
public:
    static constexpr int8_t kTypeTextLog = 11;

    void createPOVAModel(exceptionupload::Attachment* model) const;
    void initWithPOVAModel(const exceptionupload::Attachment& model);

    int8_t type = 0;
    std::string fileName;
    std::vector<uint8_t> data;
};

/// One binary image of a crash record.
class NSAppInfo {
public:
    void createPOVAModel(exceptionupload::AppInfo* model) const;
    void initWithPOVAModel(const exceptionupload::AppInfo& model);

    std::string processName;
    std::string cpuArchVersion;
    std::string processUUID;
};

/// The device state of a crash record; all zero when made.
class NSRunInfo {
public:
    void createPOVAModel(exceptionupload::RunInfo* model) const;
    void initWithPOVAModel(const exceptionupload::RunInfo& model);

    float battery = 0.0f;
    float cpu = 0.0f;
    int64_t freeMem = 0;
    int64_t freeStorage = 0;
    int64_t freeSDCard = 0;
};

/// The device identity of a crash record; "unknown" when made.
class NSMobileInfo {
public:
    void createPOVAModel(exceptionupload::MobileDetail* model) const;
    void initWithPOVAModel(const exceptionupload::MobileDetail& model);

    std::string symbol = "unknown";
};

/// The contact texts of a crash record; each "unknown" when made.
class NSContactInfo {
public:
    void createPOVAModel(exceptionupload::ContactInfo* model) const;
    void initWithPOVAModel(const exceptionupload::ContactInfo& model);

    std::string all = "unknown";
    std::string tel = "unknown";
    std::string qua = "unknown";
    std::string email = "unknown";
    std::string comment = "unknown";
    std::string other = "unknown";
};

/// One stored crash: what was caught, where, on which device, with its logs. Persist type 3,
/// priority 1. Repeats of one crash share its md5 and are folded into one record by the crash
/// records; count then tells how often it came back and whether it was uploaded.
class NSExpUpload : public AnalyticsPersistObject {
public:
    static constexpr int32_t kPersistType = 3;
    static constexpr int32_t kPriority = 1;
    static constexpr const char* kCrashTypeNew = "100";
    static constexpr const char* kCrashLogName = "crash.log";
    static constexpr const char* kAttachLogName = "crash_attach.log";
    static constexpr const char* kCrashTimesLogName = "crash_times.log";

    /// Type 3, priority 1; the nested parts absent.
    NSExpUpload();

    /// A new record of the crash in data, with the application and device facts of model. Its
    /// hash is the MD5 of the application id, version, build, crash type and stack addresses;
    /// its md5 the string hash of that hash; the crash text goes in as "crash.log".
    static std::shared_ptr<NSExpUpload> initWithReportData(const CrashReportData& data, AnaModel& model);
    /// The persist registry's factory for type 3.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 3 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();
    /// The 32-bit string hash of a crash's hash text, widened without sign.
    static int64_t md5OfHash(const std::string& hash);

    void createPOVAModel(exceptionupload::ExceptionUpload* model) const;
    void initWithPOVAModel(const exceptionupload::ExceptionUpload& model);

    /// Fields 0 to 18 one after another, without struct marks; tag 11 empty, tag 13 the count.
    std::optional<std::vector<uint8_t>> encodeData() override;
    /// Throws the codec's decode error when a required field is missing or mistyped; true otherwise.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    /// The first attachment of that name; null when none.
    NSExpAttachment* attachmentNamed(const std::string& name);

    std::string exceptionType;
    std::string excepitonAddress;
    std::string hash;
    std::vector<NSExpAttachment> attachmentList;
    int64_t cashTime = 0;
    std::string threadName;
    std::string callStack;
    std::string causedBy;
    std::shared_ptr<NSRunInfo> runInfo;
    std::shared_ptr<NSMobileInfo> mobileInfo;
    std::shared_ptr<NSContactInfo> contactInfo;
    std::vector<NSAppInfo> appInfoList;
    std::string memo;
    std::string appName;
    std::string appArch;
    std::string appUUID;
    std::string crashType;
};

/// The body of a crash upload (command 206): a list of crash structs at tag 0.
class NSExceptionUploadPackage : public AnaNSObjTransToQuellBufferProtocol, public AnaPkgElementsProtocol {
public:
    std::vector<std::shared_ptr<AnaObject>> getPkgElements() const override;
    /// Ignores an empty array; otherwise the list becomes its crash records, in order.
    void addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) override;
    void createPOVAModel(std::vector<exceptionupload::ExceptionUpload>* model) const;
    /// Writes nothing into a null stream.
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override;
    /// Reads a body (tag 0) back into records; throws the codec's decode error.
    void readFromBuffer(analyticsvmr::QuellInputStream& in);

    std::vector<std::shared_ptr<NSExpUpload>> list;
};
