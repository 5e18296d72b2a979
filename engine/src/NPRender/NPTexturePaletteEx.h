#pragma once

#include <cstdint>

#include "NPPixelFormat.h"
#include "NPTexturePalette.h"

/// The texture table with slots for textures the program fills itself (NPCommonTexture).
class NPTexturePaletteEx : public NPTexturePalette {
public:
    explicit NPTexturePaletteEx(uint32_t slotCount);
    ~NPTexturePaletteEx() override;

    /// Reserves the lowest free id and puts an NPCommonTexture of that size and format in it;
    /// kInvalidID when the table is full. Such a slot has no file, so it is never made again.
    uint32_t GetCommonTextureID(uint32_t width, uint32_t height, NPPixelFormat format);
    /// DelTexture, then the id is free again.
    void DelCommonTexture(uint32_t id);
};
