/*
 * Gives a 2D node its position and its draw settings. Angle, flips, scale and translation exist on
 * two levels, local and world; the setters store a value and mark the level, and CalFinalM
 * rebuilds marked levels and combines them with the parent's final matrix. Render computes a node
 * before its children, because a 2D child starts from the parent's result. CalRParam merges the
 * node's colour, filter and blend settings with those handed in, and the outline helpers derive
 * their pass settings from that result. The rest copies the values or moves them to and from XML
 * and binary.
 */
#include "NP2DSTransRef.h"

#include <algorithm>

#include "NPBinHelper.h"
#include "NPMathWrap.h"
#include "NPQuaternion.h"
#include "NPTransform.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSTransRef, NPNode)

namespace {

// Outline passes, in drawing order: the eight neighbours at one outline width.
constexpr float kOutlineOffsets[NP2DSTransRef::kOutlinePassCount][2] = {
    {-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

} // namespace

// Silhouette mode and the outline colour replace the node's own, while filter and blend settings
// stay the same as for the body. It reads mRParam, so CalRParam has to run first for current
// settings.
NP2DSTransRef::RParam NP2DSTransRef::OutlinePassParam() const {
    RParam outline = mRParam;
    outline.mTexEnv = kTexModeSilhouette;
    outline.mColor = mRParam.mOLInfo.mOutlineColor;
    return outline;
}

// k selects a neighbour and must be below kOutlinePassCount, as the table is indexed without a
// check. Pass 2 with w = 3 shifts by (3, -3). The shift multiplies from the left and so acts after
// the final matrix: the node's own scale and turn do not change the outline's width.
NPMatrix4x4 NP2DSTransRef::OutlinePassMatrix(uint32_t k, float w) const {
    NPMatrix4x4 shift;
    shift[12] = kOutlineOffsets[k][0] * w;
    shift[13] = kOutlineOffsets[k][1] * w;
    return shift * mFinalMatrix;
}

namespace {

// Scale, rotation and translation of one level from its authoring values. The z scale is always
// 1: 2D content is flat, and a z scale would only disturb the depth the batcher assigns.
void SetLevel(NPTransform& transform, float angle, uint8_t flips, const NPVector3& scale,
              const NPVector3& translation) {
    NPVector3 s(scale.x, scale.y, 1.0f);
    // A flip is a negated scale, so it mirrors about the level's origin: scale (2, 3) with kFlipX
    // becomes (-2, 3). On an already negative scale it cancels out.
    if ((flips & NP2DSTransRef::kFlipX) != 0) {
        s.x = -s.x;
    }
    if ((flips & NP2DSTransRef::kFlipY) != 0) {
        s.y = -s.y;
    }
    NPQuaternion rotation;
    rotation.FmAxisAngle(0.0f, 0.0f, 1.0f, angle * NPMathWrap::PI / 180.0f);
    transform.SetScale(s);
    transform.SetRotation(rotation);
    transform.SetTranslation(translation);
}

} // namespace

NP2DSTransRef::NP2DSTransRef(NP2DSAssetFile* file) : mAssetFile(file) {}

NP2DSTransRef::~NP2DSTransRef() {
    mSceneParams.clear();
}

void NP2DSTransRef::Clone(const NPObjectRef* source) {
    NPNode::Clone(source);
    const NP2DSTransRef* other = NPDynamicCast<NP2DSTransRef>(source);
    // For a source that is no 2D node only the base copy has run. mAssetFile is not taken over
    // here: the copy stays with the file it was built with.
    if (other == nullptr || other == this) {
        return;
    }
    mName = other->mName;
    mGridRow = other->mGridRow;
    mGridCol = other->mGridCol;
    mSceneParams = other->mSceneParams;
    mLocalAngle = other->mLocalAngle;
    mWorldAngle = other->mWorldAngle;
    mLocalAnglePivot = other->mLocalAnglePivot;
    mWorldAnglePivot = other->mWorldAnglePivot;
    mLocalFlips = other->mLocalFlips;
    mWorldFlips = other->mWorldFlips;
    mLocalScale = other->mLocalScale;
    mWorldScale = other->mWorldScale;
    mLocalTrans = other->mLocalTrans;
    mWorldTrans = other->mWorldTrans;
    mFilter = other->mFilter;
    mTexEnv = other->mTexEnv;
    mSrcABM = other->mSrcABM;
    mDstABM = other->mDstABM;
    mBColor = other->mBColor;
    mOLInfo = other->mOLInfo;
    // Only the authoring values are copied above, not the transforms built from them, so both
    // levels have to be rebuilt.
    mLocalDirty = true;
    mWorldDirty = true;
}

void NP2DSTransRef::Update(float seconds) {
    // A plain node takes its final matrix from its parent's in its Update, while this node computes
    // its own only when drawn. Without a current one here, a plain child would follow this node's
    // moves a frame late, and keep the stale place for good once updates stop (a paused game).
    if (HasPlainChild()) {
        CalFinalM(NPMatrix4x4::Identity);
    }
    for (NPRenderObject* child : mChildren) {
        child->Update(seconds);
    }
}

bool NP2DSTransRef::HasPlainChild() const {
    return std::any_of(mChildren.begin(), mChildren.end(), [](const NPRenderObject* child) {
        return child != nullptr && dynamic_cast<const NP2DSTransRef*>(child) == nullptr;
    });
}

void NP2DSTransRef::Render() {
    if (!IsVisible()) {
        return;
    }
    // Must come before the loop, since 2D children read this node's final matrix in CalFinalM. An
    // invisible node has returned above, which hides its whole subtree.
    SubRender(NPMatrix4x4::Identity, RParam());
    for (NPRenderObject* child : mChildren) {
        child->Render();
    }
}

void NP2DSTransRef::LoadXml(TiXmlNode* node) {
    if (node == nullptr) {
        return;
    }
    NPXmlHelper::ImportValue(node, "LocalAngle", mLocalAngle);
    NPXmlHelper::ImportValue(node, "WorldAngle", mWorldAngle);
    NPXmlHelper::ImportValue(node, "LocalAnglePivot", mLocalAnglePivot);
    NPXmlHelper::ImportValue(node, "WorldAnglePivot", mWorldAnglePivot);
    NPXmlHelper::ImportValue(node, "LocalFlips", mLocalFlips);
    NPXmlHelper::ImportValue(node, "WorldFlips", mWorldFlips);
    NPXmlHelper::ImportValue(node, "LocalScale", mLocalScale);
    NPXmlHelper::ImportValue(node, "WorldScale", mWorldScale);
    NPXmlHelper::ImportValue(node, "LocalTrans", mLocalTrans);
    NPXmlHelper::ImportValue(node, "WorldTrans", mWorldTrans);
    NPXmlHelper::ImportValue(node, "BColor", mBColor);
    NPXmlHelper::ImportValue(node, "Filter", mFilter);
    NPXmlHelper::ImportValue(node, "TexEnv", mTexEnv);
    NPXmlHelper::ImportValue(node, "SrcABM", mSrcABM);
    NPXmlHelper::ImportValue(node, "DstABM", mDstABM);
    NPXmlHelper::ImportValue(node, "OLInfo", mOLInfo);
}

void NP2DSTransRef::SaveXml(TiXmlNode* node) const {
    if (node == nullptr) {
        return;
    }
    NPXmlHelper::ExportValue(node, "LocalAngle", mLocalAngle);
    NPXmlHelper::ExportValue(node, "WorldAngle", mWorldAngle);
    NPXmlHelper::ExportValue(node, "LocalAnglePivot", mLocalAnglePivot);
    NPXmlHelper::ExportValue(node, "WorldAnglePivot", mWorldAnglePivot);
    NPXmlHelper::ExportValue(node, "LocalFlips", mLocalFlips);
    NPXmlHelper::ExportValue(node, "WorldFlips", mWorldFlips);
    NPXmlHelper::ExportValue(node, "LocalScale", mLocalScale);
    NPXmlHelper::ExportValue(node, "WorldScale", mWorldScale);
    NPXmlHelper::ExportValue(node, "LocalTrans", mLocalTrans);
    NPXmlHelper::ExportValue(node, "WorldTrans", mWorldTrans);
    NPXmlHelper::ExportValue(node, "BColor", mBColor);
    NPXmlHelper::ExportValue(node, "Filter", mFilter);
    NPXmlHelper::ExportValue(node, "TexEnv", mTexEnv);
    NPXmlHelper::ExportValue(node, "SrcABM", mSrcABM);
    NPXmlHelper::ExportValue(node, "DstABM", mDstABM);
    NPXmlHelper::ExportValue(node, "OLInfo", mOLInfo);
}

// The values are told apart by position alone, so this order is the format and LoadBin has to
// follow it exactly. Each export runs even after a failure, and the result is true only if all
// worked.
bool NP2DSTransRef::SaveBin(NPStream* stream) const {
    bool ok = NPBinHelper::ExportValue(stream, mLocalAngle);
    ok = NPBinHelper::ExportValue(stream, mWorldAngle) && ok;
    ok = NPBinHelper::ExportValue(stream, mLocalAnglePivot) && ok;
    ok = NPBinHelper::ExportValue(stream, mWorldAnglePivot) && ok;
    ok = NPBinHelper::ExportValue(stream, mLocalFlips) && ok;
    ok = NPBinHelper::ExportValue(stream, mWorldFlips) && ok;
    ok = NPBinHelper::ExportValue(stream, mLocalScale) && ok;
    ok = NPBinHelper::ExportValue(stream, mWorldScale) && ok;
    ok = NPBinHelper::ExportValue(stream, mLocalTrans) && ok;
    ok = NPBinHelper::ExportValue(stream, mWorldTrans) && ok;
    ok = NPBinHelper::ExportValue(stream, mBColor) && ok;
    ok = NPBinHelper::ExportValue(stream, mFilter) && ok;
    ok = NPBinHelper::ExportValue(stream, mTexEnv) && ok;
    ok = NPBinHelper::ExportValue(stream, mSrcABM) && ok;
    ok = NPBinHelper::ExportValue(stream, mDstABM) && ok;
    return NPBinHelper::ExportValue(stream, mOLInfo) && ok;
}

bool NP2DSTransRef::LoadBin(NPStream* stream) {
    bool ok = NPBinHelper::ImportValue(stream, mLocalAngle);
    ok = NPBinHelper::ImportValue(stream, mWorldAngle) && ok;
    ok = NPBinHelper::ImportValue(stream, mLocalAnglePivot) && ok;
    ok = NPBinHelper::ImportValue(stream, mWorldAnglePivot) && ok;
    ok = NPBinHelper::ImportValue(stream, mLocalFlips) && ok;
    ok = NPBinHelper::ImportValue(stream, mWorldFlips) && ok;
    ok = NPBinHelper::ImportValue(stream, mLocalScale) && ok;
    ok = NPBinHelper::ImportValue(stream, mWorldScale) && ok;
    ok = NPBinHelper::ImportValue(stream, mLocalTrans) && ok;
    ok = NPBinHelper::ImportValue(stream, mWorldTrans) && ok;
    ok = NPBinHelper::ImportValue(stream, mBColor) && ok;
    ok = NPBinHelper::ImportValue(stream, mFilter) && ok;
    ok = NPBinHelper::ImportValue(stream, mTexEnv) && ok;
    ok = NPBinHelper::ImportValue(stream, mSrcABM) && ok;
    ok = NPBinHelper::ImportValue(stream, mDstABM) && ok;
    return NPBinHelper::ImportValue(stream, mOLInfo) && ok;
}

NPRect NP2DSTransRef::GetOrignBounding() {
    return NPRect::Empty;
}

bool NP2DSTransRef::WasPointInside(int32_t /*x*/, int32_t /*y*/) {
    return false;
}

// Nothing to do for the node itself; the call is passed down. A child that is not a 2D node ends
// the walk on its branch, even if 2D nodes hang below it.
void NP2DSTransRef::Synch() {
    for (NPRenderObject* child : mChildren) {
        NP2DSTransRef* node = NPDynamicCast<NP2DSTransRef>(child);
        if (node != nullptr) {
            node->Synch();
        }
    }
}

void NP2DSTransRef::SubRender(const NPMatrix4x4& matrix, const RParam& /*param*/) {
    CalFinalM(matrix);
}

void NP2DSTransRef::CalFinalM(const NPMatrix4x4& matrix) {
    CalLocalM();
    CalWorldM();
    // Factors apply right to left: a point goes through local, world, matrix, then the parent.
    // With local translation 1, world scale 2 and world translation 10, the local origin lands at
    // x = 1 * 2 + 10 = 12 before matrix and parent. This is redone on each call, since the parent
    // can move without marking this node.
    const NPMatrix4x4 base = mParent != nullptr ? mParent->GetFinalMatrix() * matrix : matrix;
    mFinalMatrix = base * mWorld.GetMatrix() * mLocal.GetMatrix();

    // Rotation and scale are also kept apart from the matrix, for children to build on; the matrix
    // argument does not enter them. Scales multiply per axis, so local 2, world 3 and parent 0.5
    // give 3.
    const NPQuaternion rotation = mWorld.GetRotation() * mLocal.GetRotation();
    const NPVector3& ls = mLocal.GetScale();
    const NPVector3& ws = mWorld.GetScale();
    NPVector3 scale(ls.x * ws.x, ls.y * ws.y, ls.z * ws.z);
    if (mParent != nullptr) {
        const NPVector3& ps = mParent->GetFinalScale();
        mFinalRotation = mParent->GetFinalRotation() * rotation;
        scale = NPVector3(scale.x * ps.x, scale.y * ps.y, scale.z * ps.z);
    } else {
        mFinalRotation = rotation;
    }
    mFinalScale = scale;
}

bool NP2DSTransRef::CalRParam(const RParam& param) {
    RParam next;
    next.mColor = mBColor * param.mColor;
    // 0 means not set: a param filter of 2 beats the node's 1, and a param filter of 0 leaves the
    // 1. A caller can therefore not force 0 onto a node that has a value.
    next.mFilter = param.mFilter != 0 ? param.mFilter : mFilter;
    next.mTexEnv = param.mTexEnv != 0 ? param.mTexEnv : mTexEnv;
    next.mSrcABM = param.mSrcABM != 0 ? param.mSrcABM : mSrcABM;
    next.mDstABM = param.mDstABM != 0 ? param.mDstABM : mDstABM;
    next.mOLInfo = param.mOLInfo.mOutline ? param.mOLInfo : mOLInfo;
    if (next == mRParam) {
        return false;
    }
    mRParam = next;
    return true;
}

void NP2DSTransRef::CalLocalM() {
    if (!mLocalDirty) {
        return;
    }
    SetLevel(mLocal, mLocalAngle, mLocalFlips, mLocalScale, mLocalTrans);
    // Turn and scale about the pivot: p lands at R S (p - pivot) + pivot + LocalTrans.
    const NPVector3 moved = mLocal.GetMatrix() * (-mLocalAnglePivot);
    // With pivot (10, 0), a turn of 180 degrees and no translation, moved is (10, 0) and the
    // level's translation becomes (20, 0). The pivot itself then maps to (-10, 0) + (20, 0) = (10,
    // 0), so it stays in place. moved already holds LocalTrans, which SetLevel put into the
    // matrix.
    mLocal.SetTranslation(moved + mLocalAnglePivot);
    mLocalDirty = false;
}

void NP2DSTransRef::CalWorldM() {
    if (!mWorldDirty) {
        return;
    }
    // The world level turns about the origin: WorldAnglePivot is carried but never applied.
    SetLevel(mWorld, mWorldAngle, mWorldFlips, mWorldScale, mWorldTrans);
    mWorldDirty = false;
}

NPRect NP2DSTransRef::GetLocalBounding() {
    CalLocalM();
    return mLocal.GetMatrix() * GetOrignBounding();
}

// Covers the node's own two levels only; the parent's transform is not included, so the rectangle
// is in the parent's space.
NPRect NP2DSTransRef::GetWorldBounding() {
    CalWorldM();
    return mWorld.GetMatrix() * GetLocalBounding();
}

// The setters replace the value and only mark the level; several changes in a row cost one
// rebuild, at the next CalFinalM or bounding call.
void NP2DSTransRef::SetLocalAngle(float degrees) {
    mLocalAngle = degrees;
    mLocalDirty = true;
}
void NP2DSTransRef::SetWorldAngle(float degrees) {
    mWorldAngle = degrees;
    mWorldDirty = true;
}
void NP2DSTransRef::SetLocalAnglePivot(const NPVector3& pivot) {
    mLocalAnglePivot = pivot;
    mLocalDirty = true;
}
void NP2DSTransRef::SetWorldAnglePivot(const NPVector3& pivot) {
    mWorldAnglePivot = pivot;
    mWorldDirty = true;
}
void NP2DSTransRef::SetLocalFlips(uint8_t flips) {
    mLocalFlips = flips;
    mLocalDirty = true;
}
void NP2DSTransRef::SetWorldFlips(uint8_t flips) {
    mWorldFlips = flips;
    mWorldDirty = true;
}
void NP2DSTransRef::SetLocalScale(const NPVector3& scale) {
    mLocalScale = scale;
    mLocalDirty = true;
}
void NP2DSTransRef::SetWorldScale(const NPVector3& scale) {
    mWorldScale = scale;
    mWorldDirty = true;
}
void NP2DSTransRef::SetLocalTrans(const NPVector3& translation) {
    mLocalTrans = translation;
    mLocalDirty = true;
}
// Unlike the scale, whose z SetLevel replaces by 1, the translation keeps its z.
void NP2DSTransRef::SetWorldTrans(const NPVector3& translation) {
    mWorldTrans = translation;
    mWorldDirty = true;
}
