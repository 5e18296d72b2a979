/*
 * Delivers the first picture of a GIF, painted onto its screen, as an opaque RGBA buffer. The work
 * has two stages: FirstImageCopy walks the stream record by record and builds a shortened GIF in
 * memory, then giflib decodes that copy through ReadMemory. ReadFile finally fills the screen with
 * the background colour and lays the picture over it. The copy must outlive the giflib handle,
 * because MemorySource merely points into it.
 */
#include "NPImageReaderGIF.h"

#include <gif_lib.h>

#include <cstring>
#include <new>
#include <vector>

#include "NPImageBytes.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWhoGIF = "NPImageReaderGIF";
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kTrailer = 0x3B;

// Copies the file from its start up to the end of the first image, checking the structure on
// the way, and closes it with a trailer. giflib sizes its rasters from the image descriptors, so
// the first image's size is checked here before giflib sees it, and later images never reach it.
class FirstImageCopy {
public:
    explicit FirstImageCopy(NPStream* stream) : mStream(stream) {}

    // Meant to run once on a fresh object, since Take keeps appending. Bytes() is a complete GIF
    // only after this returned true.
    bool Run() {
        uint8_t* header = Take(13);
        if (header == nullptr) {
            return Fail("header truncated");
        }
        if (memcmp(header, "GIF87a", 6) != 0 && memcmp(header, "GIF89a", 6) != 0) {
            return Fail("not a GIF file");
        }
        const uint32_t screenW = npimage::Le16(header + 6);
        const uint32_t screenH = npimage::Le16(header + 8);
        // Copied out before the next Take, which may move mBytes and leave the header pointer
        // dangling.
        const uint8_t packed = header[10];
        if (!npimage::CheckSize(kWhoGIF, screenW, screenH)) {
            return false;
        }
        // The top bit announces a shared colour table and the low three bits give its size: 7
        // means 3 << 8 = 768 bytes for 256 colours, 0 means 6 bytes for 2.
        if ((packed & 0x80) != 0 && Take(3u << ((packed & 7) + 1)) == nullptr) {
            return Fail("colour table truncated");
        }
        for (;;) {
            const uint8_t* record = Take(1);
            if (record == nullptr) {
                return Fail("file truncated");
            }
            if (*record == kExtension) {
                // The single byte is the extension's label. It is not examined, because whatever
                // the kind, its data follows as sub-blocks that can be walked alike.
                if (Take(1) == nullptr || !SubBlocks()) {
                    return Fail("extension truncated");
                }
            } else if (*record == kImage) {
                // Left, top, width and height, two bytes each, then the packed flags, which are
                // laid out like the screen's as far as the table is concerned.
                const uint8_t* descriptor = Take(9);
                if (descriptor == nullptr) {
                    return Fail("image descriptor truncated");
                }
                const uint32_t imageW = npimage::Le16(descriptor + 4);
                const uint32_t imageH = npimage::Le16(descriptor + 6);
                const uint8_t imagePacked = descriptor[8];
                if (!npimage::CheckSize(kWhoGIF, imageW, imageH)) {
                    return false;
                }
                if ((imagePacked & 0x80) != 0 && Take(3u << ((imagePacked & 7) + 1)) == nullptr) {
                    return Fail("colour table truncated");
                }
                // The byte ahead of the sub-blocks is the minimum code size of the LZW data.
                if (Take(1) == nullptr || !SubBlocks()) {
                    return Fail("image data truncated");
                }
                // giflib reads records until it meets a trailer; without this one it would run off
                // the end of the copy and report an error.
                mBytes.push_back(kTrailer);
                return true;
            } else if (*record == kTrailer) {
                return Fail("no image");
            } else {
                return Fail("unknown record");
            }
        }
    }

    const std::vector<uint8_t>& Bytes() const { return mBytes; }

private:
    // Appends count bytes from the stream; null when the stream or the size cap runs out.
    uint8_t* Take(uint32_t count) {
        // The pointer returned holds only until the next Take, whose resize may move the storage.
        // After a failed read the enlarged tail stays in mBytes, so the copy has to be dropped
        // then.
        const size_t at = mBytes.size();
        if (at + count > NPImageReaderGIF::kMaxEncodedBytes) {
            return nullptr;
        }
        try {
            mBytes.resize(at + count);
        } catch (const std::bad_alloc&) {
            r3aLog("%s: no memory for the file's %zu bytes", kWhoGIF, at + count);
            return nullptr;
        }
        if (!npimage::ReadExact(mStream, mBytes.data() + at, count)) {
            return nullptr;
        }
        return mBytes.data() + at;
    }

    // Data sub-blocks up to and including the empty one that ends them.
    bool SubBlocks() {
        for (;;) {
            const uint8_t* length = Take(1);
            if (length == nullptr) {
                return false;
            }
            if (*length == 0) {
                return true;
            }
            // The length, 1 to 255, is passed by value, so it survives the resize that may
            // invalidate its pointer.
            if (Take(*length) == nullptr) {
                return false;
            }
        }
    }

    static bool Fail(const char* why) {
        r3aLog("%s: %s", kWhoGIF, why);
        return false;
    }

    NPStream* mStream;
    std::vector<uint8_t> mBytes;
};

// A read cursor over bytes owned by FirstImageCopy. The position never passes size, which keeps
// the subtraction in ReadMemory from wrapping.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Input callback for giflib. Near the end it delivers fewer bytes than asked for, and 0 once all
// are used up; giflib treats a short count as a read error.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int length) {
    MemorySource* source = static_cast<MemorySource*>(gif->UserData);
    if (length <= 0) {
        return 0;
    }
    size_t count = static_cast<size_t>(length);
    if (count > source->size - source->position) {
        count = source->size - source->position;
    }
    memcpy(buffer, source->data + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

// Null for a missing table or an index outside it, such as index 5 in a table of 4; the callers
// then paint black.
const GifColorType* ColourAt(const ColorMapObject* map, int index) {
    if (map == nullptr || map->Colors == nullptr || index < 0 || index >= map->ColorCount) {
        return nullptr;
    }
    return &map->Colors[index];
}

} // namespace

bool NPImageReaderGIF::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".gif" || suffix == ".GIF";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderGIF::ReadFile(NPStream* stream) const {
    FirstImageCopy copy(stream);
    if (!copy.Run()) {
        return nullptr;
    }
    MemorySource source{copy.Bytes().data(), copy.Bytes().size(), 0};
    int error = 0;
    // The address of source comes back as gif->UserData on each callback, so source has to stay
    // alive until the handle is closed.
    GifFileType* gif = DGifOpen(&source, &ReadMemory, &error);
    if (gif == nullptr) {
        r3aLog("%s: %s", kWhoGIF, GifErrorString(error));
        return nullptr;
    }
    // Nothing returns early from here on: a failure leaves image null and falls through to
    // DGifCloseFile, which releases the handle.
    std::unique_ptr<NPPixelBuffer> image;
    if (DGifSlurp(gif) != GIF_OK) {
        r3aLog("%s: %s", kWhoGIF, GifErrorString(gif->Error));
    } else if (gif->SWidth <= 0 || gif->SHeight <= 0 || gif->ImageCount <= 0 || gif->SavedImages == nullptr ||
               gif->SavedImages[0].RasterBits == nullptr) {
        r3aLog("%s: no image", kWhoGIF);
    } else {
        // Sized by the screen, not by the picture, which may be smaller or stick out over the
        // edge.
        image = npimage::MakeBuffer(kWhoGIF, static_cast<uint32_t>(gif->SWidth),
                                    static_cast<uint32_t>(gif->SHeight), NPPixelFormat::RGBA8888);
    }
    if (image) {
        const SavedImage& first = gif->SavedImages[0];
        const GifImageDesc& desc = first.ImageDesc;
        // The picture's own table goes before the shared one, whereas the background index refers
        // to the shared table.
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        const GifColorType* background = ColourAt(gif->SColorMap, gif->SBackGroundColor);
        const uint32_t screenW = static_cast<uint32_t>(gif->SWidth);
        const uint32_t screenH = static_cast<uint32_t>(gif->SHeight);
        uint8_t* out = image->GetData();
        for (uint32_t i = 0; i < screenW * screenH; ++i) {
            out[i * 4 + 0] = background != nullptr ? background->Red : 0;
            out[i * 4 + 1] = background != nullptr ? background->Green : 0;
            out[i * 4 + 2] = background != nullptr ? background->Blue : 0;
            // Alpha is written only here; the picture loop below sets three channels and leaves it
            // at 255.
            out[i * 4 + 3] = 255;
        }
        // The first image sits at its own position inside the screen, rows of its own width;
        // what falls outside the screen is dropped.
        for (int32_t y = 0; y < desc.Height; ++y) {
            const int64_t sy = static_cast<int64_t>(desc.Top) + y;
            if (sy < 0 || sy >= screenH) {
                continue;
            }
            for (int32_t x = 0; x < desc.Width; ++x) {
                const int64_t sx = static_cast<int64_t>(desc.Left) + x;
                if (sx < 0 || sx >= screenW) {
                    continue;
                }
                // The source index steps by the picture's width, the target by the screen's. On a
                // screen 10 wide, a picture 3 wide at left 2, top 1 has its pixel x 1, y 1 in
                // RasterBits[4]; it goes to sx 3, sy 2, byte (2 * 10 + 3) * 4 = 92.
                const GifColorType* colour =
                    ColourAt(map, first.RasterBits[static_cast<size_t>(y) * desc.Width + x]);
                uint8_t* pixel = out + (static_cast<size_t>(sy) * screenW + sx) * 4;
                pixel[0] = colour != nullptr ? colour->Red : 0;
                pixel[1] = colour != nullptr ? colour->Green : 0;
                pixel[2] = colour != nullptr ? colour->Blue : 0;
            }
        }
    }
    int closeError = 0;
    DGifCloseFile(gif, &closeError);
    return image;
}

// Leaves the outputs as the caller set them.
bool NPImageReaderGIF::ReadHead(NPStream*, uint32_t&, uint32_t&, NPPixelFormat&, uint32_t&, bool&) const {
    return false;
}
