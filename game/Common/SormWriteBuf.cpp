#include "SormWriteBuf.h"

namespace vorl2_sorm {

int32_t SormWriteBuf::writeString(char* field, uint32_t limit) {
    if (field == nullptr) {
        return kSormNullPointer;
    }
    if (limit == 0) {
        // A field of no bytes has no room even for the terminator it must carry.
        return kSormStringTooLong;
    }
    field[limit - 1] = '\0';
    const uint32_t count = static_cast<uint32_t>(std::strlen(field)) + 1;
    // Checked as a whole so that a failure leaves no reserved, unfilled count behind.
    if (mCursor.left() < 4 || mCursor.left() - 4 < count) {
        return kSormNoRoom;
    }
    const uint32_t countAt = mCursor.position;
    reserve(4);
    writeBytes(field, count);
    writeUInt32(count, countAt);
    return kSormOk;
}

} // namespace vorl2_sorm
