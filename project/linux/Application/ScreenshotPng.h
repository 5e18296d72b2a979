#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// A frame read back from the GL: RGBA8, rows bottom-up as glReadPixels returns them.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
};

// Writes the frame as an 8-bit RGB PNG with the rows turned top-down (the window's alpha is
// not part of the picture). Returns false and logs why when the file cannot be written.
bool WriteScreenshotPng(const std::string& path, const FramePixels& frame);

} // namespace shell
