#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NSEventRecord.h"

/// Turns a reported event into a record and hands it on: to the buffered writer, the real-time
/// batch, or one of the two merging holders. Called from any thread; the recording operations
/// only build a record in memory and append it under the target's lock (no disk, network or
/// cipher), so a host may report from its frame loop.
class EventRecordHandler {
public:
    /// The merge counters a merged record keeps beside the caller's parameters.
    static constexpr const char* kUpdateTimeKey = "veskUT";
    static constexpr const char* kEventCountKey = "veskEC";
    static constexpr const char* kSuccessElapseKey = "veskTE";
    static constexpr const char* kSuccessSizeKey = "veskTS";
    static constexpr const char* kFailCountKey = "veskFC";
    static constexpr const char* kFailElapseKey = "veskFE";
    static constexpr const char* kFailSizeKey = "veskFS";
    static constexpr const char* kAppLaunchEvent = "vesk_applaunched";

    static EventRecordHandler& getDefaultHandler();

    // The four recording paths; true when a record was handed on. Null params means none.
    /// Into the buffered writer, priority 2; false while that writer is full.
    bool recordUserEvent(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                         const EventParams* params);
    /// Into the real-time batch, priority 1.
    bool recordUserEventAndUpload(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                                  const EventParams* params);
    /// Into the merging writer as a merged record, priority 1; false while that writer is full.
    bool recordAndMergeUserEvent(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                                 const EventParams* params);
    /// Into the real-time batch as a merged record, priority 1.
    bool recordAndMergeUserEventAndUpload(const std::string& name, bool isSucceed, int32_t elapse,
                                          int32_t size, const EventParams* params);

    /// Fills record from the arguments and the device facts; an empty name is logged and changes
    /// nothing (false).
    bool createRecordObject(NSEventRecord& record, const std::string& name, bool isSucceed, int32_t elapse,
                            int32_t size, const EventParams* params);
    /// The value text: the user, device and access-point pieces unless params carry their keys,
    /// then every parameter, then the app version; keys and values escaped as query components.
    std::string createEventResultFromParam(const EventParams* params);
    /// Appends "key=value&" (the value escaped when escape is set); nothing when either is absent.
    static void appendStringWithUrlEncoding(std::string& text, const std::optional<std::string>& value,
                                            const std::optional<std::string>& key, bool escape);

    /// Starts the counters of a merged record from its own report.
    bool initMergeEvent(NSEventRecord* record);
    /// Adds a new report of the same name into kept; neither changes when the names differ.
    bool mergeEvent(NSEventRecord* kept, const NSEventRecord* newEvent);

    /// Sends the launch event at once when the event module is on; true when it was handed on.
    bool recordAppLaunchEvent();
    /// The device facts the launch event carries; facts this device does not have are left out.
    EventParams createAppLaunchEventParam();

    /// Set by the traffic day limit; while set nothing is recorded. Read on every report.
    void setDayFlowRetained(bool retained) { mDayFlowRetained.store(retained, std::memory_order_relaxed); }
    bool dayFlowRetained() const { return mDayFlowRetained.load(std::memory_order_relaxed); }

    /// The seven counter keys, in their fixed order.
    const std::vector<std::string>& reservedKeys() const { return mReservedKeys; }

    /// Query-component escaping: everything but letters, digits and "-._~" becomes %XX of its
    /// UTF-8 bytes.
    static std::string percentEscape(const std::string& text);
    /// A parameter's text: numbers in decimal, the shortest text that reads back the same.
    static std::string paramText(const EventParamValue& value);
    /// The host's text parameters; a text that is exactly a number's own spelling becomes that
    /// number, so that merged reports add it up.
    static EventParams paramsFromTexts(const std::map<std::string, std::string>& texts);

private:
    // Where a report goes: the four recording paths.
    enum class EventTarget { kWriter, kBatch, kMergingWriter, kMergingBatch };

    EventRecordHandler();

    // The steps every path takes: the day limit, a full writer, the record, its holder.
    bool recordTo(EventTarget target, const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                  const EventParams* params);

    // Steps shared by the four paths; null when the report is refused.
    std::shared_ptr<NSEventRecord> makeRecord(const std::string& name, bool isSucceed, int32_t elapse,
                                              int32_t size, const EventParams* params, bool merged);

    std::mutex mMutex; // createRecordObject
    std::atomic<bool> mDayFlowRetained{false};
    const std::vector<std::string> mReservedKeys;
};
