#pragma once

#include "AnaZip.h"

/// A compressor that leaves data as it is. The factory never hands it out: every package of this
/// client is compressed with gzip.
class ZipAnaZipUtil : public AnaZip {
public:
    std::optional<std::vector<uint8_t>> zip(const std::vector<uint8_t>& data) const override;
    std::optional<std::vector<uint8_t>> unzip(const std::vector<uint8_t>& data) const override;
};
