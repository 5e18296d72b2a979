/*
 * Keeps the single manager of scene files, which registers scenes by path and file name and hands
 * them out by id. Init must run before sInstance is used, and ShutDown clears it so that Init can
 * create a new one.
 */
#include "NP2DSSceneFileMgr.h"

#include "NP2DSSceneFile.h"

NP_IMPLEMENT_RTTI(NP2DSSceneFileMgr, NP2DSAssetFileMgr)

NP2DSSceneFileMgr* NP2DSSceneFileMgr::sInstance = nullptr;

void NP2DSSceneFileMgr::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSSceneFileMgr();
    }
}

void NP2DSSceneFileMgr::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSSceneFileMgr::NP2DSSceneFileMgr() = default;

NP2DSSceneFileMgr::~NP2DSSceneFileMgr() = default;

// An installed factory takes precedence; the plain scene file is the fallback.
std::unique_ptr<NP2DSAssetFile> NP2DSSceneFileMgr::NewFile(uint32_t fileID, const std::string& key) {
    if (mFactory) {
        return NP2DSAssetFileMgr::NewFile(fileID, key);
    }
    return std::make_unique<NP2DSSceneFile>(fileID, key);
}

uint32_t NP2DSSceneFileMgr::AddScene(const std::string& path, const std::string& file) {
    const uint32_t found = GetFileID(path, file, false);
    if (found != kNone) {
        return found;
    }
    // Scene entries come only from code, so any Guid not taken serves; kNone is never handed out.
    uint32_t guid = 0;
    // Takes the lowest free Guid: with 0 and 1 in use, the new entry gets 2.
    while (FindGuid(guid) != kNone) {
        ++guid;
    }
    return AddFile(guid, path, file);
}

NP2DSSceneFile* NP2DSSceneFileMgr::GetFile(uint32_t fileID) {
    return NPDynamicCast<NP2DSSceneFile>(GetAssetFile(fileID));
}
