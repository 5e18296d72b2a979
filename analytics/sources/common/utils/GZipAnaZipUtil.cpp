/*
 * Compresses and inflates whole buffers in memory with zlib. Both directions hand over the entire
 * input at once, then loop, enlarging the output vector whenever it is full and using total_out as
 * the write position. At the end the vector is trimmed to the bytes produced. Each return after a
 * successful init ends the stream first, which releases zlib's state.
 */
#include "GZipAnaZipUtil.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

#include "r3aLog.h"

namespace {

// The output grows by half the input at a time, but never by less than this: a buffer of one
// byte still has room for its gzip header and trailer.
constexpr size_t kMinGrowth = 256;

size_t Growth(size_t inputLength) {
    return std::max(inputLength / 2, kMinGrowth);
}

// zlib counts avail_in and avail_out in uInt, so a longer size_t would be cut short by the casts
// below.
bool FitsZlib(size_t length) {
    return length <= std::numeric_limits<uInt>::max();
}

} // namespace

std::optional<std::vector<uint8_t>> GZipAnaZipUtil::zip(const std::vector<uint8_t>& data) const {
    if (data.empty()) {
        return data;
    }
    // Leaves headroom for the output as well as the input: 1000 bytes are checked as 1000 + 4 *
    // 500 = 3000.
    if (!FitsZlib(data.size() + Growth(data.size()) * 4)) {
        return std::nullopt;
    }
    z_stream stream{};
    // 31 is 15, the largest window, plus 16, which asks for the gzip wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(std::max(data.size() / 2, kMinGrowth));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.total_out >= out.size()) {
            out.resize(out.size() + Growth(data.size()));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = deflate(&stream, Z_FINISH);
        // With Z_FINISH, Z_OK means that the output ran full before the end, so the loop goes
        // round with more room.
        if (status != Z_OK && status != Z_STREAM_END) {
            deflateEnd(&stream);
            return std::nullopt;
        }
    }
    size_t produced = stream.total_out;
    if (deflateEnd(&stream) != Z_OK) {
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

std::optional<std::vector<uint8_t>> GZipAnaZipUtil::unzip(const std::vector<uint8_t>& data) const {
    if (data.empty()) {
        return data;
    }
    if (!FitsZlib(data.size())) {
        return std::nullopt;
    }
    z_stream stream{};
    // 47 is 15, the largest window, plus 32, which turns on header detection.
    if (inflateInit2(&stream, 47) != Z_OK) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(std::min(data.size() + data.size() / 2, kMaxInflatedBytes));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    // Input may run out while inflated bytes still wait for room, so the loop also goes on
    // while the output is full.
    for (;;) {
        if (stream.total_out >= out.size()) {
            if (out.size() >= kMaxInflatedBytes) {
                r3aLog("ERROR: inflated answer exceeds %zu bytes", kMaxInflatedBytes);
                inflateEnd(&stream);
                return std::nullopt;
            }
            // The cap keeps the last step from passing the limit; once that size is full too, the
            // check above refuses the data.
            out.resize(std::min(out.size() + Growth(data.size()), kMaxInflatedBytes));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            break;
        }
        bool inputUsed = stream.avail_in == 0;
        if (status == Z_BUF_ERROR && inputUsed) {
            break; // cut short: keep what was inflated
        }
        if (status != Z_OK) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        // With no input left and room to spare, zlib holds back no more output, so another round
        // would gain nothing.
        if (inputUsed && stream.avail_out > 0) {
            break;
        }
    }
    size_t produced = stream.total_out;
    if (inflateEnd(&stream) != Z_OK) {
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}
