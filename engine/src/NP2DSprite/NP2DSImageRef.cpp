/*
 * Resolves an (image file id, image id) pair to an image, places it with the node's matrix and
 * draws it as a plain quad or stretched over four free corners. mFreedom chooses between the two
 * in drawing and bounds, and also decides whether the corners are written to or read from a file.
 * GetImage looks the image up anew on each call, so no image pointer is kept between calls.
 * SubRender refreshes mFinalMatrix, which WasPointInside later inverts, so a hit test refers to
 * the placement as last rendered.
 */
#include "NP2DSImageRef.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "NP2DSFileRef.h"
#include "NP2DSImage.h"
#include "NP2DSImageFile.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPMathWrap.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSImageRef, NP2DSTransRef)

namespace {

// Indexed by Corner, so the order is not clockwise: "PolyVtx1" is the bottom-right corner and
// "PolyVtx3" the top-right. LoadXml and SaveXml share the table, which keeps their names in step.
const char* const kPolyVtxNames[NP2DSImageRef::kCornerCount] = {"PolyVtx0", "PolyVtx1", "PolyVtx2",
                                                                "PolyVtx3"};

} // namespace

NP2DSImageRef::NP2DSImageRef(NP2DSAssetFile* file) : NP2DSTransRef(file) {}

NP2DSImageRef::~NP2DSImageRef() = default;

int32_t NP2DSImageRef::TruncToPixel(float value) {
    return NPMathWrap::TruncToInt32(value);
}

NP2DSImage* NP2DSImageRef::GetImage() const {
    // Any of the three leaves nothing to look up; the registry pointer is tested too, so a call
    // without a registry gives null instead of a crash.
    if (mImageFileID == kNone || mImageID == kNone || NP2DSImageFileMgr::sInstance == nullptr) {
        return nullptr;
    }
    NP2DSImageFile* file = NP2DSImageFileMgr::sInstance->GetFile(mImageFileID);
    return file != nullptr ? file->GetImage(mImageID) : nullptr;
}

const NPVector2& NP2DSImageRef::GetPolyVtx(uint32_t index) const {
    return index < kCornerCount ? mPolyVtx[index] : NPVector2::Zero;
}

bool NP2DSImageRef::SetPolyVtx(uint32_t index, const NPVector2& vertex) {
    if (index >= kCornerCount) {
        return false;
    }
    mPolyVtx[index] = vertex;
    return true;
}

// Without an image both sizes are 0 and all four corners fall on the origin. A 64 by 32 image
// gives (0, 0), (64, 32), (0, 32), (64, 0) in index order.
void NP2DSImageRef::ResetPolyVtx() {
    const NP2DSImage* image = GetImage();
    const float w = image != nullptr ? image->GetSrcW() : 0.0f;
    const float h = image != nullptr ? image->GetSrcH() : 0.0f;
    mPolyVtx[kTopLeft] = NPVector2(0.0f, 0.0f);
    mPolyVtx[kBottomRight] = NPVector2(w, h);
    mPolyVtx[kBottomLeft] = NPVector2(0.0f, h);
    mPolyVtx[kTopRight] = NPVector2(w, 0.0f);
}

void NP2DSImageRef::Clone(const NPObjectRef* source) {
    NP2DSTransRef::Clone(source);
    const NP2DSImageRef* other = NPDynamicCast<NP2DSImageRef>(source);
    // The base copy above has already run by now; a source of another type just adds nothing of
    // the image part.
    if (other == nullptr || other == this) {
        return;
    }
    mImageFileID = other->mImageFileID;
    mImageID = other->mImageID;
    mFreedom = other->mFreedom;
    std::copy(other->mPolyVtx, other->mPolyVtx + kCornerCount, mPolyVtx);
}

void NP2DSImageRef::LoadXml(TiXmlNode* node) {
    NP2DSTransRef::LoadXml(node);
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    // "ID" belongs to the by-name form and is read only when that form gave a file. The Guid
    // attributes follow so that they can overwrite both ids.
    if (NP2DSAssetFileMgr::ImportLegacyFile(element, NP2DSImageFileMgr::sInstance, mImageFileID)) {
        NPXmlHelper::ImportAttri(element, "ID", mImageID);
    }
    NPXmlHelper::ImportImage(element, "Resfile", mImageFileID);
    NPXmlHelper::ImportAttri(element, "Imageid", mImageID);
    NPXmlHelper::ImportValue(element, "Freedom", mFreedom);
    // Must follow the id reads, since the rectangle comes from the image they name, and precede
    // the corner reads, which would otherwise be overwritten.
    ResetPolyVtx();
    if (mFreedom) {
        for (uint32_t k = 0; k < kCornerCount; ++k) {
            NPXmlHelper::ImportValue(element, kPolyVtxNames[k], mPolyVtx[k]);
        }
    }
}

void NP2DSImageRef::SaveXml(TiXmlNode* node) const {
    NP2DSTransRef::SaveXml(node);
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportImage(element, "Resfile", mImageFileID);
    NPXmlHelper::ExportAttri(element, "Imageid", mImageID);
    NPXmlHelper::ExportValue(element, "Freedom", mFreedom);
    // Corners of an unwarped placement are not stored, so changed ones do not survive a save and
    // load through XML: LoadXml puts them back on the image rectangle.
    if (mFreedom) {
        for (uint32_t k = 0; k < kCornerCount; ++k) {
            NPXmlHelper::ExportValue(element, kPolyVtxNames[k], mPolyVtx[k]);
        }
    }
}

bool NP2DSImageRef::SaveBin(NPStream* stream) const {
    bool ok = NP2DSTransRef::SaveBin(stream) && NPBinHelper::ExportImage(stream, mImageFileID) &&
              NPBinHelper::ExportValue(stream, mImageID) && NPBinHelper::ExportValue(stream, mFreedom);
    // The flag just written tells the reader whether four corners follow, so LoadBin has to keep
    // exactly this order. After a failed write the remaining ones are skipped.
    if (mFreedom) {
        for (uint32_t k = 0; k < kCornerCount; ++k) {
            ok = ok && NPBinHelper::ExportValue(stream, mPolyVtx[k]);
        }
    }
    return ok;
}

bool NP2DSImageRef::LoadBin(NPStream* stream) {
    bool ok = NP2DSTransRef::LoadBin(stream) && NPBinHelper::ImportImage(stream, mImageFileID) &&
              NPBinHelper::ImportValue(stream, mImageID) && NPBinHelper::ImportValue(stream, mFreedom);
    // ok is tested as well because mFreedom may not hold the stream's value after a failed read.
    if (ok && mFreedom) {
        for (uint32_t k = 0; k < kCornerCount; ++k) {
            ok = ok && NPBinHelper::ImportValue(stream, mPolyVtx[k]);
        }
    }
    return ok;
}

// Each side comes from the two corners named for it, and the warped case needs no image. Top-left
// (2.7, 1), bottom-left (0.5, 9), top-right (10.9, -3.5) and bottom-right (8, 12.2) give left 0,
// top -3, right 10, bottom 12.
NPRect NP2DSImageRef::GetOrignBounding() {
    if (mFreedom) {
        return NPRect(TruncToPixel(std::min(mPolyVtx[kTopLeft].x, mPolyVtx[kBottomLeft].x)),
                      TruncToPixel(std::min(mPolyVtx[kTopLeft].y, mPolyVtx[kTopRight].y)),
                      TruncToPixel(std::max(mPolyVtx[kBottomRight].x, mPolyVtx[kTopRight].x)),
                      TruncToPixel(std::max(mPolyVtx[kBottomRight].y, mPolyVtx[kBottomLeft].y)));
    }
    const NP2DSImage* image = GetImage();
    return image != nullptr ? NPRect(0, 0, image->GetSrcW(), image->GetSrcH()) : NPRect::Empty;
}

bool NP2DSImageRef::WasPointInside(int32_t x, int32_t y) {
    // Checked even when warped, where the bounds alone would not need an image: a placement that
    // shows nothing cannot be hit.
    if (GetImage() == nullptr) {
        return false;
    }
    const NPMatrix4x4 inverse = mFinalMatrix.GetInvert();
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The matrix keeps its translation in elements 12 and 13, and the point is taken at z = 0.
    // With a pure shift of (100, 50) and a 64 by 32 image, (110, 60) maps to (10, 10) and hits,
    // while (164, 60) maps to x = 64 and misses.
    const int32_t lx = TruncToPixel(inverse[0] * fx + inverse[4] * fy + inverse[12]);
    const int32_t ly = TruncToPixel(inverse[1] * fx + inverse[5] * fy + inverse[13]);
    const NPRect bounds = GetOrignBounding();
    return bounds.left <= lx && lx < bounds.right && bounds.top <= ly && ly < bounds.bottom;
}

void NP2DSImageRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    // Done before the image check, so the matrix used by WasPointInside is current even if nothing
    // gets drawn.
    CalFinalM(matrix);
    CalRParam(param);
    const NP2DSImage* image = GetImage();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (image == nullptr || util == nullptr) {
        return;
    }
    const RParam& current = mRParam;
    // Tests the parameters handed down, not the combined mRParam. The passes go first so that the
    // image drawn last covers their middle and only the rim shows.
    if (DrawsOwnOutline(param)) {
        const float w = static_cast<float>(mOLInfo.mOutlineWidth);
        for (uint32_t k = 0; k < kOutlinePassCount; ++k) {
            const NPMatrix4x4 shifted = OutlinePassMatrix(k, w);
            if (mFreedom) {
                util->DrawMorph(image, mPolyVtx, shifted, mOLInfo.mOutlineColor, kTexModeSilhouette,
                                current.mFilter, current.mSrcABM, current.mDstABM);
            } else {
                util->DrawImage(image, shifted, mOLInfo.mOutlineColor, kTexModeSilhouette, current.mFilter,
                                current.mSrcABM, current.mDstABM);
            }
        }
    }
    // The same choice as in the outline passes, so outline and image share one shape.
    if (mFreedom) {
        util->DrawMorph(image, mPolyVtx, mFinalMatrix, current.mColor, current.mTexEnv, current.mFilter,
                        current.mSrcABM, current.mDstABM);
    } else {
        util->DrawImage(image, mFinalMatrix, current.mColor, current.mTexEnv, current.mFilter,
                        current.mSrcABM, current.mDstABM);
    }
}
