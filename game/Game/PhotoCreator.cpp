#include "PhotoCreator.h"

#include "HostAwaitedWork.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "JpegEncoder.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "NPPShader.h"
#include "NPRenderPostProcessing.h"
#include "NPShaderProgram.h"
#include "NPVShader.h"
#include "ScreenShotUtil.h"
#include "r3aLog.h"

namespace HalvornGame {

PhotoCreator* PhotoCreator::self = nullptr;

namespace {

// The smallest power of two not below n (0 for 0), at most the target's limit.
uint32_t PhotoPowerOfTwo(uint32_t n) {
    if (n == 0) {
        return 0;
    }
    uint32_t p = 1;
    while (p < n && p < PhotoCreator::kMaxTargetSide) {
        p <<= 1;
    }
    return p;
}

} // namespace

void PhotoCreator::Init() {
    if (self == nullptr) {
        self = new PhotoCreator();
    }
}

void PhotoCreator::ShutDown() {
    delete self;
    self = nullptr;
}

PhotoCreator::PhotoCreator()
    : mDesktopWidth(static_cast<uint32_t>(std::max(0.0f, NPConfig::mGUIDesktop.x))),
      mDesktopHeight(static_cast<uint32_t>(std::max(0.0f, NPConfig::mGUIDesktop.y))) {
    mScale = ComputeScale(mDesktopWidth, mDesktopHeight);
    mTargetWidth = static_cast<uint32_t>(static_cast<float>(mDesktopWidth) * mScale);
    mTargetHeight = static_cast<uint32_t>(static_cast<float>(mDesktopHeight) * mScale);
}

PhotoCreator::~PhotoCreator() {
    DropEncoding();
    // The pass refers to the program: it goes first.
    mProcessor.reset();
    mProgram.reset();
}

float PhotoCreator::ComputeScale(uint32_t w, uint32_t h) {
    const uint32_t pw = PhotoPowerOfTwo(w);
    const uint32_t ph = PhotoPowerOfTwo(h);
    float scale = 1.0f;
    if (pw < w || ph < h) {
        scale = static_cast<float>(pw) / static_cast<float>(w);
        if (scale * static_cast<float>(h) > static_cast<float>(kMaxTargetSide)) {
            scale = static_cast<float>(ph) / static_cast<float>(h);
        }
    }
    return scale;
}

NPRect PhotoCreator::GetRealRT(const NPRect& rect, uint32_t w, uint32_t h, float scale) {
    const int64_t width = w;
    const int64_t height = h;
    if (rect.right < 0 || rect.left > width || rect.bottom < 0 || rect.top > height) {
        return NPRect::Empty;
    }
    const int32_t left = std::max(0, rect.left);
    const int32_t top = std::max(0, rect.top);
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(rect.right, width));
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(rect.bottom, height));
    // An inverted rectangle has no pixels; its negative size must not turn into a huge one.
    if (right <= left || bottom <= top) {
        return NPRect::Empty;
    }
    const auto scaled = [scale](int64_t v) { return static_cast<int32_t>(static_cast<float>(v) * scale); };
    const int32_t left2 = scaled(left);
    const int32_t top2 = scaled(top);
    return NPRect(left2, top2, left2 + scaled(static_cast<int64_t>(right) - left),
                  top2 + scaled(static_cast<int64_t>(bottom) - top));
}

void PhotoCreator::Prepare() {
    CreateProcessor();
}

void PhotoCreator::CreateProcessor() {
    if (mProcessor != nullptr || mTargetWidth == 0 || mTargetHeight == 0) {
        return;
    }
    // Cleared here, so that its pages are mapped before any photo reads into it.
    mPixels.assign(static_cast<size_t>(mTargetWidth) * mTargetHeight * 4, 0);
    // The pass is never drawn back to the screen, so a program that does not build costs nothing
    // but the log line: the target alone serves the capture.
    auto* vs = new NPVShader();
    auto* ps = new NPPShader();
    const bool compiled = vs->CompilerFromFile("Shader/PostProcessVS.shader") &&
                          ps->CompilerFromFile("Shader/DefaultPS.shader");
    mProgram.reset(new NPShaderProgram());
    mProgram->SetVShader(vs);
    mProgram->SetPShader(ps);
    if (!compiled || !mProgram->DoLink()) {
        r3aLog("PhotoCreator: the photo pass's program did not build");
    }
    mProcessor.reset(new NPRenderPostProcessing(mProgram.get(), mTargetWidth, mTargetHeight));
}

void PhotoCreator::Begin() {
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    // A second Begin would save the upside-down transform as the one to give back.
    if (mDrawing || step == nullptr) {
        return;
    }
    CreateProcessor();
    if (mProcessor == nullptr) {
        return;
    }
    // What was queued before belongs to the screen, not to the photo.
    step->RenderImmediate();
    mProcessor->Begin();
    mSavedEntryT = step->GetEntryLocalT();
    mSavedEntryS = step->GetEntryWorldS();
    step->SetEntryLocalT(
        NPVector3(mPosition.x, mPosition.y - static_cast<float>(mDesktopHeight), mPosition.z));
    step->SetEntryWorldS(NPVector3(mSavedEntryS.x, -mSavedEntryS.y, mSavedEntryS.z));
    mDrawing = true;
}

void PhotoCreator::End(const NPRect& rect) {
    // A synchronous capture supersedes one still with the worker.
    DropEncoding();
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (!mDrawing || step == nullptr || mProcessor == nullptr) {
        // No capture ran: an earlier photo must not pass for this one.
        mPhoto.Reset(kPhotoBufferSize);
        mPhotoWidth = 0;
        mPhotoHeight = 0;
        mDrawing = false;
        return;
    }
    step->RenderImmediate();
    ExtractData(GetRealRT(rect, mDesktopWidth, mDesktopHeight, mScale));
    FinishDrawing();
}

bool PhotoCreator::FinishDrawing() {
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (!mDrawing || step == nullptr || mProcessor == nullptr) {
        mDrawing = false;
        return false;
    }
    mProcessor->End();
    step->SetEntryLocalT(mSavedEntryT);
    step->SetEntryWorldS(mSavedEntryS);
    mDrawing = false;
    return true;
}

uint32_t PhotoCreator::EndAsync(const NPRect& rect) {
    DropEncoding();
    mPhoto.Reset(kPhotoBufferSize);
    mPhotoWidth = 0;
    mPhotoHeight = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (mDrawing && step != nullptr && mProcessor != nullptr) {
        step->RenderImmediate();
        ReadTarget(GetRealRT(rect, mDesktopWidth, mDesktopHeight, mScale), width, height);
    }
    FinishDrawing();
    // 0 stands for "nothing finished".
    if (++mLastTicket == 0) {
        ++mLastTicket;
    }
    mEncodingTicket = mLastTicket;
    const int quality = mQuality;
    // The worker owns the pixels it was lent and its bytes until it gives both back: nothing it
    // touches is shared with the frame.
    host::AwaitedWorkBegan();
    mEncoding =
        std::async(std::launch::async, [pixels = std::move(mPixels), width, height, quality]() mutable {
            const struct EncodingDone {
                ~EncodingDone() { host::AwaitedWorkEnded(); }
            } done;
            Encoded out;
            out.bytes = std::make_unique<DataContainer>(kPhotoBufferSize, kPhotoGrowStep);
            if (width != 0 && height != 0 &&
                JpegEncoder::EncodeRGBA(pixels.data(), width, height, quality, false, *out.bytes)) {
                out.width = width;
                out.height = height;
            } else {
                out.bytes->Reset(kPhotoBufferSize);
            }
            out.pixels = std::move(pixels);
            return out;
        });
    return mEncodingTicket;
}

uint32_t PhotoCreator::PollEncoded() {
    if (!mEncoding.valid() || mEncoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return 0;
    }
    const uint32_t ticket = mEncodingTicket;
    Encoded done = CollectEncoding();
    mPhoto.Reset(kPhotoBufferSize);
    mPhotoWidth = 0;
    mPhotoHeight = 0;
    if (done.bytes != nullptr && done.bytes->GetLength() > 0) {
        mPhoto.Append(done.bytes->GetData(), done.bytes->GetLength());
        mPhotoWidth = done.width;
        mPhotoHeight = done.height;
    }
    return ticket;
}

void PhotoCreator::WaitEncoded() {
    if (mEncoding.valid()) {
        mEncoding.wait();
    }
}

void PhotoCreator::DropEncoding() {
    if (!mEncoding.valid()) {
        return;
    }
    // The worker cannot be stopped half-way; a JPEG of at most the target's size is quick to
    // finish, and its bytes are dropped.
    CollectEncoding();
}

PhotoCreator::Encoded PhotoCreator::CollectEncoding() {
    Encoded done = mEncoding.get();
    mPixels = std::move(done.pixels);
    mEncodingTicket = 0;
    return done;
}

bool PhotoCreator::ReadTarget(const NPRect& rect, uint32_t& width, uint32_t& height) {
    width = 0;
    height = 0;
    // Only the drawn part of the target is read.
    const int32_t right = std::min(rect.right, static_cast<int32_t>(mTargetWidth));
    const int32_t bottom = std::min(rect.bottom, static_cast<int32_t>(mTargetHeight));
    if (rect.left < 0 || rect.top < 0 || right <= rect.left || bottom <= rect.top) {
        return false;
    }
    width = static_cast<uint32_t>(right - rect.left);
    height = static_cast<uint32_t>(bottom - rect.top);
    // Rows are packed: a part of the target needs no more than the whole target's buffer.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    if (mPixels.size() < bytes) {
        mPixels.resize(bytes);
    }
    ScreenShotUtil::ReadPixelsRGBA(rect.left, rect.top, static_cast<int>(width), static_cast<int>(height),
                                   mPixels.data());
    return true;
}

void PhotoCreator::ExtractData(const NPRect& rect) {
    mPhoto.Reset(kPhotoBufferSize);
    mPhotoWidth = 0;
    mPhotoHeight = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The scene was drawn upside down: the first row read is the picture's top row.
    if (ReadTarget(rect, width, height) &&
        JpegEncoder::EncodeRGBA(mPixels.data(), width, height, mQuality, false, mPhoto)) {
        mPhotoWidth = width;
        mPhotoHeight = height;
    }
}

} // namespace HalvornGame
