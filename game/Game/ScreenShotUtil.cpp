/*
 * Takes a picture of a screen area and keeps it in memory as a JPEG. RequestShot only stores the
 * area and size limits; TryShotScreen2Jpg does the work later and needs a current GL context. It
 * clips the area to the screen, reads the window framebuffer, resamples if the final size differs,
 * and encodes. A width and height of 0 afterwards mean that there is no picture.
 */
#include "ScreenShotUtil.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "JpegEncoder.h"
#include "NPRender.h"

namespace HalvornGame {

namespace {

std::atomic<uint64_t> gScreenShotPixelReads{0};

} // namespace

ScreenShotUtil* ScreenShotUtil::GetIns() {
    static std::unique_ptr<ScreenShotUtil> instance(new ScreenShotUtil());
    return instance.get();
}

void ScreenShotUtil::RequestShot(const NPRect& rect, int maxWidth, int maxHeight) {
    mRect = rect;
    mMaxWidth = maxWidth;
    mMaxHeight = maxHeight;
    mRequested = true;
}

// The result never exceeds the source width or, with both limits set, its height. Two limits are
// applied separately, so the proportions may change. With only a width, the height follows the
// source: 800 by 400 limited to 400 gives 400 / 2 = 200. Without a width both come out 0, and the
// caller makes no picture.
NPRect ScreenShotUtil::ComputeFinalRT(int w0, int h0, int maxWidth, int maxHeight) {
    if (w0 <= 0 || h0 <= 0) {
        return NPRect::Empty;
    }
    int width = 0;
    int height = 0;
    if (maxWidth >= 1 && maxHeight >= 1) {
        width = std::min(maxWidth, w0);
        height = std::min(maxHeight, h0);
    } else {
        width = maxWidth >= 1 ? std::min(maxWidth, w0) : 0;
        height =
            static_cast<int>(static_cast<float>(width) / (static_cast<float>(w0) / static_cast<float>(h0)));
    }
    return NPRect(0, 0, width, height);
}

void ScreenShotUtil::FilterPixels(const uint8_t* src, int w, int h, uint8_t* dst, int dw, int dh) {
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    // 16.16 fixed point. A single destination row or column only ever samples position 0.
    const int64_t sy = dh > 1 ? (static_cast<int64_t>(h - 1) << 16) / (dh - 1) : 0;
    // Steps are chosen so that the first and last samples hit the edges: 5 columns into 3 gives a
    // step of 4 / 2 = 2 and columns 0, 2 and 4.
    const int64_t sx = dw > 1 ? (static_cast<int64_t>(w - 1) << 16) / (dw - 1) : 0;
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int i = 0; i < dh; ++i) {
        const int y0 = static_cast<int>((i * sy) >> 16);
        const int y1 = y0 + 1 < h ? y0 + 1 : y0;
        const uint8_t* row0 = src + stride * static_cast<size_t>(y0);
        const uint8_t* row1 = src + stride * static_cast<size_t>(y1);
        uint8_t* out = dst + static_cast<size_t>(dw) * 4 * static_cast<size_t>(i);
        for (int j = 0; j < dw; ++j) {
            const int x0 = static_cast<int>((j * sx) >> 16);
            const int x1 = x0 + 1 < w ? x0 + 1 : x0;
            for (int c = 0; c < 4; ++c) {
                // The weights 4, 2, 1 and 1 add up to 8, so the shift by 3 restores the range and
                // 255 stays 255. They are fixed and ignore the fraction of the position.
                const int sum =
                    4 * row0[x0 * 4 + c] + 2 * row0[x1 * 4 + c] + row1[x0 * 4 + c] + row1[x1 * 4 + c];
                out[j * 4 + c] = static_cast<uint8_t>(sum >> 3);
            }
        }
    }
}

void ScreenShotUtil::ReadPixelsRGBA(int x, int y, int w, int h, uint8_t* out) {
    ++gScreenShotPixelReads;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

uint64_t ScreenShotUtil::GetPixelReads() {
    return gScreenShotPixelReads.load();
}

void ScreenShotUtil::TryShotScreen2Jpg() {
    if (!mRequested) {
        return;
    }
    if (mRect.left >= mRect.right || mRect.top >= mRect.bottom) {
        return;
    }
    if (NPRender::sInstance == nullptr) {
        return;
    }
    // Only the screen's own pixels are read: what lies outside it has no defined value.
    const int screenW = static_cast<int>(NPRender::sInstance->GetResolutionW());
    const int screenH = static_cast<int>(NPRender::sInstance->GetResolutionH());
    const NPRect rect(std::max(0, mRect.left), std::max(0, mRect.top), std::min(mRect.right, screenW),
                      std::min(mRect.bottom, screenH));
    // From here the request is used up, even if nothing is left after clipping; the returns above
    // keep it pending for a later call. The old picture is dropped first, so it cannot pass for
    // the new one.
    mRequested = false;
    mJpg.Reset(kJpegBufferSize);
    mJpgWidth = 0;
    mJpgHeight = 0;
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return;
    }
    const int w0 = rect.right - rect.left;
    const int h0 = rect.bottom - rect.top;
    const NPRect final = ComputeFinalRT(w0, h0, mMaxWidth, mMaxHeight);
    if (final.right < 1 || final.bottom < 1) {
        return;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w0) * static_cast<size_t>(h0) * 4);
    ShotScreenPixels(rect, pixels.data());
    if (final.right == w0 && final.bottom == h0) {
        StructJpg(pixels.data(), w0, h0);
        return;
    }
    std::vector<uint8_t> resampled(static_cast<size_t>(final.right) * static_cast<size_t>(final.bottom) * 4);
    FilterPixels(pixels.data(), w0, h0, resampled.data(), final.right, final.bottom);
    StructJpg(resampled.data(), final.right, final.bottom);
}

void ScreenShotUtil::ShotScreenPixels(const NPRect& rect, uint8_t* pixels) {
    GLint bound = 0;
    // The caller's framebuffer is remembered and bound again at the end, so drawing can go on
    // where it was.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, NPRender::GetWindowFramebuffer());
    const int screenH = static_cast<int>(NPRender::sInstance->GetResolutionH());
    // GL counts y from the bottom: on a screen 720 high, an area from 100 to 300 is read from y
    // 420.
    ReadPixelsRGBA(rect.left, screenH - rect.bottom, rect.right - rect.left, rect.bottom - rect.top, pixels);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void ScreenShotUtil::StructJpg(const uint8_t* pixels, int width, int height) {
    mJpg.Reset(kJpegBufferSize);
    // GL gives the bottom row first; the picture starts with the top one.
    if (JpegEncoder::EncodeRGBA(pixels, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                kJpegQuality, true, mJpg)) {
        mJpgWidth = width;
        mJpgHeight = height;
    }
}

} // namespace HalvornGame
