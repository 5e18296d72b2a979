/*
 * Shows an image supplied at run time by keeping it in a texture slot taken from the sprite
 * texture table. BindImageFile decodes and pads a file, passes the pixels to CreateTexture and
 * then sets the source rectangle that RenderBack stretches over the control. The slot id, the
 * rectangle and the image path belong together: ReloadTexture uses all three to fill the texture
 * again once the table flags a GL change. Render makes that check after the control has drawn.
 */
#include "NPGUIRemotePicture.h"

#include <cstring>
#include <memory>

#include "NP2DSImage.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPImageLoader.h"
#include "NPMathWrap.h"
#include "NPPixelBuffer.h"
#include "r3aLog.h"

NP_IMPLEMENT_RTTI(NPGUIRemotePicture, NPGUIPicture)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRemotePicture)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRemotePicture)

namespace {

// Looks the id up afresh on each call instead of keeping a pointer; the result is null without a
// table or when the entry is not an NPCommonTexture.
NPCommonTexture* CommonTexture(uint32_t id) {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    return table != nullptr ? NPDynamicCast<NPCommonTexture>(table->GetTexture(id)) : nullptr;
}

} // namespace

NPGUIRemotePicture::NPGUIRemotePicture(NPGUIWindow* ownerWindow) : NPGUIPicture(ownerWindow) {}

NPGUIRemotePicture::~NPGUIRemotePicture() {
    DeleteTexture();
}

void NPGUIRemotePicture::CreateTexture(uint32_t width, uint32_t height, NPPixelFormat format,
                                       const void* pixels, const std::string& imagePath) {
    // The old slot is given back before a new one is requested, so a refused size or a full table
    // leaves the control on its back frames, not on the previous picture.
    DeleteTexture();
    mImagePath = imagePath;
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        r3aLog("NPGUIRemotePicture: a %u x %u picture is refused", width, height);
    } else if (table != nullptr) {
        mTexture = table->GetCommonTextureID(width, height, format);
        if (mTexture == kNoTexture) {
            r3aLog("NPGUIRemotePicture: the texture table is full");
        } else if (NPCommonTexture* texture = CommonTexture(mTexture)) {
            texture->Upload(NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)), pixels);
        }
    }
    Redraw();
}

bool NPGUIRemotePicture::BindImageFile(const std::string& imagePath) {
    // Without a loader the image is null and the sizes below become 0, so one test covers a
    // missing loader, a failed read and an unusable image. It runs before any member changes.
    std::unique_ptr<NPPixelBuffer> image =
        NPImageLoader::sInstance != nullptr ? NPImageLoader::sInstance->ReadImageFile(imagePath) : nullptr;
    const uint32_t width = image ? image->GetWidth(0) : 0;
    const uint32_t height = image ? image->GetHeight(0) : 0;
    const uint32_t pixelSize = image ? image->GetPixelSize() : 0;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || pixelSize == 0 ||
        (*image)(0, 0) == nullptr) {
        r3aLog("NPGUIRemotePicture: %s gives no picture; the placeholder stays", imagePath.c_str());
        return false;
    }
    // Doubles until both dimensions fit: 300 x 200 gives 512, while 256 x 256 stays at 256. Since
    // kMaxSide is itself a power of two, an accepted image never pads beyond it.
    uint32_t side = 1;
    while (side < width || side < height) {
        side *= 2;
    }
    NPPixelBuffer padded(side, side, image->GetFormat());
    // Copied row by row because the padded rows are longer than the image's; a 300 pixel row fills
    // the first 300 of 512 pixels.
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(padded(0, y), (*image)(0, y), static_cast<size_t>(width) * pixelSize);
    }
    CreateTexture(side, side, image->GetFormat(), padded.GetLevelData(0), imagePath);
    // CreateTexture leaves the source rectangle alone, so it is set here to keep the padding out
    // of view.
    SetSrcRT(NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)));
    return mTexture != kNoTexture;
}

void NPGUIRemotePicture::SetSrcRT(const NPRect& rect) {
    if (rect != mSrcRT) {
        mSrcRT = rect;
        Redraw();
    }
}

void NPGUIRemotePicture::DeleteTexture() {
    if (mTexture == kNoTexture) {
        return;
    }
    // The id is forgotten even when the table is already gone, so a second call, such as the
    // destructor's, does nothing.
    if (NP2DSTextureCache* table = NP2DSTextureCache::sInstance) {
        table->DelCommonTexture(mTexture);
    }
    mTexture = kNoTexture;
}

void NPGUIRemotePicture::Render() {
    NPGUIPicture::Render();
    ReloadTexture();
}

void NPGUIRemotePicture::ReloadTexture() {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    if (mTexture == kNoTexture || table == nullptr || !table->GetGLChanged(mTexture) || mImagePath.empty() ||
        NPImageLoader::sInstance == nullptr) {
        return;
    }
    NPCommonTexture* texture = CommonTexture(mTexture);
    std::unique_ptr<NPPixelBuffer> image = NPImageLoader::sInstance->ReadImageFile(mImagePath);
    if (texture == nullptr || !image) {
        return;
    }
    // The upload reads the rectangle's size from the pixels: an image file replaced by one of
    // another size or format would be read past its end.
    const int64_t w = static_cast<int64_t>(mSrcRT.right) - mSrcRT.left;
    const int64_t h = static_cast<int64_t>(mSrcRT.bottom) - mSrcRT.top;
    if (image->GetWidth(0) != w || image->GetHeight(0) != h ||
        !(image->GetFormat() == texture->GetFormat())) {
        r3aLog("NPGUIRemotePicture: %s no longer fits its texture", mImagePath.c_str());
        return;
    }
    texture->Upload(mSrcRT, image->GetLevelData(0));
    // The flag is cleared only after the upload; every earlier return leaves it set, which is what
    // makes the next Render try again.
    table->ResumeGLChanged(mTexture);
    r3aLog("NPGUIRemotePicture: %s restored after a GL change", mImagePath.c_str());
    Redraw();
}

void NPGUIRemotePicture::RenderBack() {
    if (mTexture == kNoTexture) {
        NPGUIPicture::RenderBack();
        return;
    }
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    const int32_t srcW = mSrcRT.right - mSrcRT.left;
    const int32_t srcH = mSrcRT.bottom - mSrcRT.top;
    // An empty rectangle must stop here because its sides are the divisors of the stretch below.
    if (util == nullptr || srcW <= 0 || srcH <= 0) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const int32_t w = NPMathWrap::TruncToInt32(size.x);
    const int32_t h = NPMathWrap::TruncToInt32(size.y);
    NPMatrix4x4 stretch;
    // Scale from source pixels to control pixels: a 100 x 50 source on a 200 x 50 control gives 2
    // and 1.
    stretch.m[0] = static_cast<float>(w) / static_cast<float>(srcW);
    stretch.m[5] = static_cast<float>(h) / static_cast<float>(srcH);
    const NPMatrix4x4 placed = GetRenderMatrix() * stretch;
    const NPColor& color = GetRenderRealColor();
    const NP2DSImage image(NP2DSImage::kNoTexture, "", mTexture, static_cast<int16_t>(mSrcRT.left),
                           static_cast<int16_t>(mSrcRT.top), static_cast<int16_t>(srcW),
                           static_cast<int16_t>(srcH), true, nullptr);
    const uint32_t tinted = color == NPColor::White ? 0 : 1;
    // Filtering is requested when either scale entry of the final matrix differs from 1, so a
    // picture drawn at its own size goes without it.
    const uint32_t filtered = placed.m[0] != 1.0f || placed.m[5] != 1.0f ? 1 : 0;
    util->DrawImage(&image, placed, color, tinted, filtered, 0, 0, mTexture);
}
