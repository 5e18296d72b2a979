/*
 * Supplies the shared asset registry with frame files: the base class handles entries and calls
 * NewFile for an empty object, and GetFile casts the result back. Init must run before frame
 * references can resolve; repeated calls keep the existing registry.
 */
#include "NP2DSFrameFileMgr.h"

#include "NP2DSFrameFile.h"

NP_IMPLEMENT_RTTI(NP2DSFrameFileMgr, NP2DSAssetFileMgr)

NP2DSFrameFileMgr* NP2DSFrameFileMgr::sInstance = nullptr;

void NP2DSFrameFileMgr::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSFrameFileMgr();
    }
}

void NP2DSFrameFileMgr::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSFrameFileMgr::NP2DSFrameFileMgr() = default;

NP2DSFrameFileMgr::~NP2DSFrameFileMgr() = default;

std::unique_ptr<NP2DSAssetFile> NP2DSFrameFileMgr::NewFile(uint32_t fileID, const std::string& key) {
    return std::make_unique<NP2DSFrameFile>(fileID, key);
}

NP2DSFrameFile* NP2DSFrameFileMgr::GetFile(uint32_t fileID) {
    return NPDynamicCast<NP2DSFrameFile>(GetAssetFile(fileID));
}
