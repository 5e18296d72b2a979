#include "AnalyticsPeerReader.h"

#include <stdexcept>

namespace testpeers {

namespace {

constexpr int kMaxDepth = 64;

class Cursor {
public:
    explicit Cursor(const std::string& bytes) : mBytes(bytes) {}

    bool AtEnd() const { return mPos >= mBytes.size(); }
    size_t Left() const { return mBytes.size() - mPos; }

    uint64_t Take(size_t count) {
        Need(count);
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            value = (value << 8) | static_cast<uint8_t>(mBytes[mPos++]);
        }
        return value;
    }

    std::string TakeBytes(size_t count) {
        Need(count);
        std::string out = mBytes.substr(mPos, count);
        mPos += count;
        return out;
    }

    void Head(uint8_t& type, uint8_t& tag) {
        uint8_t first = static_cast<uint8_t>(Take(1));
        type = first & 0x0F;
        tag = first >= 0xF0 ? static_cast<uint8_t>(Take(1)) : static_cast<uint8_t>(first >> 4);
    }

    // A field whose head says struct end closes the struct being read.
    bool PeekStructEnd() const { return !AtEnd() && (static_cast<uint8_t>(mBytes[mPos]) & 0x0F) == 11; }

    AnalyticsPeerField Field(int depth) {
        if (depth > kMaxDepth) {
            throw std::runtime_error("nesting deeper than 64 levels");
        }
        AnalyticsPeerField f;
        Head(f.type, f.tag);
        switch (f.type) {
            case 0:
                f.integer = static_cast<int8_t>(Take(1));
                break;
            case 1:
                f.integer = static_cast<int16_t>(Take(2));
                break;
            case 2:
                f.integer = static_cast<int32_t>(Take(4));
                break;
            case 3:
                f.integer = static_cast<int64_t>(Take(8));
                break;
            case 4:
                f.rawBits = Take(4);
                break;
            case 5:
                f.rawBits = Take(8);
                break;
            case 6:
                f.bytes = TakeBytes(Take(1));
                break;
            case 7:
                f.bytes = TakeBytes(Take(4));
                break;
            case 8:
            case 9: {
                int64_t count = Count();
                // Every element takes at least one byte.
                if (count < 0 || static_cast<uint64_t>(count) * (f.type == 8 ? 2 : 1) > Left()) {
                    throw std::runtime_error("container count beyond the bytes left");
                }
                f.integer = count;
                for (int64_t i = 0; i < count * (f.type == 8 ? 2 : 1); ++i) {
                    f.children.push_back(Field(depth + 1));
                    uint8_t want = f.type == 8 ? static_cast<uint8_t>(i % 2) : 0;
                    if (f.children.back().tag != want) {
                        throw std::runtime_error("container element with a wrong tag");
                    }
                }
                break;
            }
            case 10:
                while (!PeekStructEnd()) {
                    if (AtEnd()) {
                        throw std::runtime_error("struct without its end");
                    }
                    f.children.push_back(Field(depth + 1));
                }
                Take(1);
                break;
            case 11:
                throw std::runtime_error("struct end outside a struct");
            case 12:
                break;
            case 13: {
                uint8_t innerType = 0;
                uint8_t innerTag = 0;
                Head(innerType, innerTag);
                if (innerType != 0 || innerTag != 0) {
                    throw std::runtime_error("byte array without its int8 inner head");
                }
                int64_t count = Count();
                if (count < 0) {
                    throw std::runtime_error("negative byte array length");
                }
                f.bytes = TakeBytes(static_cast<size_t>(count));
                break;
            }
            default:
                throw std::runtime_error("invalid field type " + std::to_string(f.type));
        }
        return f;
    }

private:
    void Need(size_t count) const {
        if (count > Left()) {
            throw std::runtime_error("field runs past the end of the bytes");
        }
    }

    int64_t Count() {
        AnalyticsPeerField c = Field(kMaxDepth);
        if (c.tag != 0 || (c.type > 2 && c.type != 12)) {
            throw std::runtime_error("count is not an int32 at tag 0");
        }
        return c.integer;
    }

    const std::string& mBytes;
    size_t mPos = 0;
};

} // namespace

std::vector<AnalyticsPeerField> AnalyticsPeerReader::ParseAll(const std::string& bytes) {
    Cursor cursor(bytes);
    std::vector<AnalyticsPeerField> fields;
    while (!cursor.AtEnd()) {
        fields.push_back(cursor.Field(0));
    }
    return fields;
}

const AnalyticsPeerField* AnalyticsPeerReader::Find(const std::vector<AnalyticsPeerField>& fields,
                                                    uint8_t tag) {
    for (const AnalyticsPeerField& f : fields) {
        if (f.tag == tag) {
            return &f;
        }
    }
    return nullptr;
}

int64_t AnalyticsPeerReader::IntegerAt(const std::vector<AnalyticsPeerField>& fields, uint8_t tag) {
    const AnalyticsPeerField* f = Find(fields, tag);
    if (f == nullptr || (f->type > 3 && f->type != 12)) {
        throw std::runtime_error("no integer at tag " + std::to_string(tag));
    }
    return f->integer;
}

std::string AnalyticsPeerReader::BytesAt(const std::vector<AnalyticsPeerField>& fields, uint8_t tag) {
    const AnalyticsPeerField* f = Find(fields, tag);
    if (f == nullptr || (f->type != 6 && f->type != 7 && f->type != 13)) {
        throw std::runtime_error("no bytes at tag " + std::to_string(tag));
    }
    return f->bytes;
}

} // namespace testpeers
