#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPObjectRef.h"
#include "NPPixelBuffer.h"
#include "NPPreparedAhead.h"
#include "r3aFile.h"

class NPImageReader;
class NPStream;

/// Decodes image files with the first registered reader that accepts the file's suffix. One
/// instance (sInstance), made by Init on the main thread; afterwards ReadImageFile may be called
/// from any thread at once.
class NPImageLoader : public NPObjectRef {
public:
    static NPImageLoader* sInstance;

    /// Creates the instance when missing, with one reader of each kind: ".xzd", ".pzd", PNG,
    /// BMP, DDS, PVR, JPEG, GIF, in that order.
    static void Init();
    /// Deletes the instance and its readers.
    static void ShutDown();

    NPImageLoader();
    ~NPImageLoader() override;
    NPImageLoader(const NPImageLoader&) = delete;
    NPImageLoader& operator=(const NPImageLoader&) = delete;

    /// Appends a reader and takes it over, unless the same reader object is registered already.
    void AddReader(NPImageReader* reader);

    /// Whether a registered reader accepts the suffix of fileName (from its last "." on).
    bool ReadImageFileSupport(const std::string& fileName) const;
    /// The reader that ReadImageFile would use for fileName; null when none accepts its suffix.
    const NPImageReader* GetReader(const std::string& fileName) const;
    /// Opens fileName through the update folder and decodes it with the first reader accepting
    /// its suffix (the only one tried). Null, with a log line, for an unknown suffix, a file that
    /// does not open or one that does not decode. The caller owns the buffer.
    std::unique_ptr<NPPixelBuffer> ReadImageFile(const std::string& fileName) const;
    /// Decodes fileName now, as ReadImageFile does, and keeps the pixels for the next
    /// ReadImageFile of the same name, which takes them instead of decoding again: the start
    /// decodes the images of its first page in time it would otherwise only wait. False when the
    /// file does not decode, or when it would take the kept pixels past kMaxPreparedBytes. A read
    /// takes the pixels only when the file it would open is the one decoded, and learns a decode
    /// that failed on it.
    bool PrepareImageFile(const std::string& fileName);
    /// Decodes the files on the process's shared start helper (NPStartHelper), in order, as
    /// PrepareImageFile does: the start decodes the images of its first page while the main
    /// thread starts the game. A read of a file the helper is decoding waits for it; a read of a
    /// file it has not reached yet takes that file off the list and decodes it itself. A second
    /// call before the drop appends its files, less those listed or decoded.
    bool PrepareImageFilesAhead(std::vector<std::string> fileNames);
    /// Returns once nothing of the list is left to decode: what the helper, busy perhaps with
    /// other work, has not reached is decoded by the caller. The count of the files the helper
    /// decoded (those decoded by the caller or taken off the list by reads not counted); 0 when
    /// none was started.
    size_t FinishPreparingAhead();
    /// Frees the prepared images that no read has taken and clears the list, waiting only for a
    /// file the helper is decoding; their count.
    size_t DropPreparedImages();

    /// The most prepared pixels kept at once.
    static constexpr size_t kMaxPreparedBytes = 32u << 20;
    /// The most pixels the update folder's images take while the game starts (every texture the
    /// start makes lives as long as its page); the game ships some 31 MiB of images in all.
    static constexpr size_t kMaxStartUpdatePixelBytes = 32u << 20;
    /// Bounds the bytes the update folder's images decoded from now on take in all (counted at
    /// four a pixel from their headers): a copy that would pass what is left gives way to the
    /// shipped image, with the refusal's line. SIZE_MAX lifts the bound.
    static void BoundUpdatePixels(size_t bytes);
    /// Decodes a stream (a downloaded picture, for example) with the reader that fileName's
    /// suffix selects, as ReadImageFile does.
    std::unique_ptr<NPPixelBuffer> ReadImageStream(const std::string& fileName, NPStream* stream) const;

private:
    // takeUpdatePixels: an update copy counts against the bound of BoundUpdatePixels now (not when
    // decoded ahead: its read counts it as it takes it).
    std::unique_ptr<NPPixelBuffer> DecodeImageFile(const std::string& fileName,
                                                   bool takeUpdatePixels = true) const;
    // The most bytes the file an open of fileName gives announces it decodes to, and whether it is
    // the update folder's copy; false when it does not open or its header gives no size.
    bool AnnouncedBytes(const std::string& fileName, uint64_t& bytes, bool& updateCopy) const;

    using PreparedQueue = NPPreparedAhead<NPPixelBuffer>;

    // Decoded for keeping, unless its header announces more than is left of kMaxPreparedBytes: the
    // rest of the list is then left to its uses (what decodes to more than is left anyway is
    // dropped by the queue).
    PreparedQueue::Made DecodeToKeep(const std::string& fileName, size_t budgetLeft) const;

    std::vector<std::unique_ptr<NPImageReader>> mReaders;
    // Prepared images by file name; reads may come from any thread.
    mutable PreparedQueue mPrepared{"images", R3A_UPDATE_FOLDER, kMaxPreparedBytes};
};
