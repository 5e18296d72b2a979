// A valid image whose pixels find no memory is refused with a log line naming it, and the
// program goes on. Each decode runs in a forked child under an address-space limit set a little
// above what the child already holds, so the pixel buffer (and nothing before it) cannot be had.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "NPBinaryStream.h"
#include "NPImageLoader.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"
#include "TestSupport.h"

namespace NPImageNoMemoryTestCases {

using namespace imagetest;

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NP_IMAGE_NO_MEMORY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NP_IMAGE_NO_MEMORY_SANITIZED 1
#endif

// Room left for the decoder's own working memory; every pixel buffer below needs 64 MiB.
constexpr uint64_t kHeadroom = 32ull * 1024 * 1024;

struct Case {
    std::string name;
    std::string file; // the name the loader is given, which picks the reader
    std::string size; // as the refusal's log line gives it
    std::function<std::string()> make;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

std::string GreyPng(uint32_t side) {
    PngSpec spec;
    spec.width = side;
    spec.height = side;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.depth = 8;
    spec.rows = std::string(static_cast<size_t>(side) * side, '\x42');
    return Png(spec);
}

std::string GreyJpeg(uint32_t side) {
    return Jpeg(side, side, 1, std::string(static_cast<size_t>(side) * side, '\x42'), 50);
}

std::string FlatGif(int side) {
    GifSpec spec;
    spec.width = side;
    spec.height = side;
    spec.globalMap = {{0, 0, 0}, {255, 255, 255}};
    GifImage image;
    image.width = side;
    image.height = side;
    image.indices = std::string(static_cast<size_t>(side) * side, '\x01');
    spec.images.push_back(image);
    return Gif(spec);
}

std::string RgbaPvr(uint32_t side) {
    return Pvr(18, side, side, 1, std::string(static_cast<size_t>(side) * side * 4, '\x42'), 0xFF000000u);
}

std::vector<Case> Cases() {
    return {
        {"Png", "big.png", "8192 x 8192", [] { return GreyPng(8192); }},
        {"Jpeg", "big.jpg", "4096 x 4096", [] { return GreyJpeg(4096); }},
        {"Gif", "big.gif", "4096 x 4096", [] { return FlatGif(4096); }},
        {"Pvr", "big.pvr", "4096 x 4096", [] { return RgbaPvr(4096); }},
    };
}

uint64_t AddressSpaceInUse() {
    unsigned long long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    const int got = fscanf(statm, "%llu", &pages);
    fclose(statm);
    return got == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Child exit codes.
enum : int {
    kRefused = 0,
    kDelivered = 10,
    kNoMemoryLine = 11,
    kNoNameLine = 12,
    kNoLimit = 13,
    kSecondDecodeFailed = 14,
};

int RunChild(const Case& c) {
    NPImageLoader::Init();
    std::string bytes = c.make();
    const uint64_t inUse = AddressSpaceInUse();
    const rlimit limit{inUse + kHeadroom, inUse + kHeadroom};
    if (inUse == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        return kNoLimit;
    }
    int code = kRefused;
    {
        testsupport::LogCapture log;
        NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), &bytes[0]);
        if (NPImageLoader::sInstance->ReadImageStream(c.file, &stream) != nullptr) {
            code = kDelivered;
        } else if (!log.Contains("no memory for a " + c.size + " image")) {
            code = kNoMemoryLine;
        } else if (!log.Contains("cannot decode " + c.file)) {
            code = kNoNameLine;
        }
    }
    // The program goes on: a small image still decodes under the same limit.
    if (code == kRefused) {
        std::string small = GreyPng(16);
        NPBinaryStream stream(static_cast<uint32_t>(small.size()), &small[0]);
        std::unique_ptr<NPPixelBuffer> image = NPImageLoader::sInstance->ReadImageStream("small.png", &stream);
        if (!image || image->GetWidth(0) != 16) {
            code = kSecondDecodeFailed;
        }
    }
    return code;
}

class ImageWithoutMemory : public ::testing::TestWithParam<Case> {};

TEST_P(ImageWithoutMemory, IsRefusedWithALogLineNamingIt) {
#if defined(NP_IMAGE_NO_MEMORY_SANITIZED)
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory, which no address-space limit allows";
#endif
    const Case& c = GetParam();
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(RunChild(c));
    }
    const int status = testsupport::WaitChild(pid, 120000);
    ASSERT_NE(status, testsupport::kChildTimedOut);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the decode died of signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kRefused)
        << "10: image delivered, 11: no \"no memory\" line, 12: no line naming " << c.file
        << ", 13: no limit set, 14: a small image then failed";
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageWithoutMemory, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace

} // namespace NPImageNoMemoryTestCases
