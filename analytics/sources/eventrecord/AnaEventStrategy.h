#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnalyticsPersistObject.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
} // namespace analyticsvmr

namespace strategy {

/// The event strategy as the server sends it (answer 301): the mixed upload's package size
/// (tag 0), the real-time batch's delay in minutes (tag 1) and its record count (tag 2); the map
/// at tag 3 is optional and carries nothing this client uses.
struct EventStrategy : analyticsvmr::QuellStructBase {
    int32_t maxSize = 0;
    int32_t realDelay = 0;
    int32_t realMax = 0;
    std::map<std::string, std::vector<uint8_t>> valueMap;

    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// How the server tunes event uploads: the mixed package size and the real-time batch's delay and
/// count. Each value is applied only within its range (see AnalyticsEventModule), so the defaults
/// here are what a strategy without usable values leaves in place. One copy is kept in the record
/// store (persist type 202) as a keyed archive of the three integers.
class AnaEventStrategy : public AnalyticsPersistObject, public AnaLocalObjInitWithPovaProtocol {
public:
    static constexpr int32_t kPersistType = 202;
    /// The answer command that carries it.
    static constexpr int32_t kAnswerCmd = 301;
    static constexpr int32_t kDefaultMaxSize = 50;
    static constexpr int32_t kDefaultRealDelay = 1;
    static constexpr int32_t kDefaultRealMax = 10;

    /// The defaults; type 202.
    AnaEventStrategy();

    /// Lets the store rebuild stored strategies (once per process is enough; later calls are
    /// harmless).
    static void registerPersistType();

    /// Reads the wire form. A body that does not decode is logged and leaves the fields as they
    /// were, with decodeFailed set: such a strategy is never applied, since its values would only
    /// be the defaults posing as the server's word.
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override;
    bool decodeFailed() const;

    std::optional<std::vector<uint8_t>> encodeData() override;
    /// False for empty bytes and bytes that are no archive; otherwise takes each of the three
    /// integers the archive holds and answers true.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    int32_t maxSize() const;
    void setMaxSize(int32_t maxSize);
    /// Minutes a real-time batch waits.
    int32_t realDelay() const;
    void setRealDelay(int32_t realDelay);
    /// Records that fill a real-time batch.
    int32_t realMax() const;
    void setRealMax(int32_t realMax);

private:
    // Read by the module while an answer thread may still hold it.
    mutable std::mutex mMutex;
    int32_t mMaxSize = kDefaultMaxSize;
    int32_t mRealDelay = kDefaultRealDelay;
    int32_t mRealMax = kDefaultRealMax;
    bool mDecodeFailed = false;
};
