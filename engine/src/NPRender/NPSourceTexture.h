#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPPixelBuffer.h"
#include "NPTexture.h"

class NPAsyncTextureLoadTask;

/// A texture whose pixels come from an image file, decoded by the image loader, optionally at
/// reduced size (the global coefficient) and optionally on the streaming pool. An asynchronous
/// texture has no pixels and no GL texture until the pool has decoded the file and the main
/// thread has uploaded it in NPStreamingManager::UpdateStreamingTask; drawing it before shows
/// nothing. A file that cannot be read leaves the texture without pixels and GL texture: it is
/// logged once, counted (GetDecodeFailureCount) and answers HasDecodeFailed.
class NPSourceTexture : public NPTexture {
public:
    NP_DECLARE_RTTI

    /// Null when no registered image reader takes the path's suffix.
    static NPSourceTexture* Create(const std::string& path, bool mipmaps, bool releasePixels, bool async);
    /// The texture table's factory: no mipmaps, pixels released after the upload.
    static NPTexture* CreateForTable(const std::string& fullPath, bool async);

    /// Synchronous: decodes and uploads now. Asynchronous: queues a load task on the streaming
    /// pool (or loads now when there is no pool).
    NPSourceTexture(const std::string& path, bool mipmaps, bool releasePixels, bool async);
    /// Gives the load task back to the pool (cancelling it when it has not completed).
    ~NPSourceTexture() override;

    /// Decodes the file when no pixels are held; width, height and format come from level 0.
    void LoadPixelData();
    /// Uploads levels 1 and up of the pixel buffer, or lets GL build the chain from level 0
    /// when the buffer has a single level. The texture must hold pixels.
    void CreateMipmap();
    /// Drops a load task not completed yet; false when a GL texture exists, otherwise loads
    /// synchronously and answers whether a GL texture was made.
    bool RecreateGLTexture() override;

    /// The global coefficient in force: NPConfig::mGlobalCoef when it is 0, 2 or 3. The
    /// configuration can come from an update, so any other value is logged and counts as 0.
    static uint32_t GlobalCoef();
    /// coef when it is 0, 2 or 3; any other value gives 0 and is logged, once until another bad
    /// value comes or GlobalCoef finds the configuration usable.
    static uint32_t UsableCoef(uint32_t coef);

    /// The file reduced with the global coefficient in force (GlobalCoef).
    static std::unique_ptr<NPPixelBuffer> ZoomByGlobalCoef(const std::string& path);
    /// As above with coefficient coef, at half size: 2 averages, 3 samples every third pixel
    /// into the top-left third. Any other value counts as 0: the file at full size. Null when the
    /// file cannot be decoded.
    static std::unique_ptr<NPPixelBuffer> ZoomByGlobalCoef(const std::string& path, uint32_t coef);
    /// The file at full size (coef 0) or through ZoomByGlobalCoef. Callable from any thread.
    static std::unique_ptr<NPPixelBuffer> DecodeFile(const std::string& path, uint32_t coef);
    /// Fills dst from src with a 4:2:1:1 weighted average of each 2 x 2 neighbourhood, in 16.16
    /// fixed-point steps, channel by channel: one byte per channel, or the packed 16-bit formats
    /// (RGB565, RGBA4444, RGBA5551). Other formats leave dst unchanged.
    static void LineAVGFilter(const NPPixelBuffer& src, NPPixelBuffer& dst);
    /// Copies every third pixel of every third row of src into the top-left third of dst.
    static void PointFilter(const NPPixelBuffer& src, NPPixelBuffer& dst);

    const std::string& GetPath() const { return mPath; }
    /// The decoded image; null before loading and after it was released.
    const NPPixelBuffer* GetPixelBuffer() const { return mPixels.get(); }
    /// The asynchronous load, null when loading synchronously or once given back.
    NPAsyncTextureLoadTask* GetLoadTask() const { return mLoadTask; }
    bool GetMipmaps() const { return mMipmaps != 0; }
    bool GetReleasePixels() const { return mReleasePixels != 0; }
    /// True once the file was found unreadable, until a later load succeeds: the texture will
    /// not get pixels by waiting, so what it would draw need not be recorded again.
    bool HasDecodeFailed() const { return mDecodeFailed != 0; }
    /// Textures whose file could not be decoded, since the start of the process.
    static uint32_t GetDecodeFailureCount();

private:
    friend class NPAsyncTextureLoadTask;

    /// Takes a decoded image (main thread), then uploads it as a load does; null means the file
    /// could not be decoded.
    void AcceptPixels(std::unique_ptr<NPPixelBuffer> pixels);
    /// Level 0 to GL, then mipmaps and the release of the pixels as the flags say.
    void UploadPixels();
    /// Logs and counts the first failure of this texture's file.
    void NoteDecodeFailure(const char* why);

    uint8_t mReleasePixels;
    std::unique_ptr<NPPixelBuffer> mPixels;
    std::string mPath;
    uint8_t mMipmaps;
    uint8_t mDecodeFailed;
    // Owned by this texture until given back to the pool, which then deletes it.
    NPAsyncTextureLoadTask* mLoadTask;
};
