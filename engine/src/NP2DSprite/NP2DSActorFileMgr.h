#pragma once

#include <cstdint>

#include "NP2DSAssetFileMgr.h"

/// The registry of animation files (".npAction"), meta section "Action". The animation file class
/// plugs in through SetFileFactory (or overrides NewFile); until then no entry loads.
class NP2DSActorFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kMetaSection = "Action";

    static NP2DSActorFileMgr* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSActorFileMgr();
    ~NP2DSActorFileMgr() override;

    /// The entry's file, loaded on first use; null when it does not load.
    NP2DSAssetFile* GetFile(uint32_t fileID) { return GetAssetFile(fileID); }
};
