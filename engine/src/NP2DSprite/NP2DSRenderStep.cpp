#include "NP2DSRenderStep.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "NP2DSRenderMesh.h"
#include "NP2DSTextureCache.h"
#include "NPCamera.h"
#include "NPCommonTexture.h"
#include "NPElementSet.h"
#include "NPMBuffer.h"
#include "NPMBufferRef.h"
#include "NPPShader.h"
#include "NPPropertyA.h"
#include "NPPropertyT.h"
#include "NPRender.h"
#include "NPShaderProgram.h"
#include "NPShaderProgramAttr.h"
#include "NPTexture.h"
#include "NPVShader.h"
#include "r3aLog.h"

static_assert(offsetof(NP2DSRenderPool::Vertex, u) == 12 && offsetof(NP2DSRenderPool::Vertex, r) == 20,
              "the vertex matches the buffer's element set: POSITION, TEXCOORD, COLOR");

NP2DSRenderStep* NP2DSRenderStep::sInstance = nullptr;

namespace {

// Kept by the buffers, read by no one: the batcher's own tag.
constexpr uint8_t kStepBufferHint = 20;
// Depth values of a batch: the first primitive lies at z = -900, each later one 0.05 nearer the
// viewer (the 2D projection maps z 0..-1000 to depth 0..1). A batch holds at most 16,379
// primitives, so the last lies at about z = -81. A step of 0.05 is 5e-5 of the depth range,
// three steps of a 16-bit depth buffer (the render textures have one): a smaller step lets
// neighbouring primitives tie there, and a tie shows the later pack instead of the later sprite.
constexpr float kDepthFirst = -900.0f;
constexpr float kDepthStep = 0.05f;
constexpr uint32_t kTexModeTexture = 0;
constexpr uint32_t kTexModeModulate = 1;
constexpr uint32_t kLineTexMode = 4;
constexpr uint32_t kDefaultFilter = 0;

const char* const kVertexShaderFile = "Shader/DefaultVS.shader";
const char* const kPixelShaderFiles[NP2DSRenderStep::kTextureModeCount] = {
    "Shader/DefaultPS_Tex.shader",   "Shader/DefaultPS_Modulate.shader", "Shader/DefaultPS_Add.shader",
    "Shader/DefaultPS_Color.shader", "Shader/DefaultPS_Vtx.shader",
};

// The programs' own text: the batcher draws with it whatever the content holds. Colour bytes
// reach the vertex shader unnormalised (0..255).
const char kBuiltInVS[] = R"(attribute vec4 POSITION;
attribute vec2 TEXCOORD0;
attribute vec4 COLOR;
uniform mat4 matrixMVP;
varying highp vec2 texcoord0;
varying lowp vec4 color;
void main() {
    gl_Position = matrixMVP * POSITION;
    texcoord0 = TEXCOORD0;
    color = COLOR / 255.0;
}
)";

// highp is optional in fragment shaders: the texture coordinate falls back to mediump without it.
#define NP2DS_PS_HEAD                                                                                        \
    "precision mediump float;\n"                                                                             \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"                                                                    \
    "varying highp vec2 texcoord0;\n"                                                                        \
    "#else\n"                                                                                                \
    "varying mediump vec2 texcoord0;\n"                                                                      \
    "#endif\n"                                                                                               \
    "varying lowp vec4 color;\n"                                                                             \
    "uniform sampler2D texture0;\n"

const char* const kBuiltInPS[NP2DSRenderStep::kTextureModeCount] = {
    NP2DS_PS_HEAD "void main() {\n"
                  "    gl_FragColor = texture2D(texture0, texcoord0);\n"
                  "}\n",
    NP2DS_PS_HEAD "void main() {\n"
                  "    gl_FragColor = texture2D(texture0, texcoord0) * color;\n"
                  "}\n",
    NP2DS_PS_HEAD "void main() {\n"
                  "    lowp vec4 texColor = texture2D(texture0, texcoord0);\n"
                  "    lowp vec4 temp;\n"
                  "    temp.r = texColor.r + color.r;\n"
                  "    temp.g = texColor.g + color.g;\n"
                  "    temp.b = texColor.b + color.b;\n"
                  "    temp.a = texColor.a * color.a;\n"
                  "    gl_FragColor = temp;\n"
                  "}\n",
    NP2DS_PS_HEAD "void main() {\n"
                  "    lowp vec4 texColor = texture2D(texture0, texcoord0);\n"
                  "    lowp vec4 temp;\n"
                  "    temp.r = color.r;\n"
                  "    temp.g = color.g;\n"
                  "    temp.b = color.b;\n"
                  "    temp.a = texColor.a * color.a;\n"
                  "    gl_FragColor = temp;\n"
                  "}\n",
    "precision mediump float;\n"
    "varying lowp vec4 color;\n"
    "void main() {\n"
    "    gl_FragColor = color;\n"
    "}\n",
};

#undef NP2DS_PS_HEAD

// Why a program could not be built: the stage that failed and GL's message.
struct BuildFailure {
    enum Stage { Vertex, Fragment, Link };
    Stage stage = Link;
    std::string log;

    const char* What() const {
        return stage == Vertex     ? "the vertex stage did not compile"
               : stage == Fragment ? "the fragment stage did not compile"
                                   : "the program did not link";
    }
};

// A linked program from the two texts, or null with the failure filled in.
std::unique_ptr<NPShaderProgram> BuildProgram(const char* vertexText, const char* pixelText,
                                              BuildFailure& failure) {
    auto* vertexShader = new NPVShader();
    auto* pixelShader = new NPPShader();
    std::unique_ptr<NPShaderProgram> program(new NPShaderProgram());
    // The program owns both shaders from here on, whatever happens next.
    program->SetVShader(vertexShader);
    program->SetPShader(pixelShader);
    if (!vertexShader->CompilerFromText(vertexText)) {
        failure = {BuildFailure::Vertex, vertexShader->GetInfoLog()};
        return nullptr;
    }
    if (!pixelShader->CompilerFromText(pixelText)) {
        failure = {BuildFailure::Fragment, pixelShader->GetInfoLog()};
        return nullptr;
    }
    // The same locations in all five programs: a flush points the attribute arrays once, whatever
    // programs its packs switch between (the vertex-colour program reads no TEXCOORD0).
    program->BindAttrLocation(0, "POSITION");
    program->BindAttrLocation(1, "TEXCOORD0");
    program->BindAttrLocation(2, "COLOR");
    if (!program->DoLink()) {
        failure = {BuildFailure::Link, program->GetInfoLog()};
        return nullptr;
    }
    return program;
}

// The text of an overlay file, when there is one that can be used.
bool ReadOverlay(const char* fileName, std::string& text) {
    switch (NPShader::ReadFile(fileName, text)) {
        case NPShader::FileRead:
            return true;
        case NPShader::FileTooLarge:
            r3aLog("NP2DSRenderStep: %s is larger than %u bytes; the built-in text is used instead", fileName,
                   NPShader::kMaxFileSize);
            return false;
        case NPShader::FileMissing:
        default:
            return false;
    }
}

// GL's messages end with a line break; a log line must not.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text.empty() ? std::string("(no message)") : text;
}

const char kStepMVPName[] = "matrixMVP";

constexpr uint16_t VerticesOf(uint8_t kind) {
    return kind == NP2DSRenderStep::KindLine ? 2 : kind == NP2DSRenderStep::KindQuad ? 4 : 3;
}

bool SameState(const NP2DSRenderStep::Pack& pack, uint8_t kind, uint32_t texID, uint32_t texMode,
               uint32_t filter) {
    return pack.kind == kind && pack.texMode == texMode && pack.filter == filter && pack.texID == texID;
}

// Rasterised pixels reach a little past the vertices (lines are a pixel wide) and primitives
// that only touch may share the pixels of their edge: bounds grow by this margin, so that such
// primitives count as overlapping.
constexpr float kOverlapMargin = 1.0f;

NP2DSRenderStep::Bounds BoundsOf(const NP2DSRenderStep::Vertex* vertices, uint16_t count) {
    NP2DSRenderStep::Bounds bounds{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (uint16_t i = 0; i < count; ++i) {
        const float x = vertices[i].x;
        const float y = vertices[i].y;
        // A primitive with a position that is no number lies anywhere: it overlaps everything.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            constexpr float kInf = std::numeric_limits<float>::infinity();
            return {-kInf, -kInf, kInf, kInf};
        }
        bounds = {std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x),
                  std::max(bounds.y1, y)};
    }
    return {bounds.x0 - kOverlapMargin, bounds.y0 - kOverlapMargin, bounds.x1 + kOverlapMargin,
            bounds.y1 + kOverlapMargin};
}

bool Overlaps(const NP2DSRenderStep::Bounds& a, const NP2DSRenderStep::Bounds& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

void OpenPack(NP2DSRenderStep::Pack& pack, uint8_t kind, uint32_t texID, uint32_t texMode, uint32_t filter,
              uint32_t srcABM, uint32_t dstABM) {
    pack.kind = kind;
    pack.texID = texID;
    pack.texMode = texMode;
    pack.filter = filter;
    pack.srcABM = srcABM;
    pack.dstABM = dstABM;
    pack.firstVertex = 0;
    pack.vertexCount = 0;
    pack.primCount = 0;
}

} // namespace

void NP2DSRenderStep::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSRenderStep();
    }
}

void NP2DSRenderStep::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSRenderStep::NP2DSRenderStep()
    : mStaging(new Vertex[kVertexCapacity]), mOpaquePacks(new Pack[kMaxOpaquePacks]),
      mBlendedPacks(new Pack[kMaxBlendedPacks]) {
    CreateMesh();
}

NP2DSRenderStep::~NP2DSRenderStep() {
    // The meshes refer to the buffers: they go first.
    mLineMesh.reset();
    mQuadMesh.reset();
}

void NP2DSRenderStep::CreateMesh() {
    NPElementSet vertexElements;
    vertexElements.AddElement(NPElement::TypeFloat, 4, 3); // POSITION
    vertexElements.AddElement(NPElement::TypeFloat, 4, 2); // TEXCOORD
    vertexElements.AddElement(NPElement::TypeUInt8, 1, 4); // COLOR, unnormalised bytes
    mVertexBuffer.reset(
        new NPMBuffer(vertexElements, kVertexCapacity, kStepBufferHint, NPMBuffer::UsageVertex, false));

    // The indices are written with each flush, counted from the start of the vertex buffer, so
    // that the attribute arrays point at one place for every pack of the flush (GLES2 draws have
    // no base vertex). Both buffers go to GL once per flush, so that no draw makes the driver scan
    // and copy client memory; where GL gives no buffer objects, the client memory is drawn from.
    NPElementSet indexElements;
    indexElements.AddElement(NPElement::TypeUInt16, 2, 1);
    mIndexBuffer.reset(
        new NPMBuffer(indexElements, kIndexCapacity, kStepBufferHint, NPMBuffer::UsageIndex, true));
    mVertexBuffer->MakeGLBuffer(NPMBuffer::StorageStream);
    mIndexBuffer->MakeGLBuffer(NPMBuffer::StorageStream);

    mLineMesh.reset(new NP2DSRenderMesh(mVertexBuffer.get(), mIndexBuffer.get()));
    mQuadMesh.reset(new NP2DSRenderMesh(mVertexBuffer.get(), mIndexBuffer.get()));
    mLineMesh->Update(0.0f);
    mQuadMesh->Update(0.0f);
}

void NP2DSRenderStep::CreateProgram(uint32_t mode) {
    mProgramTried[mode] = true;
    // A file in the content or update folder replaces a program's text only when it compiles and
    // links; anything else keeps the built-in program, so broken content cannot blank the screen.
    if (!mVertexOverlayRead) {
        mVertexOverlayRead = true;
        mHasVertexOverlay = ReadOverlay(kVertexShaderFile, mVertexOverlay);
        if (mHasVertexOverlay) {
            // Checked once here, so that a broken file is reported once and not for every program.
            NPVShader probe;
            if (!probe.CompilerFromText(mVertexOverlay.c_str())) {
                r3aLog("NP2DSRenderStep: %s: the vertex stage did not compile: %s; the built-in text is used "
                       "instead",
                       kVertexShaderFile, OneLine(probe.GetInfoLog()).c_str());
                mHasVertexOverlay = false;
                mVertexOverlay.clear();
            }
        }
    }
    std::string pixelOverlay;
    const bool hasPixelOverlay = ReadOverlay(kPixelShaderFiles[mode], pixelOverlay);
    BuildFailure failure;
    if (mHasVertexOverlay || hasPixelOverlay) {
        mPrograms[mode] = BuildProgram(mHasVertexOverlay ? mVertexOverlay.c_str() : kBuiltInVS,
                                       hasPixelOverlay ? pixelOverlay.c_str() : kBuiltInPS[mode], failure);
        if (!mPrograms[mode]) {
            // The files that took part in the failing stage.
            std::string files = hasPixelOverlay ? kPixelShaderFiles[mode] : kVertexShaderFile;
            if (failure.stage == BuildFailure::Link && mHasVertexOverlay && hasPixelOverlay) {
                files = std::string(kVertexShaderFile) + " with " + kPixelShaderFiles[mode];
            }
            r3aLog("NP2DSRenderStep: %s: %s: %s; texture mode %u uses its built-in program", files.c_str(),
                   failure.What(), OneLine(failure.log).c_str(), mode);
        }
    }
    if (!mPrograms[mode]) {
        mPrograms[mode] = BuildProgram(kBuiltInVS, kBuiltInPS[mode], failure);
        if (!mPrograms[mode]) {
            r3aLog("NP2DSRenderStep: the built-in program of texture mode %u: %s: %s; its primitives are "
                   "dropped",
                   mode, failure.What(), OneLine(failure.log).c_str());
        }
    }
}

void NP2DSRenderStep::PreparePrograms() {
    for (uint32_t mode = 0; mode < kTextureModeCount; ++mode) {
        if (!mProgramTried[mode]) {
            CreateProgram(mode);
        }
    }
}

NPShaderProgram* NP2DSRenderStep::GetProgram(uint32_t texMode) {
    if (texMode >= kTextureModeCount) {
        return nullptr;
    }
    if (!mProgramTried[texMode]) {
        CreateProgram(texMode);
    }
    return mPrograms[texMode].get();
}

bool NP2DSRenderStep::IsReady() {
    PreparePrograms();
    for (const auto& program : mPrograms) {
        if (!program || !program->IsLinked()) {
            return false;
        }
    }
    return true;
}

void NP2DSRenderStep::AddNALine(const Vertex* vertices) {
    Accept(vertices, KindLine, false, kNoTexture, kLineTexMode, kDefaultFilter, 0, 0);
}

void NP2DSRenderStep::AddHALine(const Vertex* vertices) {
    Accept(vertices, KindLine, true, kNoTexture, kLineTexMode, kDefaultFilter, 0, 0);
}

void NP2DSRenderStep::AddNAPoly(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter) {
    Accept(vertices, KindTriangle, false, texID, texMode, filter, 0, 0);
}

void NP2DSRenderStep::AddHAPoly(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter,
                                uint32_t srcABM, uint32_t dstABM) {
    Accept(vertices, KindTriangle, true, texID, texMode, filter, srcABM, dstABM);
}

void NP2DSRenderStep::AddNARect(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter) {
    Accept(vertices, KindQuad, false, texID, texMode, filter, 0, 0);
}

void NP2DSRenderStep::AddHARect(const Vertex* vertices, uint32_t texID, uint32_t texMode, uint32_t filter,
                                uint32_t srcABM, uint32_t dstABM) {
    Accept(vertices, KindQuad, true, texID, texMode, filter, srcABM, dstABM);
}

void NP2DSRenderStep::Drop(const char* reason, uint32_t count) {
    NPRenderStats& stats = NPRender::GetStats();
    // The counters start at zero every frame, so the first drop of a frame is the one logged.
    if (stats.primitivesDropped == 0) {
        r3aLog("NP2DSRenderStep: primitive dropped (%s); further drops this frame are only counted", reason);
    }
    stats.primitivesDropped += count;
}

void NP2DSRenderStep::Accept(const Vertex* vertices, uint8_t kind, bool blended, uint32_t texID,
                             uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    if (vertices == nullptr) {
        return;
    }
    if (texMode >= kTextureModeCount) {
        Drop("texture mode outside 0..4");
        return;
    }
    const uint16_t n = VerticesOf(kind);
    if (mQueuedVertices + n > kMaxQueuedVertices) {
        Drop("vertex buffer full");
        return;
    }
    // The texture-only program draws what the modulating one draws with white vertices (a colour
    // byte of 255 reaches the shader as exactly 1.0): such sprites go into the modulating packs, so
    // that plain and tinted sprites of one texture share draws and the frame changes program less.
    const bool whiten = texMode == kTexModeTexture;
    if (whiten) {
        texMode = kTexModeModulate;
    }
    const Bounds bounds = BoundsOf(vertices, n);
    Pack* pack = blended ? ChooseBlendedPack(kind, texID, texMode, filter, srcABM, dstABM, bounds)
                         : ChooseOpaquePack(kind, texID, texMode, filter);
    if (pack == nullptr) {
        Drop(blended ? "all 300 blended packs in use" : "all 20 opaque packs in use");
        return;
    }
    Vertex* staged = &mStaging[mQueuedVertices];
    std::memcpy(staged, vertices, n * sizeof(Vertex));
    if (whiten) {
        for (uint16_t i = 0; i < n; ++i) {
            staged[i].r = staged[i].g = staged[i].b = staged[i].a = 0xFF;
        }
    }
    if (mZTest) {
        const float z = kDepthFirst + static_cast<float>(mPrimitiveCount) * kDepthStep;
        for (uint16_t i = 0; i < n; ++i) {
            staged[i].z = z;
        }
    }
    if (pack->primCount == 0) {
        pack->bounds = bounds;
    } else {
        pack->bounds = {std::min(pack->bounds.x0, bounds.x0), std::min(pack->bounds.y0, bounds.y0),
                        std::max(pack->bounds.x1, bounds.x1), std::max(pack->bounds.y1, bounds.y1)};
    }
    pack->prims[pack->primCount++] = mQueuedVertices;
    mQueuedVertices = static_cast<uint16_t>(mQueuedVertices + n);
    ++mPrimitiveCount;
}

NP2DSRenderStep::Pack* NP2DSRenderStep::ChooseOpaquePack(uint8_t kind, uint32_t texID, uint32_t texMode,
                                                         uint32_t filter) {
    if (kind == KindLine) {
        texID = kNoTexture;
        texMode = kLineTexMode;
        filter = kDefaultFilter;
    }
    if (mOpaqueCount > 0) {
        Pack& last = mOpaquePacks[mLastOpaque];
        if (last.primCount < kMaxPackPrimitives && SameState(last, kind, texID, texMode, filter)) {
            return &last;
        }
    }
    for (uint16_t i = 0; i < mOpaqueCount; ++i) {
        Pack& pack = mOpaquePacks[i];
        if (pack.primCount < kMaxPackPrimitives && SameState(pack, kind, texID, texMode, filter)) {
            mLastOpaque = i;
            return &pack;
        }
    }
    if (mOpaqueCount >= kMaxOpaquePacks) {
        return nullptr;
    }
    mLastOpaque = mOpaqueCount++;
    Pack& pack = mOpaquePacks[mLastOpaque];
    OpenPack(pack, kind, texID, texMode, filter, 0, 0);
    return &pack;
}

NP2DSRenderStep::Pack* NP2DSRenderStep::ChooseBlendedPack(uint8_t kind, uint32_t texID, uint32_t texMode,
                                                          uint32_t filter, uint32_t srcABM, uint32_t dstABM,
                                                          const Bounds& bounds) {
    if (kind == KindLine) {
        texID = kNoTexture;
        texMode = kLineTexMode;
        filter = kDefaultFilter;
        srcABM = 0;
        dstABM = 0;
    }
    // Walking back from the last pack: the primitive may join a pack of its state as long as it
    // overlaps none of the packs it would then be drawn before. Moving it past primitives it does
    // not touch changes no pixel, blended or not, depth included.
    uint16_t searched = 0;
    for (uint16_t i = mBlendedCount; i > 0 && searched < kMergeSearchPacks; --i, ++searched) {
        Pack& pack = mBlendedPacks[i - 1];
        if (pack.primCount < kMaxPackPrimitives && SameState(pack, kind, texID, texMode, filter) &&
            pack.srcABM == srcABM && pack.dstABM == dstABM) {
            return &pack;
        }
        if (Overlaps(pack.bounds, bounds)) {
            break;
        }
    }
    if (mBlendedCount >= kMaxBlendedPacks) {
        return nullptr;
    }
    Pack& pack = mBlendedPacks[mBlendedCount++];
    OpenPack(pack, kind, texID, texMode, filter, srcABM, dstABM);
    return &pack;
}

void NP2DSRenderStep::SetZTest(bool enabled) {
    if (enabled == mZTest) {
        return;
    }
    mZTest = enabled;
    mLineMesh->SetDepthTest(enabled);
    mQuadMesh->SetDepthTest(enabled);
}

const NPVector3& NP2DSRenderStep::GetEntryLocalT() const {
    return mLineMesh->GetLocalTransform().GetTranslation();
}

void NP2DSRenderStep::SetEntryLocalT(const NPVector3& translation) {
    mLineMesh->GetLocalTransform().SetTranslation(translation);
    mQuadMesh->GetLocalTransform().SetTranslation(translation);
}

const NPVector3& NP2DSRenderStep::GetEntryWorldS() const {
    return mLineMesh->GetWorldTransform().GetScale();
}

void NP2DSRenderStep::SetEntryWorldS(const NPVector3& scale) {
    mLineMesh->GetWorldTransform().SetScale(scale);
    mQuadMesh->GetWorldTransform().SetScale(scale);
    mLineMesh->Update(0.0f);
    mQuadMesh->Update(0.0f);
}

void NP2DSRenderStep::RenderImmediate() {
    ++NPRender::GetStats().batchFlushes;
    if (mQueuedVertices == 0) {
        return;
    }
    CommitBuffer();
    BeginDraw();
    RenderNAPack();
    RenderHAPack();
    EndDraw();
    mQueuedVertices = 0;
    mOpaqueCount = 0;
    mBlendedCount = 0;
    mPrimitiveCount = 0;
    mLastOpaque = 0;
}

void NP2DSRenderStep::CommitBuffer() {
    uint8_t* data = mVertexBuffer->GetData();
    uint16_t cursor = 0;
    uint32_t indices = 0;
    auto commit = [&](Pack& pack) {
        pack.firstVertex = cursor;
        CommitVertex(data + static_cast<size_t>(cursor) * sizeof(Vertex), pack);
        cursor = static_cast<uint16_t>(cursor + pack.vertexCount);
        indices = CommitIndices(indices, pack);
    };
    for (uint16_t i = 0; i < mOpaqueCount; ++i) {
        commit(mOpaquePacks[i]);
    }
    for (uint16_t i = 0; i < mBlendedCount; ++i) {
        commit(mBlendedPacks[i]);
    }
    // Streamed buffers count their bytes as they send them.
    const uint32_t vertexBytes = static_cast<uint32_t>(cursor) * sizeof(Vertex);
    const uint32_t indexBytes = indices * static_cast<uint32_t>(sizeof(uint16_t));
    NPRenderStats& stats = NPRender::GetStats();
    if (!mVertexBuffer->SendStream(vertexBytes)) {
        stats.bytesUploaded += vertexBytes;
    }
    if (!mIndexBuffer->SendStream(indexBytes)) {
        stats.bytesUploaded += indexBytes;
    }
}

uint32_t NP2DSRenderStep::CommitIndices(uint32_t position, Pack& pack) {
    // A batch holds fewer vertices than a 16-bit index counts, and at most six indices for every
    // four of them: the buffer takes any batch.
    uint16_t* out = reinterpret_cast<uint16_t*>(mIndexBuffer->GetData()) + position;
    pack.firstIndex = position;
    const uint16_t first = pack.firstVertex;
    if (pack.kind == KindQuad) {
        for (uint16_t k = 0; k < pack.primCount; ++k) {
            const uint16_t e = static_cast<uint16_t>(first + 4 * k);
            out[0] = e;
            out[1] = static_cast<uint16_t>(e + 1);
            out[2] = static_cast<uint16_t>(e + 2);
            out[3] = e;
            out[4] = static_cast<uint16_t>(e + 3);
            out[5] = static_cast<uint16_t>(e + 1);
            out += 6;
        }
        return position + static_cast<uint32_t>(pack.primCount) * 6;
    }
    for (uint16_t i = 0; i < pack.vertexCount; ++i) {
        out[i] = static_cast<uint16_t>(first + i);
    }
    return position + pack.vertexCount;
}

void NP2DSRenderStep::CommitVertex(uint8_t* destination, Pack& pack) {
    const uint16_t n = VerticesOf(pack.kind);
    // Primitives that were queued one after the other are copied as one run.
    uint16_t i = 0;
    while (i < pack.primCount) {
        const uint16_t start = pack.prims[i];
        uint16_t j = static_cast<uint16_t>(i + 1);
        while (j < pack.primCount && pack.prims[j] == start + (j - i) * n) {
            ++j;
        }
        const size_t bytes = static_cast<size_t>(j - i) * n * sizeof(Vertex);
        std::memcpy(destination, &mStaging[start], bytes);
        destination += bytes;
        i = j;
    }
    pack.vertexCount = static_cast<uint16_t>(pack.primCount * n);
}

void NP2DSRenderStep::BeginDraw() {
    // Depth values restart with every batch; colour and stencil stay as they are.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);

    mLineMesh->Update(0.0f);
    mQuadMesh->Update(0.0f);
    NPMatrix4x4 projection;
    NPMatrix4x4 view;
    NPCamera* camera =
        NPRender::sInstance != nullptr ? NPRender::sInstance->GetCamera() : NPCamera::sDefault2DCamera;
    if (camera != nullptr) {
        projection = camera->GetProjectionMatrix();
        view = camera->GetViewMatrix();
    }
    const NPMatrix4x4 mvp = projection * view * mLineMesh->GetFinalMatrix();

    mDraw = DrawState();
    std::memcpy(mDraw.mvp, mvp.m, sizeof(mDraw.mvp));
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    mDraw.offscreen = static_cast<uint32_t>(framebuffer) != NPRender::GetWindowFramebuffer();
    mLineMesh->ApplyProperty(NPRenderObject::PropCull);
    mLineMesh->ApplyProperty(NPRenderObject::PropDepth);
    // The attribute pointers and index positions of the flush are offsets into these buffers (or
    // client addresses, with 0 bound, where they live in client memory).
    mVertexBuffer->DoBind();
    mIndexBuffer->DoBind();
}

void NP2DSRenderStep::EndDraw() {
    // The rest of the engine draws from client memory with no array enabled that it did not
    // point itself: the flush leaves no trace of its own arrays and buffers.
    for (uint32_t location = 0; location < kTrackedAttribs; ++location) {
        if ((mDraw.attribEnabled & (1u << location)) != 0) {
            glDisableVertexAttribArray(location);
        }
    }
    if (mDraw.program >= 0) {
        glUseProgram(0);
    }
    if (mVertexBuffer->GetStorage() != NPMBuffer::StorageClient) {
        mVertexBuffer->UnBind();
    }
    if (mIndexBuffer->GetStorage() != NPMBuffer::StorageClient) {
        mIndexBuffer->UnBind();
    }
    mDraw.program = -1;
    mDraw.attribEnabled = 0;
}

void NP2DSRenderStep::PointAttributes(NPShaderProgram* program) {
    const NPMBufferRef* reference = mQuadMesh->GetVertexRef();
    const NPElementSet& elements = mVertexBuffer->GetElementSet();
    const uint32_t stride = elements.GetStride();
    for (uint32_t k = 0; k < elements.GetElementCount(); ++k) {
        const NPMBufferRef::Binding* binding = reference->GetBinding(k);
        NPShaderProgramAttr* attr = binding != nullptr ? program->GetAttr(binding->id) : nullptr;
        if (attr == nullptr) {
            continue;
        }
        const uint32_t location = attr->GetLocation();
        const NPElement& element = elements.GetElement(k);
        const uint64_t position = element.offset;
        if (location < kTrackedAttribs) {
            const uint32_t bit = 1u << location;
            // The programs share their locations (BuildProgram binds them): an array that already
            // reads this element is left as it is. Arrays of attributes a program lacks stay
            // enabled for the next program; GL reads only the program's own.
            if ((mDraw.attribEnabled & bit) != 0 && mDraw.attribElement[location] == k &&
                mDraw.attribPosition[location] == position) {
                continue;
            }
            mDraw.attribEnabled |= bit;
            mDraw.attribElement[location] = static_cast<uint8_t>(k);
            mDraw.attribPosition[location] = position;
        }
        attr->AttachVertexAttrib(element, stride, mVertexBuffer->GLPointer(position));
    }
}

void NP2DSRenderStep::RenderNAPack() {
    // With the depth values on, the nearest primitive shows whatever order the opaque packs are
    // drawn in (they already gather primitives from anywhere in the frame): drawn by program, then
    // texture, they change both the least.
    uint16_t order[kMaxOpaquePacks];
    for (uint16_t i = 0; i < mOpaqueCount; ++i) {
        order[i] = i;
    }
    if (mZTest) {
        auto before = [this](uint16_t a, uint16_t b) {
            const Pack& x = mOpaquePacks[a];
            const Pack& y = mOpaquePacks[b];
            if (x.texMode != y.texMode) {
                return x.texMode < y.texMode;
            }
            if (x.texID != y.texID) {
                return x.texID < y.texID;
            }
            return x.filter < y.filter;
        };
        // An insertion sort: a frame has at most 20 opaque packs, and it allocates nothing.
        for (uint16_t i = 1; i < mOpaqueCount; ++i) {
            const uint16_t pack = order[i];
            uint16_t j = i;
            for (; j > 0 && before(pack, order[j - 1]); --j) {
                order[j] = order[j - 1];
            }
            order[j] = pack;
        }
    }
    for (uint16_t i = 0; i < mOpaqueCount; ++i) {
        RenderPack(mOpaquePacks[order[i]], false);
    }
}

void NP2DSRenderStep::RenderHAPack() {
    for (uint16_t i = 0; i < mBlendedCount; ++i) {
        RenderPack(mBlendedPacks[i], true);
    }
}

void NP2DSRenderStep::RenderPack(const Pack& pack, bool blended) {
    NPShaderProgram* program = GetProgram(pack.texMode);
    // Without a program the pack cannot be drawn; its primitives are lost like any other drop.
    if (program == nullptr || !program->DoLink()) {
        Drop("no usable shader program for the texture mode", pack.primCount);
        return;
    }
    NP2DSRenderMesh* mesh = pack.kind == KindQuad ? mQuadMesh.get() : mLineMesh.get();

    if (mDraw.blend != (blended ? 1 : 0) ||
        (blended && (mDraw.srcABM != pack.srcABM || mDraw.dstABM != pack.dstABM))) {
        mesh->SetAlphaBlend(blended);
        mesh->SetSrcABM(pack.srcABM);
        mesh->SetDstABM(pack.dstABM);
        mesh->ApplyProperty(NPRenderObject::PropBlend);
        mDraw.blend = blended ? 1 : 0;
        mDraw.srcABM = pack.srcABM;
        mDraw.dstABM = pack.dstABM;
    }

    if (mDraw.program != static_cast<int32_t>(pack.texMode)) {
        program->DoBind();
        mDraw.program = static_cast<int32_t>(pack.texMode);
        if (!mDraw.mvpLoaded[pack.texMode]) {
            if (NPShaderProgramUnif* mvp = program->GetUnif(kStepMVPName)) {
                mvp->SetMatrix4(mDraw.mvp);
            }
            mDraw.mvpLoaded[pack.texMode] = true;
        }
    }
    PointAttributes(program);

    // The vertex-colour mode reads no texture: its packs keep whatever texture is bound.
    if (pack.texMode != kLineTexMode &&
        (!mDraw.textureKnown || mDraw.texID != pack.texID || mDraw.filter != pack.filter)) {
        NPTexturePalette* palette = NP2DSTextureCache::sInstance;
        NPTexture* texture = mWarmTexture != nullptr ? mWarmTexture
                             : palette != nullptr    ? palette->GetTexture(pack.texID)
                                                     : nullptr;
        mesh->SetBaseTexture(texture);
        mesh->SetFilter(pack.filter);
        mesh->ApplyBaseTexture();
        mDraw.textureKnown = true;
        mDraw.texture = texture;
        mDraw.texID = pack.texID;
        mDraw.filter = pack.filter;
    }

    RecordDrawState(pack, blended);
    mesh->SetProgram(program);
    mesh->SetVBRegion(pack.firstVertex, pack.vertexCount);
    mesh->SetIBRegion(pack.firstIndex,
                      pack.kind == KindQuad ? static_cast<uint32_t>(pack.primCount) * 6 : pack.vertexCount);
    mesh->Draw(pack.kind == KindLine ? NPMesh::Lines : NPMesh::Triangles);
}

void NP2DSRenderStep::RecordDrawState(const Pack& pack, bool blended) {
    NPDrawState state;
    state.primitive = pack.kind == KindLine ? NPDrawState::Lines : NPDrawState::Triangles;
    state.texMode = static_cast<uint8_t>(pack.texMode);
    state.depthTest = mZTest ? 1 : 0;
    if (blended) {
        state.blend = 1;
        state.blendSrc = static_cast<uint16_t>(NPPropertyA::ToGLFactor(pack.srcABM, true));
        state.blendDst = static_cast<uint16_t>(NPPropertyA::ToGLFactor(pack.dstABM, false));
    }
    const NPTexture* texture = mDraw.texture;
    if (pack.texMode != kLineTexMode && texture != nullptr && texture->GetGLTexture() != 0) {
        state.format = static_cast<uint16_t>(texture->GetFormat().GetCode());
        state.mipmaps = texture->HasMipmaps() ? 1 : 0;
        state.filter = static_cast<uint8_t>(pack.filter);
        state.wrap = static_cast<uint8_t>(mQuadMesh->GetPropertyT()->GetStage(0)->wrap);
    }
    state.offscreen = mDraw.offscreen ? 1 : 0;
    if (mDrawnStates.Insert(state)) {
        ++NPRender::GetStats().newDrawStates;
    }
}

namespace {

// The blend code whose GL factor is `factor`, or -1.
int32_t BlendCodeOf(uint32_t factor, bool source) {
    for (uint32_t code = 0; code <= NPPropertyA::FactorOneMinusDstAlpha; ++code) {
        if (NPPropertyA::ToGLFactor(code, source) == factor) {
            return static_cast<int32_t>(code);
        }
    }
    return -1;
}

// A texture of each format and mipmap flag a warm-up needs, made once for it.
struct WarmTexture {
    uint16_t format;
    uint8_t mipmaps;
    std::unique_ptr<NPCommonTexture> texture;
};

NPTexture* WarmTextureFor(std::vector<WarmTexture>& textures, uint16_t format, uint8_t mipmaps) {
    for (WarmTexture& known : textures) {
        if (known.format == format && known.mipmaps == mipmaps) {
            return known.texture.get();
        }
    }
    const NPPixelFormat pixelFormat(format);
    if (pixelFormat.IsCompressed() || pixelFormat.GetAPIInternalFormat() == 0 ||
        pixelFormat.GetAPIType() == 0) {
        return nullptr;
    }
    // Its pixels are never seen: only the format and the levels matter to the driver.
    std::unique_ptr<NPCommonTexture> texture(new NPCommonTexture(4, 4, pixelFormat));
    if (texture->GetGLTexture() == 0) {
        return nullptr;
    }
    if (mipmaps != 0) {
        texture->GenerateMipmaps();
    }
    textures.push_back({format, mipmaps, std::move(texture)});
    return textures.back().texture.get();
}

} // namespace

uint32_t NP2DSRenderStep::WarmDrawStates(const std::vector<NPDrawState>& states) {
    if (mQueuedVertices != 0) {
        r3aLog("NP2DSRenderStep: draw states not warmed: the batch is not empty");
        return 0;
    }
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (static_cast<uint32_t>(framebuffer) != NPRender::GetWindowFramebuffer()) {
        r3aLog("NP2DSRenderStep: draw states not warmed: the window's framebuffer is not bound");
        return 0;
    }
    const uint32_t meshWrap = mQuadMesh->GetPropertyT()->GetStage(0)->wrap;
    const bool zTest = mZTest;
    std::vector<WarmTexture> textures;
    // First everything the draws need that the driver answers at once (names, programs and their
    // checks), then the draws alone: handed over in one go, the driver's own thread prepares their
    // code while the caller goes on, where an answer asked for between two draws would wait for
    // the draws before it.
    struct Planned {
        NPDrawState state;
        NPTexture* texture;
        uint32_t src;
        uint32_t dst;
    };
    std::vector<Planned> planned;
    for (NPDrawState state : states) {
        // Texture-only sprites draw with the modulating program (see Accept): so are their states.
        if (state.texMode == kTexModeTexture) {
            state.texMode = kTexModeModulate;
        }
        const auto isPlanned = [&state](const Planned& plan) { return plan.state == state; };
        if (state.offscreen != 0 || state.texMode >= kTextureModeCount || mDrawnStates.Contains(state) ||
            std::any_of(planned.begin(), planned.end(), isPlanned)) {
            continue;
        }
        const bool lines = state.primitive == NPDrawState::Lines;
        if (lines && (state.texMode != kLineTexMode || state.format != 0)) {
            continue;
        }
        const int32_t src = state.blend != 0 ? BlendCodeOf(state.blendSrc, true) : 0;
        const int32_t dst = state.blend != 0 ? BlendCodeOf(state.blendDst, false) : 0;
        if (src < 0 || dst < 0) {
            continue;
        }
        NPTexture* texture = nullptr;
        if (state.texMode != kLineTexMode) {
            if (state.format == 0 || state.wrap != meshWrap ||
                NPPropertyT::ToGLMinFilter(state.filter) == 0) {
                continue;
            }
            texture = WarmTextureFor(textures, state.format, state.mipmaps);
            if (texture == nullptr) {
                continue;
            }
        }
        if (GetProgram(state.texMode) == nullptr) {
            continue;
        }
        planned.push_back({state, texture, static_cast<uint32_t>(src), static_cast<uint32_t>(dst)});
    }
    uint32_t drawn = 0;
    for (const Planned& plan : planned) {
        const NPDrawState& state = plan.state;
        const bool lines = state.primitive == NPDrawState::Lines;
        SetZTest(state.depthTest != 0);
        // A few pixels in the corner, drawn through the same path as a frame's packs.
        const uint16_t n = lines ? 2 : 4;
        const Vertex corners[4] = {
            {0.0f, 0.0f, kDepthFirst, 0.0f, 0.0f, 255, 255, 255, 255},
            {4.0f, 4.0f, kDepthFirst, 1.0f, 1.0f, 255, 255, 255, 255},
            {0.0f, 4.0f, kDepthFirst, 0.0f, 1.0f, 255, 255, 255, 255},
            {4.0f, 0.0f, kDepthFirst, 1.0f, 0.0f, 255, 255, 255, 255},
        };
        std::memcpy(&mStaging[0], corners, n * sizeof(Vertex));
        Pack& pack = state.blend != 0 ? mBlendedPacks[0] : mOpaquePacks[0];
        OpenPack(pack, lines ? KindLine : KindQuad, plan.texture != nullptr ? 0u : kNoTexture, state.texMode,
                 state.filter, plan.src, plan.dst);
        pack.prims[pack.primCount++] = 0;
        (state.blend != 0 ? mBlendedCount : mOpaqueCount) = 1;
        mQueuedVertices = n;
        mPrimitiveCount = 1;
        mWarmTexture = plan.texture;
        RenderImmediate();
        mWarmTexture = nullptr;
        if (mDrawnStates.Contains(state)) {
            ++drawn;
        }
    }
    glFlush();
    SetZTest(zTest);
    return drawn;
}

std::vector<NPDrawState> NP2DSRenderStep::ReadDrawStates(const char* fileName) {
    std::string text;
    if (NPShader::ReadFile(fileName, text) != NPShader::FileRead) {
        return {};
    }
    uint32_t rejected = 0;
    std::vector<NPDrawState> states = NPDrawState::ParseList(text, NPDrawStateSet::kCapacity, &rejected);
    if (rejected != 0) {
        r3aLog("NP2DSRenderStep: %s: %u lines are no draw state and were skipped", fileName, rejected);
    }
    return states;
}

uint32_t NP2DSRenderStep::WarmDrawStatesFromFile(const char* fileName) {
    const std::vector<NPDrawState> states = ReadDrawStates(fileName);
    if (states.empty()) {
        return 0;
    }
    const uint32_t drawn = WarmDrawStates(states);
    r3aLog("NP2DSRenderStep: %u of the %zu draw states of %s drawn ahead", drawn, states.size(), fileName);
    return drawn;
}

std::string NP2DSRenderStep::GetDrawnStatesText() const {
    std::string text = "# The draw states a run draws, one a line; made with HALVORN_DRAW_STATES_OUT.\n";
    for (uint32_t i = 0; i < mDrawnStates.GetCount(); ++i) {
        text += mDrawnStates.Get(i).ToLine();
        text += '\n';
    }
    return text;
}
