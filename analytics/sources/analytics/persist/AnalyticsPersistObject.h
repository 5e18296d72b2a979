#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "AnaObject.h"

/// The base of every record the analytics client keeps on the device. The store keeps the fields
/// below in plain columns and the record's own encoding, enciphered, in one blob.
class AnalyticsPersistObject : public virtual AnaObject {
public:
    /// The record's own bytes; the base has none, which the store refuses.
    virtual std::optional<std::vector<uint8_t>> encodeData();
    /// Restores the record's own fields from bytes; false (or the codec's exception) when they do
    /// not decode. The base takes anything and keeps nothing.
    virtual bool setEncodeData(const std::vector<uint8_t>& data);

    int32_t id() const { return mId; }
    void setId(int32_t id) { mId = id; }
    int64_t time() const { return mTime; }
    void setTime(int64_t time) { mTime = time; }
    int32_t encLength() const { return mEncLength; }
    void setEncLength(int32_t encLength) { mEncLength = encLength; }
    int32_t priority() const { return mPriority; }
    void setPriority(int32_t priority) { mPriority = priority; }
    int32_t type() const { return mType; }
    void setType(int32_t type) { mType = type; }
    int64_t md5() const { return mMd5; }
    void setMd5(int64_t md5) { mMd5 = md5; }
    int32_t count() const { return mCount; }
    void setCount(int32_t count) { mCount = count; }

private:
    int32_t mId = 0;
    int64_t mTime = 0;
    int32_t mEncLength = 0;
    int32_t mPriority = 0;
    int32_t mType = 0;
    int64_t mMd5 = 0;
    int32_t mCount = 0;
};
