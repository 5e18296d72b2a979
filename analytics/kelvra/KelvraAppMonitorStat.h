#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

/// Statistics of one request the application made, reported as a monitor statistics event.
class KelvraAppMonitorStat {
public:
    uint64_t consumedMilliseconds() const { return mConsumedMilliseconds.load(); }
    void setConsumedMilliseconds(uint64_t ms) { mConsumedMilliseconds.store(ms); }
    int32_t returnCode() const { return mReturnCode.load(); }
    void setReturnCode(int32_t code) { mReturnCode.store(code); }
    uint32_t requestPackageSize() const { return mRequestPackageSize.load(); }
    void setRequestPackageSize(uint32_t size) { mRequestPackageSize.store(size); }
    uint32_t responsePackageSize() const { return mResponsePackageSize.load(); }
    void setResponsePackageSize(uint32_t size) { mResponsePackageSize.store(size); }
    int32_t resultType() const { return mResultType.load(); }
    void setResultType(int32_t type) { mResultType.store(type); }
    /// The interface's name; an event without one is not reported.
    const std::optional<std::string>& interface() const { return mInterface; }
    void setInterface(std::optional<std::string> name) { mInterface = std::move(name); }
    /// The sampling value; 0 is sent (and kept) as 1.
    uint32_t sampling() const { return mSampling.load(); }
    void setSampling(uint32_t sampling) { mSampling.store(sampling); }

private:
    std::atomic<uint64_t> mConsumedMilliseconds{0};
    std::atomic<int32_t> mReturnCode{0};
    std::atomic<uint32_t> mRequestPackageSize{0};
    std::atomic<uint32_t> mResponsePackageSize{0};
    std::atomic<int32_t> mResultType{0};
    std::optional<std::string> mInterface;
    std::atomic<uint32_t> mSampling{0};
};
