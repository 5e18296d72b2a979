/*
 * Moves a response between its members and numbered tags; both directions must keep tags 0 to 6 on
 * the same members, because a tag changed on one side alone would misread every existing package.
 */
#include "ResponsePackage.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace common {

void ResponsePackage::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(result, 0);
    out.write(cmd, 1);
    out.write(sBuffer, 2);
    out.write(gateWayIp, 3);
    out.write(encryType, 4);
    out.write(zipType, 5);
    out.write(serverTime, 6);
}

void ResponsePackage::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(result, 0, true);
    in.read(cmd, 1, true);
    in.read(sBuffer, 2, true);
    in.read(gateWayIp, 3, true);
    in.read(encryType, 4, false);
    in.read(zipType, 5, false);
    in.read(serverTime, 6, false);
}

} // namespace common
