#pragma once

#include <cstdint>
#include <vector>

#include "NPBase.h"
#include "NPObjectPool.h"

class NPVector2;
class NPVector3;

/// A recorded list of batcher primitives that its owner replays every frame instead of drawing
/// them again. The draw utilities record into the pool set as their current one; the owner replays
/// it with AddElementToMgr and records again only when its content changed or the pool went invalid.
class NP2DSRenderPool : public NPBase {
public:
    /// The vertex of the sprite batcher and of the pools: 24 bytes, laid out as the batcher's
    /// vertex buffer expects (position, texture coordinate, colour bytes R, G, B, A).
    struct Vertex {
        float x;
        float y;
        float z;
        float u;
        float v;
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t a;
    };

    /// Element kinds, as the draw utilities record them.
    enum ElemKind : uint32_t {
        kOpaqueLine = 0,
        kBlendedLine = 1,
        kOpaqueQuad = 2,
        kBlendedQuad = 3,
        kOpaqueTriangle = 4,
        kBlendedTriangle = 5,
    };

    /// One recorded primitive. Lines use the first two vertices, triangles the first three.
    struct RenderElem {
        uint32_t kind;
        uint32_t texMode;
        uint32_t filter;
        uint32_t srcABM;
        uint32_t dstABM;
        int32_t texID; // -1 for none
        Vertex vertices[4];
    };

    using ElemPool = NPObjectPool<RenderElem>;
    static constexpr uint32_t kStoreBlockSize = 16;
    static constexpr uint32_t kStoreCapacity = 1000;
    /// Room each pool's list has from the start.
    static constexpr uint32_t kInitialElements = 8;

    NP2DSRenderPool();
    virtual ~NP2DSRenderPool();
    NP2DSRenderPool(const NP2DSRenderPool&) = delete;
    NP2DSRenderPool& operator=(const NP2DSRenderPool&) = delete;

    /// Records one primitive; `count` vertices (at most 4) are copied.
    void AddElement(uint32_t kind, const Vertex* vertices, uint32_t count, int32_t texID, uint32_t texMode,
                    uint32_t filter, uint32_t srcABM, uint32_t dstABM);
    /// Queues every recorded element, in recorded order, into the batcher; the list stays.
    void AddElementToMgr() const;
    /// Returns every element to the shared store, empties the list and clears the invalid flag;
    /// owners call it before recording again, so it counts as a recording in the frame counters.
    void DelElement();

    void SetInvalid(bool invalid) { mInvalid = invalid; }
    bool WasInvalid() const { return mInvalid; }

    /// Rotates the recorded vertices once, in place, about one axis (x when its angle is not 0, else
    /// y, else z) around the pivot, and moves them to the perspective plane at z = -2048.
    void SetElementAngle(const NPVector3& angle, const NPVector2& pivot);

    /// Makes room for `count` recorded elements, for owners that draw many pictures at once.
    void Reserve(uint32_t count) { mElements.reserve(count); }
    uint32_t GetElementCount() const { return static_cast<uint32_t>(mElements.size()); }
    const RenderElem& GetElement(uint32_t index) const { return *mElements[index]; }

    /// The store shared by every pool, alive from its first use to the end of the program.
    static ElemPool& MemPool();

private:
    void ReturnElements();

    bool mInvalid = false;
    std::vector<RenderElem*> mElements; // owned by MemPool(), borrowed here until DelElement
};

static_assert(sizeof(NP2DSRenderPool::Vertex) == 24, "the batcher's vertex layout is 24 bytes");
