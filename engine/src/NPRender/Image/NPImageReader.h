#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPBase.h"
#include "NPPixelFormat.h"

class NPPixelBuffer;
class NPStream;

/// Decodes one kind of image file into a pixel buffer. Readers hold no state: the streaming
/// workers and the main thread call the same reader at the same time.
///
/// Every reader treats its input as hostile: sizes are capped at kMaxDimension, byte counts are
/// checked against what the stream still holds before anything is allocated, and a refused or
/// failed file gives no image and one log line.
class NPImageReader : public NPBase {
public:
    /// Largest width or height any reader accepts.
    static constexpr uint32_t kMaxDimension = 8192;

    NPImageReader() = default;
    // The loader owns its readers through this base.
    virtual ~NPImageReader() = default;
    NPImageReader(const NPImageReader&) = delete;
    NPImageReader& operator=(const NPImageReader&) = delete;

    /// Whether the reader takes files with this suffix (the "." included, case as written).
    virtual bool ReadFileSupport(const std::string& suffix) const = 0;
    /// Decodes the image at the stream's position; null when the stream holds none this reader
    /// can decode.
    virtual std::unique_ptr<NPPixelBuffer> ReadFile(NPStream* stream) const = 0;
    /// Reads only the header and gives what ReadFile would deliver. Readers of formats whose size
    /// needs a decoder (PNG, ".pzd", JPEG, GIF) answer false without reading.
    virtual bool ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                          uint32_t& faceCount, bool& hasMipmaps) const = 0;
};
