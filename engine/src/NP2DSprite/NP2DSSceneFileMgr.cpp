#include "NP2DSSceneFileMgr.h"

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
