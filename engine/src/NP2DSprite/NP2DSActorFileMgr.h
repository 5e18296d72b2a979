#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NP2DSAssetFileMgr.h"

class NP2DSActorFile;

/// The registry of animation files (".npAction"), meta section "Action".
class NP2DSActorFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kMetaSection = "Action";

    static NP2DSActorFileMgr* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSActorFileMgr();
    ~NP2DSActorFileMgr() override;

    /// An empty NP2DSActorFile (file id, key).
    std::unique_ptr<NP2DSAssetFile> NewFile(uint32_t fileID, const std::string& key) override;
    /// The entry's file (loaded on first use) as an actor file; null when it does not load.
    NP2DSActorFile* GetFile(uint32_t fileID);
};
