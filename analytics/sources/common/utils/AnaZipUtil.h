#pragma once

#include <cstdint>

class AnaZip;

/// The compressor factory of the analytics client.
class AnaZipUtil {
public:
    /// Compression number 2 (gzip) is the only one: the shared gzip object; any other number
    /// logs and gives null. The object lives for the process.
    static const AnaZip* getAnaZipUtil(int32_t type);
};
