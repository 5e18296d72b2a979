/*
 * Supplies fallbacks for subclasses: encoding yields nullopt, not an empty vector, while decoding
 * succeeds.
 */
#include "AnalyticsPersistObject.h"

std::optional<std::vector<uint8_t>> AnalyticsPersistObject::encodeData() {
    return std::nullopt;
}

bool AnalyticsPersistObject::setEncodeData(const std::vector<uint8_t>&) {
    return true;
}
