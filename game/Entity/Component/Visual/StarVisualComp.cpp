/*
 * Draws stars in groups: each kind has one shared MultiFrameRef, and a star is a render node
 * inside it, not a scene node of its own. OnCreate builds the frames under a plain root and leaves
 * a gap for each kind whose picture is not found. Adding, updating and removing then find the
 * frame by star.kind and the render node by star.nodeKey, so both must stay unchanged while the
 * star is registered. Stars whose kind has no frame are skipped.
 */
#include "StarVisualComp.h"

#include "ComponentSettings.h"
#include "Entity.h"
#include "GameConfig.h"
#include "MultiFrameRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSTransRef.h"
#include "StarAIComp.h"
#include "TransformComponent.h"
#include "r3aLog.h"

namespace HalvornGame {

const Zudad::RTTI StarVisualComp::TYPE("StarVisualComp", &NuboVisualComponent::TYPE);

namespace {

std::string StarReadText(Json::Value* description, const char* key) {
    const char* text = Zudad::ComponentSettings::JsonText(description, key);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return text != nullptr ? text : "";
}

float StarGlobalScale() {
    return GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
}

} // namespace

StarVisualComp::StarVisualComp() = default;

const Zudad::RTTI* StarVisualComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StarVisualComp::Clone() const {
    return new StarVisualComp();
}

const char* StarVisualComp::SGetStarFrameName(StarType kind) {
    // The kind is the index, so the order must follow StarType: 0 gives Gold and 13 gives Star.
    // The spellings are lookup keys for the frame file and have to match it exactly.
    static const char* const kNames[kKindCount] = {
        "Gold",   "Siliver", "Bronze", "Gold_Hollow", "Siliver_Hollow", "Bronze_Hollow", "Anim_1", "Anim_2",
        "Anim_3", "Anim_4",  "Anim_5", "Anim_6",      "Anim_7",         "Star",          "Star2",
    };
    return kind >= 0 && kind < kKindCount ? kNames[kind] : "";
}

void StarVisualComp::OnCreate(Json::Value* description) {
    // The base OnCreate is not called, so the layer is read here; starting from mSubLayer keeps
    // the current layer when parsing writes nothing.
    int32_t layer = mSubLayer;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, "Layer"), &layer, 1);
    mSubLayer = layer;
    const std::string path = StarReadText(description, "ResPath");
    const std::string file = StarReadText(description, "ResFile");
    ReleaseNode();
    // The old frames hung under the released root, so their pointers are cleared before new ones
    // are made.
    mFrames.fill(nullptr);
    mNode = new NP2DSTransRef(nullptr);
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    mSpriteFileID = frames != nullptr && !file.empty() ? frames->GetFileID(path, file, true) : kNoFile;
    if (frames != nullptr && mSpriteFileID != kNoFile) {
        frames->GetAssetFile(mSpriteFileID);
    }
    int32_t missing = 0;
    for (int32_t kind = 0; kind < kKindCount; ++kind) {
        // Without a file each kind counts as missing, and the single log line below reports them
        // together.
        const int32_t frameID =
            mSpriteFileID == kNoFile
                ? -1
                : GetFrameID(mSpriteFileID, SGetStarFrameName(static_cast<StarType>(kind)));
        if (frameID < 0) {
            ++missing;
            continue;
        }
        auto* frame = new MultiFrameRef();
        frame->SetFrame(mSpriteFileID, static_cast<uint32_t>(frameID));
        mNode->AddChild(frame);
        mFrames[kind] = frame;
    }
    if (missing != 0) {
        // Stars of a missing frame are kept but never drawn.
        r3aLog("StarVisualComp: %d of the star frames are missing from %s%s", missing, path.c_str(),
               file.c_str());
    }
}

void StarVisualComp::OnFinalize() {
    NuboVisualComponent::OnFinalize();
    if (mEntity != nullptr) {
        if (auto* transform = mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)) {
            // The entity's scale goes back to 1, so a scale set during use does not carry over.
            transform->SetScale(Zudad::Vec2D<float>(1.0f, 1.0f));
        }
    }
}

MultiFrameRef* StarVisualComp::GetFrameRef(StarType kind) const {
    // Null stands for both an unknown kind and a missing picture, so callers need just one test.
    return kind >= 0 && kind < kKindCount ? mFrames[kind] : nullptr;
}

namespace {

Zudad::Transform StarTransform(const StarData& star) {
    Zudad::Transform transform;
    transform.position = Zudad::Vec2D<float>(star.offsetX, star.offsetY);
    const float scale = StarGlobalScale();
    // The global scale sizes the picture but not the offset: with a scale of 2, a star at offset
    // (30, -10) stays there and is drawn twice as large.
    transform.scale = Zudad::Vec2D<float>(scale, scale);
    return transform;
}

bool StarShown(const StarData& star) {
    // A collected star is hidden but keeps its render node until RemoveStarNode or ClearStarNodes
    // drops it.
    return star.visible != 0 && star.collected == 0;
}

} // namespace

void StarVisualComp::AddStarNode(const StarData& star) {
    if (MultiFrameRef* frame = GetFrameRef(star.kind)) {
        frame->AddRenderNode(static_cast<int32_t>(star.nodeKey), StarTransform(star), StarShown(star));
    }
}

void StarVisualComp::UpdateStarNode(const StarData& star) {
    if (MultiFrameRef* frame = GetFrameRef(star.kind)) {
        // Position, scale and visibility are all rebuilt from the star, so moving it and
        // collecting it go through the same call.
        frame->UpdateRenderNode(static_cast<int32_t>(star.nodeKey), StarTransform(star), StarShown(star));
    }
}

void StarVisualComp::RemoveStarNode(const StarData& star) {
    if (MultiFrameRef* frame = GetFrameRef(star.kind)) {
        frame->RemoveRenderNode(static_cast<int32_t>(star.nodeKey));
    }
}

void StarVisualComp::ClearStarNodes() {
    for (MultiFrameRef* frame : mFrames) {
        if (frame != nullptr) {
            // Only the render nodes go; the frames stay and can take new stars without another
            // OnCreate.
            frame->ClearRenderNodes();
        }
    }
}

} // namespace HalvornGame
