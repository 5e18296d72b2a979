/*
 * Builds event records from host reports, folding device facts and parameters into an escaped
 * text, and routes each one to a writer or a batch. The four recording methods differ just in the
 * target they pass to recordTo, which checks the limits, has makeRecord build the record and then
 * gives it away. A plain record carries its parameters as value text alone. A merged one also
 * keeps them as typed values, which initMergeEvent and mergeEvent turn into running counters
 * before rebuilding the text. For a kept record initMergeEvent belongs before the first
 * mergeEvent, because it sets the counters to a single report.
 */
#include "EventRecordHandler.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "AnaLocalDataRecordInterface.h"
#include "AnaLocalDataRecordInterfaceWithEventMerge.h"
#include "AnaModel.h"
#include "AnaNetworkUtil.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaWallClock.h"
#include "HostDevice.h"
#include "AnalyticsEventModule.h"
#include "r3aLog.h"

namespace {

const char* const kEventNilNameMessage = "ERROR: got nil event name when create event reocord object";

bool EventTextSet(const AnaModel::Text& text) {
    return text.has_value() && !text->empty();
}

// A counter's integer, or nullopt when it is missing or a text.
std::optional<int64_t> EventCounter(const EventParams& params, const std::string& key) {
    const auto found = params.find(key);
    if (found == params.end()) {
        return std::nullopt;
    }
    if (const auto* integer = std::get_if<int64_t>(&found->second)) {
        return *integer;
    }
    // A real is cut toward zero, so 2.9 counts as 2. The bound of 9.2e18 lies just under 2^63
    // (about 9.223e18), because converting a real outside the int64_t range is undefined;
    // infinities, NaN and larger values end as nullopt.
    if (const auto* real = std::get_if<double>(&found->second)) {
        if (std::isfinite(*real) && std::fabs(*real) < 9.2e18) {
            return static_cast<int64_t>(*real);
        }
    }
    return std::nullopt;
}

// 64-bit sums wrap instead of overflowing: a counter is never worth undefined behaviour.
int64_t EventWrappingAdd(int64_t a, int64_t b) {
    // Unsigned addition is defined modulo 2^64, so INT64_MAX plus 1 comes out as INT64_MIN.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// An entry that EventCounter cannot read counts as 0, so adding 20 to an absent key stores 20. The
// result is an integer whatever type the entry had before.
void EventAddCounter(EventParams& params, const std::string& key, int64_t amount) {
    params[key] = EventWrappingAdd(EventCounter(params, key).value_or(0), amount);
}

bool EventIsNumber(const EventParamValue& value) {
    return !std::holds_alternative<std::string>(value);
}

// The value must be a number: std::get throws std::bad_variant_access for a text, which is why
// mergeEvent tests both sides with EventIsNumber before it adds them.
double EventAsDouble(const EventParamValue& value) {
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*integer);
    }
    return std::get<double>(value);
}

// Numbers of a kept and a new report added: exactly while both are integers that fit.
EventParamValue EventAddNumbers(const EventParamValue& kept, const EventParamValue& added) {
    const auto* a = std::get_if<int64_t>(&kept);
    const auto* b = std::get_if<int64_t>(&added);
    int64_t sum = 0;
    // The builtin reports overflow by returning true, and the sum is then made in reals. So 2 and
    // 3 give the integer 5, 2 and 0.5 give 2.5, and INT64_MAX and 1 give a real near 9.22e18
    // instead of wrapping to a negative number.
    if (a != nullptr && b != nullptr && !__builtin_add_overflow(*a, *b, &sum)) {
        return sum;
    }
    return EventAsDouble(kept) + EventAsDouble(added);
}

} // namespace

EventRecordHandler& EventRecordHandler::getDefaultHandler() {
    // Never destroyed: reports may arrive from any thread until the process ends.
    static EventRecordHandler* const instance = new EventRecordHandler();
    return *instance;
}

// mergeEvent passes over these keys when it adds up a report's parameters. A new counter has to be
// listed here as well, or it would be summed like a caller's number on top of its own update. The
// list is const, so it is read without the lock.
EventRecordHandler::EventRecordHandler()
    : mReservedKeys{kUpdateTimeKey, kEventCountKey, kSuccessElapseKey, kSuccessSizeKey,
                    kFailCountKey,  kFailElapseKey, kFailSizeKey} {}

std::shared_ptr<NSEventRecord> EventRecordHandler::makeRecord(const std::string& name, bool isSucceed,
                                                              int32_t elapse, int32_t size,
                                                              const EventParams* params, bool merged) {
    if (name.empty()) {
        r3aLog("%s", kEventNilNameMessage);
        return nullptr;
    }
    auto record = std::make_shared<NSEventRecord>();
    if (!merged) {
        createRecordObject(*record, name, isSucceed, elapse, size, params);
        return record;
    }
    // No parameters are passed here, so the first value text holds just the device facts and the
    // app version. The caller's parameters stay on the record as typed values that can still be
    // added, and initMergeEvent or mergeEvent later writes them into the text.
    createRecordObject(*record, name, isSucceed, elapse, size, nullptr);
    record->setParams(params != nullptr ? *params : EventParams());
    record->setEventType(NSEventRecord::kEventTypeMerged);
    return record;
}

bool EventRecordHandler::recordUserEvent(const std::string& name, bool isSucceed, int32_t elapse,
                                         int32_t size, const EventParams* params) {
    return recordTo(EventTarget::kWriter, name, isSucceed, elapse, size, params);
}

bool EventRecordHandler::recordUserEventAndUpload(const std::string& name, bool isSucceed, int32_t elapse,
                                                  int32_t size, const EventParams* params) {
    return recordTo(EventTarget::kBatch, name, isSucceed, elapse, size, params);
}

bool EventRecordHandler::recordAndMergeUserEvent(const std::string& name, bool isSucceed, int32_t elapse,
                                                 int32_t size, const EventParams* params) {
    return recordTo(EventTarget::kMergingWriter, name, isSucceed, elapse, size, params);
}

bool EventRecordHandler::recordAndMergeUserEventAndUpload(const std::string& name, bool isSucceed,
                                                          int32_t elapse, int32_t size,
                                                          const EventParams* params) {
    return recordTo(EventTarget::kMergingBatch, name, isSucceed, elapse, size, params);
}

bool EventRecordHandler::recordTo(EventTarget target, const std::string& name, bool isSucceed, int32_t elapse,
                                  int32_t size, const EventParams* params) {
    // The day limit comes first, so a retained report costs neither a record nor a look at the
    // writers.
    if (dayFlowRetained()) {
        r3aLog("ERROR: got max day flow set ,will not enable event recortd");
        return false;
    }
    AnaLocalDataRecordInterface* writer = AnaLocalDataRecordInterface::sharedInstance();
    AnaLocalDataRecordInterfaceWithEventMerge* mergingWriter =
        AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance();
    // Fullness is asked before the record is built, and just for the two writers; the batch
    // targets have no such test here.
    if ((target == EventTarget::kWriter && writer->isFull()) ||
        (target == EventTarget::kMergingWriter && mergingWriter->isFull())) {
        return false;
    }
    const bool merged = target == EventTarget::kMergingWriter || target == EventTarget::kMergingBatch;
    std::shared_ptr<NSEventRecord> record = makeRecord(name, isSucceed, elapse, size, params, merged);
    if (!record) {
        return false;
    }
    // createRecordObject has given the record the buffered priority, which the plain writer's case
    // keeps. The other three raise it to the upload priority, and do so before saveObject, so that
    // the holder receives the record with its final priority.
    switch (target) {
        case EventTarget::kWriter:
            writer->saveObject(record);
            break;
        case EventTarget::kBatch:
            record->setPriority(NSEventRecord::kPriorityUpload);
            AnaRealTimeEventHandler::sharedInstance().saveObject(record);
            break;
        case EventTarget::kMergingWriter:
            record->setPriority(NSEventRecord::kPriorityUpload);
            mergingWriter->saveObject(record);
            break;
        case EventTarget::kMergingBatch:
            record->setPriority(NSEventRecord::kPriorityUpload);
            AnaRealTimeMergeEventHandler::sharedInstance().saveObject(record);
            break;
    }
    return true;
}

bool EventRecordHandler::createRecordObject(NSEventRecord& record, const std::string& name, bool isSucceed,
                                            int32_t elapse, int32_t size, const EventParams* params) {
    // makeRecord has already refused an empty name, but this method is public and can be called
    // directly, so it tests again before touching the record.
    if (name.empty()) {
        r3aLog("%s", kEventNilNameMessage);
        return false;
    }
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The text is built before the lock is taken, which keeps the escaping of all parameters out
    // of the locked section.
    std::string value = createEventResultFromParam(params);
    std::lock_guard<std::mutex> lock(mMutex);
    record.setType(NSEventRecord::kPersistType);
    record.setPriority(NSEventRecord::kPriorityBuffered);
    record.setEventName(name);
    record.setIsSuccess(isSucceed);
    record.setElapse(elapse);
    record.setPackageSize(size);
    record.setSrcIp(model.gatewayIP().value_or(std::string()));
    // The access point known to the model wins; the network query is the fallback when the model
    // has none. An empty text in the model still counts as known.
    AnaModel::Text apn = model.getAPN();
    record.setApn(apn ? *apn : AnaNetworkUtil::getAPN());
    double seconds = AnaWallClock::nowSeconds();
    // The server's offset is added in seconds, before the change to milliseconds: a clock at
    // 1000.5 with an offset of 2 gives 1002500. Without a server time the local clock is used as
    // it is.
    if (model.gotServerTime()) {
        seconds += static_cast<double>(model.serverTimeDelta());
    }
    const auto eventTime = static_cast<int64_t>(seconds * 1000.0);
    // Both times get the same value: the event time travels in the encoded record, while the other
    // is set on the record beside it.
    record.setEventTime(eventTime);
    record.setTime(eventTime);
    record.setEventValue(std::move(value));
    return true;
}

std::string EventRecordHandler::percentEscape(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed, and a negative value would index kHex out of bounds for the
        // bytes of non-ASCII text. The two halves of the byte give the digits: "&" is 0x26 and
        // becomes "%26".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            escaped.push_back(kHex[byte >> 4]);
            escaped.push_back(kHex[byte & 0x0F]);
        }
    }
    return escaped;
}

std::string EventRecordHandler::paramText(const EventParamValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        return std::to_string(*integer);
    }
    const double real = std::get<double>(value);
    // Whole reals are written without fraction or exponent, so 3.0 gives "3", the same text as the
    // integer 3. Below 1e15 the conversion to int64_t is exact and in range.
    if (std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 1e15) {
        return std::to_string(static_cast<int64_t>(real));
    }
    char buffer[64];
    // Without a precision to_chars writes the shortest text that reads back to the same real, such
    // as "0.1", independent of the locale. That takes far fewer than 64 characters, and no
    // terminator is written, so the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), real);
    return std::string(buffer, result.ptr);
}

EventParams EventRecordHandler::paramsFromTexts(const std::map<std::string, std::string>& texts) {
    EventParams params;
    for (const auto& [key, text] : texts) {
        int64_t integer = 0;
        const char* end = text.data() + text.size();
        // Turning the number back into text must reproduce the input, so no spelling is lost: "42"
        // becomes an integer, while "007" would come back as "7" and stays a text. Requiring the
        // parse to reach the end rejects "42abc".
        auto parsed = std::from_chars(text.data(), end, integer);
        if (!text.empty() && parsed.ec == std::errc() && parsed.ptr == end &&
            std::to_string(integer) == text) {
            params.emplace(key, integer);
            continue;
        }
        double real = 0;
        // The same round trip for reals: "1.5" becomes a number, but "1.50" would come back as
        // "1.5" and is kept as text. Integers too large for int64_t also arrive here, and "inf"
        // and "nan" are turned away by isfinite.
        auto parsedReal = std::from_chars(text.data(), end, real);
        if (!text.empty() && parsedReal.ec == std::errc() && parsedReal.ptr == end && std::isfinite(real) &&
            paramText(real) == text) {
            params.emplace(key, real);
            continue;
        }
        params.emplace(key, text);
    }
    return params;
}

void EventRecordHandler::appendStringWithUrlEncoding(std::string& text,
                                                     const std::optional<std::string>& value,
                                                     const std::optional<std::string>& key, bool escape) {
    // An absent value leaves out the whole pair, whereas an empty one is still written as "key=&".
    if (!value || !key) {
        return;
    }
    text += percentEscape(*key);
    text += '=';
    text += escape ? percentEscape(*value) : *value;
    text += '&';
}

std::string EventRecordHandler::createEventResultFromParam(const EventParams* params) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // Keys the caller supplies suppress the model's own piece, so no key of these four appears
    // twice. Null parameters lack every key.
    auto lacks = [params](const char* key) { return params == nullptr || params->count(key) == 0; };
    // Every piece is a query component: a value can carry "&" or "=" without changing the
    // structure the server parses.
    std::string text;
    if (lacks("A1")) {
        appendStringWithUrlEncoding(text, model.qua(), std::string("A1"), true);
    }
    if (lacks("A2")) {
        appendStringWithUrlEncoding(text, model.guid(), std::string("A2"), true);
    }
    if (lacks("A19")) {
        appendStringWithUrlEncoding(text, model.getAPN(), std::string("A19"), true);
    }
    if (params != nullptr) {
        for (const auto& [key, value] : *params) {
            appendStringWithUrlEncoding(text, paramText(value), key, true);
        }
    }
    if (lacks("prod_ver")) {
        appendStringWithUrlEncoding(text, model.appVersion(), std::string("prod_ver"), true);
    }
    return text;
}

// Needs the caller's parameters already on the record, since the text is rebuilt from them. Caller
// values under the counter keys are overwritten, and a second call would reset the count to 1.
bool EventRecordHandler::initMergeEvent(NSEventRecord* record) {
    if (record == nullptr) {
        r3aLog("ERROR:  event is nil, will not init merge event");
        return false;
    }
    EventParams& params = record->params();
    params[kUpdateTimeKey] = record->eventTime();
    params[kEventCountKey] = int64_t(1);
    // The report's elapse and size go to either the success or the fail side, with 0 on the other.
    // A failed report of 20 ms starts with veskEC 1, veskFC 1, veskFE 20 and veskTE 0. Successes
    // have no counter of their own; they are veskEC less veskFC.
    const bool success = record->isSuccess();
    params[kSuccessElapseKey] = success ? record->elapse() : 0;
    params[kSuccessSizeKey] = success ? record->packageSize() : 0;
    params[kFailElapseKey] = success ? 0 : record->elapse();
    params[kFailSizeKey] = success ? 0 : record->packageSize();
    params[kFailCountKey] = int64_t(success ? 0 : 1);
    record->setEventValue(createEventResultFromParam(&params));
    return true;
}

// Folds one report into kept, whose own event time stays that of its first report while veskUT
// moves to the newest. If kept began as a success with elapse 30 and a failure with elapse 20
// follows, its elapse is 50, veskEC 2, veskTE 30, veskFC 1 and veskFE 20.
bool EventRecordHandler::mergeEvent(NSEventRecord* kept, const NSEventRecord* newEvent) {
    if (kept == nullptr || newEvent == nullptr || kept->eventName() != newEvent->eventName()) {
        r3aLog("ERROR: two event has not same name, will not merge");
        return false;
    }
    kept->setElapse(EventWrappingAdd(kept->elapse(), newEvent->elapse()));
    kept->setPackageSize(EventWrappingAdd(kept->packageSize(), newEvent->packageSize()));
    EventParams& params = kept->params();
    params[kUpdateTimeKey] = newEvent->eventTime();
    params[kEventCountKey] = EventWrappingAdd(EventCounter(params, kEventCountKey).value_or(0), 1);
    if (newEvent->isSuccess()) {
        EventAddCounter(params, kSuccessElapseKey, newEvent->elapse());
        EventAddCounter(params, kSuccessSizeKey, newEvent->packageSize());
    } else {
        EventAddCounter(params, kFailCountKey, 1);
        EventAddCounter(params, kFailElapseKey, newEvent->elapse());
        EventAddCounter(params, kFailSizeKey, newEvent->packageSize());
    }
    // Just the caller's numbers are merged. The counters were updated above, and summing them here
    // would count them twice and add up timestamps. Texts in the new report are ignored, so kept
    // holds on to its first ones.
    for (const auto& [key, value] : newEvent->params()) {
        bool reserved = false;
        for (const std::string& counter : mReservedKeys) {
            reserved = reserved || counter == key;
        }
        if (reserved || !EventIsNumber(value)) {
            continue;
        }
        const auto found = params.find(key);
        if (found != params.end() && EventIsNumber(found->second)) {
            found->second = EventAddNumbers(found->second, value);
        } else {
            // A number that kept lacks, or holds as a text, is taken over from the new report.
            params[key] = value;
        }
    }
    // The text is a snapshot of the parameters, so it has to be rebuilt after the last change to
    // them.
    kept->setEventValue(createEventResultFromParam(&params));
    return true;
}

EventParams EventRecordHandler::createAppLaunchEventParam() {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The facts read below come from the model, so its collection is run first if that has not
    // happened yet.
    if (!model.collectDataInited()) {
        model.initCollectData();
    }
    EventParams params;
    auto whenSet = [&params](const char* key, const AnaModel::Text& text) {
        if (EventTextSet(text)) {
            params[key] = *text;
        }
    };
    // Unlike whenSet, this keeps a fact that is present but empty, so its key still appears with
    // an empty value.
    auto whenPresent = [&params](const char* key, const AnaModel::Text& text) {
        if (text) {
            params[key] = *text;
        }
    };
    whenSet("A3", model.nuvid());
    whenSet("A4", model.imsi());
    const std::string udid = model.getOpenUdid();
    whenSet("A5", udid);
    whenSet("A6", model.macadd());
    whenSet("A8", model.qua());
    params["A9"] = host::GetDeviceFacts().maker;
    whenPresent("A10", model.hardwareModel());
    whenPresent("A11", model.country());
    whenPresent("A12", model.language());
    params["A14"] = model.romSize();
    params["A15"] = model.ramSize();
    whenSet("A16", model.cpuType());
    whenPresent("A17", model.resolution());
    whenSet("A20", model.wifiMac());
    params["A21"] = std::string(model.isnew() ? "Y" : "N");
    whenSet("A23", model.channel_id());
    params["A45"] = std::string(model.isNewWithVer() ? "Y" : "N");
    // A50, the vendor identifier, has no counterpart on this platform and is left out.
    whenPresent("A51", model.advUid());
    return params;
}

bool EventRecordHandler::recordAppLaunchEvent() {
    if (!AnalyticsEventModule::sharedInstance().isEnabled()) {
        return false;
    }
    const EventParams params = createAppLaunchEventParam();
    // The local parameters are turned into the value text before this call returns, so the pointer
    // need not outlive it. They hold none of A1, A2, A19 and prod_ver, which
    // createEventResultFromParam therefore adds from the model.
    return recordUserEventAndUpload(kAppLaunchEvent, true, 0, 0, &params);
}
