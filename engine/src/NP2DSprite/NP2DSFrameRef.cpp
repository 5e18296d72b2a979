/*
 * Draws one frame as a node in the transform tree and caches the drawing. The node holds its own
 * copies of the frame's placements, so morphing bends the copies and leaves the shared frame
 * alone. Synch refreshes those copies whenever the frame reference changes. A changed frame,
 * matrix, render parameter or morph sets mNeedRecord; SubRender then records the placements into
 * the node's render pool, and otherwise submits the earlier recording again.
 */
#include "NP2DSFrameRef.h"

#include <algorithm>

#include "NP2DSCollider.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameFile.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderPool.h"
#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPMathWrap.h"
#include "NPParticleSFX.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSFrameRef, NP2DSTransRef)

NP2DSFrameRef::NP2DSFrameRef(NP2DSAssetFile* file)
    : NP2DSTransRef(file), mRenderPool(std::make_unique<NP2DSRenderPool>()) {}

NP2DSFrameRef::~NP2DSFrameRef() = default;

// Looked up anew on every call instead of keeping a pointer, so the node holds nothing that could
// dangle when the registry or the file goes away. Callers have to expect null.
NP2DSFrame* NP2DSFrameRef::GetFrame() const {
    if (mFrameFileID == kNone || mFrameID == kNone || NP2DSFrameFileMgr::sInstance == nullptr) {
        return nullptr;
    }
    NP2DSFrameFile* file = NP2DSFrameFileMgr::sInstance->GetFile(mFrameFileID);
    return file != nullptr ? file->GetFrame(mFrameID) : nullptr;
}

NP2DSImageRef* NP2DSFrameRef::GetImageRef(uint32_t index) const {
    return index < mImageRefs.size() ? mImageRefs[index].get() : nullptr;
}

// Setting the same pair again returns early, which keeps the recording and any morphed corners.
// Synch would reset both.
void NP2DSFrameRef::SetFrame(uint32_t frameFileID, uint32_t frameID) {
    if (frameFileID == mFrameFileID && frameID == mFrameID) {
        return;
    }
    mFrameFileID = frameFileID;
    mFrameID = frameID;
    Synch();
}

// Makes the node's placements match the frame one for one, index for index. Surplus objects are
// parked in mSpareImageRefs instead of deleted: going from 5 placements to 2 parks 3, and going on
// to 4 takes 2 of them back without allocating. An unresolved frame counts as 0 and parks them
// all.
void NP2DSFrameRef::Synch() {
    const NP2DSFrame* frame = GetFrame();
    const uint32_t count = frame != nullptr ? frame->GetImageRefCount() : 0;
    while (mImageRefs.size() < count) {
        if (mSpareImageRefs.empty()) {
            mImageRefs.push_back(std::make_unique<NP2DSImageRef>(nullptr));
        } else {
            mImageRefs.push_back(std::move(mSpareImageRefs.back()));
            mSpareImageRefs.pop_back();
        }
    }
    while (mImageRefs.size() > count) {
        mSpareImageRefs.push_back(std::move(mImageRefs.back()));
        mImageRefs.pop_back();
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Overwrites whatever the object held, including corners left by SetMorph or by an earlier
        // frame. With no frame, count is 0 and the null pointer is not touched.
        mImageRefs[i]->Clone(frame->GetImageRef(i));
    }
    mNeedRecord = true;
}

// Prepares for a frame of count placements so that a later Synch need not allocate placement
// objects. In-use and spare ones count together: with 2 in use and 1 spare, a count of 5 creates
// 2. Both vectors get full capacity, because the objects may all end up in either one.
void NP2DSFrameRef::ReserveImageRefs(uint32_t count) {
    mImageRefs.reserve(count);
    mSpareImageRefs.reserve(count);
    while (mImageRefs.size() + mSpareImageRefs.size() < count) {
        mSpareImageRefs.push_back(std::make_unique<NP2DSImageRef>(nullptr));
    }
}

// Only makes room; the node goes on showing its current frame. Looking up the file may load it,
// which moves that cost ahead of the first SetFrame.
void NP2DSFrameRef::ReserveFor(uint32_t frameFileID, uint32_t frameID) {
    NP2DSFrameFile* file = NP2DSFrameFileMgr::sInstance != nullptr && frameFileID != kNone
                               ? NP2DSFrameFileMgr::sInstance->GetFile(frameFileID)
                               : nullptr;
    const NP2DSFrame* frame = file != nullptr && frameID != kNone ? file->GetFrame(frameID) : nullptr;
    if (frame != nullptr) {
        ReserveImageRefs(frame->GetImageRefCount());
    }
}

// The base part is copied before the type check, so a source that is only a transform node still
// passes on its transform. Synch then rebuilds the placements from the shared frame, not from the
// source node's copies, so a morph in progress there is not taken over.
void NP2DSFrameRef::Clone(const NPObjectRef* source) {
    NP2DSTransRef::Clone(source);
    const NP2DSFrameRef* other = NPDynamicCast<NP2DSFrameRef>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mFrameFileID = other->mFrameFileID;
    mFrameID = other->mFrameID;
    mTime = other->mTime;
    mSmooth = other->mSmooth;
    mEvent = other->mEvent;
    mSound = other->mSound;
    Synch();
}

void NP2DSFrameRef::LoadXml(TiXmlNode* node) {
    NP2DSTransRef::LoadXml(node);
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    // The order matters, as a later attribute overrides an earlier one: the legacy file and
    // "FrameID" come first, then "Resfile" and "Frameid". An absent "Resfile" keeps the legacy
    // file, but one whose Guid is not registered sets the file to none.
    NP2DSAssetFileMgr::ImportLegacyFile(element, NP2DSFrameFileMgr::sInstance, mFrameFileID);
    NPXmlHelper::ImportAttri(element, "FrameID", mFrameID);
    NPXmlHelper::ImportFrame(element, "Resfile", mFrameFileID);
    NPXmlHelper::ImportAttri(element, "Frameid", mFrameID);
    NPXmlHelper::ImportValue(element, "Gfxfile", mGfxfile);
    NPXmlHelper::ImportValue(element, "Time", mTime);
    NPXmlHelper::ImportValue(element, "Event", mEvent);
    NPXmlHelper::ImportValue(element, "Sound", mSound);
    NPXmlHelper::ImportValue(element, "Smooth", mSmooth);
    // Needs both the file id and the frame id, so it follows all the attribute reads.
    Synch();
    LoadSpark();
}

void NP2DSFrameRef::SaveXml(TiXmlNode* node) const {
    NP2DSTransRef::SaveXml(node);
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    // Only the current pair of attributes is written; the older forms LoadXml accepts are not.
    NPXmlHelper::ExportFrame(element, "Resfile", mFrameFileID);
    NPXmlHelper::ExportAttri(element, "Frameid", mFrameID);
    NPXmlHelper::ExportValue(element, "Gfxfile", mGfxfile);
    NPXmlHelper::ExportValue(element, "Time", mTime);
    NPXmlHelper::ExportValue(element, "Event", mEvent);
    NPXmlHelper::ExportValue(element, "Sound", mSound);
    NPXmlHelper::ExportValue(element, "Smooth", mSmooth);
}

// The order is the contract with LoadBin: base part, frame file, frame id, effect name, time,
// event, sound, smooth. A value added here needs its counterpart at the same place there.
bool NP2DSFrameRef::SaveBin(NPStream* stream) const {
    return NP2DSTransRef::SaveBin(stream) && NPBinHelper::ExportFrame(stream, mFrameFileID) &&
           NPBinHelper::ExportValue(stream, mFrameID) && NPBinHelper::ExportValue(stream, mGfxfile) &&
           NPBinHelper::ExportValue(stream, mTime) && NPBinHelper::ExportValue(stream, mEvent) &&
           NPBinHelper::ExportValue(stream, mSound) && NPBinHelper::ExportValue(stream, mSmooth);
}

bool NP2DSFrameRef::LoadBin(NPStream* stream) {
    const bool ok = NP2DSTransRef::LoadBin(stream) && NPBinHelper::ImportFrame(stream, mFrameFileID) &&
                    NPBinHelper::ImportValue(stream, mFrameID) &&
                    NPBinHelper::ImportValue(stream, mGfxfile) && NPBinHelper::ImportValue(stream, mTime) &&
                    NPBinHelper::ImportValue(stream, mEvent) && NPBinHelper::ImportValue(stream, mSound) &&
                    NPBinHelper::ImportValue(stream, mSmooth);
    // Runs after a failed read too, so that the placements agree with whatever file and frame id
    // the node now holds.
    Synch();
    // A key cut short may hold part of an effect name; no file is opened under it.
    if (ok) {
        LoadSpark();
    }
    return ok;
}

// The old effect is dropped first, so an empty name or a failed load leaves mSpark null and never
// the effect of an earlier name.
void NP2DSFrameRef::LoadSpark() {
    mSpark.reset();
    if (mGfxfile.empty()) {
        return;
    }
    auto spark = std::make_unique<NPParticleSFX>();
    // An effect that does not load is not kept: a key without a template fires no spark.
    if (spark->LoadFromXML(mGfxfile)) {
        mSpark = std::move(spark);
    }
}

// These are the shared frame's bounds in its own space, with the node's matrix not applied.
NPRect NP2DSFrameRef::GetOrignBounding() {
    const NP2DSFrame* frame = GetFrame();
    return frame != nullptr ? frame->GetBounding() : NPRect::Empty;
}

// Tests in the frame's space by taking the point back through the node's matrix. With a pure shift
// of (100, 50), the point (110, 55) becomes (10, 5). It uses the matrix of the last CalFinalM, so
// the node must have been placed before the answer means anything.
bool NP2DSFrameRef::WasPointInside(int32_t x, int32_t y) {
    const NP2DSFrame* frame = GetFrame();
    if (frame == nullptr) {
        return false;
    }
    const NPMatrix4x4 inverse = mFinalMatrix.GetInvert();
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const int32_t lx = NP2DSImageRef::TruncToPixel(inverse[0] * fx + inverse[4] * fy + inverse[12]);
    const int32_t ly = NP2DSImageRef::TruncToPixel(inverse[1] * fx + inverse[5] * fy + inverse[13]);
    for (uint32_t i = 0; i < frame->GetColliderCount(); ++i) {
        const NP2DSCollider* collider = frame->GetCollider(i);
        // Only type 0 is a hit area; the other codes belong to the game.
        if (collider->GetType() == 0 && collider->Contains(lx, ly)) {
            return true;
        }
    }
    return false;
}

void NP2DSFrameRef::CalFinalM(const NPMatrix4x4& matrix) {
    // Copied beforehand because the base call overwrites mFinalMatrix. The recording was made with
    // the old matrix, so any difference makes it stale.
    const NPMatrix4x4 before = mFinalMatrix;
    NP2DSTransRef::CalFinalM(matrix);
    if (mFinalMatrix != before) {
        mNeedRecord = true;
    }
}

bool NP2DSFrameRef::CalRParam(const RParam& param) {
    const bool changed = NP2DSTransRef::CalRParam(param);
    if (changed) {
        mNeedRecord = true;
    }
    return changed;
}

// Blends from the two shared frames, not from the node's present corners, so repeated calls do not
// build up: a corner going from 10 to 30 stands at 15 for t = 0.25 whatever came before. A null or
// unresolved key leaves the node unchanged.
void NP2DSFrameRef::SetMorph(const NP2DSFrameRef* a, const NP2DSFrameRef* b, float t) {
    const NP2DSFrame* frameA = a != nullptr ? a->GetFrame() : nullptr;
    const NP2DSFrame* frameB = b != nullptr ? b->GetFrame() : nullptr;
    if (frameA == nullptr || frameB == nullptr) {
        return;
    }
    // The smallest of the three counts keeps every index valid; placements beyond it keep the
    // corners they have.
    const uint32_t count =
        std::min({GetImageRefCount(), frameA->GetImageRefCount(), frameB->GetImageRefCount()});
    for (uint32_t i = 0; i < count; ++i) {
        const NP2DSImageRef* from = frameA->GetImageRef(i);
        const NP2DSImageRef* to = frameB->GetImageRef(i);
        // Corners are blended only when both ends have the flag set. Otherwise this placement
        // keeps its present shape.
        if (!from->GetFreedom() || !to->GetFreedom()) {
            continue;
        }
        for (uint32_t k = 0; k < NP2DSImageRef::kCornerCount; ++k) {
            mImageRefs[i]->SetPolyVtx(k, NPMathWrap::Lerp(from->GetPolyVtx(k), to->GetPolyVtx(k), t));
        }
    }
    mNeedRecord = true;
}

// Frame and node lists share their indices through Synch, which is why the frame can be asked
// whether the node's placement i is shown.
void NP2DSFrameRef::DrawImageRefs(const NP2DSFrame& frame, const RParam& param) {
    const uint32_t count = GetImageRefCount();
    if (DrawsOwnOutline(param)) {
        // The placements see an outline that is already on, so none of them draws one of its own.
        const RParam outline = OutlinePassParam();
        const float w = static_cast<float>(mRParam.mOLInfo.mOutlineWidth);
        // All outlines are issued before any placement is drawn normally, so one placement's
        // outline does not come after its neighbour's picture. The inner loop repeats each
        // placement with a matrix made for that pass.
        for (uint32_t i = 0; i < count; ++i) {
            if (!frame.IsImageRefShown(i)) {
                continue;
            }
            for (uint32_t k = 0; k < kOutlinePassCount; ++k) {
                mImageRefs[i]->SubRender(OutlinePassMatrix(k, w), outline);
            }
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (frame.IsImageRefShown(i)) {
            mImageRefs[i]->SubRender(mFinalMatrix, mRParam);
        }
    }
}

void NP2DSFrameRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    // Both calls come before any return, so the matrix is current for WasPointInside even when
    // nothing is drawn. They also have to precede the mNeedRecord test, since either can set it.
    CalFinalM(matrix);
    CalRParam(param);
    const NP2DSFrame* frame = GetFrame();
    // Stretchable frames are drawn over a rectangle by the draw utilities, never as a node.
    if (frame == nullptr || frame->GetAcceptScale()) {
        return;
    }
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (util == nullptr) {
        return;
    }
    // Nothing changed since the last complete recording, so its elements are submitted again
    // without visiting the placements.
    if (!mNeedRecord) {
        mRenderPool->AddElementToMgr();
        return;
    }
    mRenderPool->DelElement();
    // Another pool may be the current one when this node is drawn. It is put back right after the
    // recording, so that what the caller draws next does not land in this node's pool.
    NP2DSRenderPool* outer = util->GetRenderPool();
    util->SetRenderPool(mRenderPool.get());
    DrawImageRefs(*frame, param);
    util->SetRenderPool(outer);
    // A recording that met a texture still loading is made again at the next draw.
    mNeedRecord = mRenderPool->WasInvalid();
    // Submitted even when the recording is incomplete, so the parts already available show while
    // the rest loads.
    mRenderPool->AddElementToMgr();
}
