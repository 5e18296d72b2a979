#pragma once

#include <memory>
#include <string>
#include <vector>

#include "NPObjectRef.h"

class NPImageReader;
class NPPixelBuffer;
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
    /// Decodes a stream (a downloaded picture, for example) with the reader that fileName's
    /// suffix selects, as ReadImageFile does.
    std::unique_ptr<NPPixelBuffer> ReadImageStream(const std::string& fileName, NPStream* stream) const;

private:
    std::vector<std::unique_ptr<NPImageReader>> mReaders;
};
