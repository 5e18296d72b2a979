#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "NPBinaryStream.h"

namespace HalvornGame {

// One pass over a record for both directions, little-endian: a reader fills a copy that is taken
// only when every field was there. Once a field is missing every later one is skipped.
class RecordStream {
public:
    RecordStream(NPBinaryStream* stream, bool read) : mStream(stream), mRead(read) {}
    bool Ok() const { return mOk; }
    bool Reading() const { return mRead; }

    void Bytes(uint8_t* bytes, uint32_t size) {
        if (!mOk) {
            return;
        }
        mOk = (mRead ? mStream->Read(bytes, size) : mStream->Write(bytes, size)) == size;
    }
    void Flag(bool& value) {
        uint8_t byte = value ? 1 : 0;
        Bytes(&byte, 1);
        value = byte != 0;
    }
    void U8(uint8_t& value) { Bytes(&value, 1); }
    void U16(uint16_t& value) {
        uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Bytes(b, 2);
        value = static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    void U32(uint32_t& value) {
        uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        Bytes(b, 4);
        value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    void I32(int32_t& value) {
        uint32_t bits = static_cast<uint32_t>(value);
        U32(bits);
        value = static_cast<int32_t>(bits);
    }
    void F32(float& value) {
        uint32_t bits = 0;
        memcpy(&bits, &value, sizeof(bits));
        U32(bits);
        memcpy(&value, &bits, sizeof(value));
    }
    // A u32 byte count and the bytes; read back into a NUL-terminated field of width bytes, cut to
    // fit. A count the bytes left cannot hold is refused.
    void Text(char* field, uint32_t width) {
        uint32_t length = mRead ? 0 : static_cast<uint32_t>(strnlen(field, width));
        U32(length);
        if (!mOk) {
            return;
        }
        if (!mRead) {
            Bytes(reinterpret_cast<uint8_t*>(field), length);
            return;
        }
        if (length > mStream->Remaining()) {
            mOk = false;
            return;
        }
        std::string text(length, '\0');
        Bytes(reinterpret_cast<uint8_t*>(text.data()), length);
        const size_t kept = std::min<size_t>(text.size(), width - 1);
        memset(field, 0, width);
        memcpy(field, text.data(), kept);
    }
    // A u32 count that each of its items, at least minItemBytes long, must find room for in the
    // bytes left; a count that cannot fit is refused before anything is allocated for it.
    void Count(uint32_t& count, uint32_t minItemBytes) {
        U32(count);
        if (mOk && mRead && minItemBytes > 0 && count > mStream->Remaining() / minItemBytes) {
            mOk = false;
        }
    }
    // A u32 count, then the ids.
    void Ids(std::vector<uint16_t>& ids) {
        uint32_t count = static_cast<uint32_t>(ids.size());
        Count(count, 2);
        if (!mOk) {
            return;
        }
        if (mRead) {
            ids.assign(count, 0);
        }
        for (uint16_t& id : ids) {
            U16(id);
        }
    }

    // A u32 count, then per entry its u32 key and the value as streamValue (io, value) moves it. A
    // read fills a new map and takes it only when every entry was there.
    template <class Value, class StreamValue>
    static bool Map(NPBinaryStream* stream, bool read, std::map<uint32_t, Value>& map, uint32_t minEntryBytes,
                    StreamValue streamValue) {
        RecordStream io(stream, read);
        uint32_t count = static_cast<uint32_t>(map.size());
        io.Count(count, minEntryBytes);
        if (!read) {
            for (auto& [key, value] : map) {
                uint32_t k = key;
                io.U32(k);
                streamValue(io, value);
            }
            return io.Ok();
        }
        std::map<uint32_t, Value> parsed;
        for (uint32_t i = 0; i < count && io.Ok(); ++i) {
            uint32_t key = 0;
            io.U32(key);
            Value value{};
            streamValue(io, value);
            parsed[key] = value;
        }
        if (!io.Ok()) {
            return false;
        }
        map = std::move(parsed);
        return true;
    }

private:
    NPBinaryStream* mStream;
    bool mRead;
    bool mOk = true;
};

} // namespace HalvornGame
