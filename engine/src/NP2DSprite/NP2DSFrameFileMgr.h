#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSAssetFileMgr.h"

class NP2DSFrameFile;

/// The registry of frame files (".npSprite"), meta section "Sprite".
class NP2DSFrameFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kMetaSection = "Sprite";

    static NP2DSFrameFileMgr* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSFrameFileMgr();
    ~NP2DSFrameFileMgr() override;

    /// An empty NP2DSFrameFile (file id, key).
    std::unique_ptr<NP2DSAssetFile> NewFile(uint32_t fileID, const std::string& key) override;
    /// The entry's file (loaded on first use) as a frame file; null when it does not load.
    NP2DSFrameFile* GetFile(uint32_t fileID);
};
