/*
 * Maps file keys to slot ids and makes the texture behind a slot through an installed factory.
 * GetTextureID reserves an id and records the file; GetTexture hands out the slot's texture and
 * falls back to ResTexture, which makes it from the recorded name. The allocator, the key map and
 * the three vectors indexed by id describe the same slots, so they have to change together. Until
 * a factory is installed, creation gives null and the slot stays empty.
 */
#include "NPTexturePalette.h"

NP_IMPLEMENT_RTTI(NPTexturePalette, NPObjectRef)

namespace {

NPTexturePalette::TextureFactory gFactory = nullptr;
// Lets GetPath and GetFileName return a reference that outlives the call when the id is outside
// the table.
const std::string kEmpty;

} // namespace

void NPTexturePalette::SetTextureFactory(TextureFactory factory) {
    gFactory = factory;
}

NPTexturePalette::TextureFactory NPTexturePalette::GetTextureFactory() {
    return gFactory;
}

// mAllocator is declared before the vectors, so it already exists when its count sizes them.
NPTexturePalette::NPTexturePalette(uint32_t slotCount)
    : mAllocator(new NPIDAllocator(slotCount)), mPaths(mAllocator->GetCount()),
      mFileNames(mAllocator->GetCount()), mSlots(mAllocator->GetCount()) {}

NPTexturePalette::~NPTexturePalette() {
    DelTextureAll();
}

uint32_t NPTexturePalette::GetTextureID(const std::string& path, const std::string& fileName, bool create,
                                        bool async) {
    // Plain concatenation: "Texture/a/" + "b.png" and "Texture/" + "a/b.png" are one key.
    const std::string key = path + fileName;
    uint32_t id = kInvalidID;
    auto found = mNameMap.find(key);
    if (found != mNameMap.end() && found->second != kInvalidID) {
        id = found->second;
    } else {
        // Nothing has been recorded yet, so a full table leaves no half-made entry behind.
        const int32_t allocated = mAllocator->AllocID();
        if (allocated < 0) {
            return kInvalidID;
        }
        id = static_cast<uint32_t>(allocated);
        mNameMap[key] = id;
        mPaths[id] = path;
        mFileNames[id] = fileName;
        mSlots[id].managed = 1;
    }
    TextureWrap& slot = mSlots[id];
    // Set before the creation below, because CreateTexture passes this flag to the factory.
    slot.async = async ? 1 : 0;
    if (create && !slot.texture) {
        // A null from the factory leaves the slot empty but the id is still returned, so a later
        // GetTexture tries again.
        StoreTexture(id, CreateTexture(id));
    }
    return id;
}

NPTexture* NPTexturePalette::CreateTexture(uint32_t id) {
    if (!IsValidID(id) || gFactory == nullptr) {
        return nullptr;
    }
    return gFactory(mPaths[id] + mFileNames[id], mSlots[id].async != 0);
}

NPTexture* NPTexturePalette::ResTexture(uint32_t id) {
    if (!IsValidID(id)) {
        return nullptr;
    }
    TextureWrap& slot = mSlots[id];
    // A slot without a file name has nothing to be made from, so its deleted texture stays null.
    if (!slot.texture && !mFileNames[id].empty()) {
        StoreTexture(id, CreateTexture(id));
    }
    return slot.texture.get();
}

NPTexture* NPTexturePalette::GetTexture(uint32_t id) {
    if (!IsValidID(id)) {
        return nullptr;
    }
    TextureWrap& slot = mSlots[id];
    if (slot.texture) {
        slot.idleCount = 0;
        return slot.texture.get();
    }
    return ResTexture(id);
}

void NPTexturePalette::DelTexture(uint32_t id) {
    if (IsValidID(id)) {
        mSlots[id].texture.reset();
    }
}

void NPTexturePalette::DelTextureAll() {
    for (uint32_t id = 0; id < mSlots.size(); ++id) {
        mAllocator->FreeID(static_cast<int32_t>(id));
        mSlots[id].texture.reset();
        mPaths[id].clear();
        mFileNames[id].clear();
    }
    // Keys go together with the ids, or an old key would lead to a freed slot.
    mNameMap.clear();
}

bool NPTexturePalette::GetGLChanged(uint32_t id) const {
    return IsValidID(id) && mSlots[id].glChanged != 0;
}

void NPTexturePalette::ResumeGLChanged(uint32_t id) {
    if (IsValidID(id)) {
        mSlots[id].glChanged = 0;
    }
}

void NPTexturePalette::SetGLChanged(uint32_t id) {
    if (IsValidID(id)) {
        mSlots[id].glChanged = 1;
    }
}

NPTexturePalette::TextureWrap* NPTexturePalette::GetTextureWrap(uint32_t id) {
    return IsValidID(id) ? &mSlots[id] : nullptr;
}

const std::string& NPTexturePalette::GetPath(uint32_t id) const {
    return IsValidID(id) ? mPaths[id] : kEmpty;
}

const std::string& NPTexturePalette::GetFileName(uint32_t id) const {
    return IsValidID(id) ? mFileNames[id] : kEmpty;
}

bool NPTexturePalette::IsIDInUse(uint32_t id) const {
    return IsValidID(id) && mAllocator->IsTaken(static_cast<int32_t>(id));
}

// Takes ownership of the texture: it is deleted when the id is outside the table, and otherwise
// replaces and deletes the slot's old one. Null leaves the slot as it was.
void NPTexturePalette::StoreTexture(uint32_t id, NPTexture* texture) {
    if (texture == nullptr || !IsValidID(id)) {
        delete texture;
        return;
    }
    TextureWrap& slot = mSlots[id];
    slot.texture.reset(texture);
    texture->SetID(id);
    slot.idleCount = 0;
}
