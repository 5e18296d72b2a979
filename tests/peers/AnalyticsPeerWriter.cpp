#include "AnalyticsPeerWriter.h"

namespace testpeers {

void AnalyticsPeerWriter::Head(uint8_t type, uint8_t tag) {
    if (tag < 15) {
        mOut.push_back(static_cast<char>((tag << 4) | type));
    } else {
        mOut.push_back(static_cast<char>(0xF0 | type));
        mOut.push_back(static_cast<char>(tag));
    }
}

void AnalyticsPeerWriter::BigEndian(uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        mOut.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void AnalyticsPeerWriter::Integer(uint8_t tag, int64_t value) {
    if (value == 0) {
        Head(12, tag);
    } else if (value >= -128 && value <= 127) {
        Head(0, tag);
        BigEndian(static_cast<uint64_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        Head(1, tag);
        BigEndian(static_cast<uint64_t>(value), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        Head(2, tag);
        BigEndian(static_cast<uint64_t>(value), 4);
    } else {
        Head(3, tag);
        BigEndian(static_cast<uint64_t>(value), 8);
    }
}

void AnalyticsPeerWriter::String(uint8_t tag, const std::string& text) {
    if (text.size() < 256) {
        Head(6, tag);
        BigEndian(text.size(), 1);
    } else {
        Head(7, tag);
        BigEndian(text.size(), 4);
    }
    mOut += text;
}

void AnalyticsPeerWriter::Bytes(uint8_t tag, const std::string& bytes) {
    Head(13, tag);
    Head(0, 0);
    Integer(0, static_cast<int64_t>(bytes.size()));
    mOut += bytes;
}

void AnalyticsPeerWriter::MapHead(uint8_t tag, int32_t count) {
    Head(8, tag);
    Integer(0, count);
}

void AnalyticsPeerWriter::ListHead(uint8_t tag, int32_t count) {
    Head(9, tag);
    Integer(0, count);
}

void AnalyticsPeerWriter::StructBegin(uint8_t tag) {
    Head(10, tag);
}

void AnalyticsPeerWriter::StructEnd() {
    Head(11, 0);
}

} // namespace testpeers
