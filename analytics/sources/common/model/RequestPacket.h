#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QuellStructBase.h"

namespace analyticsvmr {

class QuellInputStream;
class QuellOutputStream;

/// The envelope's packet fields, written bare (no struct begin or end): version, kinds, request
/// id, the servant and function named, the buffer (the attribute map's bytes), a time-out and two
/// string maps.
struct RequestPacket : QuellStructBase {
    int16_t iVersion = 2;
    int8_t cPacketType = 0;
    int32_t iMessageType = 0;
    int32_t iRequestId = 0;
    std::string sServantName;
    std::string sFuncName;
    std::vector<uint8_t> sBuffer;
    int32_t iTimeout = 0;
    std::map<std::string, std::string> context;
    std::map<std::string, std::string> status;

    void writeTo(QuellOutputStream& out) const;
    /// Version, request id, servant, function and buffer required.
    void readFrom(QuellInputStream& in);
};

} // namespace analyticsvmr
