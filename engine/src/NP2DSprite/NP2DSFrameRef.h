#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSTransRef.h"

class NP2DSFrame;
class NP2DSImageRef;
class NP2DSRenderPool;
class NPParticleSFX;

/// A 2D node showing one sprite frame, addressed by (frame file id, frame id). It serves as a
/// stand-alone node, as an animation key (Time, Smooth, Event, Sound, Gfxfile matter there) and as
/// an actor player's current key.
///
/// The node keeps its own copies of the frame's image placements, so that they can be warped per
/// node without touching the shared frame, and records what it draws into a retained draw list
/// that it replays while its final matrix, its render parameters and its frame stay the same and
/// every image of the last recording could be drawn.
class NP2DSFrameRef : public NP2DSTransRef {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    /// file: the sprite file the key belongs to (null for nodes built by code); not owned.
    explicit NP2DSFrameRef(NP2DSAssetFile* file = nullptr);
    /// Deletes the placements, the spark and the draw list, then the node.
    ~NP2DSFrameRef() override;

    /// The transform node's copy, then frame file, frame id, Time, Smooth, Event and Sound (not
    /// Gfxfile); rebuilds the placements.
    void Clone(const NPObjectRef* source) override;
    /// The transform block; the frame by "Path"/"File" (loading the file), "FrameID", "Resfile"
    /// (by Guid), "Frameid", later ones winning; the child elements "Gfxfile", "Time", "Event",
    /// "Sound", "Smooth". Rebuilds the placements and, with a Gfxfile, loads the spark.
    void LoadXml(TiXmlNode* node) override;
    /// The transform block, "Resfile", "Frameid", then "Gfxfile", "Time", "Event", "Sound", "Smooth".
    void SaveXml(TiXmlNode* node) const override;
    /// Transform block, frame file reference, frame id, Gfxfile, Time, Event, Sound, Smooth.
    bool SaveBin(NPStream* stream) const override;
    /// As SaveBin; rebuilds the placements and, with a Gfxfile, loads the spark.
    bool LoadBin(NPStream* stream) override;

    /// The frame's bounding rectangle, or empty without a frame.
    NPRect GetOrignBounding() override;
    /// True when a type-0 collider of the frame holds the point mapped through the inverse of the
    /// last final matrix.
    bool WasPointInside(int32_t x, int32_t y) override;
    /// Rebuilds the placements as copies of the frame's and forces a new recording.
    void Synch() override;
    /// Replays the draw list, or records it again when anything it depends on changed.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;
    /// As the transform node; a changed final matrix forces a new recording.
    void CalFinalM(const NPMatrix4x4& matrix) override;
    /// As the transform node; changed parameters force a new recording.
    bool CalRParam(const RParam& param) override;

    /// Stores the pair and rebuilds the placements when either differs; nothing otherwise.
    void SetFrame(uint32_t frameFileID, uint32_t frameID);
    /// The frame shown (its file loaded on first use); null when either id is none or it is missing.
    NP2DSFrame* GetFrame() const;
    uint32_t GetFrameFileID() const { return mFrameFileID; }
    uint32_t GetFrameID() const { return mFrameID; }

    /// Warps every placement i that is warped in the frames of both keys to the corners of a and b
    /// interpolated at t.
    void SetMorph(const NP2DSFrameRef* a, const NP2DSFrameRef* b, float t);

    uint32_t GetImageRefCount() const { return static_cast<uint32_t>(mImageRefs.size()); }
    /// Picture nodes for frames of up to count pictures, made now: showing such a frame later
    /// takes them without allocating.
    void ReserveImageRefs(uint32_t count);
    /// ReserveImageRefs for the frame frameID of file frameFileID.
    void ReserveFor(uint32_t frameFileID, uint32_t frameID);
    /// The node's own copy of placement index; null past the list.
    NP2DSImageRef* GetImageRef(uint32_t index) const;

    // Key data of an animation layer.
    const std::string& GetGfxfile() const { return mGfxfile; }
    void SetGfxfile(const std::string& file) { mGfxfile = file; }
    /// Key time in animation frames from the start of the actor.
    uint16_t GetTime() const { return mTime; }
    void SetTime(uint16_t time) { mTime = time; }
    /// Interpolate from this key toward the next.
    bool GetSmooth() const { return mSmooth; }
    void SetSmooth(bool smooth) { mSmooth = smooth; }
    const std::string& GetEvent() const { return mEvent; }
    void SetEvent(const std::string& event) { mEvent = event; }
    const std::string& GetSound() const { return mSound; }
    void SetSound(const std::string& sound) { mSound = sound; }
    /// The effect loaded from Gfxfile when the key was read: a template that players copy, never
    /// played by the key itself. Null without a Gfxfile or when the effect did not load.
    NPParticleSFX* GetSpark() const { return mSpark.get(); }

    /// The next SubRender records again.
    void SetNeedRecord() { mNeedRecord = true; }
    bool NeedsRecord() const { return mNeedRecord; }
    const NP2DSRenderPool& GetRenderPool() const { return *mRenderPool; }

protected:
    /// Draws every shown placement, first the eight outline passes when the node's own outline is
    /// on and param carries none. Output goes wherever the draw utilities send it.
    void DrawImageRefs(const NP2DSFrame& frame, const RParam& param);
    /// Replaces the spark by the effect of Gfxfile (none when it is empty or does not load).
    void LoadSpark();

    uint32_t mFrameFileID = kNone;
    uint32_t mFrameID = kNone;
    std::string mGfxfile;
    uint16_t mTime = 0;
    bool mSmooth = false;
    std::string mEvent;
    std::string mSound;
    std::unique_ptr<NPParticleSFX> mSpark;
    bool mNeedRecord = true;
    std::unique_ptr<NP2DSRenderPool> mRenderPool;
    std::vector<std::unique_ptr<NP2DSImageRef>> mImageRefs;
    // Picture nodes a smaller frame left over, for the next larger one (each is cloned afresh).
    std::vector<std::unique_ptr<NP2DSImageRef>> mSpareImageRefs;
};
