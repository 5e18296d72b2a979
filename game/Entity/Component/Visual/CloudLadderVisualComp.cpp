#include "CloudLadderVisualComp.h"

#include <string>

#include "Entity.h"
#include "MultiFrameRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSTransRef.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

namespace {

constexpr const char* kPieceFrame = "cloudLadder";
// Design pixels: the margin kept free at both ends, and how far neighbouring pieces overlap.
constexpr float kMargin = 5.0f;
constexpr float kOverlap = 16.0f;

} // namespace

const Zudad::RTTI CloudLadderVisualComp::TYPE("CloudLadderVisualComp", &NuboVisualComponent::TYPE);

CloudLadderVisualComp::CloudLadderVisualComp() = default;

CloudLadderVisualComp::~CloudLadderVisualComp() = default;

const Zudad::RTTI* CloudLadderVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudLadderVisualComp::Clone() const {
    return new CloudLadderVisualComp();
}

void CloudLadderVisualComp::OnCreate(Json::Value* description) {
    NuboVisualComponent::OnCreate(description);
    ReleaseNode();
    mSubLayer = 0;
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    mSpriteFileID = frames != nullptr
                        ? frames->GetFileID(SceneObjectRules::ReadText(description, "ResPath"),
                                            SceneObjectRules::ReadText(description, "ResFile"), true)
                        : kNoFile;
    auto* root = new NP2DSTransRef(nullptr);
    mPieces = new MultiFrameRef(nullptr);
    SceneObjectRules::ShowFrame(mPieces, mSpriteFileID, kPieceFrame);
    root->AddChild(mPieces);
    mNode = root;
}

void CloudLadderVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    SceneObjectRules::KeepEntityUnscaled(mEntity);
    // Every life starts unseen; the ladder's AI shows it when it is called.
    SetVisible(false);
}

void CloudLadderVisualComp::SetWidth(int32_t width) {
    mBounding = Zudad::ORect<float>{0.0f, 0.0f, static_cast<float>(width), kDepth};
    mWidth = width;
    GenerateNodes();
}

void CloudLadderVisualComp::GenerateNodes() {
    if (mPieces == nullptr) {
        return;
    }
    mPieces->ClearRenderNodes();
    const float scale = SceneObjectRules::GlobalScale();
    // 64-bit: a width near either end of the 32-bit range must not wrap around into a layout.
    const int64_t margin = static_cast<int64_t>(kMargin * scale);
    const int64_t overlap = static_cast<int64_t>(kOverlap * scale);
    const int64_t usable = static_cast<int64_t>(mWidth) - 2 * margin;
    const int64_t step = static_cast<int64_t>(scale * SceneObjectRules::FrameWidth(mPieces)) - 2 * overlap;
    // A piece narrower than its overlaps (or a missing frame) cannot tile anything.
    if (step <= 0 || usable <= step) {
        return;
    }
    const int64_t count = usable / step;
    const int64_t gap = (usable - count * step) / (count + 1);
    for (int64_t i = 0; i < count; ++i) {
        Zudad::Transform t;
        t.position = {static_cast<float>(margin + gap - overlap + i * (step + gap)), kPieceY};
        t.scale = {scale, scale};
        mPieces->AddRenderNode(static_cast<int32_t>(i), t, true);
    }
}

} // namespace HalvornGame
