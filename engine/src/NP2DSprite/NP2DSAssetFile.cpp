/*
 * Holds a sprite file's assets in a fixed table indexed by asset id, beside an id allocator and a
 * list of ids in order of registration. RegisterAsset updates all three together, so that they
 * agree on which ids are in use. NoteForeignRoot remembers the first unexpected top-level element
 * of a document, and UnusableAs turns that, or an empty id list, into a reason text.
 */
#include "NP2DSAssetFile.h"

#include <cstring>

#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NP2DSAssetFile, NPObjectNEK)

NP2DSAssetFile::NP2DSAssetFile(uint32_t fileID, const std::string& key)
    : NPObjectNEK(fileID, key), mIDAllocator(std::make_unique<NPIDAllocator>(kMaxAssets)),
      mAssets(kMaxAssets) {}

NP2DSAssetFile::~NP2DSAssetFile() = default;

void NP2DSAssetFile::Restore() {}

void NP2DSAssetFile::Clone(const NP2DSAssetFile* /*source*/) {}

bool NP2DSAssetFile::RegisterAsset(std::unique_ptr<NP2DSAsset> asset) {
    if (!asset) {
        return false;
    }
    const uint32_t id = asset->GetID();
    if (id >= kMaxAssets) {
        r3aLog("NP2DSAssetFile: %s: asset \"%s\" has id %u outside 0..%u; skipped", mName.c_str(),
               asset->GetName().c_str(), id, kMaxAssets - 1);
        return false;
    }
    // An id may be taken in the allocator while its table entry is empty, so both are asked.
    if (mAssets[id] || mIDAllocator->IsTaken(static_cast<int32_t>(id))) {
        r3aLog("NP2DSAssetFile: %s: asset id %u used twice; \"%s\" skipped", mName.c_str(), id,
               asset->GetName().c_str());
        return false;
    }
    mIDList.push_back(id);
    mAssets[id] = std::move(asset);
    // The allocator has no "take this id" call: ids are handed out lowest-free-first, so taking
    // free ids until this one comes up and giving the others back marks exactly this id.
    std::vector<int32_t> skipped;
    for (int32_t got = mIDAllocator->AllocID(); got >= 0; got = mIDAllocator->AllocID()) {
        if (static_cast<uint32_t>(got) == id) {
            break;
        }
        skipped.push_back(got);
    }
    // Given back only after the loop, as a freed id would be handed out again at once. For id 3
    // with 0 to 2 free, the loop takes 0, 1, 2 and 3, then 0, 1 and 2 return.
    for (int32_t other : skipped) {
        mIDAllocator->FreeID(other);
    }
    return true;
}

NP2DSAsset* NP2DSAssetFile::GetAsset(uint32_t assetID) const {
    return assetID < kMaxAssets ? mAssets[assetID].get() : nullptr;
}

uint32_t NP2DSAssetFile::GetAssetID(const std::string& name) const {
    // When names repeat, the lowest id wins.
    for (uint32_t id = 0; id < kMaxAssets; ++id) {
        if (mAssets[id] && mAssets[id]->GetName() == name) {
            return id;
        }
    }
    return kNone;
}

void NP2DSAssetFile::NoteForeignRoot(TiXmlDocument& doc, std::initializer_list<const char*> sections) {
    for (TiXmlElement* element = doc.FirstChildElement(); element != nullptr && mForeignRoot.empty();
         element = element->NextSiblingElement()) {
        bool known = false;
        for (const char* section : sections) {
            known = known || std::strcmp(element->Name(), section) == 0;
        }
        if (!known) {
            mForeignRoot = element->Name();
        }
    }
}

std::string NP2DSAssetFile::UnusableAs(const char* noun) const {
    // Tested first because it explains more than a missing asset would. An empty result means
    // there is nothing to object to.
    if (!mForeignRoot.empty()) {
        return "its top-level element <" + mForeignRoot.substr(0, 64) + "> is not one of a sprite file's";
    }
    if (mIDList.empty()) {
        return std::string("it holds no ") + noun;
    }
    return std::string();
}
