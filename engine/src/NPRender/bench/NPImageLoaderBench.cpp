// Decode throughput of each image reader on one thread, in megapixels per second, for a
// 1,024 x 1,024 image made in memory (gradients with hard edges, so the compressed formats see
// ordinary content). PNG and JPEG are also timed against their bare libraries on the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/NPImageLibraryDecode.h"
#include "../tests/NPImageTestImages.h"
#include "NPImageLoader.h"
#include "NPImageReaderPVR.h"

using namespace imagetest;

namespace {

// Must stay divisible by 8 and 4, the block sides PvrtcData divides by.
constexpr uint32_t kSide = 1024;
// 1.048576 for the 1,024-pixel side; the factor behind the throughput counters.
constexpr double kMegapixels = kSide * kSide / 1e6;

// Counts blocks and writes two 32-bit words for each. The 4-bit form has 256 x 256 blocks, or
// 524,288 bytes; the 2-bit form has 128 x 256 blocks, or 262,144 bytes.
std::string PvrtcData(bool twoBit) {
    // Words of varied colours and modulation; decoding cost does not depend on the content.
    const size_t words = twoBit ? (kSide / 8) * (kSide / 4) : (kSide / 4) * (kSide / 4);
    std::string data;
    // A fixed start value gives the same bytes in every run, so timings stay comparable. The
    // unsigned arithmetic below wraps by design of the type.
    uint32_t state = 12345;
    for (size_t i = 0; i < words * 2; ++i) {
        state = state * 1664525u + 1013904223u;
        Put32(data, state);
    }
    return data;
}

// Builds the whole encoded file in memory for one kind. The names must match those in the
// registrations below, because an unknown kind is not reported: it falls through to the last
// return.
std::string Input(const std::string& kind) {
    if (kind == "png-rgba" || kind == "png-rgb" || kind == "png-palette") {
        PngSpec spec;
        spec.width = kSide;
        spec.height = kSide;
        if (kind == "png-rgba") {
            spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
            spec.rows = Picture(kSide, kSide, 4);
        } else if (kind == "png-rgb") {
            // colorType is left at PngSpec's default here, which has to agree with three-channel
            // rows.
            spec.rows = Picture(kSide, kSide, 3);
        } else {
            spec.colorType = PNG_COLOR_TYPE_PALETTE;
            // All 256 entries are filled, so whatever byte Picture puts in a row is a valid index.
            // Entry 200 is (200, 55, 100).
            for (int i = 0; i < 256; ++i) {
                spec.palette.push_back(
                    {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i / 2)});
            }
            spec.rows = Picture(kSide, kSide, 1);
        }
        return Png(spec);
    }
    if (kind == "jpg") {
        return Jpeg(kSide, kSide, 3, Picture(kSide, kSide, 3), 90);
    }
    if (kind == "jpg-grey") {
        return Jpeg(kSide, kSide, 1, Picture(kSide, kSide, 1), 90);
    }
    if (kind == "gif") {
        GifSpec spec;
        spec.width = kSide;
        spec.height = kSide;
        for (int i = 0; i < 256; ++i) {
            spec.globalMap.push_back({static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                      static_cast<GifByteType>(i / 2)});
        }
        spec.images = {GifImage{0, 0, int(kSide), int(kSide), {}, -1, Picture(kSide, kSide, 1)}};
        return Gif(spec);
    }
    if (kind == "bmp24" || kind == "bmp32") {
        BmpSpec spec;
        spec.width = kSide;
        spec.height = kSide;
        spec.bits = kind == "bmp24" ? 24 : 32;
        // Bits to bytes per pixel: 24 gives 3 channels and 32 gives 4.
        spec.pixels = Picture(kSide, kSide, spec.bits / 8);
        return Bmp(spec);
    }
    if (kind == "xzd") {
        return Xzd(4, kSide, kSide, Picture(kSide, kSide, 4));
    }
    if (kind == "pvr-rgba8888") {
        return Pvr(18, kSide, kSide, 1, Picture(kSide, kSide, 4));
    }
    if (kind == "pvrtc4") {
        return Pvr(25, kSide, kSide, 1, PvrtcData(false), 0xFF);
    }
    // Reached for "pvrtc2" and for any name not matched above.
    return Pvr(24, kSide, kSide, 1, PvrtcData(true), 0xFF);
}

// Times one reader on one input. The file is built and decoded once before the loop, so setup is
// not timed and a broken input is reported as an error instead of a speed.
void Decode(benchmark::State& state, const std::string& kind, const std::string& suffix) {
    NPImageLoader::Init();
    NPImageReaderPVR::SetDecodePVRTC(true);
    const std::string file = Input(kind);
    // The made-up name serves only to choose a reader by its suffix; the bytes come from Input.
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("bench" + suffix);
    // The namespace is needed: a plain Decode would find this benchmark function first.
    if (reader == nullptr || !imagetest::Decode(*reader, file)) {
        state.SkipWithError("the input does not decode");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<NPPixelBuffer> image = imagetest::Decode(*reader, file);
        // Keeps the compiler from dropping a result nobody reads.
        benchmark::DoNotOptimize(image.get());
    }
    // The library multiplies the value by the iteration count and divides by the measured time:
    // 100 iterations in 0.5 s give about 209.7 MP/s.
    state.counters["MP/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file KiB"] = static_cast<double>(file.size()) / 1024.0;
}

// Our reader and the bare library decode the same bytes in turn, iteration by iteration, so both
// see the same load on a shared machine. The time and "MP/s" are our reader's; "x library" is our
// time over the library's (1.0: no cost of our own). Neither side copies the file first.
void VersusLibrary(benchmark::State& state, const std::string& kind, const std::string& suffix) {
    using Clock = std::chrono::steady_clock;
    NPImageLoader::Init();
    // Not const, so that &file[0] below gives a plain pointer to the bytes without a copy.
    std::string file = Input(kind);
    const NPImageReader* reader = NPImageLoader::sInstance->GetReader("bench" + suffix);
    // This untimed decode checks the input and also supplies the pixel size and data size for the
    // library side.
    const std::unique_ptr<NPPixelBuffer> first =
        reader != nullptr ? imagetest::Decode(*reader, file) : nullptr;
    if (first == nullptr) {
        state.SkipWithError("the input does not decode");
        return;
    }
    // Any other suffix is sent to the PNG library, so only .png and .jpg inputs belong in the
    // table below.
    const bool jpeg = suffix == ".jpg";
    // The PNG library is asked for as many channels as our reader produced, so that both sides do
    // comparable work.
    const uint32_t channels = first->GetPixelSize();
    auto library = [&] { return jpeg ? LibraryJpeg(file) : LibraryPng(file, channels); };
    // Compares byte counts only; differing pixel values would not be noticed.
    if (library().size != first->GetDataSize()) {
        state.SkipWithError("the library decodes the input to another size");
        return;
    }
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            // The inner block ends the image's life before the clock is read, so freeing the
            // buffer is part of our time, as it is of the library's below.
            NPBinaryStream stream(static_cast<uint32_t>(file.size()), &file[0]);
            std::unique_ptr<NPPixelBuffer> image = reader->ReadFile(&stream);
            benchmark::DoNotOptimize(image.get());
        }
        const Clock::time_point middle = Clock::now();
        {
            LibraryImage image = library();
            benchmark::DoNotOptimize(image.pixels.get());
        }
        const Clock::time_point end = Clock::now();
        const double oursNow = std::chrono::duration<double>(middle - start).count();
        ours += oursNow;
        bare += std::chrono::duration<double>(end - middle).count();
        // Reports our share alone. Without this call the library's decode would have to be counted
        // in the iteration too.
        state.SetIterationTime(oursNow);
    }
    state.counters["MP/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
    // Worked out by hand because the benchmark's own clock holds only our time: 100 iterations
    // with 1 s spent in the library give about 104.9 MP/s.
    state.counters["library MP/s"] = kMegapixels * static_cast<double>(state.iterations()) / bare;
    // 1.2 s of ours against 1.0 s of the library's gives 1.2.
    state.counters["x library"] = ours / bare;
}

// The constant exists to run this lambda during static initialisation, which registers the
// comparisons before the benchmarks are run.
const bool kVersusLibraryRegistered = [] {
    // Each row holds the benchmark's name, the kind for Input and the suffix that picks the reader
    // and the library.
    const char* const inputs[][3] = {{"PngRgba", "png-rgba", ".png"},
                                     {"PngRgb", "png-rgb", ".png"},
                                     {"PngPalette", "png-palette", ".png"},
                                     {"Jpeg", "jpg", ".jpg"},
                                     {"JpegGrey", "jpg-grey", ".jpg"}};
    for (const auto& input : inputs) {
        // UseManualTime goes with SetIterationTime in VersusLibrary: it makes the reported time
        // and rates use that value.
        benchmark::RegisterBenchmark((std::string("VersusLibrary/") + input[0]).c_str(), VersusLibrary,
                                     std::string(input[1]), std::string(input[2]))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// The second argument only names the case, as in "Decode/PngRgba". The two strings are passed on
// as kind and suffix, and the suffix must fit the file format Input builds.
BENCHMARK_CAPTURE(Decode, PngRgba, std::string("png-rgba"), std::string(".png"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, PngRgb, std::string("png-rgb"), std::string(".png"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, PngPalette, std::string("png-palette"), std::string(".png"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Jpeg, std::string("jpg"), std::string(".jpg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, JpegGrey, std::string("jpg-grey"), std::string(".jpg"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Gif, std::string("gif"), std::string(".gif"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Bmp24, std::string("bmp24"), std::string(".bmp"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Bmp32, std::string("bmp32"), std::string(".bmp"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Xzd, std::string("xzd"), std::string(".xzd"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, PvrRgba8888, std::string("pvr-rgba8888"), std::string(".pvr"))
    ->Unit(benchmark::kMillisecond);
// The PVR cases share one suffix and so one reader; only the kind tells their contents apart.
BENCHMARK_CAPTURE(Decode, Pvrtc4, std::string("pvrtc4"), std::string(".pvr"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Pvrtc2, std::string("pvrtc2"), std::string(".pvr"))->Unit(benchmark::kMillisecond);

} // namespace
