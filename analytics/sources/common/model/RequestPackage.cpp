/*
 * Maps the request fields to fixed tags. The writer and the reader must use the same number for a
 * field, so a change to one needs the same change in the other.
 */
#include "RequestPackage.h"

#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace common {

void RequestPackage::writeTo(analyticsvmr::QuellOutputStream& out) const {
    out.write(platformId, 0);
    out.write(productId, 1);
    out.write(productVersion, 2);
    out.write(sdkId, 3);
    out.write(sdkVersion, 4);
    out.write(cmd, 5);
    // Sent as it stands: any ciphering or compression must be done before this call, with tags 9
    // and 10 set to match.
    out.write(sBuffer, 6);
    out.write(hardwareOs, 7);
    out.write(qua, 8);
    out.write(encryType, 9);
    out.write(zipType, 10);
    out.write(appVerBuild, 11);
    out.write(reserved, 12);
    out.write(bundleId, 13);
}

void RequestPackage::readFrom(analyticsvmr::QuellInputStream& in) {
    in.read(platformId, 0, false);
    in.read(productId, 1, false);
    in.read(productVersion, 2, false);
    in.read(sdkId, 3, false);
    in.read(sdkVersion, 4, false);
    in.read(cmd, 5, false);
    in.read(sBuffer, 6, false);
    in.read(hardwareOs, 7, false);
    in.read(qua, 8, false);
    in.read(encryType, 9, false);
    in.read(zipType, 10, false);
    in.read(appVerBuild, 11, false);
    in.read(reserved, 12, false);
    in.read(bundleId, 13, false);
}

} // namespace common
