#include "ZipTestBuilder.h"

#include <zlib.h>

#include <cstdlib>

namespace testsupport {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint64_t kZeroPiece = 1024 * 1024;

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// The fields local and central headers share, from the version needed to the extra length.
void PutCommon(std::string& out, const ZipTestBuilder::Entry& entry) {
    Put16(out, kVersionNeeded);
    Put16(out, entry.flags);
    Put16(out, entry.method);
    Put16(out, 0);    // time
    Put16(out, 0x21); // date: 1980-01-01
    Put32(out, entry.crc);
    Put32(out, static_cast<uint32_t>(entry.data.size()));
    Put32(out, entry.size);
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, 0); // extra
}

// Runs deflate over input with flush; aborts on a zlib error (a broken test, not a finding).
std::string Run(z_stream& stream, const std::string& input, int flush) {
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    char buffer[65536];
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR) {
            std::abort();
        }
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return out;
}

} // namespace

ZipTestBuilder& ZipTestBuilder::Stored(const std::string& name, const std::string& bytes) {
    Entry entry;
    entry.name = name;
    entry.data = bytes;
    entry.crc = Crc(bytes);
    entry.size = static_cast<uint32_t>(bytes.size());
    entry.external = 0100644u << 16;
    return Add(entry);
}

ZipTestBuilder& ZipTestBuilder::Deflated(const std::string& name, const std::string& bytes) {
    Stored(name, bytes);
    Last().method = 8;
    Last().data = Deflate(bytes);
    return *this;
}

ZipTestBuilder& ZipTestBuilder::Add(const Entry& entry) {
    mEntries.push_back(entry);
    return *this;
}

std::string ZipTestBuilder::Build() const {
    std::string out;
    std::vector<uint32_t> offsets;
    for (const Entry& entry : mEntries) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        Put32(out, kLocalSignature);
        PutCommon(out, entry);
        out += entry.name;
        out += entry.data;
    }
    const uint32_t directory = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& entry = mEntries[i];
        Put32(out, kCentralSignature);
        Put16(out, entry.madeBy);
        PutCommon(out, entry);
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, 0); // internal attributes
        Put32(out, entry.external);
        Put32(out, offsets[i]);
        out += entry.name;
    }
    const uint32_t directorySize = static_cast<uint32_t>(out.size()) - directory;
    Put32(out, kEndSignature);
    Put16(out, 0); // this disk
    Put16(out, 0); // the directory's disk
    Put16(out, static_cast<uint32_t>(mEntries.size()));
    Put16(out, static_cast<uint32_t>(mEntries.size()));
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0); // comment
    return out;
}

uint32_t ZipTestBuilder::Crc(const std::string& bytes) {
    return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                       static_cast<uInt>(bytes.size())));
}

std::string ZipTestBuilder::Deflate(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    std::string out = Run(stream, bytes, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

std::string ZipTestBuilder::DeflatedZeros(uint64_t count, uint32_t& crc) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::abort();
    }
    const std::string zeros(kZeroPiece, '\0');
    // A full flush ends the piece on a byte boundary with no reference behind it, so copies of it
    // follow one another as a valid stream.
    const std::string piece = Run(stream, zeros, Z_FULL_FLUSH);
    const std::string closing = Run(stream, std::string(), Z_FINISH);
    deflateEnd(&stream);
    const uLong pieceCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
                                 static_cast<uInt>(zeros.size()));
    uLong total = crc32(0, nullptr, 0);
    std::string out;
    for (uint64_t done = 0; done < count; done += kZeroPiece) {
        out += piece;
        total = crc32_combine(total, pieceCrc, static_cast<z_off_t>(kZeroPiece));
    }
    crc = static_cast<uint32_t>(total);
    return out + closing;
}

} // namespace testsupport
