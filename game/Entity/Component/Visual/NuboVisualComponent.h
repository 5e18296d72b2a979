#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Component.h"
#include "GameComponentFamily.h"
#include "ORect.h"
#include "RTTI.h"
#include "Vec2D.h"

class NP2DSActorRef;
class NP2DSTransRef;

namespace HalvornGame {

// Payload of the visual touch events 10/14 to 10/19, built on the sender's stack.
struct VisualTouchRecord {
    // Carries nothing; kept so the points sit where receivers expect them.
    int32_t reserved = 0;
    Zudad::Vec2D<int32_t> current;
    Zudad::Vec2D<int32_t> previous;
    // The node that was hit: the component's own node or one of its child actors. Not owned.
    NP2DSTransRef* node = nullptr;
};

// The actors whose animation ends a visual watches, each with the frame it stops at (or play to
// the end). A flat list rather than a tree: a visual watches a handful at a time, and an effect
// played again and again (a run's dust) must not allocate a node at every play; erasing keeps the
// capacity. The order is of no meaning.
class NuboTrackedAnims {
public:
    using Entry = std::pair<NP2DSActorRef*, int32_t>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Room for the few a visual watches at once, made with the visual (before the run, for the
    // pooled ones) rather than at its first play.
    NuboTrackedAnims() { mEntries.reserve(8); }

    // The actor's stop frame, added (as 0) when it is not watched yet.
    int32_t& operator[](NP2DSActorRef* actor) {
        const iterator found = find(actor);
        if (found != mEntries.end()) {
            return found->second;
        }
        mEntries.emplace_back(actor, 0);
        return mEntries.back().second;
    }
    iterator find(NP2DSActorRef* actor) {
        for (iterator it = mEntries.begin(); it != mEntries.end(); ++it) {
            if (it->first == actor) {
                return it;
            }
        }
        return mEntries.end();
    }
    const_iterator find(NP2DSActorRef* actor) const {
        for (const_iterator it = mEntries.begin(); it != mEntries.end(); ++it) {
            if (it->first == actor) {
                return it;
            }
        }
        return mEntries.end();
    }
    iterator end() { return mEntries.end(); }
    const_iterator end() const { return mEntries.end(); }
    size_t count(NP2DSActorRef* actor) const { return find(actor) != mEntries.end() ? 1 : 0; }
    size_t size() const { return mEntries.size(); }
    // The last entry takes the erased one's place.
    void erase(iterator it) {
        *it = mEntries.back();
        mEntries.pop_back();
    }
    void erase(NP2DSActorRef* actor) {
        const iterator found = find(actor);
        if (found != mEntries.end()) {
            erase(found);
        }
    }
    void clear() { mEntries.clear(); }

private:
    std::vector<Entry> mEntries;
};

// Base of every game visual (family 11): owns one 2D sprite node (an actor player or a single
// frame), keeps it where the entity's transform says, plays and stops its animations, reports
// finished animations (10/12) and animation marks (10/13) to its entity and turns the entity's
// touches into hit-tested events (10/14 to 10/19). While its entity is live the node hangs in one
// sub-layer of NuboVisualManager's render tree; the node stays the component's own throughout.
class NuboVisualComponent : public Zudad::Component {
public:
    static const Zudad::RTTI TYPE;

    static constexpr uint32_t kNoFile = 0xFFFFFFFFu;
    // A tracked animation with this stop frame plays to its end.
    static constexpr int32_t kPlayToEnd = -1;
    static constexpr int32_t kLayerCount = 3;
    static constexpr int32_t kSubLayerCount = 5;
    // The layer that scrolls with the camera.
    static constexpr int32_t kCameraLayer = 1;

    NuboVisualComponent();
    // Leaves the manager (when still registered) and deletes the node.
    ~NuboVisualComponent() override;

    // 3/3 and 10/1 place the node, 10/2 keeps the depth, 10/5 to 10/8 hit-test the touch.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using Zudad::Component::OnCreate;
    // Keys "Layer" (the sub-layer), "LayerType" (the render layer; the camera's layer when absent),
    // "WasAnim", "SpritePath", "SpriteName" and "StartChild".
    void OnCreate(Json::Value* description) override;
    // Registers with the manager, then scales the entity to the global scale.
    void OnFinalize() override;
    void OnRelease() override;
    // Hides and deletes the node.
    void OnDestroy() override;
    // Watches the tracked animations for their end and forwards animation marks.
    void OnUpdate(float dt) override;
    int32_t GetFamily() const override;

    // Shows the named frame of the frame file (frame 0 for an empty name); frame visuals only.
    virtual void ShowFrame(const std::string& frameName);
    // Plays the named animation from startFrame and reports 10/12 once its frame reaches stopFrame.
    virtual void PlayAnim(const std::string& animName, int32_t startFrame, int32_t stopFrame);
    // Plays the named animation of the actor file from its start; actor visuals only.
    virtual void PlayAnim(const std::string& animName, bool loop);
    // Stops the node's animation and reports 10/12 with it.
    virtual void StopAnim();
    // Plays an actor node (the component's own or a child) and tracks it to its end.
    virtual void PlayAnim(NP2DSActorRef* actor, bool loop);
    // Stops an actor node without reporting 10/12; visible tells whether it stays shown.
    virtual void StopAnim(NP2DSActorRef* actor, bool visible);
    virtual Zudad::ORect<float> GetBounding() const;

    void SetVisible(bool visible);
    // Sets the entity's transform scale to the game configuration's global scale factor.
    void AdjustScale();
    // The animation watch over node and the actors below it, through plain group nodes too
    // (10/12 and 10/13).
    void CheckAnimEvents(NP2DSTransRef* node);
    // The touch hit test over node and its child actors; false stops the touch.
    bool CheckEntityInput(int32_t kind, const Zudad::Vec2D<int32_t>& current,
                          const Zudad::Vec2D<int32_t>& previous, NP2DSTransRef* node);
    // The index of a frame name in a loaded frame file; -1 when the file is not loaded.
    static int32_t GetFrameID(uint32_t frameFileID, const std::string& frameName);
    // A new player of the named animation; the caller owns it.
    static NP2DSActorRef* CreateActorRef(const std::string& spritePath, const std::string& fileName,
                                         const std::string& animName);
    static NP2DSActorRef* CreateActorRef(uint32_t actorFileID, const std::string& animName);

    // Not owned by the caller; null before OnCreate.
    NP2DSTransRef* GetNode() const { return mNode; }
    uint32_t GetSpriteFileID() const { return mSpriteFileID; }
    int32_t GetLayer() const { return mLayer; }
    int32_t GetSubLayer() const { return mSubLayer; }
    // Placement in the render tree; takes effect at the next registration.
    void SetLayer(int32_t layer) { mLayer = layer; }
    void SetSubLayer(int32_t subLayer) { mSubLayer = subLayer; }
    int32_t GetTransDepth() const { return mTransDepth; }
    bool IsDetached() const { return mDetached != 0; }
    bool IsTracked(NP2DSActorRef* actor) const { return mTrackedAnims.count(actor) != 0; }
    // The stop frame of a tracked actor; kPlayToEnd also when it is not tracked.
    int32_t GetStopFrame(NP2DSActorRef* actor) const;

    // The manager's bookkeeping: the entity id it registered this component under.
    void SetRegistration(bool registered, uint32_t entityID) {
        mRegistered = registered;
        mRegisteredID = entityID;
    }
    bool IsRegistered() const { return mRegistered; }
    uint32_t GetRegisteredID() const { return mRegisteredID; }

protected:
    // Sends a category-10 event to the own entity; returns the event's continue flag.
    bool PostToEntity(int32_t id, void* data);
    void ReleaseNode();

    uint32_t mSpriteFileID = kNoFile;
    NP2DSTransRef* mNode = nullptr; // owned; a child of a sub-layer node while registered
    int32_t mSubLayer = 0;
    int32_t mLayer = kCameraLayer;
    int32_t mTransDepth = 0;
    Zudad::ORect<float> mBounding;
    uint8_t mDetached = 1;
    NuboTrackedAnims mTrackedAnims;

private:
    void CheckChildAnimEvents(NP2DSTransRef* node);

    bool mRegistered = false;
    uint32_t mRegisteredID = 0;
};

} // namespace HalvornGame
