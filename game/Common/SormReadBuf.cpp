#include "SormReadBuf.h"

namespace vorl2_sorm {

int32_t SormReadBuf::readString(char* field, uint32_t limit) {
    if (field == nullptr) {
        return kSormNullPointer;
    }
    uint32_t count = 0;
    // The count is peeked, not consumed, so that every failure below leaves the cursor in place.
    if (readUInt32(count, mCursor.position) != kSormOk || mCursor.left() - 4 < count) {
        return kSormNoData;
    }
    if (count > limit) {
        return kSormStringTooLong;
    }
    if (count == 0) {
        return kSormStringEmpty;
    }
    const uint8_t* text = mData + mCursor.position + 4;
    if (std::memchr(text, 0, count) != text + count - 1) {
        return kSormStringBadEnd;
    }
    std::memcpy(field, text, count);
    mCursor.position += 4 + count;
    return kSormOk;
}

} // namespace vorl2_sorm
