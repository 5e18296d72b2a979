#include "NP2DSRenderPool.h"

#include <cmath>
#include <cstring>

#include "NP2DSRenderStep.h"
#include "NPRender.h"
#include "NPVector2.h"
#include "NPVector3.h"

namespace {
// The perspective of a control drawn at a 3D angle puts its screen plane here.
constexpr float kPerspectivePlaneZ = -2048.0f;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
} // namespace

NP2DSRenderPool::ElemPool& NP2DSRenderPool::MemPool() {
    static ElemPool store(kStoreBlockSize, kStoreCapacity);
    return store;
}

NP2DSRenderPool::NP2DSRenderPool() {
    // Touching the store first makes it outlive every pool, static ones included: statics are
    // destroyed in the reverse order of their construction.
    MemPool();
    // A node's first recording, or a later animation frame with more pictures than any before,
    // would otherwise grow the list while a frame is drawn; most nodes record a few pictures.
    mElements.reserve(kInitialElements);
}

NP2DSRenderPool::~NP2DSRenderPool() {
    ReturnElements();
}

void NP2DSRenderPool::AddElement(uint32_t kind, const Vertex* vertices, uint32_t count, int32_t texID,
                                 uint32_t texMode, uint32_t filter, uint32_t srcABM, uint32_t dstABM) {
    RenderElem* elem = MemPool().Take();
    elem->kind = kind;
    elem->texMode = texMode;
    elem->filter = filter;
    elem->srcABM = srcABM;
    elem->dstABM = dstABM;
    elem->texID = texID;
    if (count > 4) {
        count = 4;
    }
    std::memset(elem->vertices, 0, sizeof(elem->vertices));
    if (vertices != nullptr && count > 0) {
        std::memcpy(elem->vertices, vertices, count * sizeof(Vertex));
    }
    mElements.push_back(elem);
}

void NP2DSRenderPool::AddElementToMgr() const {
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (step == nullptr) {
        return;
    }
    for (const RenderElem* e : mElements) {
        switch (e->kind) {
            case kOpaqueLine:
                step->AddNALine(e->vertices);
                break;
            case kBlendedLine:
                step->AddHALine(e->vertices);
                break;
            case kOpaqueQuad:
                step->AddNARect(e->vertices, e->texID, e->texMode, e->filter);
                break;
            case kBlendedQuad:
                step->AddHARect(e->vertices, e->texID, e->texMode, e->filter, e->srcABM, e->dstABM);
                break;
            case kOpaqueTriangle:
                step->AddNAPoly(e->vertices, e->texID, e->texMode, e->filter);
                break;
            case kBlendedTriangle:
                step->AddHAPoly(e->vertices, e->texID, e->texMode, e->filter, e->srcABM, e->dstABM);
                break;
            default:
                break;
        }
    }
}

void NP2DSRenderPool::DelElement() {
    ++NPRender::GetStats().poolRecords;
    ReturnElements();
}

void NP2DSRenderPool::ReturnElements() {
    ElemPool& store = MemPool();
    // Back to front, so that the next recording takes the same elements in the same order.
    for (auto it = mElements.rbegin(); it != mElements.rend(); ++it) {
        store.Return(*it);
    }
    mElements.clear();
    mInvalid = false;
}

void NP2DSRenderPool::SetElementAngle(const NPVector3& angle, const NPVector2& pivot) {
    if (angle.x == 0.0f && angle.y == 0.0f && angle.z == 0.0f) {
        return;
    }
    int axis = 2;
    float degrees = angle.z;
    if (angle.x != 0.0f) {
        axis = 0;
        degrees = angle.x;
    } else if (angle.y != 0.0f) {
        axis = 1;
        degrees = angle.y;
    }
    const double rad = degrees * kDegToRad;
    const float c = static_cast<float>(std::cos(rad));
    const float s = static_cast<float>(std::sin(rad));
    for (RenderElem* e : mElements) {
        e->filter = 1; // a rotated picture is resampled: nearest filtering would show steps
        for (Vertex& v : e->vertices) {
            // The translation by -pivot first, then the rotation; the input z is taken as 0.
            const float x = v.x - pivot.x;
            const float y = v.y - pivot.y;
            float rx = x;
            float ry = y;
            float rz = 0.0f;
            if (axis == 0) {
                ry = c * y;
                rz = s * y;
            } else if (axis == 1) {
                rx = c * x;
                rz = -s * x;
            } else {
                rx = c * x - s * y;
                ry = s * x + c * y;
            }
            v.x = rx;
            v.y = ry;
            v.z = rz + kPerspectivePlaneZ;
        }
    }
}
