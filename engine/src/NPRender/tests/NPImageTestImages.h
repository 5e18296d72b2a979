#pragma once

// Image files for the image reader tests and benchmarks, built in memory. The engine containers
// and the raw formats are written field by field from their descriptions; PNG, JPEG and GIF
// go through their reference libraries. Encoder failures abort: they are bugs in the test.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// After <cstdio>: the JPEG header uses FILE without including it.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "NPBinaryStream.h"
#include "NPImageReader.h"
#include "NPPixelBuffer.h"

namespace imagetest {

// Little-endian writers.
inline void Put8(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
}
inline void Put16(std::string& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}
inline void PutBytes(std::string& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        out.push_back(static_cast<char>(b));
    }
}
inline void Patch32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// ".xzd": "DDS ", version, 4 unused bytes, pixel code, width, height, 8 unused bytes, pixels.
inline std::string Xzd(uint32_t code, uint32_t width, uint32_t height, const std::string& pixels,
                       uint32_t version = 0x00010001) {
    std::string out = "DDS ";
    Put32(out, version);
    Put32(out, 0xDEADBEEF); // not read
    Put32(out, code);
    Put32(out, width);
    Put32(out, height);
    Put32(out, 0xDEADBEEF); // not read
    Put32(out, 0xDEADBEEF);
    return out + pixels;
}

// BMP: 14-byte file header and a 40-byte information header (infoSize only changes the field,
// the caller appends any extra header bytes), then table and pixels as given.
struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t infoSize = 40;
    int64_t dataOffset = -1; // -1: right after header, extra header bytes and table
    std::string extraHeader; // bytes after the 40-byte information header
    std::string table;       // blue, green, red, reserved per entry
    std::string gap;         // bytes between the table and the pixels
    std::string pixels;      // padded rows as stored
};

inline std::string Bmp(const BmpSpec& spec) {
    std::string info;
    Put32(info, spec.infoSize);
    Put32(info, static_cast<uint32_t>(spec.width));
    Put32(info, static_cast<uint32_t>(spec.height));
    Put16(info, 1);
    Put16(info, spec.bits);
    Put32(info, spec.compression);
    Put32(info, static_cast<uint32_t>(spec.pixels.size()));
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, spec.colorsUsed);
    Put32(info, 0);
    const size_t offset = spec.dataOffset >= 0 ? static_cast<size_t>(spec.dataOffset)
                                               : 14 + info.size() + spec.extraHeader.size() +
                                                     spec.table.size() + spec.gap.size();
    std::string out = "BM";
    const std::string body = info + spec.extraHeader + spec.table + spec.gap + spec.pixels;
    Put32(out, static_cast<uint32_t>(14 + body.size()));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offset));
    return out + body;
}

// DDS: "DDS ", the 124-byte header, then the data.
struct DdsSpec {
    uint32_t size = 124;
    uint32_t flags = 0x1007;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 0;
    uint32_t mipmapCount = 1;
    uint32_t formatFlags = 0x40;
    uint32_t fourCC = 0;
    uint32_t bits = 32;
    uint32_t caps1 = 0x1000;
    uint32_t caps2 = 0;
    std::string data;
};

inline std::string Dds(const DdsSpec& spec) {
    std::string out = "DDS ";
    Put32(out, spec.size);
    Put32(out, spec.flags);
    Put32(out, spec.height);
    Put32(out, spec.width);
    Put32(out, 0); // pitch
    Put32(out, spec.depth);
    Put32(out, spec.mipmapCount);
    out.append(44, '\0');
    Put32(out, 32); // pixel-format size
    Put32(out, spec.formatFlags);
    Put32(out, spec.fourCC);
    Put32(out, spec.bits);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, spec.caps1);
    Put32(out, spec.caps2);
    out.append(12, '\0');
    return out + spec.data;
}

inline uint32_t FourCC(const char* code) {
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24);
}

// PVR version 2: thirteen 32-bit fields, then the data.
inline std::string Pvr(uint32_t pixelType, uint32_t width, uint32_t height, uint32_t mipmapCount,
                       const std::string& data, uint32_t alphaMask = 0, uint32_t magic = 0x21525650) {
    std::string out;
    Put32(out, 52);
    Put32(out, height);
    Put32(out, width);
    Put32(out, mipmapCount);
    Put32(out, pixelType);
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 32);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, alphaMask);
    Put32(out, magic);
    Put32(out, 1);
    return out + data;
}

// PNG through libpng. rows holds the packed rows as libpng takes them.
struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool interlace = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha; // tRNS for palette images
    bool colourKey = false;            // tRNS for grey and RGB images
    png_color_16 key{};
    std::string rows;
};

inline void PngAbort(png_structp, png_const_charp message) {
    fprintf(stderr, "test PNG encoder: %s\n", message);
    abort();
}

inline void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

inline void PngFlush(png_structp) {}

inline std::string Png(const PngSpec& spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngAbort, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &PngAppend, &PngFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colorType,
                 spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    }
    if (!spec.paletteAlpha.empty()) {
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                     nullptr);
    } else if (spec.colourKey) {
        png_set_tRNS(png, info, nullptr, 0, &spec.key);
    }
    png_write_info(png, info);
    const size_t stride = spec.rows.size() / spec.height;
    std::vector<png_bytep> rows(spec.height);
    for (uint32_t y = 0; y < spec.height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(const_cast<char*>(spec.rows.data())) + y * stride;
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// JPEG through libjpeg, from tightly packed samples of `components` bytes a pixel (1 grey,
// 3 RGB, 4 CMYK).
inline void JpegAbort(j_common_ptr info) {
    (*info->err->output_message)(info);
    abort();
}

inline std::string Jpeg(uint32_t width, uint32_t height, int components, const std::string& samples,
                        int quality = 95, bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = &JpegAbort;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.data())) +
                       static_cast<size_t>(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

// GIF through giflib: a logical screen with an optional global map and any number of images.
struct GifImage {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    std::vector<GifColorType> localMap; // empty: none
    int transparentIndex = -1;          // a graphic control extension when >= 0
    std::string indices;                // width x height
};

struct GifSpec {
    int width = 1;
    int height = 1;
    int background = 0;
    std::vector<GifColorType> globalMap; // empty: none
    std::vector<GifImage> images;
};

inline int GifAppend(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

inline void GifCheck(int result) {
    if (result != GIF_OK) {
        fprintf(stderr, "test GIF encoder failed\n");
        abort();
    }
}

inline std::string Gif(const GifSpec& spec) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, &GifAppend, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* global =
        spec.globalMap.empty()
            ? nullptr
            : GifMakeMapObject(static_cast<int>(spec.globalMap.size()), spec.globalMap.data());
    GifCheck(EGifPutScreenDesc(gif, spec.width, spec.height, 8, spec.background, global));
    for (const GifImage& image : spec.images) {
        if (image.transparentIndex >= 0) {
            const uint8_t control[4] = {0x01, 0, 0, static_cast<uint8_t>(image.transparentIndex)};
            GifCheck(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control));
        }
        ColorMapObject* local =
            image.localMap.empty()
                ? nullptr
                : GifMakeMapObject(static_cast<int>(image.localMap.size()), image.localMap.data());
        if (local == nullptr && gif->Image.ColorMap != nullptr) {
            // giflib drops the previous image's copy of its local map without freeing it.
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        GifCheck(EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, local));
        for (int y = 0; y < image.height; ++y) {
            GifCheck(EGifPutLine(gif,
                                 reinterpret_cast<GifPixelType*>(const_cast<char*>(image.indices.data())) +
                                     y * image.width,
                                 image.width));
        }
        GifFreeMapObject(local);
    }
    GifCheck(EGifCloseFile(gif, &error));
    GifFreeMapObject(global);
    return out;
}

// Decodes bytes with a reader, as from a file.
inline std::unique_ptr<NPPixelBuffer> Decode(const NPImageReader& reader, const std::string& bytes) {
    std::string copy = bytes;
    NPBinaryStream stream(static_cast<uint32_t>(copy.size()), copy.empty() ? nullptr : &copy[0]);
    return reader.ReadFile(&stream);
}

// A deterministic picture of width x height pixels with `channels` bytes each: gradients with
// a few hard edges, so the compressed formats neither collapse it nor blow it up.
inline std::string Picture(uint32_t width, uint32_t height, uint32_t channels) {
    std::string out(static_cast<size_t>(width) * height * channels, '\0');
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t c = 0; c < channels; ++c) {
                uint32_t v = (x * (c + 1) + y * (3 - c % 3)) & 0xFF;
                if (((x / 64) + (y / 64)) % 2 == 0) {
                    v = 255 - v;
                }
                out[(static_cast<size_t>(y) * width + x) * channels + c] =
                    static_cast<char>(c == 3 ? 255 - (y & 0x7F) : v);
            }
        }
    }
    return out;
}

} // namespace imagetest
