#include "CycleNode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ActorAssistant.h"
#include "NP2DSFrameRef.h"
#include "NPRender.h"
#include "r3aLog.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(CycleNode, NPNode)

namespace {

// The height the backdrop's pictures are drawn for.
constexpr float kDesignHeight = 640.0f;

} // namespace

CycleNode::CycleNode(const CycleNodeInfo& info) : mInfo(info) {
    Init();
}

float CycleNode::ScreenScale() {
    const NPRender* render = NPRender::sInstance;
    return render != nullptr ? static_cast<float>(render->GetResolutionH()) / kDesignHeight : 1.0f;
}

uint32_t CycleNode::RenderWidth() {
    return NPRender::sInstance != nullptr ? NPRender::sInstance->GetResolutionW() : 0;
}

int16_t CycleNode::TileCountFor(uint32_t renderWidth, float tileWidth) {
    const int64_t t = static_cast<int64_t>(tileWidth);
    // A frame without width (missing, or empty) would divide by zero: two tiles that show nothing.
    if (t <= 0 || static_cast<int64_t>(renderWidth) < t) {
        return 2;
    }
    return static_cast<int16_t>(std::min<int64_t>(static_cast<int64_t>(renderWidth) / t + 2, INT16_MAX));
}

void CycleNode::Init() {
    std::unique_ptr<NP2DSFrameRef> frame(
        ActorAssistant::CreateFrameRef(mInfo.spritePath, mInfo.spriteFile, mInfo.frameName));
    mScale = ScreenScale();
    const NPRect bounds = frame->GetOrignBounding();
    mTileWidth = mScale * static_cast<float>(bounds.right - bounds.left);
    if (mTileWidth < 1.0f) {
        r3aLog("CycleNode: frame \"%s\" of %s%s has no width; the strip shows nothing", mInfo.frameName.c_str(),
               mInfo.spritePath.c_str(), mInfo.spriteFile.c_str());
    }
    mTileCount = TileCountFor(RenderWidth(), mTileWidth);
    mFrameFileID = frame->GetFrameFileID();
    CreateFrames(frame->GetFrameID());
}

void CycleNode::CreateFrames(uint32_t frameID) {
    // Neighbouring tiles overlap by two scaled pixels, so no seam opens between them.
    const float spacing = mTileWidth - 2.0f * mScale;
    for (int16_t i = 0; i < mTileCount; ++i) {
        auto* tile = new NP2DSFrameRef(nullptr);
        tile->SetFrame(mFrameFileID, frameID);
        tile->SetLocalScale(NPVector3(mScale, mScale, 1.0f));
        tile->SetLocalTrans(
            NPVector3(mInfo.startPos.x + static_cast<float>(i) * spacing, mInfo.startPos.y, mInfo.startPos.z));
        AddChild(tile);
    }
}

void CycleNode::Update(float seconds) {
    if (mInfo.speed <= 0.0f) {
        return;
    }
    NPNode::Update(seconds);
    // Whole pixels: a strip that would move less than one pixel stays where it is.
    const float step = std::trunc(mInfo.speed * seconds * mInfo.coefficient);
    const float others = static_cast<float>(mTileCount - 1);
    for (NPRenderObject* child : mChildren) {
        auto* tile = static_cast<NP2DSFrameRef*>(child);
        NPVector3 at = tile->GetLocalTrans();
        if (at.x > -mTileWidth) {
            at.x -= step;
        } else {
            // Right after the last tile. The position is a whole, non-negative pixel.
            const float wrapped = at.x + mTileWidth - step + others * mTileWidth - 2.0f * mScale * others;
            at.x = std::max(0.0f, std::trunc(wrapped));
        }
        tile->SetLocalTrans(at);
    }
}

void CycleNode::UpdateSpeed(float s) {
    mInfo.speed = s * mInfo.proportion;
}

void CycleNode::UpdateSpeedCoeff(float c) {
    mInfo.coefficient = c;
}

void CycleNode::ChangeFrame(const std::string& frameName) {
    mInfo.frameName = frameName;
    for (NPRenderObject* child : mChildren) {
        ActorAssistant::SetFrameRef(static_cast<NP2DSFrameRef*>(child), mInfo.spritePath, mInfo.spriteFile,
                                    frameName);
    }
}

} // namespace HalvornGame
