#include "ScreenshotPng.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

namespace {

struct Decoded {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t storedFormat = 0;
    std::vector<uint8_t> rgb; // top row first
};

Decoded ReadPng(const std::string& path) {
    Decoded out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    out.storedFormat = image.format;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        return Decoded{};
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

TEST(ScreenshotPng, WritesRgbRowsTopDown) {
    testsupport::TempDir dir;
    // Two rows of two pixels as the GL reads them: the bottom row first. Alpha is dropped.
    shell::FramePixels frame;
    frame.width = 2;
    frame.height = 2;
    frame.rgba = {1,  2,  3,  9, 4,  5,  6,  9,    // bottom row
                  10, 20, 30, 0, 40, 50, 60, 255}; // top row
    std::string path = dir.Path() + "/shot.png";
    ASSERT_TRUE(shell::WriteScreenshotPng(path, frame));

    Decoded png = ReadPng(path);
    ASSERT_EQ(png.width, 2u);
    ASSERT_EQ(png.height, 2u);
    EXPECT_EQ(png.storedFormat, static_cast<uint32_t>(PNG_FORMAT_RGB));
    EXPECT_EQ(png.rgb, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5, 6}));
}

TEST(ScreenshotPng, RefusesMissingFramesAndUnwritablePaths) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    shell::FramePixels empty;
    EXPECT_FALSE(shell::WriteScreenshotPng(dir.Path() + "/a.png", empty));

    shell::FramePixels shortFrame;
    shortFrame.width = 4;
    shortFrame.height = 4;
    shortFrame.rgba.resize(10);
    EXPECT_FALSE(shell::WriteScreenshotPng(dir.Path() + "/b.png", shortFrame));

    shell::FramePixels frame;
    frame.width = 1;
    frame.height = 1;
    frame.rgba = {0, 0, 0, 255};
    EXPECT_FALSE(shell::WriteScreenshotPng(dir.Path() + "/no/such/folder/c.png", frame));
    EXPECT_TRUE(log.Contains("c.png: No such file or directory"));
    EXPECT_EQ(log.Lines().size(), 3u);
}

} // namespace
