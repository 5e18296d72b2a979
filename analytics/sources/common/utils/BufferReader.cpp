/*
 * Holds the throwing path of BufferReader's bounds checks, apart from the inline reads.
 */
#include "BufferReader.h"

#include "QuellDecodeException.h"

namespace analyticsvmr {

void BufferReader::throwOverflow() const {
    QuellDecodeException::throwError("buffer overflow when peekBuf, over %zu.", mLength);
}

} // namespace analyticsvmr
