/*
 * Keeps the single shared registry of animation files and supplies the file class for its entries.
 * Init does nothing while an instance exists, and ShutDown clears the pointer after deleting it,
 * so Init can be called again.
 */
#include "NP2DSActorFileMgr.h"

#include "NP2DSActorFile.h"

NP_IMPLEMENT_RTTI(NP2DSActorFileMgr, NP2DSAssetFileMgr)

NP2DSActorFileMgr* NP2DSActorFileMgr::sInstance = nullptr;

void NP2DSActorFileMgr::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSActorFileMgr();
    }
}

void NP2DSActorFileMgr::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSActorFileMgr::NP2DSActorFileMgr() = default;

NP2DSActorFileMgr::~NP2DSActorFileMgr() = default;

std::unique_ptr<NP2DSAssetFile> NP2DSActorFileMgr::NewFile(uint32_t fileID, const std::string& key) {
    // A factory plugged in (by a test) still takes precedence over the real file class.
    if (mFactory) {
        return mFactory(fileID, key);
    }
    return std::make_unique<NP2DSActorFile>(fileID, key);
}

NP2DSActorFile* NP2DSActorFileMgr::GetFile(uint32_t fileID) {
    // The cast gives null for a file of another class, which a plugged-in factory may have made.
    return NPDynamicCast<NP2DSActorFile>(GetAssetFile(fileID));
}
