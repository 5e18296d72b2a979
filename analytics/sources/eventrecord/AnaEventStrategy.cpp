#include "AnaEventStrategy.h"

#include "AnaArchiveEntry.h"
#include "AnaStrategyRows.h"
#include "AnalyticsPersistObjectRegister.h"
#include "HostPlist.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

namespace {

using host::PlistValue;

// Keys of the stored form.
constexpr const char* kEventStrategyMaxSizeKey = "maxSize";
constexpr const char* kEventStrategyRealDelayKey = "realDelay";
constexpr const char* kEventStrategyRealMaxKey = "realMax";

std::shared_ptr<AnalyticsPersistObject> MakeStoredEventStrategy() {
    return std::make_shared<AnaEventStrategy>();
}

} // namespace

namespace strategy {

void EventStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(maxSize, 0, true);
    in.read(realDelay, 1, true);
    in.read(realMax, 2, true);
    in.read(valueMap, 3, false);
}

} // namespace strategy

AnaEventStrategy::AnaEventStrategy() {
    setType(kPersistType);
}

void AnaEventStrategy::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&MakeStoredEventStrategy,
                                                                               kPersistType);
}

void AnaEventStrategy::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    strategy::EventStrategy wire;
    if (!AnaReadStrategyWire(in, "AnaEventStrategy", [&wire](analyticsvmr::QuellInputStream& stream) {
            wire.readFrom(stream);
        })) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDecodeFailed = true;
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mMaxSize = wire.maxSize;
    mRealDelay = wire.realDelay;
    mRealMax = wire.realMax;
}

bool AnaEventStrategy::decodeFailed() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDecodeFailed;
}

std::optional<std::vector<uint8_t>> AnaEventStrategy::encodeData() {
    PlistValue::Dict archive;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        archive[kEventStrategyMaxSizeKey] = PlistValue::Integer(mMaxSize);
        archive[kEventStrategyRealDelayKey] = PlistValue::Integer(mRealDelay);
        archive[kEventStrategyRealMaxKey] = PlistValue::Integer(mRealMax);
    }
    const std::string text = host::WritePlist(PlistValue::MakeDict(std::move(archive)));
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool AnaEventStrategy::setEncodeData(const std::vector<uint8_t>& data) {
    if (data.empty()) {
        return false;
    }
    const std::optional<PlistValue> archive = host::ParsePlist(std::string(data.begin(), data.end()));
    if (!archive || archive->AsDict() == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    if (const std::optional<int32_t> value = AnaArchiveInt32(*archive, kEventStrategyMaxSizeKey)) {
        mMaxSize = *value;
    }
    if (const std::optional<int32_t> value = AnaArchiveInt32(*archive, kEventStrategyRealDelayKey)) {
        mRealDelay = *value;
    }
    if (const std::optional<int32_t> value = AnaArchiveInt32(*archive, kEventStrategyRealMaxKey)) {
        mRealMax = *value;
    }
    return true;
}

#define ANA_EVENT_STRATEGY_FIELD(getter, setter, member)                                                     \
    int32_t AnaEventStrategy::getter() const {                                                               \
        std::lock_guard<std::mutex> lock(mMutex);                                                            \
        return member;                                                                                       \
    }                                                                                                        \
    void AnaEventStrategy::setter(int32_t value) {                                                           \
        std::lock_guard<std::mutex> lock(mMutex);                                                            \
        member = value;                                                                                      \
    }

ANA_EVENT_STRATEGY_FIELD(maxSize, setMaxSize, mMaxSize)
ANA_EVENT_STRATEGY_FIELD(realDelay, setRealDelay, mRealDelay)
ANA_EVENT_STRATEGY_FIELD(realMax, setRealMax, mRealMax)

#undef ANA_EVENT_STRATEGY_FIELD
