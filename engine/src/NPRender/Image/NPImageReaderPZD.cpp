/*
 * Loads a PNG image that sits behind a fixed-size prefix: ReadFile steps over the prefix and
 * passes the same stream, now at the PNG data, to NPImageReaderPNG::Decode.
 */
#include "NPImageReaderPZD.h"

#include "NPImageBytes.h"
#include "NPImageReaderPNG.h"
#include "NPPixelBuffer.h"
#include "r3aLog.h"

bool NPImageReaderPZD::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".pzd" || suffix == ".PZD";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderPZD::ReadFile(NPStream* stream) const {
    if (!npimage::SkipExact(stream, kHeaderSize)) {
        r3aLog("NPImageReaderPZD: header truncated");
        return nullptr;
    }
    return NPImageReaderPNG::Decode(stream, "NPImageReaderPZD");
}

bool NPImageReaderPZD::ReadHead(NPStream*, uint32_t&, uint32_t&, NPPixelFormat&, uint32_t&, bool&) const {
    return false;
}
