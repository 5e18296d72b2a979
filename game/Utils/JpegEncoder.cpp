#include "JpegEncoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
// The library's message codes, after the header they belong to.
#include <jerror.h>

#include "DataContainer.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The encoder's output passes through this many bytes before it is appended to the container.
constexpr size_t kJpegChunkBytes = 4096;

// libjpeg's own error exit ends the process; ours jumps back into EncodeRGBA.
struct JpegEncodeError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

void JpegEncodeErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    r3aLog("JpegEncoder: %s", message);
    std::longjmp(reinterpret_cast<JpegEncodeError*>(info->err)->jump, 1);
}

void JpegEncodeSilence(j_common_ptr /*info*/, int /*level*/) {}

// A destination that appends every filled chunk to a DataContainer, so the output is never
// limited by a buffer sized in advance.
struct JpegContainerDest {
    jpeg_destination_mgr base;
    DataContainer* out;
    JOCTET chunk[kJpegChunkBytes];
};

// A container that refuses to grow ends the encoding through the error exit.
void JpegContainerFail(j_compress_ptr info) {
    info->err->msg_code = JERR_FILE_WRITE;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

bool JpegContainerFlush(JpegContainerDest* dest, size_t bytes) {
    if (bytes == 0) {
        return true;
    }
    const int before = dest->out->GetLength();
    return dest->out->Append(dest->chunk, static_cast<int>(bytes)) == before + static_cast<int>(bytes);
}

void JpegContainerInit(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegContainerDest*>(info->dest);
    dest->base.next_output_byte = dest->chunk;
    dest->base.free_in_buffer = kJpegChunkBytes;
}

boolean JpegContainerEmpty(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegContainerDest*>(info->dest);
    // libjpeg asks for room only when the whole chunk is full.
    if (!JpegContainerFlush(dest, kJpegChunkBytes)) {
        JpegContainerFail(info);
    }
    dest->base.next_output_byte = dest->chunk;
    dest->base.free_in_buffer = kJpegChunkBytes;
    return TRUE;
}

void JpegContainerTerm(j_compress_ptr info) {
    auto* dest = reinterpret_cast<JpegContainerDest*>(info->dest);
    if (!JpegContainerFlush(dest, kJpegChunkBytes - dest->base.free_in_buffer)) {
        JpegContainerFail(info);
    }
}

// The part after setjmp: kept out of EncodeRGBA so that no local there changes between the
// setjmp and a jump back.
void JpegEncodeRows(jpeg_compress_struct& info, const uint8_t* rgba, uint32_t width, uint32_t height,
                    int quality, bool bottomUp) {
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Luma at full resolution, both chroma planes at half in each direction (H2V2); one pass.
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    info.comp_info[1].h_samp_factor = 1;
    info.comp_info[1].v_samp_factor = 1;
    info.comp_info[2].h_samp_factor = 1;
    info.comp_info[2].v_samp_factor = 1;
    info.optimize_coding = FALSE;
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height) {
        const uint32_t row = bottomUp ? height - 1 - info.next_scanline : info.next_scanline;
        JSAMPROW line = const_cast<JSAMPROW>(rgba + stride * row);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
}

} // namespace

bool JpegEncoder::EncodeRGBA(const uint8_t* rgba, uint32_t width, uint32_t height, int quality, bool bottomUp,
                             DataContainer& out) {
    if (rgba == nullptr || width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
        return false;
    }
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    const int startLength = out.GetLength();

    jpeg_compress_struct info{};
    JpegEncodeError error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegEncodeErrorExit;
    error.base.emit_message = JpegEncodeSilence;
    JpegContainerDest dest{};
    dest.out = &out;
    dest.base.init_destination = JpegContainerInit;
    dest.base.empty_output_buffer = JpegContainerEmpty;
    dest.base.term_destination = JpegContainerTerm;

    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        // What was appended before the failure is no picture: the container keeps its old length.
        out.Truncate(startLength);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &dest.base;
    JpegEncodeRows(info, rgba, width, height, quality, bottomUp);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace HalvornGame
