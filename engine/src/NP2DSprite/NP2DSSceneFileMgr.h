#pragma once

#include "NP2DSAssetFileMgr.h"

/// The registry of scene files. The resource meta has no section for them, so it stays empty
/// unless code adds entries; the scene file class plugs in through SetFileFactory.
class NP2DSSceneFileMgr : public NP2DSAssetFileMgr {
public:
    NP_DECLARE_RTTI

    static NP2DSSceneFileMgr* sInstance;
    static void Init();
    static void ShutDown();

    NP2DSSceneFileMgr();
    ~NP2DSSceneFileMgr() override;
};
