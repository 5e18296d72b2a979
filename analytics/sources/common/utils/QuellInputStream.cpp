/*
 * Decodes tagged values from a byte buffer. The read methods go through takeHead, which lets
 * skipToTag pass over fields with smaller tags and then consumes the head, after which the type
 * found is checked and the payload read. An absent optional field leaves the caller's value as it
 * was; an absent required one throws. The search only moves forward, so fields must be asked for
 * in ascending tag order. The skipping methods recurse through nested containers and share mDepth
 * and mTooDeep to bound that recursion.
 */
#include "QuellInputStream.h"

#include <cstring>

namespace analyticsvmr {

namespace {

// The payload of an int8, int16, int32 or int64 form (1, 2, 4, 8 bytes big-endian), sign-extended.
int64_t ReadSigned(BufferReader& reader, size_t width) {
    const uint8_t* bytes = reader.peekSpan(width);
    uint64_t bits = 0;
    for (size_t i = 0; i < width; ++i) {
        bits = (bits << 8) | bytes[i];
    }
    reader.skip(width);
    // The cast to the signed type of the same width extends the sign: the single byte 0xFF gives
    // bits 255, which int8_t turns into -1.
    switch (width) {
        case 1:
            return static_cast<int8_t>(bits);
        case 2:
            return static_cast<int16_t>(bits);
        case 4:
            return static_cast<int32_t>(bits);
        default:
            return static_cast<int64_t>(bits);
    }
}

uint32_t ReadUInt32(BufferReader& reader) {
    uint8_t bytes[4];
    reader.readBuf(bytes, sizeof(bytes));
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

// Counts one more level of nesting. mTooDeep is set before the throw so that skipToTag can tell
// this error from the end of the buffer. The count goes up only after the check, since no
// destructor runs for a guard whose constructor threw.
QuellInputStream::DepthGuard::DepthGuard(QuellInputStream& stream) : mStream(stream) {
    if (stream.mDepth >= kMaxDepth) {
        stream.mTooDeep = true;
        QuellDecodeException::throwError("nesting deeper than %d levels.", kMaxDepth);
    }
    ++stream.mDepth;
}

// Starts afresh on new bytes. A mTooDeep left over from earlier input would make skipToTag rethrow
// at a plain end of buffer.
void QuellInputStream::setBuffer(const void* buffer, size_t length) {
    mReader.setBuffer(buffer, length);
    mDepth = 0;
    mTooDeep = false;
}

// int8Missing selects the wording with a closing full stop, which the single-byte reads use.
void QuellInputStream::throwMissing(uint8_t tag, bool int8Missing) {
    if (int8Missing) {
        QuellDecodeException::throwError("require field not exist, tag: %d.", tag);
    }
    QuellDecodeException::throwError("require field not exist, tag: %d", tag);
}

void QuellInputStream::throwMismatch(const char* label, uint8_t tag, uint8_t type) {
    QuellDecodeException::throwError("read '%s' type mismatch, tag: %d, get type: %d.", label, tag, type);
}

// Finds the field and moves past its head, leaving the cursor on the payload. False means an
// optional field is absent and nothing may be read for it.
bool QuellInputStream::takeHead(DataHead& head, uint8_t tag, bool required, bool int8Missing) {
    if (!skipToTag(tag)) {
        if (required) {
            throwMissing(tag, int8Missing);
        }
        return false;
    }
    mReader.skip(head.peekFrom(mReader));
    return true;
}

// Like takeHead, but the field must have exactly the expected type; no narrower form is accepted
// in its place.
bool QuellInputStream::enterField(uint8_t tag, bool required, uint8_t expected, const char* label) {
    DataHead head;
    if (!takeHead(head, tag, required, false)) {
        return false;
    }
    if (head.getType() != expected) {
        throwMismatch(label, tag, head.getType());
    }
    return true;
}

// A count is itself an integer field with tag 0, so it may come in a narrower form or as a bare
// kZero head: the bytes 0x00 0x05 give 5. It can be negative, which callers have to allow for.
int32_t QuellInputStream::readCount() {
    int32_t count = 0;
    read(count, 0, true);
    return count;
}

// Type codes 0 to 3 stand for 1, 2, 4 and 8 bytes, so comparing codes compares widths, and 1 <<
// type gives the payload size: type 2 reads 4 bytes. kZero has no payload and is tested first,
// because its code 12 would fail the width check.
template <class T>
void QuellInputStream::readInteger(T& value, uint8_t tag, bool required, uint8_t widest, const char* label) {
    DataHead head;
    if (!takeHead(head, tag, required, sizeof(T) == 1)) {
        return;
    }
    const uint8_t type = head.getType();
    if (type == DataHead::kZero) {
        value = 0;
        return;
    }
    if (type > widest) {
        throwMismatch(label, tag, type);
    }
    // The writer narrows, so every form up to the reader's own width holds a value that fits.
    value = static_cast<T>(ReadSigned(mReader, size_t{1} << type));
}

void QuellInputStream::read(int8_t& value, uint8_t tag, bool required) {
    readInteger(value, tag, required, DataHead::kInt8, "Char");
}

void QuellInputStream::read(int16_t& value, uint8_t tag, bool required) {
    readInteger(value, tag, required, DataHead::kInt16, "Short");
}

void QuellInputStream::read(int32_t& value, uint8_t tag, bool required) {
    readInteger(value, tag, required, DataHead::kInt32, "Int32");
}

void QuellInputStream::read(int64_t& value, uint8_t tag, bool required) {
    readInteger(value, tag, required, DataHead::kInt64, "Int64");
}

void QuellInputStream::read(float& value, uint8_t tag, bool required) {
    DataHead head;
    if (!takeHead(head, tag, required, false)) {
        return;
    }
    if (head.getType() == DataHead::kZero) {
        value = 0.0f;
        return;
    }
    if (head.getType() != DataHead::kFloat) {
        throwMismatch("Float", tag, head.getType());
    }
    const uint32_t bits = ReadUInt32(mReader);
    // Copies the bit pattern, where a cast would convert the number: 0x3F800000 becomes 1.0f.
    std::memcpy(&value, &bits, sizeof(value));
}

void QuellInputStream::read(std::string& value, uint8_t tag, bool required) {
    DataHead head;
    if (!takeHead(head, tag, required, false)) {
        return;
    }
    size_t size = 0;
    // A short string has a one-byte length, so at most 255 bytes; a long one has four bytes,
    // big-endian.
    if (head.getType() == DataHead::kShortString) {
        uint8_t shortSize = 0;
        mReader.readBuf(&shortSize, 1);
        size = shortSize;
    } else if (head.getType() == DataHead::kLongString) {
        const uint32_t longSize = ReadUInt32(mReader);
        if (longSize > kMaxStringSize) {
            QuellDecodeException::throwSizeError("invalid string size, tag: %d, size: %d", tag,
                                                 static_cast<int32_t>(longSize));
        }
        size = longSize;
    } else {
        throwMismatch("string", tag, head.getType());
    }
    // Checked against the bytes left before the string takes any memory.
    const uint8_t* bytes = mReader.peekSpan(size);
    value.assign(reinterpret_cast<const char*>(bytes), size);
    mReader.skip(size);
}

void QuellInputStream::read(std::vector<uint8_t>& value, uint8_t tag, bool required) {
    DataHead head;
    if (!takeHead(head, tag, required, false)) {
        return;
    }
    // The compact form: an inner head that names the element type, then the count, then the raw
    // bytes without heads of their own.
    if (head.getType() == DataHead::kByteArray) {
        DataHead inner;
        mReader.skip(inner.peekFrom(mReader));
        if (inner.getType() != DataHead::kInt8) {
            QuellDecodeException::throwError("type mismatch, tag: %d, type: %d, %d", tag,
                                             DataHead::kByteArray, inner.getType());
        }
        const int32_t count = readCount();
        // Must come before the casts to size_t, which would turn a negative count into a huge one.
        if (count < 0) {
            QuellDecodeException::throwSizeError("invalid size, tag: %d, type: %d, %d, size: %d", tag,
                                                 DataHead::kByteArray, DataHead::kInt8, count);
        }
        const uint8_t* bytes = mReader.peekSpan(static_cast<size_t>(count));
        value.assign(bytes, bytes + count);
        mReader.skip(static_cast<size_t>(count));
        return;
    }
    if (head.getType() != DataHead::kList) {
        QuellDecodeException::throwError("type mismatch, tag: %d, type: %d", tag, head.getType());
    }
    const int32_t count = readCount();
    if (count < 0) {
        QuellDecodeException::throwSizeError("invalid size, tag: %d, type: %d, size: %d", tag,
                                             DataHead::kList, count);
    }
    // Each list element takes at least its one-byte head, so a count above the bytes left cannot
    // be met. Refusing it here keeps reserve from taking memory that the input merely claims to
    // need: with 10 bytes left, a count of 1000 stops at this check.
    if (static_cast<size_t>(count) > mReader.getLeft()) {
        throwMissing(0, true);
    }
    value.clear();
    value.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int8_t element = 0;
        // Each element is a full field with tag 0, so a zero may be a bare kZero head.
        read(element, 0, true);
        value.push_back(static_cast<uint8_t>(element));
    }
}

// Leaves the cursor on the head of the first field whose tag is not smaller, or on the struct's
// end. With fields 1, 3 and 5, a search for 4 skips 1 and 3, stops at 5 and gives false; 5 can
// still be read afterwards.
bool QuellInputStream::skipToTag(uint8_t tag) {
    try {
        DataHead head;
        for (;;) {
            const size_t headSize = head.peekFrom(mReader);
            // The end marker is not consumed, so later searches stop here too and do not run on
            // into the enclosing struct.
            if (head.getType() == DataHead::kStructEnd) {
                return false;
            }
            if (head.getTag() >= tag) {
                return head.getTag() == tag;
            }
            mReader.skip(headSize);
            skipField(head.getType());
        }
    } catch (const QuellDecodeException&) {
        // The end of the buffer (or a field that cannot be passed over) ends the struct; hitting
        // the nesting limit stays an error, or hostile input would pass for absent fields.
        if (mTooDeep) {
            throw;
        }
        return false;
    }
}

// Passes over count fields, whatever their tags; zero or a negative count does nothing. Each field
// takes at least one byte, so an oversized count ends with a throw at the end of the buffer.
void QuellInputStream::skipFields(int64_t count) {
    DataHead head;
    for (int64_t i = 0; i < count; ++i) {
        mReader.skip(head.peekFrom(mReader));
        skipField(head.getType());
    }
}

// Passes over one payload whose head is already consumed. The container cases recurse, each under
// a DepthGuard, which limits how much stack nested input can use.
void QuellInputStream::skipField(uint8_t type) {
    switch (type) {
        case DataHead::kInt8:
            mReader.skip(1);
            break;
        case DataHead::kInt16:
            mReader.skip(2);
            break;
        case DataHead::kInt32:
        case DataHead::kFloat:
            mReader.skip(4);
            break;
        case DataHead::kInt64:
        case DataHead::kDouble:
            mReader.skip(8);
            break;
        case DataHead::kShortString: {
            uint8_t size = 0;
            mReader.readBuf(&size, 1);
            mReader.skip(size);
            break;
        }
        case DataHead::kLongString:
            // No size limit is needed: nothing is allocated, and skip throws when the length
            // passes the end.
            mReader.skip(ReadUInt32(mReader));
            break;
        case DataHead::kMap: {
            DepthGuard guard(*this);
            // An entry is a key field and a value field, so 3 entries are 6 fields. The product is
            // taken in 64 bits because doubling a large int32 count would overflow.
            skipFields(int64_t{readCount()} * 2);
            break;
        }
        case DataHead::kList: {
            DepthGuard guard(*this);
            skipFields(readCount());
            break;
        }
        case DataHead::kStructBegin: {
            DepthGuard guard(*this);
            skipToStructEnd();
            break;
        }
        case DataHead::kStructEnd:
        // Both consist of the head alone.
        case DataHead::kZero:
            break;
        case DataHead::kByteArray: {
            DataHead inner;
            mReader.skip(inner.peekFrom(mReader));
            if (inner.getType() != DataHead::kInt8) {
                QuellDecodeException::throwError("skipField with invalid type, type value: %d, %d.",
                                                 DataHead::kByteArray, inner.getType());
            }
            // A negative length, taken unsigned, fails as a skip past the end.
            mReader.skip(static_cast<size_t>(readCount()));
            break;
        }
        default:
            QuellDecodeException::throwError("skipField with invalid type, type value:%d.", type);
    }
}

// Passes over the rest of a struct, its end marker included. Nested structs are consumed whole by
// skipField, so the first kStructEnd seen here belongs to this struct. If the marker is absent,
// the reader throws at the end of the buffer.
void QuellInputStream::skipToStructEnd() {
    DataHead head;
    do {
        mReader.skip(head.peekFrom(mReader));
        skipField(head.getType());
    } while (head.getType() != DataHead::kStructEnd);
}

} // namespace analyticsvmr
