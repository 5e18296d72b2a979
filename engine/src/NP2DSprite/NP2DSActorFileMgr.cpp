#include "NP2DSActorFileMgr.h"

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
