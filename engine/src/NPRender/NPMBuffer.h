#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NPElementSet.h"
#include "NPObjectRef.h"

/// A vertex or index buffer. Its elements live in client memory, where the owner writes them; by
/// default GL reads them straight from there at every draw. A buffer may also get a GL buffer
/// object (MakeGLBuffer) that draws read instead, so that the driver neither scans nor copies the
/// client memory per draw. Its regions are the submeshes drawn from it.
class NPMBuffer : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    enum Usage : uint32_t {
        UsageVertex = 0,
        UsageIndex = 1,
    };

    /// Where draws read the elements.
    enum Storage : uint8_t {
        /// The client memory itself.
        StorageClient = 0,
        /// A GL buffer object kept equal to the client memory by every Upload.
        StorageStatic = 1,
        /// A GL buffer object refilled whole by SendStream, once per use of its contents.
        StorageStream = 2,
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

    /// Copies `length` bytes from `source` to byte `position` (and into the GL buffer object of
    /// static storage). False, copying nothing, when the bytes would not fit inside the buffer.
    bool Upload(uint32_t position, uint32_t length, const void* source);
    /// Allocate / free the data (byte size bytes); freeing also deletes the GL buffer object.
    virtual void CreateGLBuffer();
    virtual void DeleteGLBuffer();
    /// Gives the buffer a GL buffer object of `storage` (static storage sends the whole client
    /// memory now). False, staying in client memory, when the buffer is empty or GL gives no
    /// object. Needs a current context; leaves the buffer's target bound to 0.
    bool MakeGLBuffer(Storage storage);
    /// Stream storage: the first `length` bytes of the client memory become the GL buffer's
    /// contents, in a new store, so that draws still queued keep reading the old one and nothing
    /// waits for them. Leaves the GL buffer bound. False for other storage or a length past the end.
    bool SendStream(uint32_t length);
    /// Binds the GL buffer object to the buffer's target (GL_ARRAY_BUFFER for vertices,
    /// GL_ELEMENT_ARRAY_BUFFER for indices), or 0 for client memory so that pointers read as
    /// client addresses.
    void DoBind() const;
    /// Binds 0 to the buffer's target: what every user of client memory expects.
    void UnBind() const;
    /// What GL takes as the pointer to byte `position`: an offset into the bound GL buffer
    /// object, or the client address.
    const void* GLPointer(uint64_t position) const;

    Storage GetStorage() const { return mStorage; }
    /// The GL buffer object's name; 0 in client memory.
    uint32_t GetGLBuffer() const { return mGLBuffer; }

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
    uint32_t GLTarget() const;

    Usage mUsage;
    Storage mStorage = StorageClient;
    uint32_t mGLBuffer = 0;
    uint8_t mHint;
    NPElementSet mElements;
    uint32_t mElementCount;
    uint32_t mByteSize;
    std::unique_ptr<uint8_t[]> mData;
    std::vector<Region> mRegions;
};
