/*
 * Moves a crash strategy between three forms: tagged wire data, fields guarded by mMutex, and a
 * keyed property-list archive. A server answer goes through CrashStrategy::readFrom into a local
 * copy and then into the fields; encodeData and setEncodeData carry the fields to and from the
 * stored bytes. A null map and an empty one are kept apart in the archive, and the accessors work
 * on copies, so callers never hold the lock.
 */
#include "AnaCrashStrategy.h"

#include "AnaStrategyRows.h"
#include "AnalyticsPersistObjectRegister.h"
#include "HostPlist.h"
#include "QuellInputStream.h"

namespace {

using host::PlistValue;

// Keys of the stored form.
constexpr const char* kCrashStrategyIsMergeKey = "isMerge";
constexpr const char* kCrashStrategyValueMapKey = "valueMap";

std::shared_ptr<AnalyticsPersistObject> MakeStoredCrashStrategy() {
    return std::make_shared<AnaCrashStrategy>();
}

// The archive keeps text keys up to a NUL byte: such a key would come back as another (perhaps
// one the map already has), so it is not kept at all.
bool StorableKey(const std::string& key) {
    // A key of the five characters a, b, NUL, c, d would come back as "ab"; the whole length is
    // searched, not just the part before the first NUL.
    return key.find('\0') == std::string::npos;
}

} // namespace

namespace strategy {

void CrashStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    // Tag 0 is read as required and tag 1 as optional. Without tag 1 the map stays empty, which
    // initLocalObjWithPovaBuffer takes as no map sent.
    in.read(isMerge, 0, true);
    in.read(valueMap, 1, false);
}

} // namespace strategy

AnaCrashStrategy::AnaCrashStrategy() {
    setType(kPersistType);
}

void AnaCrashStrategy::registerPersistType() {
    AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(&MakeStoredCrashStrategy,
                                                                               kPersistType);
}

void AnaCrashStrategy::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    strategy::CrashStrategy wire;
    // Decoding fills the local wire object without holding the lock, so a body that breaks off
    // halfway cannot leave half its values in the fields.
    if (!AnaReadStrategyWire(in, "AnaCrashStrategy", [&wire](analyticsvmr::QuellInputStream& stream) {
            wire.readFrom(stream);
        })) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDecodeFailed = true;
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mIsMerge = wire.isMerge != 0;
    // An empty wire map leaves mValueMap as it was, null on a new object. If the map had entries
    // but each key was refused, mValueMap becomes an empty map instead of null.
    if (!wire.valueMap.empty()) {
        ValueMap kept;
        for (auto& [key, value] : wire.valueMap) {
            if (StorableKey(key)) {
                kept.emplace(key, std::move(value));
            }
        }
        mValueMap = std::move(kept);
    }
}

bool AnaCrashStrategy::decodeFailed() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mDecodeFailed;
}

std::optional<std::vector<uint8_t>> AnaCrashStrategy::encodeData() {
    PlistValue::Dict archive;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        archive[kCrashStrategyIsMergeKey] = PlistValue::Boolean(mIsMerge);
        // With no map the key is left out, so loading into a new object gives null again; an empty
        // map is written as an empty dictionary and loads as an empty map.
        if (mValueMap) {
            PlistValue::Dict values;
            for (const auto& [key, value] : *mValueMap) {
                if (StorableKey(key)) {
                    values[key] = PlistValue::Data(std::string(value.begin(), value.end()));
                }
            }
            archive[kCrashStrategyValueMapKey] = PlistValue::MakeDict(std::move(values));
        }
    }
    // The archive is already a full copy of the fields, so the text is built after the lock is
    // released.
    const std::string text = host::WritePlist(PlistValue::MakeDict(std::move(archive)));
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool AnaCrashStrategy::setEncodeData(const std::vector<uint8_t>& data) {
    if (data.empty()) {
        return false;
    }
    const std::optional<PlistValue> archive = host::ParsePlist(std::string(data.begin(), data.end()));
    if (!archive || archive->AsDict() == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // A missing entry or one of another kind leaves its field unchanged, and the result is still
    // true: an archive holding just "valueMap" loaded into a new object keeps isMerge false.
    if (const PlistValue* isMerge = archive->Find(kCrashStrategyIsMergeKey)) {
        if (const std::optional<bool> value = isMerge->AsBoolean()) {
            mIsMerge = *value;
        }
    }
    if (const PlistValue* stored = archive->Find(kCrashStrategyValueMapKey)) {
        if (const PlistValue::Dict* values = stored->AsDict()) {
            ValueMap map;
            for (const auto& [key, value] : *values) {
                // An entry of another kind is not one this strategy wrote: it is passed over.
                if (const std::string* bytes = value.AsData()) {
                    map.emplace(key, std::vector<uint8_t>(bytes->begin(), bytes->end()));
                }
            }
            // The stored map replaces the current one rather than merging with it, even when it
            // ends up empty because its entries were all passed over.
            mValueMap = std::move(map);
        }
    }
    return true;
}

bool AnaCrashStrategy::isMerge() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mIsMerge;
}

void AnaCrashStrategy::setIsMerge(bool isMerge) {
    std::lock_guard<std::mutex> lock(mMutex);
    mIsMerge = isMerge;
}

std::optional<AnaCrashStrategy::ValueMap> AnaCrashStrategy::valueMap() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mValueMap;
}

void AnaCrashStrategy::setValueMap(std::optional<ValueMap> valueMap) {
    std::lock_guard<std::mutex> lock(mMutex);
    mValueMap = std::move(valueMap);
}
