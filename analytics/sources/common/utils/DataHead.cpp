/*
 * Packs and unpacks the one- or two-byte head of an encoded value.
 */
#include "DataHead.h"

#include "BufferReader.h"
#include "BufferWriter.h"

namespace analyticsvmr {

size_t DataHead::peekFrom(const BufferReader& reader) {
    const uint8_t* first = reader.peekSpan(1);
    mType = *first & 0x0F;
    // High nibble 15 marks a tag in the next byte: 0x32 is type 2, tag 3; 0xF2 0x14 is type 2, tag
    // 20.
    if (*first < 0xF0) {
        mTag = static_cast<uint8_t>(*first >> 4);
        return 1;
    }
    mTag = *reader.peekSpan(1, 1);
    return 2;
}

void DataHead::writeTo(BufferWriter& writer, uint8_t type, uint8_t tag) {
    if (tag < kLongHeadTag) {
        writer.writeByte(static_cast<uint8_t>((tag << 4) | type));
        return;
    }
    const uint8_t head[2] = {static_cast<uint8_t>(0xF0 | type), tag};
    writer.writeBuf(head, sizeof(head));
}

} // namespace analyticsvmr
