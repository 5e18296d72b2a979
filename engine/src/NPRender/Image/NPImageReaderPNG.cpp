#include "NPImageReaderPNG.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "NPImageBytes.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

// Everything the decoder touches between setjmp and a longjmp lives here, in plain C types: a
// longjmp out of libpng skips destructors, so no C++ object with one may be alive in the frames
// it crosses. The C++ owners (buffer, row table) live in the caller, outside those frames.
struct PngContext {
    NPStream* stream;
    png_structp png;
    png_infop info;
    char message[160];
    uint32_t width;
    uint32_t height;
    uint32_t format;
    png_bytep* rows;
};

void PngError(png_structp png, png_const_charp message) {
    PngContext* context = static_cast<PngContext*>(png_get_error_ptr(png));
    snprintf(context->message, sizeof(context->message), "%s", message != nullptr ? message : "error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, png_size_t length) {
    PngContext* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (length > 0xFFFFFFFFu || !npimage::ReadExact(context->stream, data, static_cast<uint32_t>(length))) {
        png_error(png, "file truncated");
    }
}

// Reads the header and sets up the expansions; on success the context holds the size and format
// the rows will have. Runs under ReadPngHeader's setjmp.
bool SetUpDecode(PngContext* context) {
    png_structp png = context->png;
    png_infop info = context->info;
    png_set_read_fn(png, context, &PngRead);
    // libpng refuses larger images in its header check, before it allocates for them.
    png_set_user_limits(png, NPImageReader::kMaxDimension, NPImageReader::kMaxDimension);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    if (depth == 16) {
        snprintf(context->message, sizeof(context->message), "16-bit samples not supported");
        return false;
    }
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    uint32_t format = NPPixelFormat::None;
    switch (colorType) {
        case PNG_COLOR_TYPE_RGB_ALPHA:
            format = NPPixelFormat::RGBA8888;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            format = NPPixelFormat::LA88;
            break;
        case PNG_COLOR_TYPE_PALETTE:
            png_set_palette_to_rgb(png);
            format = transparency ? NPPixelFormat::RGBA8888 : NPPixelFormat::RGB888;
            break;
        case PNG_COLOR_TYPE_RGB:
            format = transparency ? NPPixelFormat::RGBA8888 : NPPixelFormat::RGB888;
            break;
        case PNG_COLOR_TYPE_GRAY:
            if (depth < 8) {
                png_set_expand_gray_1_2_4_to_8(png);
            }
            format = transparency ? NPPixelFormat::LA88 : NPPixelFormat::L8;
            break;
        default:
            snprintf(context->message, sizeof(context->message), "colour type %d not supported", colorType);
            return false;
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The expansions must have produced exactly the rows the buffer holds.
    const NPPixelFormat pixelFormat(format);
    if (png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * pixelFormat.GetPixelSize()) {
        snprintf(context->message, sizeof(context->message), "unexpected row layout");
        return false;
    }
    context->width = width;
    context->height = height;
    context->format = format;
    return true;
}

// False when libpng failed or the image is refused. The work is in a function of its own so that
// no local of this frame is live across the longjmp.
bool ReadPngHeader(PngContext* context) {
    if (setjmp(png_jmpbuf(context->png))) {
        return false;
    }
    return SetUpDecode(context);
}

bool ReadPngRows(PngContext* context) {
    if (setjmp(png_jmpbuf(context->png))) {
        return false;
    }
    png_read_image(context->png, context->rows);
    png_read_end(context->png, nullptr);
    return true;
}

} // namespace

bool NPImageReaderPNG::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".png" || suffix == ".PNG";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderPNG::ReadFile(NPStream* stream) const {
    return Decode(stream, "NPImageReaderPNG");
}

bool NPImageReaderPNG::ReadHead(NPStream*, uint32_t&, uint32_t&, NPPixelFormat&, uint32_t&, bool&) const {
    return false;
}

std::unique_ptr<NPPixelBuffer> NPImageReaderPNG::Decode(NPStream* stream, const char* who) {
    PngContext context;
    memset(&context, 0, sizeof(context));
    context.stream = stream;
    context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, &PngError, &PngWarning);
    if (context.png == nullptr) {
        r3aLog("%s: no decoder", who);
        return nullptr;
    }
    context.info = png_create_info_struct(context.png);
    if (context.info == nullptr) {
        png_destroy_read_struct(&context.png, nullptr, nullptr);
        r3aLog("%s: no decoder", who);
        return nullptr;
    }

    std::unique_ptr<NPPixelBuffer> image;
    std::unique_ptr<png_bytep[]> rows;
    bool ok = ReadPngHeader(&context) && npimage::CheckSize(who, context.width, context.height);
    if (ok) {
        image = npimage::MakeBuffer(who, context.width, context.height, NPPixelFormat(context.format));
        ok = image != nullptr;
    }
    if (ok) {
        rows.reset(new (std::nothrow) png_bytep[context.height]);
        if (!rows) {
            r3a::OpenedFiles::NoteFault();
            image.reset();
            snprintf(context.message, sizeof(context.message), "no memory for a %u x %u image", context.width,
                     context.height);
            ok = false;
        }
    }
    if (ok) {
        const uint32_t stride = context.width * image->GetPixelSize();
        for (uint32_t y = 0; y < context.height; ++y) {
            rows[y] = image->GetData() + static_cast<size_t>(y) * stride;
        }
        context.rows = rows.get();
        ok = ReadPngRows(&context);
    }
    png_destroy_read_struct(&context.png, &context.info, nullptr);
    if (!ok) {
        if (context.message[0] != '\0') {
            r3aLog("%s: %s", who, context.message);
        }
        return nullptr;
    }
    return image;
}
