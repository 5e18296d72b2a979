#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSAsset.h"
#include "NPRect.h"

class NP2DSCollider;
class NP2DSImageRef;

/// One still picture of the sprite system: an ordered set of image placements, named collision
/// rectangles and a bounding rectangle. A nine-slice frame (AcceptScale) holds its slices in
/// reading order, top-left first; a per-language frame (MulLanguage) holds one alternative
/// placement per language and shows the one at NPConfig::mGlobalLang.
class NP2DSFrame : public NP2DSAsset {
public:
    NP_DECLARE_RTTI

    /// Nine-slice cells in reading order.
    enum Slice : uint32_t {
        kSliceTopLeft = 0,
        kSliceTop = 1,
        kSliceTopRight = 2,
        kSliceLeft = 3,
        kSliceCentre = 4,
        kSliceRight = 5,
        kSliceBottomLeft = 6,
        kSliceBottom = 7,
        kSliceBottomRight = 8,
    };

    NP2DSFrame(uint32_t frameID, const std::string& name, NP2DSAssetFile* file);
    explicit NP2DSFrame(NP2DSAssetFile* file);
    /// Deletes the placements and the colliders.
    ~NP2DSFrame() override;

    /// "ID", "Name", "Bounding", "BoundCustom", "AcceptScale", "MulLanguage", then one placement per
    /// child of "ImageRefList" and one collider per child of "ColliderList" (appended). Without
    /// BoundCustom the bounding rectangle is computed afterwards.
    void LoadXml(TiXmlNode* node) override;
    void SaveXml(TiXmlNode* node) const override;
    /// The frame record; Bounding is taken as stored. False when the stream ended inside it or a
    /// count is larger than the bytes left could hold.
    bool LoadBin(NPStream* stream) override;
    /// The frame record, with freshly computed bounds unless BoundCustom is set (the frame file
    /// stores them in the frame first, RefreshBounding).
    bool SaveBin(NPStream* stream) const override;
    /// Name, Bounding, the three flags, then copies of the source's placements and colliders in
    /// place of this frame's own.
    void Clone(const NP2DSAsset* source) override;

    const NPRect& GetBounding() const { return mBounding; }
    void SetBounding(const NPRect& bounding) { mBounding = bounding; }
    /// Nine-slice: the sum of the edge and centre slices' sizes. Otherwise the union of the
    /// placements' world bounds, its top-left pulled to the frame origin when it lies right or
    /// below it.
    NPRect CalBounding() const;
    /// Bounding = CalBounding, unless BoundCustom is set.
    void RefreshBounding();

    bool GetBoundCustom() const { return mBoundCustom; }
    void SetBoundCustom(bool value) { mBoundCustom = value; }
    bool GetMulLanguage() const { return mMulLanguage; }
    void SetMulLanguage(bool value) { mMulLanguage = value; }
    bool GetAcceptScale() const { return mAcceptScale; }
    void SetAcceptScale(bool value) { mAcceptScale = value; }

    uint32_t GetImageRefCount() const { return static_cast<uint32_t>(mImageRefs.size()); }
    /// Null for an index past the list.
    NP2DSImageRef* GetImageRef(uint32_t index) const;
    /// Takes ownership and appends.
    void AddImageRef(std::unique_ptr<NP2DSImageRef> imageRef);

    uint32_t GetColliderCount() const { return static_cast<uint32_t>(mColliders.size()); }
    /// Null for an index past the list.
    NP2DSCollider* GetCollider(uint32_t index) const;
    void AddCollider(std::unique_ptr<NP2DSCollider> collider);

    /// Whether the placement at index is drawn: always, unless the frame is per-language, in
    /// which case only the one at NPConfig::mGlobalLang.
    bool IsImageRefShown(uint32_t index) const;

private:
    NPRect mBounding;
    bool mBoundCustom = false;
    bool mMulLanguage = false;
    bool mAcceptScale = false;
    std::vector<std::unique_ptr<NP2DSImageRef>> mImageRefs;
    std::vector<std::unique_ptr<NP2DSCollider>> mColliders;
};
