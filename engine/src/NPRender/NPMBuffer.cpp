#include "NPMBuffer.h"

#include <cstring>

#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPMBuffer, NPObjectRef)

NPMBuffer::NPMBuffer(const NPElementSet& elements, uint32_t elementCount, uint8_t hint, Usage usage,
                     bool wholeRegion)
    : mUsage(usage), mHint(hint), mElements(elements), mElementCount(elementCount), mByteSize(0) {
    const uint64_t bytes = static_cast<uint64_t>(elementCount) * mElements.GetStride();
    // Byte positions are 32-bit; a larger buffer keeps no elements instead of wrapping.
    if (bytes > 0xFFFFFFFFull) {
        mElementCount = 0;
    } else {
        mByteSize = static_cast<uint32_t>(bytes);
    }
    NPMBuffer::CreateGLBuffer();
    if (wholeRegion) {
        AddRegion(0, mElementCount);
    }
}

NPMBuffer::~NPMBuffer() {
    NPMBuffer::DeleteGLBuffer();
}

bool NPMBuffer::Upload(uint32_t position, uint32_t length, const void* source) {
    if (length == 0) {
        return true;
    }
    if (source == nullptr || !mData || static_cast<uint64_t>(position) + length > mByteSize) {
        return false;
    }
    std::memcpy(mData.get() + position, source, length);
    NPRender::GetStats().bytesUploaded += length;
    return true;
}

void NPMBuffer::CreateGLBuffer() {
    mData.reset(mByteSize > 0 ? new uint8_t[mByteSize] : nullptr);
}

void NPMBuffer::DeleteGLBuffer() {
    mData.reset();
}

uint32_t NPMBuffer::AddRegion(uint32_t first, uint32_t count) {
    Region region;
    region.first = first;
    region.count = count;
    mRegions.push_back(region);
    return static_cast<uint32_t>(mRegions.size() - 1);
}

bool NPMBuffer::IsRegionInside(const Region& region) const {
    return static_cast<uint64_t>(region.first) + region.count <= mElementCount;
}
