/*
 * Keeps a frame's placements and colliders, derives its bounds from them, and carries the whole
 * between memory, XML and a binary stream. Both loaders create each child with this frame's owner,
 * let the child read its own part and then append it; the savers walk the same lists in order. The
 * binary reader finds values by position alone, so LoadBin and SaveBin must keep the same field
 * order. Bounds follow the placements unless they are marked custom, so they are worked out only
 * once the placements are there.
 */
#include "NP2DSFrame.h"

#include <algorithm>

#include "NP2DSAssetFile.h"
#include "NP2DSCollider.h"
#include "NP2DSFileIO.h"
#include "NP2DSImage.h"
#include "NP2DSImageRef.h"
#include "NPBinHelper.h"
#include "NPConfig.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSFrame, NP2DSAsset)

namespace {

// The smallest binary placement: the transform block (two floats, six vectors, two bytes, a
// colour, four codes, an outline), the image file reference, the image id and the warp flag.
constexpr uint32_t kMinImageRefBytes = 2 * 5 + 6 * 15 + 2 * 2 + 20 + 4 * 5 + 24 + 5 + 5 + 2;
// The smallest binary collider: a name length, a tagged type and four tagged coordinates.
constexpr uint32_t kMinColliderBytes = 4 + 2 + 4 * 5;

// Width and height of a placement's image; 0 for a missing placement or image.
int32_t SliceWidth(const NP2DSFrame& frame, uint32_t index) {
    const NP2DSImageRef* ref = frame.GetImageRef(index);
    const NP2DSImage* image = ref != nullptr ? ref->GetImage() : nullptr;
    return image != nullptr ? image->GetSrcW() : 0;
}

int32_t SliceHeight(const NP2DSFrame& frame, uint32_t index) {
    const NP2DSImageRef* ref = frame.GetImageRef(index);
    const NP2DSImage* image = ref != nullptr ? ref->GetImage() : nullptr;
    return image != nullptr ? image->GetSrcH() : 0;
}

} // namespace

NP2DSFrame::NP2DSFrame(uint32_t frameID, const std::string& name, NP2DSAssetFile* file)
    : NP2DSAsset(frameID, name, file) {}

NP2DSFrame::NP2DSFrame(NP2DSAssetFile* file) : NP2DSAsset(file) {}

// Defined here rather than in the header, because deleting the unique_ptr elements needs the full
// placement and collider types, which the header only declares.
NP2DSFrame::~NP2DSFrame() = default;

NP2DSImageRef* NP2DSFrame::GetImageRef(uint32_t index) const {
    return index < mImageRefs.size() ? mImageRefs[index].get() : nullptr;
}

// A null pointer is dropped, not stored. The loops over mImageRefs here and in the frame file
// dereference entries without a check and rely on this.
void NP2DSFrame::AddImageRef(std::unique_ptr<NP2DSImageRef> imageRef) {
    if (imageRef) {
        mImageRefs.push_back(std::move(imageRef));
    }
}

NP2DSCollider* NP2DSFrame::GetCollider(uint32_t index) const {
    return index < mColliders.size() ? mColliders[index].get() : nullptr;
}

void NP2DSFrame::AddCollider(std::unique_ptr<NP2DSCollider> collider) {
    if (collider) {
        mColliders.push_back(std::move(collider));
    }
}

// The cast keeps the low 16 bits, so index 65538 would compare as 2. In a per-language frame at
// most one placement passes for any list shorter than 65537 entries; none passes when the language
// number lies past the list.
bool NP2DSFrame::IsImageRefShown(uint32_t index) const {
    // The language number is 16 bits wide; the placement index is compared at that width.
    return !mMulLanguage || static_cast<uint16_t>(index) == NPConfig::mGlobalLang;
}

// Reads the lists and changes nothing, so the const SaveBin can use it too. The rectangle is in
// the frame's own space, before any node matrix.
NPRect NP2DSFrame::CalBounding() const {
    if (mAcceptScale) {
        // Only the middle row gives the width and only the middle column the height; corners are
        // not measured. Left 8, centre 16 and right 8 give a width of 32. A missing slice adds 0.
        const int32_t w =
            SliceWidth(*this, kSliceLeft) + SliceWidth(*this, kSliceRight) + SliceWidth(*this, kSliceCentre);
        const int32_t h = SliceHeight(*this, kSliceTop) + SliceHeight(*this, kSliceBottom) +
                          SliceHeight(*this, kSliceCentre);
        return NPRect(0, 0, w, h);
    }
    NPRect bounds = NPRect::Empty;
    for (const auto& ref : mImageRefs) {
        const NPRect r = ref->GetWorldBounding();
        // A union is taken only once the running rectangle has an area. Until then it is replaced,
        // so the starting value takes no part: a single placement at (-30, -20, -10, -5) keeps its
        // right edge at -10.
        if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        } else {
            bounds = r;
        }
    }
    // A frame's bounds always reach its origin at their top-left.
    bounds.left = std::min(bounds.left, 0);
    // With the line above this can only enlarge towards the top-left: a union of (10, 5, 30, 25)
    // becomes (0, 0, 30, 25), while a left edge of -4 stays. Right and bottom are not touched.
    bounds.top = std::min(bounds.top, 0);
    return bounds;
}

void NP2DSFrame::RefreshBounding() {
    if (!mBoundCustom) {
        mBounding = CalBounding();
    }
}

// A null node, or one that is not an element, leaves the frame as it was. The tag names of the
// list children are not looked at, so every child element becomes one entry.
void NP2DSFrame::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ImportAttri(element, "ID", mID);
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportValue(element, "Bounding", mBounding);
    NPXmlHelper::ImportValue(element, "BoundCustom", mBoundCustom);
    NPXmlHelper::ImportValue(element, "AcceptScale", mAcceptScale);
    NPXmlHelper::ImportValue(element, "MulLanguage", mMulLanguage);
    if (TiXmlElement* list = element->FirstChildElement("ImageRefList")) {
        for (TiXmlElement* item = list->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto ref = std::make_unique<NP2DSImageRef>(mOwner);
            ref->LoadXml(item);
            mImageRefs.push_back(std::move(ref));
        }
    }
    if (TiXmlElement* list = element->FirstChildElement("ColliderList")) {
        for (TiXmlElement* item = list->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto collider = std::make_unique<NP2DSCollider>(mOwner);
            collider->LoadXml(item);
            mColliders.push_back(std::move(collider));
        }
    }
    // Has to come after the placements are read, since they are what is measured. It replaces the
    // "Bounding" value read above unless BoundCustom was set.
    RefreshBounding();
}

void NP2DSFrame::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "ID", mID);
    NPXmlHelper::ExportAttri(element, "Name", mName);
    // Written as held in memory. Unlike SaveBin, nothing is recomputed here, so after placements
    // change RefreshBounding has to run first for the file to show it.
    NPXmlHelper::ExportValue(element, "Bounding", mBounding);
    NPXmlHelper::ExportValue(element, "BoundCustom", mBoundCustom);
    NPXmlHelper::ExportValue(element, "AcceptScale", mAcceptScale);
    NPXmlHelper::ExportValue(element, "MulLanguage", mMulLanguage);
    TiXmlElement* refs = NPXmlHelper::ExportValue(element, "ImageRefList");
    for (const auto& ref : mImageRefs) {
        ref->SaveXml(NPXmlHelper::ExportValue(refs, "ImageRef"));
    }
    TiXmlElement* colliders = NPXmlHelper::ExportValue(element, "ColliderList");
    for (const auto& collider : mColliders) {
        collider->SaveXml(NPXmlHelper::ExportValue(colliders, "Collider"));
    }
}

// The || chain stops at the first value that cannot be read. On failure the frame keeps whatever
// was read up to then, so the caller has to discard it, as the frame file does.
bool NP2DSFrame::LoadBin(NPStream* stream) {
    uint32_t refCount = 0;
    if (!NPBinHelper::ImportValue(stream, mID) || !NPBinHelper::ImportValue(stream, mName) ||
        !NPBinHelper::ImportValue(stream, mBounding) || !NPBinHelper::ImportValue(stream, mBoundCustom) ||
        !NPBinHelper::ImportValue(stream, mAcceptScale) || !NPBinHelper::ImportValue(stream, mMulLanguage) ||
        !NPBinHelper::ImportValue(stream, refCount) ||
        !NP2DSFileIO::CountFits(refCount, kMinImageRefBytes, stream->Remaining())) {
        return false;
    }
    // The count has been held against the bytes left before anything is allocated. At 180 bytes
    // for the smallest placement, 1000 remaining bytes allow 5 placements and a count of 6 is
    // refused, so a damaged count cannot start a huge loop.
    for (uint32_t i = 0; i < refCount; ++i) {
        auto ref = std::make_unique<NP2DSImageRef>(mOwner);
        if (!ref->LoadBin(stream)) {
            return false;
        }
        mImageRefs.push_back(std::move(ref));
    }
    uint32_t colliderCount = 0;
    if (!NPBinHelper::ImportValue(stream, colliderCount) ||
        !NP2DSFileIO::CountFits(colliderCount, kMinColliderBytes, stream->Remaining())) {
        return false;
    }
    for (uint32_t i = 0; i < colliderCount; ++i) {
        auto collider = std::make_unique<NP2DSCollider>(mOwner);
        if (!collider->LoadBin(stream)) {
            return false;
        }
        mColliders.push_back(std::move(collider));
    }
    return true;
}

bool NP2DSFrame::SaveBin(NPStream* stream) const {
    // Worked out into a local because the method is const; mBounding itself may stay behind what
    // is written.
    const NPRect bounding = mBoundCustom ? mBounding : CalBounding();
    bool ok = NPBinHelper::ExportValue(stream, mID) && NPBinHelper::ExportValue(stream, mName) &&
              NPBinHelper::ExportValue(stream, bounding) && NPBinHelper::ExportValue(stream, mBoundCustom) &&
              NPBinHelper::ExportValue(stream, mAcceptScale) &&
              NPBinHelper::ExportValue(stream, mMulLanguage) &&
              NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mImageRefs.size()));
    for (const auto& ref : mImageRefs) {
        // Once a write has failed, ok stays false and the remaining children are skipped, as are
        // the collider count and list below.
        ok = ok && ref->SaveBin(stream);
    }
    ok = ok && NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mColliders.size()));
    for (const auto& collider : mColliders) {
        ok = ok && collider->SaveBin(stream);
    }
    return ok;
}

// The id and the owner stay this frame's own, which lets a copy live in another file or under
// another id. A source of another type changes nothing.
void NP2DSFrame::Clone(const NP2DSAsset* source) {
    const NP2DSFrame* other = NPDynamicCast<NP2DSFrame>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mName = other->mName;
    mBounding = other->mBounding;
    mBoundCustom = other->mBoundCustom;
    mAcceptScale = other->mAcceptScale;
    mMulLanguage = other->mMulLanguage;
    // Cloning a frame onto itself has to be turned away above, because this would destroy the very
    // entries that are about to be copied.
    mImageRefs.clear();
    mColliders.clear();
    for (const auto& from : other->mImageRefs) {
        // Each copy is created with this frame's owner, not the source's, and only then takes over
        // the source's content.
        auto ref = std::make_unique<NP2DSImageRef>(mOwner);
        ref->Clone(from.get());
        mImageRefs.push_back(std::move(ref));
    }
    for (const auto& from : other->mColliders) {
        auto collider = std::make_unique<NP2DSCollider>(mOwner);
        collider->Clone(from.get());
        mColliders.push_back(std::move(collider));
    }
}
