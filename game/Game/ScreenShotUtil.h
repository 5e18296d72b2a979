#pragma once

#include <cstdint>
#include <memory>

#include "DataContainer.h"
#include "NPRect.h"

namespace HalvornGame {

// Reads the visible screen at the end of a frame when a capture has been asked for, resamples it
// to at most a given size and keeps it as JPEG bytes. Main (render) thread only.
class ScreenShotUtil {
public:
    // Created on first use, kept until the process ends (it holds no GL object).
    static ScreenShotUtil* GetIns();

    ScreenShotUtil(const ScreenShotUtil&) = delete;
    ScreenShotUtil& operator=(const ScreenShotUtil&) = delete;

    // Asks for a capture at the end of the next drawn frame: rect in screen pixels (top-down),
    // the picture at most maxWidth x maxHeight (see ComputeFinalRT). Replaces an earlier request.
    void RequestShot(const NPRect& rect, int maxWidth, int maxHeight);
    bool IsRequested() const { return mRequested; }
    // Drops a request not served yet.
    void CancelShot() { mRequested = false; }

    // The frame hook after the 2D pass: nothing unless a capture is asked for; an empty rectangle
    // keeps the request for a later frame.
    void TryShotScreen2Jpg();

    // The JPEG bytes of the last capture (empty when it came to no picture) and their size.
    DataContainer& GetJpg() { return mJpg; }
    int GetJpgWidth() const { return mJpgWidth; }
    int GetJpgHeight() const { return mJpgHeight; }

    // The picture's size for a w0 x h0 rectangle, as (0, 0, width, height): with both maxima at
    // least 1 each side is cut to its maximum; otherwise the width is cut to the maximum width
    // (0 without one) and the height follows the rectangle's aspect ratio.
    static NPRect ComputeFinalRT(int w0, int h0, int maxWidth, int maxHeight);
    // Resamples RGBA pixels w x h into dw x dh: each destination pixel weighs the source pixel it
    // lands on 4, its right neighbour 2, the one below and the one below-right 1 each (eighths),
    // the neighbours clamped at the last row and column. A destination 1 pixel wide (or high)
    // takes the source's first column (row): the step between samples does not matter there.
    static void FilterPixels(const uint8_t* src, int w, int h, uint8_t* dst, int dw, int dh);
    // glReadPixels of w x h RGBA pixels at (x, y) of the bound framebuffer, pack alignment 1, rows
    // bottom-up as GL gives them. Every read-back of the photo services goes through here.
    static void ReadPixelsRGBA(int x, int y, int w, int h, uint8_t* out);
    // How many read-backs ReadPixelsRGBA has made in this process.
    static uint64_t GetPixelReads();

    static constexpr int kJpegQuality = 50;
    static constexpr int kJpegBufferSize = 102400;
    static constexpr int kJpegGrowStep = 10240;

private:
    ScreenShotUtil() = default;

    // The window framebuffer's rectangle, bottom-up, into pixels (w x h RGBA, rows bottom-up).
    void ShotScreenPixels(const NPRect& rect, uint8_t* pixels);
    void StructJpg(const uint8_t* pixels, int width, int height);

    NPRect mRect;
    int mMaxWidth = 0;
    int mMaxHeight = 0;
    bool mRequested = false;
    DataContainer mJpg{0, kJpegGrowStep};
    int mJpgWidth = 0;
    int mJpgHeight = 0;
};

} // namespace HalvornGame
