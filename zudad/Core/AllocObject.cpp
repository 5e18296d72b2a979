/*
 * Takes blocks from the C heap and returns them there, raising a request for zero bytes to one so
 * that null can only mean failure.
 */
#include "AllocObject.h"

#include <cstdlib>

namespace Zudad {

void* StdAlloc::Allocate(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

void StdAlloc::Free(void* p) noexcept {
    std::free(p);
}

} // namespace Zudad
