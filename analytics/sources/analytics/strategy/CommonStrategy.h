#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
} // namespace analyticsvmr

namespace strategy {

/// One module the server enables (tag 0), where it uploads (tag 1) and whether it should fetch its
/// own strategy again (tag 2, an int8; absent means yes).
struct ModuleStrategy : analyticsvmr::QuellStructBase {
    int32_t moduleKey = 0;
    std::string uploadUrl;
    bool needDetail = true;

    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// How request buffers are enciphered and compressed, and the answers' key.
struct SecurityStrategy : analyticsvmr::QuellStructBase {
    std::string encKey;
    std::string encPubKey;
    int32_t encAlg = 0;
    int32_t zipAlg = 0;

    void readFrom(analyticsvmr::QuellInputStream& in);
};

/// The common strategy as the server sends it (answer 300); the client only reads it. The two
/// flags at tags 5 and 6 are optional and mean yes when absent.
struct CommonStrategy : analyticsvmr::QuellStructBase {
    std::vector<ModuleStrategy> moduleStrategys;
    SecurityStrategy security;
    int32_t uploadStrategy = 0;
    int32_t queryInterval = 0;
    std::string url;
    bool enforceQuery = true;
    bool useServer = true;

    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy
