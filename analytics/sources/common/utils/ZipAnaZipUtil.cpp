/*
 * Both directions copy the input, so empty data still gives a value.
 */
#include "ZipAnaZipUtil.h"

std::optional<std::vector<uint8_t>> ZipAnaZipUtil::zip(const std::vector<uint8_t>& data) const {
    return data;
}

std::optional<std::vector<uint8_t>> ZipAnaZipUtil::unzip(const std::vector<uint8_t>& data) const {
    return data;
}
