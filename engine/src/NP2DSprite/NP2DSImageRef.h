#pragma once

#include <cstdint>

#include "NP2DSTransRef.h"
#include "NPVector2.h"

class NP2DSImage;

/// Places one image of an image file inside a frame: the image named by (image file id, image id),
/// positioned by the node's 2D transform, optionally warped to four free corners ("Freedom") and
/// drawn with an optional outline.
///
/// The image is resolved through the image registry on every use, so a placement survives its
/// image file being unloaded and loaded again.
class NP2DSImageRef : public NP2DSTransRef {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    /// Free corner order, the vertex order of every image quad.
    enum Corner : uint32_t {
        kTopLeft = 0,
        kBottomRight = 1,
        kBottomLeft = 2,
        kTopRight = 3,
        kCornerCount = 4,
    };

    /// file: the sprite file the placement belongs to, may be null; not owned.
    explicit NP2DSImageRef(NP2DSAssetFile* file = nullptr);
    ~NP2DSImageRef() override;

    /// The transform node's copy, then image file id, image id, Freedom and the free corners.
    void Clone(const NPObjectRef* source) override;
    /// The transform block, then "Path"/"File"/"ID" (by name, loading the file), "Resfile"/"Imageid"
    /// (by Guid; they win), "Freedom", and "PolyVtx0".."PolyVtx3" over corners reset to the image's
    /// rectangle.
    void LoadXml(TiXmlNode* node) override;
    /// The transform block, "Resfile", "Imageid", "Freedom" and, when warped, the four corners.
    void SaveXml(TiXmlNode* node) const override;
    bool SaveBin(NPStream* stream) const override;
    /// Does not reset the free corners: without Freedom they keep their values.
    bool LoadBin(NPStream* stream) override;

    /// Warped: the box around the free corners; else (0, 0, SrcW, SrcH) of the image, or empty.
    NPRect GetOrignBounding() override;
    /// The point mapped through the inverse of the last final matrix, against GetOrignBounding
    /// (left and top inclusive, right and bottom exclusive).
    bool WasPointInside(int32_t x, int32_t y) override;
    /// Draws the image (warped or not) with its outline passes first when its own outline is on
    /// and the parameters handed down carry none.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

    /// The image shown, loading its file on first use; null when either id is none or the file or
    /// the image is missing.
    NP2DSImage* GetImage() const;
    uint32_t GetImageFileID() const { return mImageFileID; }
    uint32_t GetImageID() const { return mImageID; }
    void SetImage(uint32_t imageFileID, uint32_t imageID) {
        mImageFileID = imageFileID;
        mImageID = imageID;
    }

    bool GetFreedom() const { return mFreedom; }
    void SetFreedom(bool freedom) { mFreedom = freedom; }
    /// Corner index 0..3 (see Corner); a corner outside that range reads as (0, 0).
    const NPVector2& GetPolyVtx(uint32_t index) const;
    /// Stores corner index; false (nothing stored) for an index outside 0..3.
    bool SetPolyVtx(uint32_t index, const NPVector2& vertex);
    const NPVector2* GetPolyVtxs() const { return mPolyVtx; }
    /// Corners at the image rectangle: (0, 0), (w, h), (0, h), (w, 0) with the image's size.
    void ResetPolyVtx();

    /// A coordinate truncated toward zero to whole pixels; NaN gives 0 and values past the int32
    /// range stop at its ends (corners and matrices may come from files).
    static int32_t TruncToPixel(float value);

private:
    uint32_t mImageFileID = kNone;
    uint32_t mImageID = kNone;
    bool mFreedom = false;
    NPVector2 mPolyVtx[kCornerCount];
};
