/*
 * Constructs the common part of sprite assets, storing the owning file as a plain pointer.
 */
#include "NP2DSAsset.h"

NP_IMPLEMENT_RTTI(NP2DSAsset, NPObjectNEK)

NP2DSAsset::NP2DSAsset(uint32_t assetID, const std::string& name, NP2DSAssetFile* file)
    : NPObjectNEK(assetID, name), mOwner(file) {}

NP2DSAsset::NP2DSAsset(NP2DSAssetFile* file) : mOwner(file) {}

NP2DSAsset::~NP2DSAsset() = default;
