#include "NPTexturePaletteEx.h"

#include "NPCommonTexture.h"

NPTexturePaletteEx::NPTexturePaletteEx(uint32_t slotCount) : NPTexturePalette(slotCount) {}

NPTexturePaletteEx::~NPTexturePaletteEx() = default;

uint32_t NPTexturePaletteEx::GetCommonTextureID(uint32_t width, uint32_t height, NPPixelFormat format) {
    const int32_t allocated = mAllocator->AllocID();
    if (allocated < 0) {
        return kInvalidID;
    }
    const uint32_t id = static_cast<uint32_t>(allocated);
    TextureWrap& slot = mSlots[id];
    if (!slot.texture) {
        StoreTexture(id, new NPCommonTexture(width, height, format));
        slot.managed = 0;
    }
    // A mark left by the slot's previous owner would make the new one restore pixels it never had.
    slot.glChanged = 0;
    return id;
}

void NPTexturePaletteEx::DelCommonTexture(uint32_t id) {
    DelTexture(id);
    if (!IsValidID(id)) {
        return;
    }
    // A file key left pointing at a freed id would share the slot with its next owner.
    auto found = mNameMap.find(mPaths[id] + mFileNames[id]);
    if (found != mNameMap.end() && found->second == id) {
        mNameMap.erase(found);
    }
    mPaths[id].clear();
    mFileNames[id].clear();
    mAllocator->FreeID(static_cast<int32_t>(id));
}
