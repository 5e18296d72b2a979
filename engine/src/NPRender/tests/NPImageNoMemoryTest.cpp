// A valid image whose pixels find no memory is refused with a log line naming it, and the
// program goes on. Each decode runs in a forked child under an address-space limit set a little
// above what the child already holds, so the pixel buffer (and nothing before it) cannot be had.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "NPBinaryStream.h"
#include "NPImageLoader.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"
#include "NPSourceTexture.h"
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

// A square PNG of one colour, 8 bits a sample.
std::string FlatPng(uint32_t side, int colorType, uint32_t channels) {
    PngSpec spec;
    spec.width = side;
    spec.height = side;
    spec.colorType = colorType;
    spec.depth = 8;
    spec.rows = std::string(static_cast<size_t>(side) * side * channels, '\x42');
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
        {"Png", "big.png", "8192 x 8192", [] { return FlatPng(8192, PNG_COLOR_TYPE_GRAY, 1); }},
        {"Jpeg", "big.jpg", "4096 x 4096", [] { return GreyJpeg(4096); }},
        {"Gif", "big.gif", "4096 x 4096", [] { return FlatGif(4096); }},
        {"Pvr", "big.pvr", "4096 x 4096", [] { return RgbaPvr(4096); }},
    };
}

// Lets the process map only headroom bytes more than it holds now. Large blocks are mapped on
// their own whatever earlier tests freed: the C library otherwise raises its mapping threshold
// after big frees and serves the next big block from heap already mapped, inside the limit. A
// heap of a thread's own (reserved whole when made, 64 MiB) could still serve a smaller block, so
// the blocks that must fail are 64 MiB at least.
bool LimitAddressSpace(uint64_t headroom, bool hard = true) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    malloc_trim(0);
    unsigned long long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    const int got = fscanf(statm, "%llu", &pages);
    fclose(statm);
    const uint64_t inUse = got == 1 ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
    rlimit limit{inUse + headroom, inUse + headroom};
    // A soft limit alone can be lifted again.
    if (!hard && getrlimit(RLIMIT_AS, &limit) == 0) {
        limit.rlim_cur = inUse + headroom;
    }
    return inUse != 0 && setrlimit(RLIMIT_AS, &limit) == 0;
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
    if (!LimitAddressSpace(kHeadroom)) {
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
        std::string small = FlatPng(16, PNG_COLOR_TYPE_GRAY, 1);
        NPBinaryStream stream(static_cast<uint32_t>(small.size()), &small[0]);
        std::unique_ptr<NPPixelBuffer> image =
            NPImageLoader::sInstance->ReadImageStream("small.png", &stream);
        if (!image || image->GetWidth(0) != 16) {
            code = kSecondDecodeFailed;
        }
    }
    return code;
}

// The child's exit code, or -1 (and a failure) when it did not exit.
int RunInChild(const std::function<int()>& body) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    EXPECT_GE(pid, 0);
    const int status = testsupport::WaitChild(pid, 120000);
    EXPECT_NE(status, testsupport::kChildTimedOut);
    EXPECT_FALSE(WIFSIGNALED(status)) << "the decode died of signal " << WTERMSIG(status);
    return status != testsupport::kChildTimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ImageWithoutMemory : public ::testing::TestWithParam<Case> {};

TEST_P(ImageWithoutMemory, IsRefusedWithALogLineNamingIt) {
#if defined(NP_IMAGE_NO_MEMORY_SANITIZED)
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory, which no address-space limit allows";
#endif
    const Case& c = GetParam();
    EXPECT_EQ(RunInChild([&c] { return RunChild(c); }), kRefused)
        << "10: image delivered, 11: no \"no memory\" line, 12: no line naming " << c.file
        << ", 13: no limit set, 14: a small image then failed";
}

// The half-size copy of a texture that decoded but leaves no memory for its copy is refused too,
// rather than given without pixels.
TEST(ImageReductionWithoutMemory, IsRefusedWithALogLineNamingTheFile) {
#if defined(NP_IMAGE_NO_MEMORY_SANITIZED)
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory, which no address-space limit allows";
#endif
    const int code = RunInChild([] {
        testsupport::FileSandbox sandbox;
        sandbox.Bundle().Write("big.png", FlatPng(8192, PNG_COLOR_TYPE_RGB_ALPHA, 4));
        NPImageLoader::Init();
        // Room for the 256 MiB image but not for its 64 MiB half.
        if (!LimitAddressSpace(256ull * 1024 * 1024 + 32ull * 1024 * 1024)) {
            return int{kNoLimit};
        }
        testsupport::LogCapture log;
        if (NPSourceTexture::ZoomByGlobalCoef("big.png", 2) != nullptr) {
            return int{kDelivered};
        }
        return log.Contains("reduction of big.png") ? int{kRefused} : int{kNoNameLine};
    });
    EXPECT_EQ(code, kRefused) << "10: a copy delivered, 12: no line naming the file, 13: no limit set";
}

// An image that found no memory when it was decoded ahead is no fault of its file: its read,
// once memory is there again, decodes it rather than learning the failure. Run in a fresh process
// (this test program again, told so by the environment): a forked one would inherit the blocks
// earlier tests freed, in which the pixels could find room under any limit.
int DecodeAheadWithoutMemory() {
    testsupport::FileSandbox sandbox;
    // Its 2048 x 2048 pixels (some 12 MiB, within the budget of what is decoded ahead) come from
    // indices of a byte each.
    PngSpec spec;
    spec.width = 2048;
    spec.height = 2048;
    spec.colorType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{0x42, 0x42, 0x42}};
    spec.rows = std::string(2048u * 2048u, '\0');
    sandbox.Bundle().Write("big.png", Png(spec));
    spec.rows.clear();
    spec.rows.shrink_to_fit();
    NPImageLoader::Init();
    rlimit before{};
    if (getrlimit(RLIMIT_AS, &before) != 0 || !LimitAddressSpace(8ull * 1024 * 1024, false)) {
        return kNoLimit;
    }
    const bool prepared = NPImageLoader::sInstance->PrepareImageFile("big.png");
    if (setrlimit(RLIMIT_AS, &before) != 0) {
        return kNoLimit;
    }
    if (prepared) {
        return kDelivered;
    }
    const std::unique_ptr<NPPixelBuffer> image = NPImageLoader::sInstance->ReadImageFile("big.png");
    return image != nullptr && image->GetWidth(0) == 2048 ? kRefused : kSecondDecodeFailed;
}

TEST(ImageAheadWithoutMemory, IsDecodedAgainByItsRead) {
#if defined(NP_IMAGE_NO_MEMORY_SANITIZED)
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory, which no address-space limit allows";
#endif
    constexpr const char* kChild = "NP_IMAGE_AHEAD_WITHOUT_MEMORY_CHILD";
    if (getenv(kChild) != nullptr) {
        fflush(nullptr);
        _exit(DecodeAheadWithoutMemory());
    }
    const int code = RunInChild([kChild] {
        setenv(kChild, "1", 1);
        char self[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=ImageAheadWithoutMemory.IsDecodedAgainByItsRead";
        char* argv[] = {self, filter, nullptr};
        execv(self, argv);
        return 127;
    });
    EXPECT_EQ(code, kRefused)
        << "10: decoded under the limit, 13: no limit set, 14: the read learnt the failure";
}

INSTANTIATE_TEST_SUITE_P(Hostile, ImageWithoutMemory, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace

} // namespace NPImageNoMemoryTestCases
