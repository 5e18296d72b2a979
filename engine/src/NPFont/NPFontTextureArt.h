#pragma once

#include <cstdint>

#include "NPFontTexture.h"

/// The glyphs of an art (bitmap) font: the images of the sprite image file
/// NPConfig::mArtFontVec[face]; an image's asset id is the character code it draws.
///
/// A character without an image of its own draws the image with asset id 0. When the file
/// cannot be loaded or has neither image, the glyph is stored without texels (texture
/// kNoTexture, all-zero rectangles, advance 0): callers must not divide by its height.
class NPFontTextureArt : public NPFontTexture {
public:
    /// Spare glyph records of a set: an art font draws digits and a few signs, at a few sizes.
    static constexpr size_t kSpareRecords = 48;

    /// Loads the image file registered under the art font name of that face (none when the face
    /// is outside the list or the name is not registered).
    explicit NPFontTextureArt(uint32_t face);
    /// Unloads the image file with its textures.
    ~NPFontTextureArt() override;

    /// The stored record, else AddCharInfo's.
    CharInfo* GetCharInfo(const NPFontInfo& font, uint32_t character) override;
    /// Bearings 0, advance the image's width, rectangle the image's source rectangle in the image
    /// file's current texture; stored per (size, outline) as well as character.
    CharInfo* AddCharInfo(const NPFontInfo& font, uint32_t character) override;

    uint32_t GetFileID() const { return mFileID; }

private:
    uint32_t mFileID;
};
