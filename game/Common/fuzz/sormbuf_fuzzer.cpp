// Drives the Sorm buffers with arbitrary operations over arbitrary bytes. The first bytes choose
// the operations (and their sizes, offsets and string limits); the rest is the block read from and
// the size of the block written to, each an exact-size heap copy so that a touch past its end is
// caught. Every result is checked against a plain reference: what a read returns must be the bytes
// that are there, a failure must move nothing and write nothing, and every string written must read
// back as its field's text cut to the limit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace {

using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

uint64_t BigEndianAt(const uint8_t* p, size_t width) {
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// An offset for a positioned operation: near the ends, where the bounds bite, or anywhere.
uint32_t PickOffset(uint8_t arg, uint32_t length) {
    switch (arg % 6) {
        case 0:
            return length;
        case 1:
            return length >= 4 ? length - 4 : 0;
        case 2:
            return length >= 1 ? length - 1 : 0;
        case 3:
            return 0xFFFFFFFFu - arg;
        default:
            return arg;
    }
}

// One sequential read of a T, reporting the value and the width it read.
template <class T, class Read> int32_t ReadWidth(Read read, uint64_t& value, size_t& width) {
    T v = 0;
    const int32_t rc = read(v);
    value = v;
    width = sizeof(T);
    return rc;
}

struct Run {
    std::vector<uint8_t> in;  // the block read from
    std::vector<uint8_t> out; // the block written to
    SormReadBuf reader;
    SormWriteBuf writer;

    void Read(uint8_t op, uint8_t arg) {
        const uint32_t before = reader.getPosition();
        const uint32_t left = reader.getLeftSize();
        int32_t rc = 0;
        uint64_t value = 0;
        size_t width = 0;
        switch (op % 8) {
            case 0:
                rc = ReadWidth<uint8_t>([&](uint8_t& v) { return reader.readUInt8(v); }, value, width);
                break;
            case 1:
                rc = ReadWidth<uint16_t>([&](uint16_t& v) { return reader.readUInt16(v); }, value, width);
                break;
            case 2:
                rc = ReadWidth<uint32_t>([&](uint32_t& v) { return reader.readUInt32(v); }, value, width);
                break;
            case 3:
                rc = ReadWidth<uint64_t>([&](uint64_t& v) { return reader.readUInt64(v); }, value, width);
                break;
            case 4: {
                std::vector<uint8_t> dst(arg);
                rc = reader.readBytes(dst.data() == nullptr ? &arg : dst.data(), arg);
                Check((rc == 0) == (arg <= left));
                if (rc == 0) {
                    Check(arg == 0 || std::memcmp(dst.data(), in.data() + before, arg) == 0);
                }
                break;
            }
            case 5: {
                const uint32_t offset = PickOffset(arg, reader.getLength());
                uint32_t v = 0;
                rc = reader.readUInt32(v, offset);
                const bool fits = offset <= reader.getLength() && reader.getLength() - offset >= 4;
                Check((rc == 0) == fits);
                Check(rc != 0 || v == BigEndianAt(in.data() + offset, 4));
                Check(reader.getPosition() == before);
                return;
            }
            case 6: {
                const uint32_t offset = PickOffset(arg, reader.getLength());
                uint8_t v = 0;
                rc = reader.readUInt8(v, offset);
                Check((rc == 0) == (offset < reader.getLength()));
                Check(rc != 0 || v == in[offset]);
                Check(reader.getPosition() == before);
                return;
            }
            default: {
                const uint32_t limit = arg;
                std::vector<char> field(limit + 1, '#');
                rc = reader.readString(field.data(), limit);
                Check(rc == 0 || rc == -2 || rc == -3 || rc == -4 || rc == -5);
                if (rc == 0) {
                    const size_t count = std::strlen(field.data()) + 1;
                    Check(count <= limit);
                    Check(reader.getPosition() == before + 4 + count);
                } else {
                    Check(field[0] == '#');
                }
                break;
            }
        }
        if (width != 0) {
            Check((rc == 0) == (width <= left));
            Check(rc != 0 || value == BigEndianAt(in.data() + before, width));
        }
        Check(rc == 0 || reader.getPosition() == before);
        Check(reader.getPosition() <= reader.getLength());
    }

    void Write(uint8_t op, uint8_t arg, const uint8_t* text, size_t textSize) {
        const uint32_t before = writer.getPosition();
        const std::vector<uint8_t> snapshot = out;
        int32_t rc = 0;
        switch (op % 8) {
            case 0:
                rc = writer.writeUInt8(arg);
                break;
            case 1:
                rc = writer.writeUInt16(static_cast<uint16_t>(arg * 0x0101u));
                break;
            case 2:
                rc = writer.writeUInt64(0x0102030405060708ull * arg);
                break;
            case 3:
                rc = writer.reserve(arg);
                Check(rc != 0 || out == snapshot);
                break;
            case 4: {
                const uint32_t offset = PickOffset(arg, writer.getLength());
                rc = writer.writeUInt32(0xA0B0C0D0u, offset);
                Check(rc != 0 || BigEndianAt(out.data() + offset, 4) == 0xA0B0C0D0u);
                Check(writer.getPosition() == before);
                break;
            }
            case 5: {
                const size_t count = arg < textSize ? arg : textSize;
                rc = writer.writeBytes(textSize == 0 ? &arg : text, static_cast<uint32_t>(count));
                Check(rc != 0 || count == 0 || std::memcmp(out.data() + before, text, count) == 0);
                break;
            }
            case 6: {
                const uint32_t offset = PickOffset(arg, writer.getLength());
                rc = writer.writeUInt8(0x5C, offset);
                Check((rc == 0) == (offset < writer.getLength()));
                Check(rc != 0 || out[offset] == 0x5C);
                Check(writer.getPosition() == before);
                break;
            }
            default: {
                // A field of arg bytes holding the text, not necessarily terminated.
                const uint32_t limit = arg;
                std::vector<char> field(limit == 0 ? 1 : limit, 'z');
                std::memcpy(field.data(), text, textSize < field.size() ? textSize : field.size());
                rc = writer.writeString(field.data(), limit);
                if (rc == 0) {
                    SormReadBuf back(out.data(), writer.getPosition());
                    Check(back.setPosition(before) == 0);
                    std::vector<char> again(limit);
                    Check(back.readString(again.data(), limit) == 0);
                    Check(std::strcmp(again.data(), field.data()) == 0);
                    Check(back.getLeftSize() == 0);
                }
                break;
            }
        }
        if (rc != 0) {
            Check(writer.getPosition() == before);
            Check(out == snapshot);
        }
        Check(writer.getPosition() <= writer.getLength());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Up to sixteen (operation, argument) pairs, then the block.
    const size_t steps = size / 2 < 16 ? size / 2 : 16;
    const uint8_t* block = data + steps * 2;
    const size_t blockSize = size - steps * 2;
    Run run;
    run.in.assign(block, block + blockSize);
    run.out.assign(blockSize, 0);
    run.reader.set(run.in.data(), static_cast<uint32_t>(blockSize));
    run.writer.set(run.out.data(), static_cast<uint32_t>(blockSize));
    for (size_t i = 0; i < steps; ++i) {
        const uint8_t op = data[2 * i];
        const uint8_t arg = data[2 * i + 1];
        if (op & 0x80) {
            run.Write(op, arg, block, blockSize);
        } else {
            run.Read(op, arg);
        }
    }
    return 0;
}
