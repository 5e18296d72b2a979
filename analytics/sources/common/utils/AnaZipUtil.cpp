/*
 * Maps a compression number to one shared compressor object, built on first use.
 */
#include "AnaZipUtil.h"

#include "GZipAnaZipUtil.h"
#include "r3aLog.h"

const AnaZip* AnaZipUtil::getAnaZipUtil(int32_t type) {
    if (type != 2) {
        r3aLog("ERROR: unsupported zip type");
        return nullptr;
    }
    static const GZipAnaZipUtil gzipAnaZipUtil;
    return &gzipAnaZipUtil;
}
