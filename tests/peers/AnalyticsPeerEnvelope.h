#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AnalyticsPeerReader.h"

namespace testpeers {

/// What the analytics server read from one request envelope.
struct AnalyticsPeerRequest {
    int64_t version = 0;
    int64_t requestId = 0;
    std::string servant;
    std::string function;
    std::string attribute;                   // the attribute map's one name
    std::string typeName;                    // its one type name
    std::vector<AnalyticsPeerField> package; // the request package's fields
    int64_t cmd = 0;
    int64_t encryType = 0;
    int64_t zipType = 0;
    std::string sentBuffer; // tag 6 as it came
    std::string buffer;     // tag 6 deciphered and gunzipped (as it came when empty)
};

/// One answer the analytics server sends.
struct AnalyticsPeerAnswer {
    /// How tag 2 travels: gzip then DES with tags 4/5 = 1/2; as it is with -1/-1; or as it is
    /// with tags 4 and 5 left out.
    enum class Coding { kGzipDes, kPlain, kNoCodingTags };

    int64_t result = 0;
    int64_t cmd = 0;
    std::string buffer; // the answer object's bytes before coding
    Coding coding = Coding::kGzipDes;
    int64_t serverTime = 0;
    std::string gateway;
    std::string attribute = "detail";
    std::string typeName = "common.ResponsePackage";
    int64_t requestId = 0;
};

/// The analytics server's envelope, written from the byte layouts alone: a 4-byte big-endian
/// length counting itself, then the request packet's fields bare (tags 1 to 10) whose tag 7
/// holds the attribute map map<string, map<string, bytes>> at tag 0.
class AnalyticsPeerEnvelope {
public:
    /// Decodes a request down to its deciphered, gunzipped buffer. Throws std::runtime_error
    /// naming the first thing that is wrong (length, heads, attribute, coding).
    static AnalyticsPeerRequest DecodeRequest(const std::string& body, const std::string& uploadKey);
    /// Builds an answer envelope; a coded buffer is gzip'd, then DES'd with storeKey.
    static std::string BuildAnswer(const AnalyticsPeerAnswer& answer, const std::string& storeKey);
    /// Frames packet fields: the 4-byte length (byte count + 4), then the bytes.
    static std::string Frame(const std::string& packet);
    /// The packet fields (tags 1 to 10) around an attribute-map buffer.
    static std::string Packet(int64_t requestId, const std::string& attributeMap);
};

} // namespace testpeers
