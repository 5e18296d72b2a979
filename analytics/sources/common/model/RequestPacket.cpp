/*
 * Maps the envelope's fields to tags 1 to 10, the same numbers in both directions. sBuffer must
 * already hold the serialised attributes when writeTo runs.
 */
#include "RequestPacket.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace analyticsvmr {

void RequestPacket::writeTo(QuellOutputStream& out) const {
    out.write(iVersion, 1);
    out.write(cPacketType, 2);
    out.write(iMessageType, 3);
    out.write(iRequestId, 4);
    out.write(sServantName, 5);
    out.write(sFuncName, 6);
    out.write(sBuffer, 7);
    out.write(iTimeout, 8);
    out.write(context, 9);
    out.write(status, 10);
}

void RequestPacket::readFrom(QuellInputStream& in) {
    // The version is taken as read, with no comparison to the default 2.
    in.read(iVersion, 1, true);
    in.read(cPacketType, 2, false);
    in.read(iMessageType, 3, false);
    in.read(iRequestId, 4, true);
    in.read(sServantName, 5, true);
    in.read(sFuncName, 6, true);
    in.read(sBuffer, 7, true);
    in.read(iTimeout, 8, false);
    in.read(context, 9, false);
    in.read(status, 10, false);
}

} // namespace analyticsvmr
