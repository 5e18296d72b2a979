#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSTransRef.h"

class NP2DSActor;
class NP2DSFrameRef;
class NPParticleSFX;

/// The 2D node that plays one actor, addressed by (actor file id, actor id). It keeps a clock in
/// whole milliseconds and a frame time in animation frames, a current key per layer (copied from
/// the layer's keys and interpolated toward the next key), lets lead layers move, turn, scale and
/// tint the node, reports the events and plays the sounds of the keys crossed in each update, and
/// plays the particle effects (sparks) that keys name.
///
/// Callers drive it through the public fields: set mPlaying to start and clear it to stop, show or
/// hide layers with mLayerVisible, keep layers out of the outline with mLayerNoOutline, and read
/// mEvents after Update.
class NP2DSActorRef : public NP2DSTransRef {
public:
    NP_DECLARE_RTTI

    /// A player without an actor. file: the sprite file the node belongs to; not owned, may be null.
    explicit NP2DSActorRef(NP2DSAssetFile* file = nullptr);
    /// A player of the actor (actorFileID, actorID), its layers set up, stopped at time 0.
    NP2DSActorRef(uint32_t actorFileID, uint32_t actorID, NP2DSAssetFile* file);
    /// Deletes the current keys and the sparks, then the node.
    ~NP2DSActorRef() override;

    /// The transform node's copy, then actor file, actor id and frame duration; layers set up
    /// anew. The clock, the playing flag, the layer flags and the sparks are not copied.
    void Clone(const NPObjectRef* source) override;
    /// Updates the children; with an actor, empties the event and sound lists and, while playing,
    /// advances the clock by seconds, brings the current keys to the new frame time, applies the
    /// lead layers, fires the crossed keys and handles the end (stop, or loop from LoopStart).
    void Update(float seconds) override;
    /// The union of the current keys' world bounding rectangles.
    NPRect GetOrignBounding() override;
    /// True when the point hits the current key of any layer, shown or hidden.
    bool WasPointInside(int32_t x, int32_t y) override;
    /// Brings the per-layer lists to the actor's layer count (dropping surplus entries from the
    /// front) and recopies every current key.
    void Synch() override;
    /// Draws the shown layers in order (outline passes first when the node's own outline is on),
    /// then updates and draws the sparks.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

    /// Switches to another actor without rewinding: the clock, the playing flag and the layer
    /// flags stay; the sparks are deleted and the node's local transform and colour reset. An
    /// unchanged pair does nothing.
    void SetActor(uint32_t actorFileID, uint32_t actorID);
    /// The actor played (its file loaded on first use); null when either id is none or it is
    /// missing.
    NP2DSActor* GetActor() const;
    uint32_t GetActorFileID() const { return mActorFileID; }
    uint32_t GetActorID() const { return mActorID; }

    /// Rewinds to time 0 and finishes every spark at once; the playing flag is not touched.
    void Reset();
    /// True when there is an actor, the node is not playing and the frame time has reached the
    /// actor's total time.
    bool WasPlayOver() const;

    /// The current key of layer (null past the layer count). It belongs to the player.
    NP2DSFrameRef* GetFrameRef(uint32_t layer) const;
    /// The layer's key at the frame time (null before its first key) and the key after it (null
    /// after the last one); both null without an actor or for a layer past its count.
    void GetCurNextFrameKey(uint32_t layer, NP2DSFrameRef*& current, NP2DSFrameRef*& next) const;
    /// Brings the current key of layer to the frame time: recopied when force is set or the key
    /// changed, interpolated toward the next key when the current one is smooth.
    void CalTempFrameRef(uint32_t layer, bool force);
    /// Gathers the events, sounds and sparks of the keys crossed between the previous clock and
    /// the clock, in layer order then key order; hidden layers fire nothing.
    void Collect();
    /// Plays every gathered sound as an effect (when effects are switched on).
    void PlaySound();
    /// Places every spark at the node, advances it by the last step and draws it.
    void PlaySpark();

    /// Milliseconds per animation frame; never 0 (a 0 is taken as 1 ms).
    uint16_t GetFrameDuration() const { return mFrameDuration; }
    void SetFrameDuration(uint16_t milliseconds);
    /// The clock in animation frames.
    uint16_t GetFrameTime() const { return mFrameTime; }
    void SetFrameTime(uint16_t frame) { mFrameTime = frame; }
    /// Playback time in milliseconds.
    uint32_t GetClock() const { return mClock; }
    void SetClock(uint32_t milliseconds) { mClock = milliseconds; }
    /// The clock before the latest playing update.
    uint32_t GetPrevClock() const { return mPrevClock; }
    void SetPrevClock(uint32_t milliseconds) { mPrevClock = milliseconds; }
    /// Seconds of the latest playing update.
    float GetLastStep() const { return mLastStep; }

    uint32_t GetLayerCount() const { return static_cast<uint32_t>(mCurKeys.size()); }
    /// Layer nodes for the actor actorID of file actorFileID, with picture nodes for its largest
    /// key frame, made now: switching to that actor later takes them without allocating.
    void ReserveFor(uint32_t actorFileID, uint32_t actorID);
    /// Sound names of the keys crossed in the latest update.
    const std::vector<std::string>& GetSounds() const { return mSounds; }
    uint32_t GetSparkCount() const { return static_cast<uint32_t>(mSparks.size()); }
    /// The playing copy at index; null past the list. It belongs to the player.
    NPParticleSFX* GetSpark(uint32_t index) const;

    /// The clock runs only while set; the end of a non-looping actor clears it.
    bool mPlaying = false;
    /// Per layer: a hidden layer is neither drawn nor fires events, sounds or sparks.
    std::vector<bool> mLayerVisible;
    /// Per layer: non-zero keeps the layer out of the outline passes.
    std::vector<uint32_t> mLayerNoOutline;
    /// Event names of the keys crossed in the latest update.
    std::vector<std::string> mEvents;

protected:
    /// Carries a lead layer's key values onto the node: world flips, angle, scale and translation
    /// become the node's local ones, the key's colour the node's.
    void ApplyLead(const NP2DSFrameRef& key);

    uint32_t mActorFileID;
    uint32_t mActorID;
    uint16_t mFrameDuration;
    float mLastStep = 0.0f;
    uint16_t mFrameTime = 0;
    uint32_t mPrevClock = 0;
    uint32_t mClock = 0;
    std::vector<std::unique_ptr<NP2DSFrameRef>> mCurKeys;
    // Layer nodes a smaller actor left over, for the next larger one (each is cloned afresh).
    std::vector<std::unique_ptr<NP2DSFrameRef>> mSpareKeys;
    std::vector<std::string> mSounds;
    std::vector<std::unique_ptr<NPParticleSFX>> mSparks;
    /// The layer whose key values the node carries since the last playing update (none after
    /// Synch): that key is drawn, hit-tested and bounded without its own world level and colour,
    /// so that the lead layer is placed once, by the node.
    uint32_t mLeadLayer = 0xFFFFFFFFu;
};
