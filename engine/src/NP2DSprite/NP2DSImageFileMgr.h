#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSAssetFileMgr.h"

class NP2DSImageFile;

/// The registry of image files (".npModule"), meta section "Module".
class NP2DSImageFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kMetaSection = "Module";

    static NP2DSImageFileMgr* sInstance;
    /// Creates the instance when there is none.
    static void Init();
    /// Deletes the instance (every texture of the texture table with it) and clears it.
    static void ShutDown();

    NP2DSImageFileMgr();
    /// Deletes every texture of the sprite texture table, then unloads the files.
    ~NP2DSImageFileMgr() override;

    /// An empty NP2DSImageFile (file id, key).
    std::unique_ptr<NP2DSAssetFile> NewFile(uint32_t fileID, const std::string& key) override;
    /// The entry's file (loaded on first use) as an image file; null when it does not load.
    NP2DSImageFile* GetFile(uint32_t fileID);
    using NP2DSAssetFileMgr::DelFile;
    /// With withTextures set and the file loaded, deletes its textures from the texture table
    /// first; then unloads it.
    void DelFile(uint32_t fileID, bool withTextures);
};
