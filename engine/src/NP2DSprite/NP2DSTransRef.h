#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NP2DSOLInfo.h"
#include "NPColor.h"
#include "NPMatrix4x4.h"
#include "NPNode.h"
#include "NPRect.h"
#include "NPVector3.h"
#include "NPXmlNode.h"

class NP2DSAssetFile;
class NPStream;

/// Base of every node that places 2D sprite content: a two-level placement (a local level turning
/// and scaling about a pivot, then a world level turning about the origin) and the render
/// parameters it hands down to what it draws.
///
/// Drawing follows one pattern throughout the family: a parent hands its child a matrix and a
/// render-parameter record; the child combines the matrix with its own transforms (CalFinalM), the
/// parameters with its own (CalRParam), draws, and hands both on to what it contains.
///
/// The authoring fields (angles, pivots, flips, scales, translations) drive the render object's
/// local and world transforms lazily: every setter marks the level's dirty flag, and the transforms
/// are rebuilt at the next CalFinalM. Code that writes a field directly (derived classes) marks the
/// flag itself with SetLocalDirty / SetWorldDirty; without it the node keeps its old transform.
class NP2DSTransRef : public NPNode {
public:
    NP_DECLARE_RTTI

    /// Flip bits of LocalFlips / WorldFlips.
    static constexpr uint8_t kFlipX = 1;
    static constexpr uint8_t kFlipY = 2;
    /// Grid cell of a node that sits in no scene-layer cell.
    static constexpr int32_t kNoCell = 65535;

    /// A name/text pair attached by a scene layer.
    struct SParam {
        std::string mName;
        std::string mText;
    };

    /// Render parameters handed from a node to what it draws. In a record handed down, a code of 0
    /// and an outline that is off mean "not set": the child keeps its own.
    struct RParam {
        uint32_t mFilter = 0;
        uint32_t mTexEnv = 0;
        uint32_t mSrcABM = 0;
        uint32_t mDstABM = 0;
        NPColor mColor = NPColor::White;
        NP2DSOLInfo mOLInfo;

        bool operator==(const RParam& o) const {
            return mFilter == o.mFilter && mTexEnv == o.mTexEnv && mSrcABM == o.mSrcABM &&
                   mDstABM == o.mDstABM && mColor == o.mColor && mOLInfo == o.mOLInfo;
        }
        bool operator!=(const RParam& o) const { return !(*this == o); }
    };

    /// file: the sprite file the node belongs to, may be null; not owned.
    explicit NP2DSTransRef(NP2DSAssetFile* file = nullptr);
    /// Frees the scene parameters, then the children (as every node).
    ~NP2DSTransRef() override;

    /// The render object's copy, then the name, grid cell, scene parameters and every authoring
    /// value of an NP2DSTransRef source; both dirty flags set. The asset file and the current
    /// render parameters stay this node's own.
    void Clone(const NPObjectRef* source) override;
    /// Updates the children in order (the node itself holds no per-frame state); first brings the
    /// final matrix up to date when a child is a plain node, which derives its own from it.
    void Update(float seconds) override;
    /// Nothing while invisible (children included); else SubRender(identity, default parameters),
    /// then every child's Render.
    void Render() override;

    /// The 16 authoring values as child value elements of node ("LocalAngle" ... "OLInfo"); an
    /// absent element leaves its field. Loading does not touch the dirty flags.
    virtual void LoadXml(TiXmlNode* node);
    virtual void SaveXml(TiXmlNode* node) const;
    /// The same 16 values in the binary encoding, nothing before or after. Returns whether all of
    /// them were transferred (a truncated stream leaves the fields it did not reach).
    virtual bool SaveBin(NPStream* stream) const;
    virtual bool LoadBin(NPStream* stream);

    /// The untransformed bounds of the content: empty for the bare node.
    virtual NPRect GetOrignBounding();
    /// Hit test in the parent's pixel space: false for the bare node.
    virtual bool WasPointInside(int32_t x, int32_t y);
    /// Re-reads what the node shows from the sprite files; the bare node passes it to every child
    /// that is an NP2DSTransRef.
    virtual void Synch();
    /// Draws the node under matrix and parent's parameters: the bare node only computes its
    /// final matrix.
    virtual void SubRender(const NPMatrix4x4& matrix, const RParam& param);
    /// Final matrix = (parent's final matrix x) matrix x world x local; final rotation and scale
    /// accumulate the same way.
    virtual void CalFinalM(const NPMatrix4x4& matrix);
    /// Combines param with the node's own values into the current render parameters. Returns
    /// whether they differ from the ones stored before.
    virtual bool CalRParam(const RParam& param);

    /// Brings the local / world transform up to date when its dirty flag is set.
    void CalLocalM();
    void CalWorldM();
    /// GetOrignBounding through the local transform; through local and world transforms.
    NPRect GetLocalBounding();
    NPRect GetWorldBounding();

    void AddSceneParam(const SParam& param) { mSceneParams.push_back(param); }
    const std::vector<SParam>& GetSceneParams() const { return mSceneParams; }

    // Authoring fields. Each setter marks its level dirty.
    float GetLocalAngle() const { return mLocalAngle; }
    void SetLocalAngle(float degrees);
    float GetWorldAngle() const { return mWorldAngle; }
    void SetWorldAngle(float degrees);
    const NPVector3& GetLocalAnglePivot() const { return mLocalAnglePivot; }
    void SetLocalAnglePivot(const NPVector3& pivot);
    /// Stored and saved; no computation reads it.
    const NPVector3& GetWorldAnglePivot() const { return mWorldAnglePivot; }
    void SetWorldAnglePivot(const NPVector3& pivot);
    uint8_t GetLocalFlips() const { return mLocalFlips; }
    void SetLocalFlips(uint8_t flips);
    uint8_t GetWorldFlips() const { return mWorldFlips; }
    void SetWorldFlips(uint8_t flips);
    const NPVector3& GetLocalScale() const { return mLocalScale; }
    void SetLocalScale(const NPVector3& scale);
    const NPVector3& GetWorldScale() const { return mWorldScale; }
    void SetWorldScale(const NPVector3& scale);
    const NPVector3& GetLocalTrans() const { return mLocalTrans; }
    void SetLocalTrans(const NPVector3& translation);
    const NPVector3& GetWorldTrans() const { return mWorldTrans; }
    void SetWorldTrans(const NPVector3& translation);

    void SetLocalDirty() { mLocalDirty = true; }
    void SetWorldDirty() { mWorldDirty = true; }
    bool IsLocalDirty() const { return mLocalDirty; }
    bool IsWorldDirty() const { return mWorldDirty; }

    // Render values of the node itself (no transform effect, no dirty flag).
    uint32_t GetFilter() const { return mFilter; }
    void SetFilter(uint32_t filter) { mFilter = filter; }
    uint32_t GetTexEnv() const { return mTexEnv; }
    void SetTexEnv(uint32_t texEnv) { mTexEnv = texEnv; }
    uint32_t GetSrcABM() const { return mSrcABM; }
    void SetSrcABM(uint32_t code) { mSrcABM = code; }
    uint32_t GetDstABM() const { return mDstABM; }
    void SetDstABM(uint32_t code) { mDstABM = code; }
    const NPColor& GetBColor() const { return mBColor; }
    void SetBColor(const NPColor& color) { mBColor = color; }
    const NP2DSOLInfo& GetOLInfo() const { return mOLInfo; }
    void SetOLInfo(const NP2DSOLInfo& info) { mOLInfo = info; }

    /// The result of the last CalRParam.
    const RParam& GetRParam() const { return mRParam; }

    // Outlines: eight passes of the node's picture in the outline colour, shifted by the outline
    // width toward the eight neighbours, before the normal pass.
    static constexpr uint32_t kOutlinePassCount = 8;
    /// Texture mode that draws the outline colour with the texture's alpha.
    static constexpr uint32_t kTexModeSilhouette = 3;
    /// Whether the node draws its own outline passes: its outline is on and the incoming
    /// parameters carry none (an outer node's outline already covers it).
    bool DrawsOwnOutline(const RParam& incoming) const { return mOLInfo.mOutline && !incoming.mOLInfo.mOutline; }
    /// The last computed parameters as an outline pass draws them.
    RParam OutlinePassParam() const;
    /// The last final matrix shifted for outline pass k at width w. The shift comes after the final
    /// matrix, so the outline is as wide on screen whatever the node's scale or rotation.
    NPMatrix4x4 OutlinePassMatrix(uint32_t k, float w) const;

    int32_t GetGridRow() const { return mGridRow; }
    int32_t GetGridCol() const { return mGridCol; }
    void SetGridCell(int32_t row, int32_t col) {
        mGridRow = row;
        mGridCol = col;
    }

    /// Not owned; may be null.
    NP2DSAssetFile* GetAssetFile() const { return mAssetFile; }
    void SetAssetFile(NP2DSAssetFile* file) { mAssetFile = file; }

protected:
    /// Whether a child is no NP2DSTransRef (a plain node, a particle effect).
    bool HasPlainChild() const;

    int32_t mGridRow = kNoCell;
    int32_t mGridCol = kNoCell;
    std::vector<SParam> mSceneParams;
    float mLocalAngle = 0.0f; // degrees, clockwise on screen
    float mWorldAngle = 0.0f;
    NPVector3 mLocalAnglePivot{0.0f, 0.0f, 0.0f};
    NPVector3 mWorldAnglePivot{0.0f, 0.0f, 0.0f};
    uint8_t mLocalFlips = 0;
    uint8_t mWorldFlips = 0;
    NPVector3 mLocalScale{1.0f, 1.0f, 1.0f}; // only x and y take effect
    NPVector3 mWorldScale{1.0f, 1.0f, 1.0f};
    NPVector3 mLocalTrans{0.0f, 0.0f, 0.0f};
    NPVector3 mWorldTrans{0.0f, 0.0f, 0.0f};
    uint32_t mFilter = 0;
    uint32_t mTexEnv = 0;
    uint32_t mSrcABM = 0;
    uint32_t mDstABM = 0;
    NPColor mBColor = NPColor::White;
    NP2DSOLInfo mOLInfo;
    RParam mRParam;
    bool mLocalDirty = true;
    bool mWorldDirty = true;
    NP2DSAssetFile* mAssetFile; // not owned
};
