#include "NP2DSImageFile.h"

#include <memory>

#include "NP2DSFileIO.h"
#include "NP2DSImage.h"
#include "NP2DSTextureCache.h"
#include "NPBinHelper.h"
#include "NPBinaryStream.h"
#include "NPFileNameHelper.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NP2DSImageFile, NP2DSAssetFile)

namespace {

// The smallest records of the binary form, for bounding the counts read from a file: a texture
// entry is two string lengths; an image is a tagged id, a name length, four tagged 16-bit values
// and a tagged flag.
constexpr uint32_t kMinTextureBytes = 4 + 4;
constexpr uint32_t kMinImageBytes = 5 + 4 + 4 * 3 + 2;

// The container the binary twin always names: the engine's own format, which loads without the
// general image readers.
constexpr const char* kBinaryTextureSuffix = ".pzd";

} // namespace

NP2DSImageFile::NP2DSImageFile(uint32_t fileID, const std::string& key) : NP2DSAssetFile(fileID, key) {}

NP2DSImageFile::~NP2DSImageFile() = default;

NP2DSImage* NP2DSImageFile::GetImage(uint32_t assetID) const {
    return NPDynamicCast<NP2DSImage>(GetAsset(assetID));
}

uint32_t NP2DSImageFile::GetCurrentTexID() const {
    return mSCTexIndex < mSCTexList.size() ? mSCTexList[mSCTexIndex] : kNoTexture;
}

uint32_t NP2DSImageFile::AddSCTex(const std::string& path, const std::string& fileName, bool async) {
    uint32_t slot = kNoTexture;
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    if (!fileName.empty() && cache != nullptr) {
        slot = cache->GetTextureID(path, fileName, false, async);
        if (NPTexturePalette::TextureWrap* wrap = cache->GetTextureWrap(slot)) {
            wrap->managed = mSCTexManaged ? 1 : 0;
        } else {
            slot = kNoTexture;
        }
    }
    mSCTexList.push_back(slot);
    return slot;
}

void NP2DSImageFile::BringUpCurrent() {
    const uint32_t slot = GetCurrentTexID();
    if (mSCTexAuto && slot != kNoTexture && NP2DSTextureCache::sInstance != nullptr) {
        NP2DSTextureCache::sInstance->ResTexture(slot);
    }
}

std::string NP2DSImageFile::Unusable() const {
    return UnusableAs("image");
}

bool NP2DSImageFile::LoadXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NP2DSFileIO::LoadDocument(path);
    return doc && ReadXml(*doc);
}

bool NP2DSImageFile::ReadXml(TiXmlDocument& doc) {
    NoteForeignRoot(doc, {"SCTexList", "ImageList"});
    if (TiXmlElement* texList = doc.FirstChildElement("SCTexList")) {
        NPXmlHelper::ImportAttri(texList, "SCTexAuto", mSCTexAuto);
        NPXmlHelper::ImportAttri(texList, "SCTexAsyn", mSCTexAsyn);
        NPXmlHelper::ImportAttri(texList, "SCTexManaged", mSCTexManaged);
        NPXmlHelper::ImportAttri(texList, "SCTexIndex", mSCTexIndex);
        for (TiXmlElement* tex = texList->FirstChildElement(); tex != nullptr;
             tex = tex->NextSiblingElement()) {
            std::string texPath;
            std::string texFile;
            NPXmlHelper::ImportAttri(tex, "Path", texPath);
            NPXmlHelper::ImportAttri(tex, "File", texFile);
            AddSCTex(texPath, texFile, mSCTexAsyn);
        }
    }
    BringUpCurrent();
    if (TiXmlElement* imageList = doc.FirstChildElement("ImageList")) {
        // The single-texture form: read, never written. Its texture is made on first use. The
        // images draw from the entry appended for it, which is the first only when no "SCTexList"
        // came before.
        std::string texPath;
        std::string texFile;
        NPXmlHelper::ImportAttri(imageList, "TexturePath", texPath);
        NPXmlHelper::ImportAttri(imageList, "TextureFile", texFile);
        if (!texFile.empty()) {
            AddSCTex(texPath, texFile, false);
            mSCTexIndex = static_cast<uint32_t>(mSCTexList.size() - 1);
        }
        for (TiXmlElement* item = imageList->FirstChildElement(); item != nullptr;
             item = item->NextSiblingElement()) {
            auto image = std::make_unique<NP2DSImage>(GetCurrentTexID(), this);
            image->LoadXml(item);
            RegisterAsset(std::move(image));
        }
    }
    return true;
}

bool NP2DSImageFile::LoadBin(const std::string& path) {
    std::string bytes;
    if (!NP2DSFileIO::ReadFile(path, bytes)) {
        return false;
    }
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : &bytes[0]);
    return ReadBin(&stream, path);
}

bool NP2DSImageFile::ReadBin(NPStream* stream, const std::string& path) {
    uint32_t texCount = 0;
    if (!NPBinHelper::ImportValue(stream, mSCTexAuto) || !NPBinHelper::ImportValue(stream, mSCTexAsyn) ||
        !NPBinHelper::ImportValue(stream, mSCTexManaged) || !NPBinHelper::ImportValue(stream, mSCTexIndex) ||
        !NPBinHelper::ImportValue(stream, texCount) ||
        !NP2DSFileIO::CountFits(texCount, kMinTextureBytes, stream->Remaining())) {
        r3aLog("NP2DSImageFile: %s: bad texture list", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < texCount; ++i) {
        std::string texPath;
        std::string texFile;
        if (!NPBinHelper::ImportValue(stream, texPath) || !NPBinHelper::ImportValue(stream, texFile)) {
            r3aLog("NP2DSImageFile: %s ends inside texture %u", path.c_str(), i);
            return false;
        }
        AddSCTex(texPath, texFile, mSCTexAsyn);
    }
    BringUpCurrent();
    uint32_t imageCount = 0;
    if (!NPBinHelper::ImportValue(stream, imageCount) ||
        !NP2DSFileIO::CountFits(imageCount, kMinImageBytes, stream->Remaining())) {
        r3aLog("NP2DSImageFile: %s: bad image count", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < imageCount; ++i) {
        auto image = std::make_unique<NP2DSImage>(GetCurrentTexID(), this);
        if (!image->LoadBin(stream)) {
            r3aLog("NP2DSImageFile: %s ends inside image %u", path.c_str(), i);
            return false;
        }
        RegisterAsset(std::move(image));
    }
    return true;
}

bool NP2DSImageFile::SaveXml(const std::string& path) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    NP2DSFileIO::AddDeclaration(doc.get());
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;

    TiXmlElement* texList = NPXmlHelper::ExportValue(doc.get(), "SCTexList");
    NPXmlHelper::ExportAttri(texList, "SCTexAuto", mSCTexAuto);
    NPXmlHelper::ExportAttri(texList, "SCTexAsyn", mSCTexAsyn);
    NPXmlHelper::ExportAttri(texList, "SCTexManaged", mSCTexManaged);
    NPXmlHelper::ExportAttri(texList, "SCTexIndex", mSCTexIndex);
    for (uint32_t slot : mSCTexList) {
        TiXmlElement* tex = NPXmlHelper::ExportValue(texList, "SCTex");
        const bool known = slot != kNoTexture && cache != nullptr;
        NPXmlHelper::ExportAttri(tex, "Path", known ? cache->GetPath(slot) : std::string());
        NPXmlHelper::ExportAttri(tex, "File", known ? cache->GetFileName(slot) : std::string());
    }

    TiXmlElement* imageList = NPXmlHelper::ExportValue(doc.get(), "ImageList");
    for (uint32_t id : mIDList) {
        if (const NP2DSImage* image = GetImage(id)) {
            image->SaveXml(NPXmlHelper::ExportValue(imageList, "Image"));
        }
    }
    return NP2DSFileIO::SaveDocument(*doc, path);
}

bool NP2DSImageFile::SaveBin(const std::string& path) {
    NP2DSFileIO::ByteSink sink;
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    bool ok = NPBinHelper::ExportValue(&sink, mSCTexAuto) && NPBinHelper::ExportValue(&sink, mSCTexAsyn) &&
              NPBinHelper::ExportValue(&sink, mSCTexManaged) &&
              NPBinHelper::ExportValue(&sink, mSCTexIndex) &&
              NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(mSCTexList.size()));
    for (uint32_t slot : mSCTexList) {
        std::string texPath;
        std::string texFile;
        if (slot != kNoTexture && cache != nullptr && !cache->GetFileName(slot).empty()) {
            texPath = cache->GetPath(slot);
            texFile = NPFileNameHelper::SafeName(cache->GetFileName(slot)) + kBinaryTextureSuffix;
        }
        ok = ok && NPBinHelper::ExportValue(&sink, texPath) && NPBinHelper::ExportValue(&sink, texFile);
    }
    // The count is of the images actually written, so that a reader stays in step.
    std::vector<const NP2DSImage*> images;
    for (uint32_t id : mIDList) {
        if (const NP2DSImage* image = GetImage(id)) {
            images.push_back(image);
        }
    }
    ok = ok && NPBinHelper::ExportValue(&sink, static_cast<uint32_t>(images.size()));
    for (const NP2DSImage* image : images) {
        ok = ok && image->SaveBin(&sink);
    }
    return ok && NP2DSFileIO::WriteFile(path, sink.Bytes());
}

void NP2DSImageFile::Restore() {
    BringUpCurrent();
}

void NP2DSImageFile::DelSCTex() {
    NP2DSTextureCache* cache = NP2DSTextureCache::sInstance;
    if (cache == nullptr) {
        return;
    }
    for (uint32_t slot : mSCTexList) {
        if (slot != kNoTexture) {
            cache->DelTexture(slot);
        }
    }
}

void NP2DSImageFile::Clone(const NP2DSAssetFile* source) {
    const NP2DSImageFile* other = NPDynamicCast<NP2DSImageFile>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mSCTexAuto = other->mSCTexAuto;
    mSCTexAsyn = other->mSCTexAsyn;
    mSCTexManaged = other->mSCTexManaged;
    mSCTexIndex = other->mSCTexIndex;
    mSCTexList = other->mSCTexList;
    for (uint32_t id : other->GetIDList()) {
        const NP2DSImage* from = other->GetImage(id);
        if (from == nullptr) {
            continue;
        }
        // The copies draw from the copied current texture, as the source's images do.
        auto image = std::make_unique<NP2DSImage>(id, std::string(), this);
        NP2DSImage* copy = image.get();
        if (RegisterAsset(std::move(image))) {
            copy->Clone(from);
            copy->SetTexID(GetCurrentTexID());
        }
    }
}
