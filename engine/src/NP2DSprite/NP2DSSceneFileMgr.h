#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSAssetFileMgr.h"

class NP2DSSceneFile;

/// The registry of scene files. The resource meta has no section for them, so it starts empty
/// and code registers the scenes it shows (AddScene).
class NP2DSSceneFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static NP2DSSceneFileMgr* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSSceneFileMgr();
    ~NP2DSSceneFileMgr() override;

    /// An empty scene file, unless a factory was plugged in (tests).
    std::unique_ptr<NP2DSAssetFile> NewFile(uint32_t fileID, const std::string& key) override;

    /// The file id of the entry (path, file), registering it (not loaded) under a Guid no other
    /// entry holds when it is not listed yet.
    uint32_t AddScene(const std::string& path, const std::string& file);
    /// The entry's scene file, loaded on first use; null when it does not load.
    NP2DSSceneFile* GetFile(uint32_t fileID);
};
