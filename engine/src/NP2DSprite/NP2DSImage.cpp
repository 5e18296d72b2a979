#include "NP2DSImage.h"

#include "NPBinHelper.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSImage, NP2DSAsset)

NP2DSImage::NP2DSImage(uint32_t assetID, const std::string& name, uint32_t texID, int16_t srcX, int16_t srcY,
                       int16_t srcW, int16_t srcH, bool alphaBlend, NP2DSAssetFile* file)
    : NP2DSAsset(assetID, name, file), mAlphablend(alphaBlend), mTexID(texID), mSrcX(srcX), mSrcY(srcY),
      mSrcW(srcW), mSrcH(srcH) {}

NP2DSImage::NP2DSImage(uint32_t assetID, const std::string& name, NP2DSAssetFile* file)
    : NP2DSAsset(assetID, name, file) {}

NP2DSImage::NP2DSImage(uint32_t texID, NP2DSAssetFile* file) : NP2DSAsset(file), mTexID(texID) {}

NP2DSImage::NP2DSImage(NP2DSAssetFile* file) : NP2DSAsset(file) {}

NP2DSImage::~NP2DSImage() = default;

void NP2DSImage::SetSrc(int16_t x, int16_t y, int16_t w, int16_t h) {
    mSrcX = x;
    mSrcY = y;
    mSrcW = w;
    mSrcH = h;
}

void NP2DSImage::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ImportAttri(element, "ID", mID);
    NPXmlHelper::ImportAttri(element, "Name", mName);
    NPXmlHelper::ImportAttri(element, "SrcX", mSrcX);
    NPXmlHelper::ImportAttri(element, "SrcY", mSrcY);
    NPXmlHelper::ImportAttri(element, "SrcW", mSrcW);
    NPXmlHelper::ImportAttri(element, "SrcH", mSrcH);
    NPXmlHelper::ImportValue(element, "Rect", mRect);
    NPXmlHelper::ImportAttri(element, "Alphablend", mAlphablend);
}

void NP2DSImage::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "ID", mID);
    NPXmlHelper::ExportAttri(element, "Name", mName);
    NPXmlHelper::ExportAttri(element, "SrcX", mSrcX);
    NPXmlHelper::ExportAttri(element, "SrcY", mSrcY);
    NPXmlHelper::ExportAttri(element, "SrcW", mSrcW);
    NPXmlHelper::ExportAttri(element, "SrcH", mSrcH);
    NPXmlHelper::ExportValue(element, "Rect", mRect);
    NPXmlHelper::ExportAttri(element, "Alphablend", mAlphablend);
}

bool NP2DSImage::LoadBin(NPStream* stream) {
    return NPBinHelper::ImportValue(stream, mID) && NPBinHelper::ImportValue(stream, mName) &&
           NPBinHelper::ImportValue(stream, mSrcX) && NPBinHelper::ImportValue(stream, mSrcY) &&
           NPBinHelper::ImportValue(stream, mSrcW) && NPBinHelper::ImportValue(stream, mSrcH) &&
           NPBinHelper::ImportValue(stream, mAlphablend);
}

bool NP2DSImage::SaveBin(NPStream* stream) const {
    return NPBinHelper::ExportValue(stream, mID) && NPBinHelper::ExportValue(stream, mName) &&
           NPBinHelper::ExportValue(stream, mSrcX) && NPBinHelper::ExportValue(stream, mSrcY) &&
           NPBinHelper::ExportValue(stream, mSrcW) && NPBinHelper::ExportValue(stream, mSrcH) &&
           NPBinHelper::ExportValue(stream, mAlphablend);
}

void NP2DSImage::Clone(const NP2DSAsset* source) {
    const NP2DSImage* other = NPDynamicCast<NP2DSImage>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mName = other->mName;
    mSrcX = other->mSrcX;
    mSrcY = other->mSrcY;
    mSrcW = other->mSrcW;
    mSrcH = other->mSrcH;
    mRect = other->mRect;
    mAlphablend = other->mAlphablend;
}
