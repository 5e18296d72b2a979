#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

#include "DataContainer.h"
#include "NPObjectRef.h"
#include "NPRect.h"
#include "NPVector3.h"

class NPRenderPostProcessing;
class NPShaderProgram;

namespace HalvornGame {

// Renders the 2D scene once more into an off-screen target and keeps a rectangle of it as JPEG
// bytes, the photo the share calls send. Main (render) thread only.
class PhotoCreator : public NPObjectRef {
public:
    static PhotoCreator* self;

    // Created once by the framework's start-up; deleted (with its target) at shut-down.
    static void Init();
    static void ShutDown();

    // Makes the off-screen target and the read-back buffer now (GL thread, with the context
    // current): the framework does it at start-up, so that the first photo, in the middle of a
    // page, does not pay for them within its frame. Begin makes them when this was not called.
    void Prepare();
    /// Whether the target and its read-back buffer are made.
    bool IsPrepared() const { return mProcessor != nullptr; }

    // Drawing goes to the off-screen target, upside down so that it reads back top row first.
    void Begin();
    // Draws what is pending, reads rect (screen pixels, top-down) back and encodes it.
    void End(const NPRect& rect);

    // As End, but the JPEG is encoded on a worker thread so that a large screen never stalls the
    // frame: the pixels are read here, the bytes arrive through PollEncoded. Returns the capture's
    // ticket (never 0); an earlier capture still encoding is dropped.
    uint32_t EndAsync(const NPRect& rect);
    // Main thread, once a frame: when the worker has finished, its bytes become the photo and the
    // capture's ticket is returned (once); 0 otherwise.
    uint32_t PollEncoded();
    // Whether a capture is still with the worker.
    bool IsEncoding() const { return mEncoding.valid(); }
    // Blocks until the worker has finished (tests, benchmarks and shut-down); PollEncoded then
    // hands the result over.
    void WaitEncoded();
    // Forgets a capture still with the worker; its bytes are dropped when they arrive.
    void DropEncoding();

    // The JPEG bytes of the last capture.
    DataContainer& GetPhoto() { return mPhoto; }
    float GetScale() const { return mScale; }

    // JPEG quality of the photos, 1..100.
    void SetQuality(int quality) { mQuality = quality; }
    int GetQuality() const { return mQuality; }
    // The off-screen target's size: the GUI desktop times the scale.
    uint32_t GetTargetWidth() const { return mTargetWidth; }
    uint32_t GetTargetHeight() const { return mTargetHeight; }
    // The size of the last photo, 0 x 0 when it came to none.
    uint32_t GetPhotoWidth() const { return mPhotoWidth; }
    uint32_t GetPhotoHeight() const { return mPhotoHeight; }

    // The target's scale for a desktop of w x h: 1 while both sides fit in their power of two up
    // to 1024, else the largest that keeps the target within 1024 in both directions.
    static float ComputeScale(uint32_t w, uint32_t h);
    // rect (desktop pixels, top-down) clamped to a w x h desktop and scaled into the target; the
    // empty rectangle when nothing of it is on the desktop.
    static NPRect GetRealRT(const NPRect& rect, uint32_t w, uint32_t h, float scale);

    static constexpr uint32_t kMaxTargetSide = 1024;
    static constexpr int kDefaultQuality = 60;
    static constexpr int kPhotoBufferSize = 102400;
    static constexpr int kPhotoGrowStep = 10240;

private:
    // What the worker gives back: the JPEG and the read-back buffer it was lent.
    struct Encoded {
        std::unique_ptr<DataContainer> bytes;
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;
    };

    PhotoCreator();
    ~PhotoCreator() override;

    void CreateProcessor();
    void ExtractData(const NPRect& rect);
    // Reads the drawn part of the target inside rect into the read-back buffer, top row first;
    // false (0 x 0) when nothing of it is drawn.
    bool ReadTarget(const NPRect& rect, uint32_t& width, uint32_t& height);
    // Takes the worker's result back, the read-back buffer with it; the result is dropped.
    Encoded CollectEncoding();
    // Ends the redirection Begin made; false when no capture ran.
    bool FinishDrawing();

    std::unique_ptr<NPRenderPostProcessing> mProcessor;
    std::unique_ptr<NPShaderProgram> mProgram;
    float mScale = 1.0f;
    DataContainer mPhoto{0, kPhotoGrowStep};
    int mQuality = kDefaultQuality;
    NPVector3 mSavedEntryT;
    NPVector3 mSavedEntryS;
    NPVector3 mPosition;
    uint32_t mDesktopWidth = 0;
    uint32_t mDesktopHeight = 0;
    uint32_t mTargetWidth = 0;
    uint32_t mTargetHeight = 0;
    uint32_t mPhotoWidth = 0;
    uint32_t mPhotoHeight = 0;
    // The target's pixels as read back, sized once for the whole target: a fresh buffer of a few
    // megabytes per photo would cost its frame the time to map and clear it. Lent to the worker
    // while it encodes, empty then.
    std::vector<uint8_t> mPixels;
    std::future<Encoded> mEncoding;
    uint32_t mEncodingTicket = 0;
    uint32_t mLastTicket = 0;
    // Begin has redirected the drawing and saved the entry transform that End gives back.
    bool mDrawing = false;
};

} // namespace HalvornGame
