/*
 * Creates and deletes the one shared texture table behind sInstance; a repeated Init keeps the
 * existing table, and ShutDown sets the pointer back to null.
 */
#include "NP2DSTextureCache.h"

NP_IMPLEMENT_RTTI(NP2DSTextureCache, NPTexturePalette)

NP2DSTextureCache* NP2DSTextureCache::sInstance = nullptr;

void NP2DSTextureCache::Init() {
    if (sInstance == nullptr) {
        sInstance = new NP2DSTextureCache();
    }
}

void NP2DSTextureCache::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NP2DSTextureCache::NP2DSTextureCache() : NPTexturePaletteEx(kSlotCount) {}

NP2DSTextureCache::~NP2DSTextureCache() = default;
