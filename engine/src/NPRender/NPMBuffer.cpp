/*
 * Keeps elements in client memory and, on request, backs them with one GL buffer object.
 * MakeGLBuffer leaves client storage once, for static or stream; after that Upload keeps a static
 * object in step, while stream data reaches GL only through SendStream. Draws bind with DoBind and
 * then take their address from GLPointer, which hides where the elements are.
 */
#include "NPMBuffer.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "NPRender.h"

NP_IMPLEMENT_RTTI(NPMBuffer, NPObjectRef)

NPMBuffer::NPMBuffer(const NPElementSet& elements, uint32_t elementCount, uint8_t hint, Usage usage,
                     bool wholeRegion)
    : mUsage(usage), mHint(hint), mElements(elements), mElementCount(elementCount), mByteSize(0) {
    // At stride 16, 268435456 elements need 4294967296 bytes, one more than the limit, so count
    // and size both end at 0.
    const uint64_t bytes = static_cast<uint64_t>(elementCount) * mElements.GetStride();
    // Byte positions are 32-bit; a larger buffer keeps no elements instead of wrapping.
    if (bytes > 0xFFFFFFFFull) {
        mElementCount = 0;
    } else {
        mByteSize = static_cast<uint32_t>(bytes);
    }
    // The qualified name spells out that an override in a derived class does not run during
    // construction.
    NPMBuffer::CreateGLBuffer();
    if (wholeRegion) {
        // Uses the member, not the parameter, so a buffer refused for its size gets an empty
        // region.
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
    // The 64-bit sum matters: position 4294967295 with length 2 would wrap to 1 in 32 bits and
    // pass the check.
    if (source == nullptr || !mData || static_cast<uint64_t>(position) + length > mByteSize) {
        return false;
    }
    std::memcpy(mData.get() + position, source, length);
    NPRenderStats& stats = NPRender::GetStats();
    stats.bytesUploaded += length;
    // Stream storage skips this step, as its bytes wait for SendStream. That is why bytesUploaded
    // grows on client copies too, but bufferUploads only on transfers to GL.
    if (mStorage == StorageStatic) {
        DoBind();
        glBufferSubData(GLTarget(), static_cast<GLintptr>(position), static_cast<GLsizeiptr>(length), source);
        UnBind();
        ++stats.bufferUploads;
    }
    return true;
}

void NPMBuffer::CreateGLBuffer() {
    mData.reset(mByteSize > 0 ? new uint8_t[mByteSize] : nullptr);
}

void NPMBuffer::DeleteGLBuffer() {
    if (mGLBuffer != 0) {
        const GLuint name = mGLBuffer;
        glDeleteBuffers(1, &name);
        mGLBuffer = 0;
    }
    // The byte size is kept, so CreateGLBuffer can allocate the same amount again; until then an
    // Upload of one or more bytes is refused.
    mStorage = StorageClient;
    mData.reset();
}

uint32_t NPMBuffer::GLTarget() const {
    return mUsage == UsageIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

bool NPMBuffer::MakeGLBuffer(Storage storage) {
    if (storage == mStorage) {
        return true;
    }
    // The only moves allowed are from client to static or stream. Changing between those two, or
    // going back, needs DeleteGLBuffer first, which also drops the data.
    if (storage == StorageClient || mStorage != StorageClient || !mData) {
        return false;
    }
    GLuint name = 0;
    glGenBuffers(1, &name);
    if (name == 0) {
        return false;
    }
    // Must be set before DoBind, which binds whatever name the member holds.
    mGLBuffer = name;
    mStorage = storage;
    DoBind();
    if (storage == StorageStatic) {
        glBufferData(GLTarget(), static_cast<GLsizeiptr>(mByteSize), mData.get(), GL_STATIC_DRAW);
        ++NPRender::GetStats().bufferUploads;
    } else {
        // A null source reserves the space without contents; SendStream supplies them before a
        // draw.
        glBufferData(GLTarget(), static_cast<GLsizeiptr>(mByteSize), nullptr, GL_STREAM_DRAW);
    }
    UnBind();
    return true;
}

bool NPMBuffer::SendStream(uint32_t length) {
    if (mStorage != StorageStream || length > mByteSize) {
        return false;
    }
    DoBind();
    // A new store each time rather than an update in place: the driver hands the old one to the
    // draws that still read it instead of waiting for them.
    glBufferData(GLTarget(), static_cast<GLsizeiptr>(length), mData.get(), GL_STREAM_DRAW);
    NPRenderStats& stats = NPRender::GetStats();
    stats.bytesUploaded += length;
    ++stats.bufferUploads;
    return true;
}

void NPMBuffer::DoBind() const {
    glBindBuffer(GLTarget(), mGLBuffer);
}

void NPMBuffer::UnBind() const {
    glBindBuffer(GLTarget(), 0);
}

const void* NPMBuffer::GLPointer(uint64_t position) const {
    if (mStorage != StorageClient) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(position));
    }
    return mData.get() + position;
}

uint32_t NPMBuffer::AddRegion(uint32_t first, uint32_t count) {
    Region region;
    region.first = first;
    region.count = count;
    mRegions.push_back(region);
    return static_cast<uint32_t>(mRegions.size() - 1);
}

bool NPMBuffer::IsRegionInside(const Region& region) const {
    // A region may end exactly at the last element: first 4 and count 2 fit in 6 elements, count 3
    // does not.
    return static_cast<uint64_t>(region.first) + region.count <= mElementCount;
}
