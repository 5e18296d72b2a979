#include "NPImageReaderJPG.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "NPImageBytes.h"
#include "NPJpegDecoderSteam.h"
#include "NPPixelBuffer.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWhoJPG = "NPImageReaderJPG";
// The decoder takes its fast Huffman path only while a few KiB of input (512 bytes per block of
// the MCU) are buffered, and falls back to a byte-at-a-time path for the rest of each chunk:
// with 4 KiB chunks that was three MCUs in four. At 64 KiB it is about one in twenty.
constexpr uint32_t kInputChunk = 64 * 1024;
// Rows asked for per call: the tallest row group the decoder hands out at once (4:2:0 sampling
// gives 16).
constexpr uint32_t kRowsPerCall = 16;
// Progressive files keep every coefficient of the image in memory while they decode.
constexpr long kMaxDecoderMemory = 512L * 1024 * 1024;

// Everything the decoder touches between setjmp and a longjmp, in plain C types: a longjmp out
// of libjpeg skips destructors, so no C++ object with one may be alive in the frames it crosses.
// The C++ owner of the pixels lives in the caller, outside those frames.
struct JpegContext {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    NPJpegDecoderSteam* input;
    bool endOfFile;
    bool created;
    char message[JMSG_LENGTH_MAX + 32];
    JSAMPROW rows[kRowsPerCall];
    JOCTET chunk[kInputChunk];
};

JpegContext* ContextOf(j_common_ptr info) {
    return static_cast<JpegContext*>(info->client_data);
}

void JpegErrorExit(j_common_ptr info) {
    JpegContext* context = ContextOf(info);
    (*info->err->format_message)(info, context->message);
    std::longjmp(context->jump, 1);
}

// Warnings (corrupt data the decoder works around) are not printed: a hostile file could fill
// the log with them.
void JpegMessage(j_common_ptr, int) {}

void JpegProgress(j_common_ptr info) {
    JpegContext* context = ContextOf(info);
    if (context->info.input_scan_number > NPImageReaderJPG::kMaxScans) {
        snprintf(context->message, sizeof(context->message), "more than %d scans",
                 NPImageReaderJPG::kMaxScans);
        std::longjmp(context->jump, 1);
    }
}

void SourceInit(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr info) {
    JpegContext* context = ContextOf(reinterpret_cast<j_common_ptr>(info));
    bool endOfFile = false;
    const uint32_t got = context->input->read(context->chunk, kInputChunk, &endOfFile);
    if (endOfFile) {
        // An end-of-image marker lets the decoder finish cleanly; the missing data is noted and
        // the image refused afterwards.
        context->endOfFile = true;
        context->chunk[0] = 0xFF;
        context->chunk[1] = JPEG_EOI;
        context->source.next_input_byte = context->chunk;
        context->source.bytes_in_buffer = 2;
        return TRUE;
    }
    context->source.next_input_byte = context->chunk;
    context->source.bytes_in_buffer = got;
    return TRUE;
}

void SourceSkip(j_decompress_ptr info, long count) {
    JpegContext* context = ContextOf(reinterpret_cast<j_common_ptr>(info));
    while (count > 0) {
        if (context->source.bytes_in_buffer == 0) {
            SourceFill(info);
            if (context->endOfFile) {
                return;
            }
        }
        const size_t step = static_cast<size_t>(count) < context->source.bytes_in_buffer
                                ? static_cast<size_t>(count)
                                : context->source.bytes_in_buffer;
        context->source.next_input_byte += step;
        context->source.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

void SourceTerm(j_decompress_ptr) {}

// Header and decoder set-up, under StartJpeg's setjmp.
bool SetUpDecode(JpegContext* context) {
    jpeg_decompress_struct* info = &context->info;
    jpeg_create_decompress(info);
    context->created = true;
    info->client_data = context;
    info->mem->max_memory_to_use = kMaxDecoderMemory;
    context->progress.progress_monitor = &JpegProgress;
    info->progress = &context->progress;
    context->source.init_source = &SourceInit;
    context->source.fill_input_buffer = &SourceFill;
    context->source.skip_input_data = &SourceSkip;
    context->source.resync_to_restart = &jpeg_resync_to_restart;
    context->source.term_source = &SourceTerm;
    info->src = &context->source;

    jpeg_read_header(info, TRUE);
    if (info->num_components != 1 && info->num_components != 3) {
        snprintf(context->message, sizeof(context->message), "%d components not supported",
                 info->num_components);
        return false;
    }
    if (info->image_width == 0 || info->image_height == 0 ||
        info->image_width > NPImageReader::kMaxDimension ||
        info->image_height > NPImageReader::kMaxDimension) {
        snprintf(context->message, sizeof(context->message), "image size %u x %u refused", info->image_width,
                 info->image_height);
        return false;
    }
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_components != 4 || info->output_width != info->image_width ||
        info->output_height != info->image_height) {
        snprintf(context->message, sizeof(context->message), "unexpected output layout");
        return false;
    }
    return true;
}

bool StartJpeg(JpegContext* context) {
    if (setjmp(context->jump)) {
        return false;
    }
    return SetUpDecode(context);
}

bool ReadJpegRows(JpegContext* context, uint8_t* pixels) {
    if (setjmp(context->jump)) {
        return false;
    }
    jpeg_decompress_struct* info = &context->info;
    const size_t stride = static_cast<size_t>(info->output_width) * 4;
    while (info->output_scanline < info->output_height) {
        // Straight into the buffer's rows, as many as the decoder will give in one call.
        const JDIMENSION first = info->output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, info->output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) {
            context->rows[i] = pixels + stride * (first + i);
        }
        if (jpeg_read_scanlines(info, context->rows, count) == 0) {
            snprintf(context->message, sizeof(context->message), "decoder stopped");
            return false;
        }
    }
    return true;
}

} // namespace

bool NPImageReaderJPG::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".jpg" || suffix == ".JPG";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderJPG::ReadFile(NPStream* stream) const {
    NPJpegDecoderSteam input(stream);
    // Too large for the stack of a streaming worker with the decoder's own frames on top.
    std::unique_ptr<JpegContext> owner(new (std::nothrow) JpegContext);
    if (!owner) {
        r3a::OpenedFiles::NoteFault();
        r3aLog("%s: no memory for a decoder", kWhoJPG);
        return nullptr;
    }
    JpegContext* context = owner.get();
    memset(context, 0, sizeof(*context));
    context->input = &input;
    context->info.err = jpeg_std_error(&context->errors);
    context->errors.error_exit = &JpegErrorExit;
    context->errors.emit_message = &JpegMessage;
    context->info.client_data = context;

    std::unique_ptr<NPPixelBuffer> image;
    bool ok = StartJpeg(context);
    if (ok) {
        image = npimage::MakeBuffer(kWhoJPG, context->info.output_width, context->info.output_height,
                                    NPPixelFormat::RGBA8888);
        ok = image != nullptr && ReadJpegRows(context, image->GetData());
    }
    if (ok && context->endOfFile) {
        snprintf(context->message, sizeof(context->message), "file truncated");
        ok = false;
    }
    if (context->created) {
        jpeg_destroy_decompress(&context->info);
    }
    if (!ok) {
        if (context->message[0] != '\0') {
            r3aLog("%s: %s", kWhoJPG, context->message);
        }
        return nullptr;
    }
    return image;
}

bool NPImageReaderJPG::ReadHead(NPStream*, uint32_t&, uint32_t&, NPPixelFormat&, uint32_t&, bool&) const {
    return false;
}
