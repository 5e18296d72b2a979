#pragma once

#include <cstdint>
#include <string>

#include "NPGUIPicture.h"
#include "NPPixelFormat.h"
#include "NPRect.h"

/// A picture of an image supplied at run time (a player's downloaded picture): the application
/// decodes it and hands the pixels over; the control puts them into a shared texture of its own in
/// the sprite texture table and draws a rectangle of it stretched over itself. Without a texture
/// it draws its back frames, so the layout's back frame is the placeholder. After the texture
/// table reports the GL texture made again, the next render reads the image file again.
///
/// Ownership: the control owns its texture slot and releases it when replaced, deleted or
/// destroyed.
class NPGUIRemotePicture : public NPGUIPicture {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    /// The texture id of "no texture".
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;
    /// The largest texture side taken; larger images are refused.
    static constexpr uint32_t kMaxSide = 8192;

    explicit NPGUIRemotePicture(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRemotePicture() override;

    /// Replaces the texture by a new one of that size and format holding the pixels (tightly
    /// packed rows; copied, they stay the caller's), remembers the image file they came from and
    /// redraws. A texture larger than kMaxSide, or one the table has no slot for, leaves none.
    void CreateTexture(uint32_t width, uint32_t height, NPPixelFormat format, const void* pixels,
                       const std::string& imagePath);
    /// Binds the image of a file as the application's picture cache does: decoded, padded into
    /// the smallest power-of-two square texture that holds it, and shown through the source
    /// rectangle {0, 0, width, height}; the file is the one restored from after a GL change. A
    /// file that does not decode to plain pixels leaves the control as it was (false).
    bool BindImageFile(const std::string& imagePath);
    /// The part of the texture shown, in texture pixels; a different rectangle redraws.
    void SetSrcRT(const NPRect& rect);
    const NPRect& GetSrcRT() const { return mSrcRT; }
    /// Releases the texture; no redraw (the caller redraws, binds new content or hides the control).
    void DeleteTexture();
    /// After the table reported the GL texture made again: reads the image file again into the
    /// source rectangle. A file that does not read, or whose image does not fit the source
    /// rectangle and format, is tried again on the next render.
    void ReloadTexture();
    uint32_t GetTextureID() const { return mTexture; }
    const std::string& GetImagePath() const { return mImagePath; }

    /// The control's drawing, then ReloadTexture.
    void Render() override;
    /// Without a texture the back frames; with one the source rectangle stretched over the
    /// control instead (nothing while the rectangle is empty).
    void RenderBack() override;

private:
    NPRect mSrcRT;
    uint32_t mTexture = kNoTexture;
    std::string mImagePath;
};
