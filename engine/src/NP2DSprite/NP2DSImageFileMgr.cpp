#include "NP2DSImageFileMgr.h"

#include "NP2DSImageFile.h"
#include "NP2DSTextureCache.h"

NP_IMPLEMENT_RTTI(NP2DSImageFileMgr, NP2DSAssetFileMgr)

NP2DSImageFileMgr* NP2DSImageFileMgr::sInstance = nullptr;

void NP2DSImageFileMgr::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSImageFileMgr();
    }
}

void NP2DSImageFileMgr::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSImageFileMgr::NP2DSImageFileMgr() = default;

NP2DSImageFileMgr::~NP2DSImageFileMgr() {
    // The textures go first, while the files that name them still exist; the library's shutdown
    // order keeps the texture table alive until here.
    if (NP2DSTextureCache::sInstance != nullptr) {
        NP2DSTextureCache::sInstance->DelTextureAll();
    }
    DelFileAll();
}

std::unique_ptr<NP2DSAssetFile> NP2DSImageFileMgr::NewFile(uint32_t fileID, const std::string& key) {
    return std::make_unique<NP2DSImageFile>(fileID, key);
}

NP2DSImageFile* NP2DSImageFileMgr::GetFile(uint32_t fileID) {
    return NPDynamicCast<NP2DSImageFile>(GetAssetFile(fileID));
}

void NP2DSImageFileMgr::DelFile(uint32_t fileID, bool withTextures) {
    if (withTextures) {
        NP2DSImageFile* file = NPDynamicCast<NP2DSImageFile>(GetLoadedFile(fileID));
        if (file != nullptr) {
            file->DelSCTex();
        }
    }
    DelFile(fileID);
}
