/*
 * Checks that a frame read from the GL becomes a correct PNG file, and that a failed or refused
 * write leaves what was at the path alone. Pictures go out through WriteScreenshotPng and come
 * back through ReadPng, which decodes them with libpng independently of the writer. Names then
 * lists the folder, so a forgotten temporary file shows up as an extra entry. The failure tests
 * also capture the log, since a refusal must say why.
 */
#include "ScreenshotPng.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace ScreenshotPngTestCases {

namespace {

// A width of 0 stands for a file that could not be read, so a test that checks the size also
// checks that decoding worked.
struct Decoded {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t storedFormat = 0;
    std::vector<uint8_t> rgb; // top row first
};

Decoded ReadPng(const std::string& path) {
    Decoded out;
    png_image image{};
    // libpng refuses the structure unless the version is filled in before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    // Taken before the next line replaces it with the format asked for. Afterwards an alpha
    // channel in the file would be converted away unseen.
    out.storedFormat = image.format;
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format just set: 2 x 2 pixels of RGB need 12 bytes.
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // The stride of 0 asks for tightly packed rows, top row first. A failure half-way returns a
    // fresh Decoded, so partly decoded rows are not taken for a picture.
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
    // The second input row, 10 to 60, comes out first and the first row last; the fourth byte of
    // each pixel is gone.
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
    // 4 x 4 pixels need 64 bytes. With 10 the writer must refuse, or it would read past the end.
    shortFrame.rgba.resize(10);
    EXPECT_FALSE(shell::WriteScreenshotPng(dir.Path() + "/b.png", shortFrame));

    shell::FramePixels frame;
    frame.width = 1;
    frame.height = 1;
    frame.rgba = {0, 0, 0, 255};
    EXPECT_FALSE(shell::WriteScreenshotPng(dir.Path() + "/no/such/folder/c.png", frame));
    EXPECT_TRUE(log.Contains("c.png: No such file or directory"));
    // One line for each of the three refusals.
    EXPECT_EQ(log.Lines().size(), 3u);
}

// The names in a folder, hidden ones included.
std::vector<std::string> Names(const std::string& folder) {
    // A folder that cannot be opened gives an empty list. The order is whatever readdir yields, so
    // callers compare a single name or the count.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

shell::FramePixels Noise(int width, int height) {
    shell::FramePixels frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width) * height * 4);
    // A fixed start value gives the same bytes on every run. They are taken from bits 16 to 23,
    // since the low bits of such a generator repeat quickly. Noise hardly compresses, which keeps
    // the 64 x 64 picture far above the 200-byte limit used below.
    uint32_t state = 12345;
    for (uint8_t& byte : frame.rgba) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return frame;
}

// The old file holds 100000 bytes, far more than a 3 x 2 picture, and is not a PNG, so decoding
// succeeds only if the start of the file was really replaced.
TEST(ScreenshotPng, ReplacesAnOldPictureWholeAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    const std::string path = dir.Write("shots/shot.png", std::string(100000, 'x'));
    ASSERT_TRUE(shell::WriteScreenshotPng(path, Noise(3, 2)));
    Decoded png = ReadPng(path);
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(Names(dir.Path() + "/shots"), (std::vector<std::string>{"shot.png"}));
}

// A write that fails half-way (here: the file size limit) leaves the old file as it was.
TEST(ScreenshotPng, FailedWriteLeavesTheOldFileUntouched) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    const std::string path = dir.Write("shots/shot.png", "the previous picture");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    rlimit small = saved;
    small.rlim_cur = 200;
    // Passing the limit raises SIGXFSZ, which would end the test process. Ignored, it lets the
    // write fail with an error instead, so this must come before the limit is set.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, so the limit and the signal handler are restored
    // before any expectation can report.
    const bool written = shell::WriteScreenshotPng(path, Noise(64, 64));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(dir.Read("shots/shot.png"), "the previous picture");
    EXPECT_EQ(Names(dir.Path() + "/shots"), (std::vector<std::string>{"shot.png"}));
    EXPECT_TRUE(log.Contains("failed to write " + path)) << log.Lines().size();
}

// A folder, a pipe or a device at the path is never replaced, emptied or removed.
TEST(ScreenshotPng, RefusesTargetsThatAreNotFiles) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    const std::string folder = dir.Path() + "/folder.png";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A file inside makes it visible if the folder was emptied or replaced.
    dir.Write("folder.png/inside", "kept");
    const std::string fifo = dir.Path() + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader on the pipe, so that opening it for writing could not wait for one.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_FALSE(shell::WriteScreenshotPng(folder, Noise(2, 2)));
    EXPECT_FALSE(shell::WriteScreenshotPng(fifo, Noise(2, 2)));
    // Stays open until the pipe has been tried.
    close(reader);
    EXPECT_FALSE(shell::WriteScreenshotPng("/dev/null", Noise(2, 2)));

    EXPECT_EQ(dir.Read("folder.png/inside"), "kept");
    struct stat info {};
    // lstat looks at the entry itself, so a link put in its place would not pass for the pipe.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    // The folder and the pipe, and no temporary file from the refused writes.
    EXPECT_EQ(Names(dir.Path()).size(), 2u);
    EXPECT_TRUE(log.Contains("cannot write " + fifo + ": not a regular file"));
}

} // namespace

} // namespace ScreenshotPngTestCases
