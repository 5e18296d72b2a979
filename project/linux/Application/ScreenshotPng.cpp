/*
 * Encodes a frame as PNG with libpng. WriteScreenshotPng checks the frame and opens a temporary
 * file, WriteRows encodes into it, and only a file that was flushed, synced and closed is renamed
 * to the target. libpng errors reach PngError, which logs them and jumps back into WriteRows, so
 * they surface as a plain false.
 */
#include "ScreenshotPng.h"

#include "HostPaths.h"
#include "r3aLog.h"

#include <png.h>

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace shell {

namespace {

void PngError(png_structp png, png_const_charp message) {
    r3aLog("Screenshot: %s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Kept out of WriteScreenshotPng so that nothing with a destructor lives across the setjmp.
bool WriteRows(FILE* file, const FramePixels& frame, std::vector<uint8_t>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Zero on the first pass, nonzero after the jump. png and info are not changed between the
    // two, so both still hold their values for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(frame.width) * 4;
    // y is signed so that the loop can end below 0; a height of 3 writes rows 2, 1, 0.
    for (int y = frame.height - 1; y >= 0; --y) {
        const uint8_t* source = frame.rgba.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < frame.width; ++x) {
            row[static_cast<size_t>(x) * 3 + 0] = source[x * 4 + 0];
            row[static_cast<size_t>(x) * 3 + 1] = source[x * 4 + 1];
            row[static_cast<size_t>(x) * 3 + 2] = source[x * 4 + 2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteScreenshotPng(const std::string& path, const FramePixels& frame) {
    // Ruling out sizes of zero or less first keeps the casts meaningful; the byte count check (16
    // for 2 by 2) keeps WriteRows within the buffer.
    if (frame.Empty() ||
        frame.rgba.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) {
        r3aLog("Screenshot: no frame to write to %s", path.c_str());
        return false;
    }
    // The picture goes to a file of its own and replaces the target only once complete, so a
    // failed write leaves whatever was at the path as it was.
    std::string tempPath;
    std::string why;
    const int fd = host::CreateFileBeside(path, "screenshot", tempPath, &why);
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            // errno is read before close and unlink, which may overwrite it.
            why = strerror(errno);
            close(fd);
            unlink(tempPath.c_str());
        }
        r3aLog("Screenshot: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
    // fflush hands stdio's buffer to the kernel before fsync pushes it to disk, both ahead of the
    // rename.
    bool written = WriteRows(file, frame, row) && fflush(file) == 0 && fsync(fileno(file)) == 0;
    int error = errno;
    // The file is closed even after a failure, but a close error counts only if nothing failed
    // earlier.
    if (fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(tempPath.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        r3aLog("Screenshot: failed to write %s: %s", path.c_str(), strerror(error));
        unlink(tempPath.c_str());
    }
    return written;
}

} // namespace shell
