#pragma once

#include "AnaZip.h"

/// gzip through zlib: deflate with a gzip wrapper (level -1, window bits 31, memory level 8);
/// inflate detects a zlib or a gzip header (window bits 47).
class GZipAnaZipUtil : public AnaZip {
public:
    /// The inflated form of one answer is refused beyond this many bytes: a strategy or a target
    /// set is a few kilobytes, and every decoded entry costs many times its bytes.
    static constexpr size_t kMaxInflatedBytes = 4u << 20;

    /// Empty data gives empty data.
    std::optional<std::vector<uint8_t>> zip(const std::vector<uint8_t>& data) const override;
    /// Empty data gives empty data; a stream cut short gives what was inflated up to the cut.
    std::optional<std::vector<uint8_t>> unzip(const std::vector<uint8_t>& data) const override;
};
