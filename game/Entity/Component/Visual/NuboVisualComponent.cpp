/*
 * Ties a sprite node to an entity's life, placement and input. OnCreate builds the node from the
 * settings, OnFinalize and OnRelease hand it to the visual manager and take it back, and
 * ReleaseNode ends it. In between, OnEvent turns transform events into node placement and touches
 * into hit tests, while OnUpdate walks the node tree for finished animations and marks. Results go
 * back to the entity through PostToEntity, synchronously, so receivers can call into this
 * component during a walk. The tracked list links the play methods to that walk: an actor without
 * an entry gets no end report from it.
 */
#include "NuboVisualComponent.h"

#include "ActorAssistant.h"
#include "ComponentSettings.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "IAComponent.h"
#include "NP2DSActor.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSAssetFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSTransRef.h"
#include "NuboVisualManager.h"
#include "TransformChangeData.h"
#include "TransformComponent.h"

namespace HalvornGame {

const Zudad::RTTI NuboVisualComponent::TYPE("NuboVisualComponent", &Zudad::Component::TYPE);

namespace {

// Compares the type descriptor by address, so a subclass with its own RTTI does not match. The
// static_casts to NP2DSActorRef in this file rest on this test or on its sibling for groups, and
// the null check lets callers pass mNode before OnCreate.
bool IsExactActor(const NPObjectRef* node) {
    return node != nullptr && node->GetRTTI() == &NP2DSActorRef::sRTTI;
}

// A plain group node: a visual's root that holds a frame and an effect actor side by side.
bool IsExactGroup(const NPObjectRef* node) {
    return node != nullptr && node->GetRTTI() == &NP2DSTransRef::sRTTI;
}

bool IsExactFrame(const NPObjectRef* node) {
    return node != nullptr && node->GetRTTI() == &NP2DSFrameRef::sRTTI;
}

// The optional decimal setting key; fallback when it is missing or does not parse.
int32_t ReadInt(Json::Value* description, const char* key, int32_t fallback) {
    int32_t value = fallback;
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, key), &value, 1);
    return value;
}

// The sprite file a visual names, loaded when needed; null without one or when it does not load.
NP2DSAssetFile* SpriteFile(NP2DSAssetFileMgr* registry, uint32_t fileID) {
    if (registry == nullptr || fileID == NuboVisualComponent::kNoFile) {
        return nullptr;
    }
    // GetAssetFile may still give null, so ShowFrame and PlayAnim test the result before they
    // touch the node.
    return registry->GetAssetFile(fileID);
}

std::string ReadText(Json::Value* description, const char* key) {
    const char* text = Zudad::ComponentSettings::JsonText(description, key);
    return text != nullptr ? text : "";
}

} // namespace

NuboVisualComponent::NuboVisualComponent() = default;

NuboVisualComponent::~NuboVisualComponent() {
    ReleaseNode();
}

const Zudad::RTTI* NuboVisualComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* NuboVisualComponent::Clone() const {
    return new NuboVisualComponent();
}

int32_t NuboVisualComponent::GetFamily() const {
    return kFamilyNuboVisual;
}

// Builds an actor player when "WasAnim" is non-zero and a single frame otherwise. The member's
// current value is the fallback for both layer settings, so a description without them keeps what
// a constructor or setter chose.
void NuboVisualComponent::OnCreate(Json::Value* description) {
    mSubLayer = ReadInt(description, "Layer", mSubLayer);
    mLayer = ReadInt(description, "LayerType", mLayer);
    const bool wasAnim = ReadInt(description, "WasAnim", 0) != 0;
    const std::string path = ReadText(description, "SpritePath");
    const std::string name = ReadText(description, "SpriteName");
    const char* startChild = Zudad::ComponentSettings::JsonText(description, "StartChild");
    // Drops the node of an earlier OnCreate before mNode is overwritten below; the component owns
    // it, so nothing else would delete it.
    ReleaseNode();
    if (wasAnim) {
        NP2DSActorFileMgr* actors = NP2DSActorFileMgr::sInstance;
        // Without a file manager the id becomes kNoFile, yet the node is still created. The visual
        // then shows nothing but can be placed and can take children.
        mSpriteFileID = actors != nullptr ? actors->GetFileID(path, name, true) : kNoFile;
        mNode = new NP2DSActorRef(nullptr);
        if (startChild != nullptr) {
            // Must come after mSpriteFileID and mNode are set, because PlayAnim looks the name up
            // in that file and returns early unless the node is an actor player.
            PlayAnim(std::string(startChild), false);
        }
    } else {
        NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
        mSpriteFileID = frames != nullptr ? frames->GetFileID(path, name, true) : kNoFile;
        mNode = new NP2DSFrameRef(nullptr);
        if (startChild != nullptr) {
            ShowFrame(startChild);
        }
    }
}

void NuboVisualComponent::OnFinalize() {
    if (NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->AddComponent(this);
    }
    // Cleared here and set again in OnRelease, so IsDetached is true before the first OnFinalize
    // as well as after a release.
    mDetached = 0;
    AdjustScale();
}

void NuboVisualComponent::OnRelease() {
    if (NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->RemoveComponent(this);
    }
    mDetached = 1;
}

void NuboVisualComponent::OnDestroy() {
    Zudad::Component::OnDestroy();
    ReleaseNode();
}

// Takes the node apart in a fixed order: out of the manager, out of any parent, hidden, then
// deleted. It can be called repeatedly, since a null node ends it early; OnDestroy followed by the
// destructor relies on that.
void NuboVisualComponent::ReleaseNode() {
    // mRegistered is set through SetRegistration, so a component that OnRelease has already
    // unregistered does not ask the manager a second time.
    if (mRegistered && NuboVisualManager::self != nullptr) {
        NuboVisualManager::self->RemoveComponent(this);
    }
    if (mNode == nullptr) {
        return;
    }
    // A node still hanging in some tree leaves it first: the tree would delete it again.
    if (NPNode* parent = mNode->GetParent()) {
        parent->RemoveChild(mNode);
    }
    mNode->SetVisible(false);
    delete mNode;
    mNode = nullptr;
    // The entries are keyed by raw pointers to the node or actors below it. Left in place, they
    // could match a new actor that happens to get the same address.
    mTrackedAnims.clear();
}

void NuboVisualComponent::OnUpdate(float dt) {
    (void)dt;
    if (mNode != nullptr) {
        CheckAnimEvents(mNode);
    }
}

// Writes the same factor to x and y of the entity's transform, not to the node. Without a game
// configuration the factor is 1, and without an entity or transform component nothing happens.
void NuboVisualComponent::AdjustScale() {
    Zudad::TransformComponent* transform =
        mEntity != nullptr ? mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                           : nullptr;
    if (transform == nullptr) {
        return;
    }
    const float scale = GameConfig::self != nullptr ? GameConfig::self->GetVisualScale() : 1.0f;
    transform->SetScale(Zudad::Vec2D<float>(scale, scale));
}

void NuboVisualComponent::OnEvent(Zudad::Event* event) {
    if (event == nullptr) {
        return;
    }
    // The transform category carries the new local transform and sets the node's local values;
    // EVENT_TRANSFORM_CHANGED below carries the new world transform and sets world values. Mixing
    // the two would apply a parent's placement twice or not at all.
    if (event->mCategory == EVENT_CATEGORY_TRANSFORM && event->mId == EVENT_APPLY_TRANSFORM) {
        if (event->mData == nullptr || mNode == nullptr) {
            return;
        }
        const Zudad::Transform& t = static_cast<const Zudad::TransformChangeData*>(event->mData)->newLocal;
        const NPVector3 translation(t.position.x, t.position.y, 0.0f);
        // The translation is written only when it differs, while angle and scale are written on
        // each event.
        if (mNode->GetLocalTrans() != translation) {
            mNode->SetLocalTrans(translation);
        }
        mNode->SetLocalAngle(t.rotation);
        mNode->SetLocalScale(NPVector3(t.scale.x, t.scale.y, 1.0f));
        return;
    }
    if (event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    switch (event->mId) {
        case EVENT_TRANSFORM_CHANGED: {
            if (event->mData == nullptr || mNode == nullptr) {
                return;
            }
            const Zudad::Transform& w =
                static_cast<const Zudad::TransformChangeData*>(event->mData)->newWorld;
            const NPVector3 translation(w.position.x, w.position.y, 0.0f);
            if (mNode->GetWorldTrans() != translation) {
                mNode->SetWorldTrans(translation);
            }
            mNode->SetWorldAngle(w.rotation);
            mNode->SetWorldScale(NPVector3(w.scale.x, w.scale.y, 1.0f));
            return;
        }
        case EVENT_TRANSFORM_DEPTH:
            // The framework's transform component sends its depth as a float.
            if (event->mData != nullptr) {
                // The cast drops the fraction towards zero, so a depth of 12.9 is kept as 12 and
                // -0.5 as 0.
                mTransDepth = static_cast<int32_t>(*static_cast<const float*>(event->mData));
            }
            return;
        case EVENT_ENTITY_TOUCH_DOWN:
        case EVENT_ENTITY_TOUCH_UP:
        case EVENT_ENTITY_TOUCH_MOVE:
        case EVENT_ENTITY_CLICK: {
            if (mNode == nullptr || event->mData == nullptr) {
                return;
            }
            const auto* touch = static_cast<const Zudad::IAEventData*>(event->mData);
            // A refusal by any receiver of the hit-test events is passed on to the original touch
            // event. A true result leaves mContinue as it was, so an earlier refusal is not
            // undone.
            if (!CheckEntityInput(event->mId, touch->current, touch->previous, mNode)) {
                event->mContinue = false;
            }
            return;
        }
        default:
            return;
    }
}

void NuboVisualComponent::ShowFrame(const std::string& frameName) {
    NP2DSAssetFile* file =
        IsExactFrame(mNode) ? SpriteFile(NP2DSFrameFileMgr::sInstance, mSpriteFileID) : nullptr;
    if (file == nullptr) {
        return;
    }
    // An empty name skips the lookup and takes frame 0 directly.
    const uint32_t frameID = frameName.empty() ? 0 : file->GetAssetID(frameName);
    static_cast<NP2DSFrameRef*>(mNode)->SetFrame(mSpriteFileID, frameID);
}

// Switches the actor to the named animation, rewinds it and starts it. If the file or the
// animation is not available it returns before tracking, so no end is reported for a play that did
// not start.
void NuboVisualComponent::PlayAnim(const std::string& animName, bool loop) {
    NP2DSAssetFile* file =
        IsExactActor(mNode) ? SpriteFile(NP2DSActorFileMgr::sInstance, mSpriteFileID) : nullptr;
    if (file == nullptr) {
        return;
    }
    auto* actor = static_cast<NP2DSActorRef*>(mNode);
    actor->SetActor(mSpriteFileID, file->GetAssetID(animName));
    NP2DSActor* anim = actor->GetActor();
    if (anim == nullptr) {
        return;
    }
    anim->SetLoop(loop);
    actor->Reset();
    actor->mPlaying = true;
    // Overwrites any earlier entry, so replaying an actor that had a stop frame of 20 makes it run
    // to its end again. One actor has at most one entry.
    mTrackedAnims[actor] = kPlayToEnd;
}

// Lets the other overload select and start the animation without looping, then moves it to
// startFrame and replaces the play-to-end mark with stopFrame. Passing -1 as stopFrame is the same
// as kPlayToEnd.
void NuboVisualComponent::PlayAnim(const std::string& animName, int32_t startFrame, int32_t stopFrame) {
    PlayAnim(animName, false);
    if (!IsExactActor(mNode)) {
        return;
    }
    auto* actor = static_cast<NP2DSActorRef*>(mNode);
    if (actor->GetActor() == nullptr || !IsTracked(actor)) {
        return;
    }
    // Clamped to 16 bits before the cast, which would otherwise wrap: -3 becomes 0 and 70000
    // becomes 65535, where a bare cast would give 4464.
    const uint16_t start =
        static_cast<uint16_t>(startFrame < 0 ? 0 : (startFrame > 0xFFFF ? 0xFFFF : startFrame));
    actor->SetFrameTime(start);
    // The clock has to agree with the frame: start 12 with a frame duration of 40 gives 480.
    // Setting the previous clock to the same value leaves no elapsed interval for the jump itself.
    const uint32_t clock = static_cast<uint32_t>(start) * actor->GetFrameDuration();
    actor->SetClock(clock);
    actor->SetPrevClock(clock);
    actor->mPlaying = true;
    mTrackedAnims[actor] = stopFrame;
}

void NuboVisualComponent::StopAnim() {
    if (!IsExactActor(mNode)) {
        return;
    }
    auto* actor = static_cast<NP2DSActorRef*>(mNode);
    actor->mPlaying = false;
    // Erased before the event is posted, so a receiver that starts a new animation on this actor
    // keeps its fresh entry. The event is posted even when the actor was not playing.
    mTrackedAnims.erase(actor);
    PostToEntity(EVENT_ANIMATION_PLAYED_OUT, actor);
}

void NuboVisualComponent::PlayAnim(NP2DSActorRef* actor, bool loop) {
    // Tracked only when the assistant reports success. The actor must stay alive while tracked,
    // because the list holds a bare pointer to it.
    if (ActorAssistant::PlayActorAnim(actor, loop)) {
        mTrackedAnims[actor] = kPlayToEnd;
    }
}

void NuboVisualComponent::StopAnim(NP2DSActorRef* actor, bool visible) {
    if (ActorAssistant::StopActorAnim(actor, visible)) {
        mTrackedAnims.erase(actor);
    }
}

Zudad::ORect<float> NuboVisualComponent::GetBounding() const {
    return mBounding;
}

int32_t NuboVisualComponent::GetStopFrame(NP2DSActorRef* actor) const {
    auto found = mTrackedAnims.find(actor);
    return found != mTrackedAnims.end() ? found->second : kPlayToEnd;
}

void NuboVisualComponent::SetVisible(bool visible) {
    if (mNode != nullptr && mNode->IsVisible() != visible) {
        mNode->SetVisible(visible);
    }
}

// The event lives on this stack and the entity handles it before the call returns, so the data,
// often a local too, must not be kept by receivers. Without an entity the answer is true, which
// lets a hit test carry on.
bool NuboVisualComponent::PostToEntity(int32_t id, void* data) {
    if (mEntity == nullptr) {
        return true;
    }
    Zudad::Event event(EVENT_CATEGORY_ENTITY, id, data);
    mEntity->OnEvent(&event);
    return event.mContinue;
}

// For an actor, the end check comes first, then the marks, then the children. A plain group has no
// animation of its own and only passes the walk on to its children.
void NuboVisualComponent::CheckAnimEvents(NP2DSTransRef* node) {
    if (IsExactGroup(node)) {
        CheckChildAnimEvents(node);
        return;
    }
    if (!IsExactActor(node)) {
        return;
    }
    auto* actor = static_cast<NP2DSActorRef*>(node);
    auto tracked = mTrackedAnims.find(actor);
    if (tracked != mTrackedAnims.end()) {
        const int32_t stopFrame = tracked->second;
        bool ended = false;
        // The end of the animation wins over the stop frame: with a stop frame of 20 in an
        // animation that is over after 15, the end is still reported. With a stop frame of 10, the
        // first check that finds frame 10 or later stops it, so a skipped frame does no harm.
        if (actor->WasPlayOver()) {
            if (stopFrame != kPlayToEnd) {
                actor->mPlaying = false;
            }
            ended = true;
        } else if (stopFrame != kPlayToEnd && actor->GetFrameTime() >= static_cast<uint32_t>(stopFrame)) {
            actor->mPlaying = false;
            ended = true;
        }
        if (ended) {
            // Erasing first makes the report come once per play and lets the receiver start the
            // actor again at once. It also ends the use of the iterator, which a new entry added
            // by the receiver could invalidate.
            mTrackedAnims.erase(tracked);
            PostToEntity(EVENT_ANIMATION_PLAYED_OUT, actor);
        }
    }
    // By index: a receiver may touch the list or the tree.
    for (size_t i = 0; i < actor->mEvents.size(); ++i) {
        PostToEntity(EVENT_ANIMATION_MARK, &actor->mEvents[i]);
    }
    CheckChildAnimEvents(actor);
}

// Recurses with CheckAnimEvents through nested actors and groups; other children, such as frames,
// are skipped. The size is read again at each step because a receiver may add or remove children.
void NuboVisualComponent::CheckChildAnimEvents(NP2DSTransRef* node) {
    for (size_t i = 0; i < node->GetChildren().size(); ++i) {
        NPRenderObject* child = node->GetChildren()[i];
        if (IsExactActor(child) || IsExactGroup(child)) {
            CheckAnimEvents(static_cast<NP2DSTransRef*>(child));
        }
    }
}

// Tests the node first and then its child actors, depth first, and stops at the first receiver
// that clears the continue flag. The record names the node that was hit, so one touch can give
// several events with different nodes.
bool NuboVisualComponent::CheckEntityInput(int32_t kind, const Zudad::Vec2D<int32_t>& current,
                                           const Zudad::Vec2D<int32_t>& previous, NP2DSTransRef* node) {
    if (node == nullptr) {
        return true;
    }
    VisualTouchRecord record;
    record.current = current;
    record.previous = previous;
    record.node = node;
    const bool currentInside = node->WasPointInside(current.x, current.y);
    bool result = true;
    switch (kind) {
        case EVENT_ENTITY_TOUCH_DOWN:
        case EVENT_ENTITY_TOUCH_UP:
        case EVENT_ENTITY_CLICK:
            if (currentInside) {
                const int32_t id = kind == EVENT_ENTITY_TOUCH_DOWN ? EVENT_VISUAL_TOUCH_DOWN
                                   : kind == EVENT_ENTITY_TOUCH_UP ? EVENT_VISUAL_TOUCH_UP
                                                                   : EVENT_VISUAL_CLICK;
                result = PostToEntity(id, &record);
            }
            break;
        case EVENT_ENTITY_TOUCH_MOVE: {
            const bool previousInside = node->WasPointInside(previous.x, previous.y);
            if (!currentInside && !previousInside) {
                break;
            }
            // A move is reported when either point is inside, and a crossing adds a second event.
            // From outside to inside gives move then entered, from inside to outside gives move
            // then left, and inside to inside gives move alone. Refusing the move suppresses the
            // crossing event too.
            if (!PostToEntity(EVENT_VISUAL_TOUCH_MOVE, &record)) {
                result = false;
            } else if (previousInside && !currentInside) {
                result = PostToEntity(EVENT_VISUAL_TOUCH_LEFT, &record);
            } else if (currentInside && !previousInside) {
                result = PostToEntity(EVENT_VISUAL_TOUCH_ENTERED, &record);
            }
            break;
        }
        default:
            break;
    }
    // Children are tested even when the node itself was missed, since they may reach beyond its
    // area. Only exact actors are entered here, so group nodes are not descended into as they are
    // in the animation walk.
    for (size_t i = 0; result && i < node->GetChildren().size(); ++i) {
        NPRenderObject* child = node->GetChildren()[i];
        if (IsExactActor(child)) {
            result = CheckEntityInput(kind, current, previous, static_cast<NP2DSActorRef*>(child));
        }
    }
    return result;
}

int32_t NuboVisualComponent::GetFrameID(uint32_t frameFileID, const std::string& frameName) {
    NP2DSFrameFileMgr* frames = NP2DSFrameFileMgr::sInstance;
    // Uses GetLoadedFile where SpriteFile uses GetAssetFile. The id must come from the frame file
    // manager, not from the actor one.
    NP2DSAssetFile* file = frames != nullptr ? frames->GetLoadedFile(frameFileID) : nullptr;
    if (file == nullptr) {
        return -1;
    }
    return static_cast<int32_t>(file->GetAssetID(frameName));
}

NP2DSActorRef* NuboVisualComponent::CreateActorRef(const std::string& spritePath, const std::string& fileName,
                                                   const std::string& animName) {
    return ActorAssistant::CreateActorRef(spritePath, fileName, animName);
}

NP2DSActorRef* NuboVisualComponent::CreateActorRef(uint32_t actorFileID, const std::string& animName) {
    return ActorAssistant::CreateActorRef(actorFileID, animName);
}

} // namespace HalvornGame
