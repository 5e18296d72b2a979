#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NPElementSet.h"
#include "NPObjectRef.h"

/// A vertex or index buffer in client memory: GL reads it straight from here at draw time, so
/// it needs no binding. Its regions are the submeshes drawn from it.
class NPMBuffer : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    enum Usage : uint32_t {
        UsageVertex = 0,
        UsageIndex = 1,
    };

    /// A run of elements (vertices or indices).
    struct Region {
        uint32_t first = 0;
        uint32_t count = 0;
    };

    /// Copies the set and allocates elementCount x stride bytes; with wholeRegion the region
    /// {0, elementCount} is added. The hint is kept, not read.
    NPMBuffer(const NPElementSet& elements, uint32_t elementCount, uint8_t hint, Usage usage,
              bool wholeRegion);
    ~NPMBuffer() override;
    NPMBuffer(const NPMBuffer&) = delete;
    NPMBuffer& operator=(const NPMBuffer&) = delete;

    /// Copies `length` bytes from `source` to byte `position`. False, copying nothing, when the
    /// bytes would not fit inside the buffer.
    bool Upload(uint32_t position, uint32_t length, const void* source);
    /// Allocate / free the data (byte size bytes).
    virtual void CreateGLBuffer();
    virtual void DeleteGLBuffer();
    /// Client memory needs no binding: nothing.
    void DoBind() {}
    void UnBind() {}

    Usage GetUsage() const { return mUsage; }
    uint8_t GetHint() const { return mHint; }
    const NPElementSet& GetElementSet() const { return mElements; }
    uint32_t GetStride() const { return mElements.GetStride(); }
    uint32_t GetElementCount() const { return mElementCount; }
    uint32_t GetByteSize() const { return mByteSize; }
    uint8_t* GetData() { return mData.get(); }
    const uint8_t* GetData() const { return mData.get(); }

    /// The owner appends and edits regions directly.
    std::vector<Region>& GetRegions() { return mRegions; }
    const std::vector<Region>& GetRegions() const { return mRegions; }
    /// Appends a region; returns its index.
    uint32_t AddRegion(uint32_t first, uint32_t count);
    /// Null outside the list.
    const Region* GetRegion(uint32_t index) const {
        return index < mRegions.size() ? &mRegions[index] : nullptr;
    }
    /// True when the region lies inside the buffer's elements.
    bool IsRegionInside(const Region& region) const;

private:
    Usage mUsage;
    uint8_t mHint;
    NPElementSet mElements;
    uint32_t mElementCount;
    uint32_t mByteSize;
    std::unique_ptr<uint8_t[]> mData;
    std::vector<Region> mRegions;
};
