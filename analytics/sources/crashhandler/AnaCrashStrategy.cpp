#include "AnaCrashStrategy.h"

AnaCrashStrategy::AnaCrashStrategy() {
    setType(kPersistType);
}

namespace strategy {
void CrashStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    (void)in;
}
} // namespace strategy

void AnaCrashStrategy::registerPersistType() {}

void AnaCrashStrategy::initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) {
    (void)in;
}

bool AnaCrashStrategy::decodeFailed() const {
    return mDecodeFailed;
}

std::optional<std::vector<uint8_t>> AnaCrashStrategy::encodeData() {
    return std::nullopt;
}

bool AnaCrashStrategy::setEncodeData(const std::vector<uint8_t>& data) {
    return !data.empty();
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
