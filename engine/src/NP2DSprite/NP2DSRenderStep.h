#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSRenderPool.h"
#include "NPDrawState.h"
#include "NPObjectRef.h"
#include "NPVector3.h"

class NP2DSRenderMesh;
class NPMBuffer;
class NPShaderProgram;
class NPTexture;

/// The single sprite batcher: every 2D line, triangle and quad of a frame is queued here and drawn
/// in a handful of draw calls when the batch is flushed (RenderImmediate).
///
/// Primitives are sorted into packs of one render state. Opaque primitives (the NA operations)
/// join any earlier pack of their state; blended ones (HA) join the last blended pack of their
/// state, or an earlier one when they overlap nothing queued in the packs after it, so that
/// blended primitives that overlap keep their submission order (those that do not cannot tell).
/// Opaque packs are drawn first (by program and texture while the depth values are on), then
/// blended packs. While the depth
/// values are on (the normal state) each primitive gets a depth from its submission order, so the
/// picture equals drawing everything in submission order.
///
/// Limits: 32,759 vertices per batch, 999 primitives per pack, 20 opaque and 300 blended packs.
/// A primitive past a limit, or in a pack whose texture mode has no usable program, is dropped:
/// it counts in NPRenderStats::primitivesDropped, and the first drop of a frame is logged. Main
/// thread only.
class NP2DSRenderStep : public NPObjectRef {
public:
    using Vertex = NP2DSRenderPool::Vertex;

    /// Vertices in the shared vertex buffer; a batch holds at most one less.
    static constexpr uint16_t kVertexCapacity = 32760;
    static constexpr uint16_t kMaxQueuedVertices = kVertexCapacity - 1;
    static constexpr uint16_t kMaxOpaquePacks = 20;
    static constexpr uint16_t kMaxBlendedPacks = 300;
    /// How many blended packs a primitive looks back over for one of its state.
    static constexpr uint16_t kMergeSearchPacks = 32;
    static constexpr uint16_t kMaxPackPrimitives = 999;
    /// Indices a flush writes at most: six for each quad of a full batch.
    static constexpr uint32_t kIndexCapacity = kVertexCapacity / 4 * 6;
    static constexpr uint32_t kTextureModeCount = 5;
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    /// Primitive kinds of a pack.
    enum Kind : uint8_t {
        KindLine = 0,
        KindQuad = 1,
        KindTriangle = 2,
    };

    /// An axis-aligned rectangle in the batch's own coordinates, edges included.
    struct Bounds {
        float x0, y0, x1, y1;
    };

    /// One render state and its primitives.
    struct Pack {
        uint32_t texMode;
        uint32_t filter;
        uint32_t srcABM;
        uint32_t dstABM;
        uint32_t texID;
        uint8_t kind;
        /// Where CommitBuffer put the pack's vertices in the vertex buffer.
        uint16_t firstVertex;
        uint16_t vertexCount;
        uint16_t primCount;
        /// Where CommitBuffer put the pack's indices in the index buffer; they count from the
        /// vertex buffer's start.
        uint32_t firstIndex;
        /// Covers every primitive of the pack (blended packs).
        Bounds bounds;
        /// Staging position of each primitive's first vertex.
        uint16_t prims[kMaxPackPrimitives];
    };

    static NP2DSRenderStep* sInstance;
    /// Creates the batcher when there is none: buffers, meshes and the five programs, one per
    /// texture mode, each built from its own text when its mode is first drawn (GetProgram).
    /// Shader/DefaultVS.shader and Shader/DefaultPS_*.shader in the content or update folder
    /// replace that text where they compile and link; a file that does not is logged and the
    /// built-in text used. Needs a current GL context, as does the programs' building.
    static void Init();
    static void ShutDown();

    NP2DSRenderStep(const NP2DSRenderStep&) = delete;
    NP2DSRenderStep& operator=(const NP2DSRenderStep&) = delete;
    ~NP2DSRenderStep() override;

    /// Queue an opaque (NA) or blended (HA) line: 2 vertices, drawn with the vertex colour.
    void AddNALine(const Vertex* vertices);
    void AddHALine(const Vertex* vertices);
    /// Queue a triangle: 3 vertices.
    void AddNAPoly(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter);
    void AddHAPoly(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                   uint32_t dstABM);
    /// Queue a quad: 4 vertices in the corner order top-left, bottom-right, bottom-left, top-right,
    /// drawn as the triangles (0, 1, 2) and (0, 3, 1).
    void AddNARect(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter);
    void AddHARect(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                   uint32_t dstABM);

    /// Draws the batch with the current camera and empties it. Nothing at all when it is empty.
    void RenderImmediate();

    /// Switches the per-primitive depth values and the depth test together. The GUI turns them
    /// off (after a flush) around a control drawn in perspective.
    void SetZTest(bool enabled);
    bool GetZTest() const { return mZTest; }

    /// The translation and scale applied to everything the batch draws. Set the translation
    /// before the scale; both take effect at the next flush.
    const NPVector3& GetEntryLocalT() const;
    void SetEntryLocalT(const NPVector3& translation);
    const NPVector3& GetEntryWorldS() const;
    void SetEntryWorldS(const NPVector3& scale);

    uint16_t GetQueuedVertexCount() const { return mQueuedVertices; }
    uint16_t GetPrimitiveCount() const { return mPrimitiveCount; }
    uint16_t GetOpaquePackCount() const { return mOpaqueCount; }
    uint16_t GetBlendedPackCount() const { return mBlendedCount; }
    const Pack& GetOpaquePack(uint16_t index) const { return mOpaquePacks[index]; }
    const Pack& GetBlendedPack(uint16_t index) const { return mBlendedPacks[index]; }
    /// The queued vertices of a pack's primitive, from its staging position (`Pack::prims`), as
    /// the flush will draw them; valid until the flush.
    const Vertex* GetStagedVertices(uint16_t position) const { return &mStaging[position]; }
    /// Every draw state the batcher has drawn with (into any framebuffer), first use first.
    const NPDrawStateSet& GetDrawnStates() const { return mDrawnStates; }
    /// Draws one small quad with each state of the list that has not been drawn yet, so that
    /// the GL driver prepares its code for it now rather than in the middle of a later frame.
    /// The quads land in the top left corner of the window's framebuffer, which must be bound,
    /// and are meant to be hidden by the next frame's clear; the batch must be empty. States
    /// for another target, with a compressed or unknown format, or with a filter or wrap the
    /// batcher does not draw with are skipped. Returns the number of states drawn.
    uint32_t WarmDrawStates(const std::vector<NPDrawState>& states);
    /// WarmDrawStates with the list file of the content or update folder (kDrawStateFile, one
    /// NPDrawState line each). A missing file warms nothing; rejected lines are logged.
    uint32_t WarmDrawStatesFromFile(const char* fileName = kDrawStateFile);
    /// The states of a list file; none when it is missing. Rejected lines are logged.
    static std::vector<NPDrawState> ReadDrawStates(const char* fileName);
    /// Every draw state drawn so far in the list file's form: how the content's list is made,
    /// by playing what it should cover.
    std::string GetDrawnStatesText() const;
    /// The content's list of the states a run draws.
    static constexpr const char* kDrawStateFile = "Shader/DrawStates.txt";

    /// Builds those of the five programs not built yet. The batcher builds a program when it first
    /// draws with its texture mode; the start builds the rest after its first frame.
    void PreparePrograms();
    /// True when all five programs compiled and linked.
    bool IsReady();
    /// The program of a texture mode (0..4), built on its first use; null when it could not be built.
    NPShaderProgram* GetProgram(uint32_t texMode);

private:
    NP2DSRenderStep();

    void CreateMesh();
    void CreateProgram(uint32_t mode);
    /// Files a primitive into a pack and stages its vertices, or drops it at a limit.
    void Accept(const Vertex* vertices, uint8_t kind, bool blended, uint32_t texID, uint32_t texMode,
                uint32_t filter, uint32_t srcABM, uint32_t dstABM);
    Pack* ChooseOpaquePack(uint8_t kind, uint32_t texID, uint32_t texMode, uint32_t filter);
    Pack* ChooseBlendedPack(uint8_t kind, uint32_t texID, uint32_t texMode, uint32_t filter, uint32_t srcABM,
                            uint32_t dstABM, const Bounds& bounds);
    void Drop(const char* reason, uint32_t count = 1);
    void CommitBuffer();
    void CommitVertex(uint8_t* destination, Pack& pack);
    /// Writes the pack's indices from `position` on; returns the position after them.
    uint32_t CommitIndices(uint32_t position, Pack& pack);
    void RenderNAPack();
    void RenderHAPack();
    void RenderPack(const Pack& pack, bool blended);
    void RecordDrawState(const Pack& pack, bool blended);
    void BeginDraw();
    void EndDraw();
    /// Points the arrays of the program's attributes at the vertex buffer's start, setting only
    /// what the flush has not set before.
    void PointAttributes(NPShaderProgram* program);

    /// Attribute locations whose arrays a flush keeps track of; others get their pointers anew.
    static constexpr uint32_t kTrackedAttribs = 32;

    std::unique_ptr<NPMBuffer> mVertexBuffer;
    std::unique_ptr<NPMBuffer> mIndexBuffer;
    std::unique_ptr<NP2DSRenderMesh> mLineMesh; // lines and triangles
    std::unique_ptr<NP2DSRenderMesh> mQuadMesh;
    std::unique_ptr<NPShaderProgram> mPrograms[kTextureModeCount];
    // A mode's program has been built, or its building failed and was logged.
    bool mProgramTried[kTextureModeCount] = {};
    // The content's vertex text, read and checked once for all five programs.
    bool mVertexOverlayRead = false;
    bool mHasVertexOverlay = false;
    std::string mVertexOverlay;

    std::unique_ptr<Vertex[]> mStaging;
    uint16_t mQueuedVertices = 0;
    std::unique_ptr<Pack[]> mOpaquePacks;
    uint16_t mOpaqueCount = 0;
    std::unique_ptr<Pack[]> mBlendedPacks;
    uint16_t mBlendedCount = 0;
    uint16_t mPrimitiveCount = 0;
    bool mZTest = true;
    // The opaque pack hit last: a state's newest pack is the only one of that state with room,
    // so checking it first finds the same pack as a scan in creation order.
    uint16_t mLastOpaque = 0;
    NPDrawStateSet mDrawnStates;
    // Drawn instead of the palette's texture while warming draw states.
    NPTexture* mWarmTexture = nullptr;

    // GL state applied during a flush, so that a pack sets only what differs from the one before.
    struct DrawState {
        int32_t program = -1;
        uint32_t texID = kNoTexture;
        uint32_t filter = 0;
        bool textureKnown = false;
        const NPTexture* texture = nullptr; // the texture applied with texID, if any
        bool offscreen = false;
        int8_t blend = -1; // -1 unknown, 0 off, 1 on
        uint32_t srcABM = 0;
        uint32_t dstABM = 0;
        bool mvpLoaded[kTextureModeCount] = {};
        float mvp[16] = {};
        // The attribute arrays enabled in the flush (a bit per location), each with the element
        // and the byte position in the vertex buffer it reads from.
        uint32_t attribEnabled = 0;
        uint8_t attribElement[kTrackedAttribs] = {};
        uint64_t attribPosition[kTrackedAttribs] = {};
    };
    DrawState mDraw;
};
