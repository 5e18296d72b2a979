/*
 * Holds a typed rectangle, tests points against it, and moves it to and from XML and binary. The
 * XML form is keyed by attribute name, but the binary form carries no keys, so LoadBin and SaveBin
 * must keep the same fields in the same order. Neither loader checks that the edges are in order.
 */
#include "NP2DSCollider.h"

#include "NPBinHelper.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSCollider, NP2DSAsset)

NP2DSCollider::NP2DSCollider(NP2DSAssetFile* file) : NP2DSAsset(file) {}

NP2DSCollider::~NP2DSCollider() = default;

// With left 10 and right 20, x from 10 to 19 hits and 20 misses, so two rectangles sharing an edge
// never both claim a point. Equal or swapped edges contain nothing.
bool NP2DSCollider::Contains(int32_t x, int32_t y) const {
    return mRect.left <= x && x < mRect.right && mRect.top <= y && y < mRect.bottom;
}

void NP2DSCollider::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportAttri(element, "Type", mType);
    NPXmlHelper::ImportAttri(element, "LT", mRect.left);
    NPXmlHelper::ImportAttri(element, "TP", mRect.top);
    NPXmlHelper::ImportAttri(element, "RT", mRect.right);
    NPXmlHelper::ImportAttri(element, "BM", mRect.bottom);
}

void NP2DSCollider::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "Name", mName);
    NPXmlHelper::ExportAttri(element, "Type", mType);
    NPXmlHelper::ExportAttri(element, "LT", mRect.left);
    NPXmlHelper::ExportAttri(element, "TP", mRect.top);
    NPXmlHelper::ExportAttri(element, "RT", mRect.right);
    NPXmlHelper::ExportAttri(element, "BM", mRect.bottom);
}

bool NP2DSCollider::LoadBin(NPStream* stream) {
    // The chain stops at the first failed read: later fields keep their old values, while earlier
    // ones already hold the new ones.
    return NPBinHelper::ImportValue(stream, mName) && NPBinHelper::ImportValue(stream, mType) &&
           NPBinHelper::ImportValue(stream, mRect.left) && NPBinHelper::ImportValue(stream, mRect.top) &&
           NPBinHelper::ImportValue(stream, mRect.right) && NPBinHelper::ImportValue(stream, mRect.bottom);
}

bool NP2DSCollider::SaveBin(NPStream* stream) const {
    return NPBinHelper::ExportValue(stream, mName) && NPBinHelper::ExportValue(stream, mType) &&
           NPBinHelper::ExportValue(stream, mRect.left) && NPBinHelper::ExportValue(stream, mRect.top) &&
           NPBinHelper::ExportValue(stream, mRect.right) && NPBinHelper::ExportValue(stream, mRect.bottom);
}

void NP2DSCollider::Clone(const NP2DSAsset* source) {
    const NP2DSCollider* other = NPDynamicCast<NP2DSCollider>(source);
    // An asset of another kind leaves this collider unchanged.
    if (other == nullptr || other == this) {
        return;
    }
    mType = other->mType;
    mRect = other->mRect;
}
