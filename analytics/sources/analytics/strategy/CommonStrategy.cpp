#include "CommonStrategy.h"

#include "QuellInputStream.h"

namespace strategy {

namespace {

// A flag travels as an int8 of which any value but 0 is true; absent, it keeps its default.
void ReadStrategyFlag(analyticsvmr::QuellInputStream& in, bool& flag, uint8_t tag) {
    int8_t value = flag ? 1 : 0;
    in.read(value, tag, false);
    flag = value != 0;
}

} // namespace

void ModuleStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(moduleKey, 0, true);
    in.read(uploadUrl, 1, true);
    ReadStrategyFlag(in, needDetail, 2);
}

void SecurityStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(encKey, 0, true);
    in.read(encPubKey, 1, true);
    in.read(encAlg, 2, true);
    in.read(zipAlg, 3, true);
}

void CommonStrategy::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(moduleStrategys, 0, true);
    in.read(security, 1, true);
    in.read(uploadStrategy, 2, true);
    in.read(queryInterval, 3, true);
    in.read(url, 4, true);
    ReadStrategyFlag(in, enforceQuery, 5);
    ReadStrategyFlag(in, useServer, 6);
}

} // namespace strategy
