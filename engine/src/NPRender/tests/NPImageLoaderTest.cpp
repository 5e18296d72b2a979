// The loader: which reader a file name selects, reading through the file layer and its update
// overlay, registration, and decoding from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "NPImageLoader.h"
#include "NPImageReaderPNG.h"
#include "NPImageReaderPVR.h"
#include "NPImageReaderXZD.h"
#include "NPImageTestImages.h"
#include "NPPixelBuffer.h"
#include "NPStartHelper.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPImageLoaderTestCases {

using namespace imagetest;

namespace {

class ImageLoader : public ::testing::Test {
protected:
    void SetUp() override { NPImageLoader::Init(); }
    void TearDown() override { NPImageLoader::ShutDown(); }
    NPImageLoader& Loader() { return *NPImageLoader::sInstance; }
};

// Each reader takes its suffix in exactly two spellings, all lower or all upper case; the suffix
// runs from the last ".".
struct SuffixCase {
    const char* fileName;
    const char* reader; // the suffix of the reader expected, or null for none
};

class ImageLoaderSuffix : public ImageLoader, public ::testing::WithParamInterface<SuffixCase> {};

TEST_P(ImageLoaderSuffix, PicksTheReader) {
    const SuffixCase& c = GetParam();
    const NPImageReader* reader = Loader().GetReader(c.fileName);
    EXPECT_EQ(Loader().ReadImageFileSupport(c.fileName), c.reader != nullptr);
    if (c.reader == nullptr) {
        EXPECT_EQ(reader, nullptr);
    } else {
        ASSERT_NE(reader, nullptr);
        EXPECT_TRUE(reader->ReadFileSupport(c.reader));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImageLoaderSuffix,
    ::testing::Values(SuffixCase{"Texture/UI/a.png", ".png"}, SuffixCase{"a.PNG", ".png"},
                      SuffixCase{"a.Png", nullptr}, SuffixCase{"a.pNG", nullptr},
                      SuffixCase{"Texture/a.png.pzd", ".pzd"}, SuffixCase{"a.pzd.png", ".png"},
                      SuffixCase{"a.PZD", ".pzd"}, SuffixCase{"a.xzd", ".xzd"}, SuffixCase{"a.XZD", ".xzd"},
                      SuffixCase{"a.bmp", ".bmp"}, SuffixCase{"a.BMP", ".bmp"}, SuffixCase{"a.Bmp", nullptr},
                      SuffixCase{"a.dds", ".dds"}, SuffixCase{"a.DDS", ".dds"}, SuffixCase{"a.pvr", ".pvr"},
                      SuffixCase{"a.PVR", ".pvr"}, SuffixCase{"a.jpg", ".jpg"}, SuffixCase{"a.JPG", ".jpg"},
                      SuffixCase{"a.jpeg", nullptr}, SuffixCase{"a.JPEG", nullptr},
                      SuffixCase{"a.gif", ".gif"}, SuffixCase{"a.GIF", ".gif"}, SuffixCase{"a.tga", nullptr},
                      SuffixCase{"png", nullptr}, SuffixCase{"dir.png/a", nullptr},
                      SuffixCase{"a.png ", nullptr}, SuffixCase{"", nullptr}));

// The readers are tried by suffix only: the first registered one that takes it is the only one.
TEST(ImageLoaderRegistration, FirstAcceptingReaderOnlyAndNoDuplicates) {
    NPImageLoader loader;
    auto* first = new NPImageReaderPNG();
    loader.AddReader(first);
    loader.AddReader(first); // ignored: deleting it twice would show under the sanitizers
    loader.AddReader(new NPImageReaderPNG());
    loader.AddReader(nullptr);
    EXPECT_EQ(loader.GetReader("a.png"), first);

    testsupport::LogCapture log;
    std::string notPng = "not a PNG at all";
    NPBinaryStream stream(static_cast<uint32_t>(notPng.size()), &notPng[0]);
    EXPECT_EQ(loader.ReadImageStream("a.png", &stream), nullptr);
    EXPECT_TRUE(log.Contains("cannot decode a.png"));
}

TEST(ImageLoaderRegistration, InitKeepsOneInstance) {
    NPImageLoader::Init();
    NPImageLoader* instance = NPImageLoader::sInstance;
    NPImageLoader::Init();
    EXPECT_EQ(NPImageLoader::sInstance, instance);
    NPImageLoader::ShutDown();
    EXPECT_EQ(NPImageLoader::sInstance, nullptr);
    NPImageLoader::ShutDown();
}

TEST_F(ImageLoader, ReadsFilesThroughTheUpdateOverlay) {
    testsupport::FileSandbox sandbox(false);
    sandbox.Bundle().Write("Texture/Test/a.xzd", Xzd(1, 2, 1, "\x01\x02"));
    sandbox.Bundle().Write("Texture/Test/b.xzd", Xzd(1, 2, 1, "\x03\x04"));
    sandbox.Home().Write("Library/Caches/Upgrade/Texture/Test/b.xzd", Xzd(1, 1, 1, "\x09"));
    // Listed but never downloaded: the shipped copy is read.
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Texture/Test/b.xzd\nTexture/Test/a.xzd\n");
    sandbox.Home().Write("Library/Caches/Upgrade/Texture/Test/c.xzd", Xzd(1, 1, 1, "\x07"));
    r3aFileInit();

    std::unique_ptr<NPPixelBuffer> shipped = Loader().ReadImageFile("Texture/Test/a.xzd");
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->GetWidth(), 2u);
    EXPECT_EQ(shipped->GetData()[1], 2);
    std::unique_ptr<NPPixelBuffer> updated = Loader().ReadImageFile("Texture/Test/b.xzd");
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->GetWidth(), 1u);
    EXPECT_EQ(updated->GetData()[0], 9);

    testsupport::LogCapture log;
    // Not listed: the downloaded copy is not read, and no shipped one exists.
    EXPECT_EQ(Loader().ReadImageFile("Texture/Test/c.xzd"), nullptr);
    EXPECT_TRUE(log.Contains("cannot open Texture/Test/c.xzd"));
}

// A downloaded image that does not decode (damaged, cut at a chunk boundary) or is larger than
// any shipped texture gives way to the shipped one, with a line; a large one is refused from its
// header, before anything is decoded.
TEST_F(ImageLoader, AnUnusableUpdateCopyGivesWayToTheShippedImage) {
    PngSpec small;
    small.width = 2;
    small.height = 2;
    small.rows = std::string(2 * 2 * 3, '\x40');
    const std::string shippedPng = Png(small);
    PngSpec single;
    single.rows = "\x10\x20\x30";
    std::string hugePng = Png(single);
    // The header chunk's width and height (its check value no longer matches: nothing may read
    // past the header).
    for (size_t at : {size_t{16}, size_t{20}}) {
        hugePng[at] = 0;
        hugePng[at + 1] = 0;
        hugePng[at + 2] = '\x13';
        hugePng[at + 3] = '\x88'; // 5000
    }
    constexpr size_t kSignatureAndHeader = 8 + 25;
    struct Case {
        const char* what;
        const char* file;
        std::string updated;
        const char* refusal;
        uint32_t shippedWidth;
    };
    const Case cases[] = {
        {"damaged png", "Texture/a.png", "\x89PNG\r\n\x1a\n" + std::string(64, '\x5a'), "not a readable image", 2},
        {"png cut after its header chunk", "Texture/a.png", shippedPng.substr(0, kSignatureAndHeader),
         "not a readable image", 2},
        {"png of 5000 x 5000", "Texture/a.png", hugePng,
         "5000 x 5000 pixels, over the 4096 x 4096 bound of downloaded textures", 2},
        {"xzd one pixel too wide", "Texture/a.xzd", Xzd(1, 4097, 1, std::string(4097, '\x05')),
         "4097 x 1 pixels, over the 4096 x 4096 bound of downloaded textures", 2},
    };
    for (const Case& c : cases) {
        testsupport::FileSandbox sandbox(false);
        sandbox.Bundle().Write("Texture/a.png", shippedPng);
        sandbox.Bundle().Write("Texture/a.xzd", Xzd(1, 2, 1, "\x01\x02"));
        sandbox.Home().Write(std::string("Library/Caches/Upgrade/") + c.file, c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", std::string(c.file) + "\n");
        r3aFileInit();
        testsupport::LogCapture log;
        std::unique_ptr<NPPixelBuffer> image = Loader().ReadImageFile(c.file);
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->GetWidth(), c.shippedWidth) << c.what;
        EXPECT_TRUE(log.Contains(std::string("the update folder's ") + c.file + " is refused (" + c.refusal +
                                 "); the shipped copy is read"))
            << c.what;
        r3a::FileShutdown();
    }
}

// An image whose header announces more than is left of the budget is not decoded ahead, and the
// list stops there: a list of large images costs the start an open and a header each at most, not
// a decode it then drops. Its use decodes it (here it does not decode: it is a header alone).
TEST_F(ImageLoader, AListedImageOverTheBudgetLeftIsSizedFromItsHeaderAndNotDecodedAhead) {
    PngSpec single;
    single.rows = "\x10\x20\x30";
    std::string largePng = Png(single);
    // 4096 x 4096 (64 MiB decoded, over the 32 MiB budget), cut after the header chunk.
    for (size_t at : {size_t{16}, size_t{20}}) {
        largePng[at] = 0;
        largePng[at + 1] = 0;
        largePng[at + 2] = '\x10';
        largePng[at + 3] = 0;
    }
    largePng.resize(8 + 25);
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("a.xzd", Xzd(1, 1, 1, "\x01"));
    sandbox.Bundle().Write("large.png", largePng);
    sandbox.Bundle().Write("b.xzd", Xzd(1, 1, 1, "\x02"));
    testsupport::LogCapture log;
    ASSERT_TRUE(Loader().PrepareImageFilesAhead({"a.xzd", "large.png", "b.xzd"}));
    // The finish would make what the start helper has not reached, b.xzd among it while large.png
    // is sized: it comes once the helper has run the list.
    std::promise<void> ran;
    ASSERT_TRUE(NPStartHelper::Post([&ran] { ran.set_value(); }));
    ran.get_future().wait();
    Loader().FinishPreparingAhead();
    EXPECT_FALSE(log.Contains("cannot decode large.png")) << "decoded ahead only to be dropped";
    EXPECT_TRUE(log.Contains("large.png passes what is left of the images' budget; it and the 1 names after "
                             "it are left to their use"));
    EXPECT_EQ(Loader().DropPreparedImages(), 1u) << "a.xzd alone";
    EXPECT_EQ(Loader().ReadImageFile("large.png"), nullptr);
    EXPECT_TRUE(log.Contains("cannot decode large.png"));
}

// While a bound is set, the update folder's images take at most its bytes in all (four a pixel):
// a copy that would pass what is left gives way to the shipped image with the refusal's line,
// from its header where it tells its size. Lifting the bound lets the next copy through.
TEST_F(ImageLoader, UpdateImagesPastTheirBoundGiveWayToTheShippedOnes) {
    PngSpec four;
    four.width = 4;
    four.height = 4;
    four.rows = std::string(4 * 4 * 3, '\x40');
    testsupport::FileSandbox sandbox(false);
    std::string list;
    for (const char* name : {"a.png", "b.png", "c.xzd", "d.png"}) {
        sandbox.Bundle().Write(std::string("Texture/") + name, Xzd(1, 1, 1, "\x01"));
        const std::string updated = std::string(name).find(".png") != std::string::npos
                                        ? Png(four)
                                        : Xzd(1, 4, 4, std::string(16, '\x05'));
        sandbox.Home().Write(std::string("Library/Caches/Upgrade/Texture/") + name, updated);
        list += std::string("Texture/") + name + "\n";
    }
    // Shipped under .png too: a shipped name is read by the reader its suffix picks.
    for (const char* name : {"a.png", "b.png", "d.png"}) {
        PngSpec one;
        one.rows = "\x10\x20\x30";
        sandbox.Bundle().Write(std::string("Texture/") + name, Png(one));
    }
    sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", list);
    r3aFileInit();
    testsupport::LogCapture log;
    NPImageLoader::BoundUpdatePixels(4 * 4 * 4 + 8);
    const std::unique_ptr<NPPixelBuffer> a = Loader().ReadImageFile("Texture/a.png");
    const std::unique_ptr<NPPixelBuffer> b = Loader().ReadImageFile("Texture/b.png");
    const std::unique_ptr<NPPixelBuffer> c = Loader().ReadImageFile("Texture/c.xzd");
    NPImageLoader::BoundUpdatePixels(SIZE_MAX);
    const std::unique_ptr<NPPixelBuffer> d = Loader().ReadImageFile("Texture/d.png");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->GetWidth(), 4u) << "the update's copy, within the bound";
    EXPECT_EQ(b->GetWidth(), 1u) << "the shipped image";
    EXPECT_EQ(c->GetWidth(), 1u) << "the shipped image";
    EXPECT_EQ(d->GetWidth(), 4u) << "no bound";
    for (const char* refused : {"b.png", "c.xzd"}) {
        EXPECT_TRUE(log.Contains(std::string("the update folder's Texture/") + refused +
                                 " is refused (4 x 4 pixels, more than is left of what the update folder's "
                                 "images may take while the game starts); the shipped copy is read"))
            << refused;
    }
    r3a::FileShutdown();
}

TEST_F(ImageLoader, FailuresGiveNullAndALogLine) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("bad.png", "\x89PNG but nothing after");
    sandbox.Bundle().Write("a.tga", "anything");
    struct Failure {
        const char* file;
        const char* log;
    };
    for (const Failure& f :
         {Failure{"a.tga", "no reader for a.tga"}, Failure{"missing.png", "cannot open missing.png"},
          Failure{"bad.png", "cannot decode bad.png"}}) {
        testsupport::LogCapture log;
        EXPECT_EQ(Loader().ReadImageFile(f.file), nullptr) << f.file;
        EXPECT_TRUE(log.Contains(f.log)) << f.file;
    }
}

// The streaming workers and the main thread decode at the same time: every reader, good and
// broken files (the decoders' error exits included), must give each thread the same result.
TEST_F(ImageLoader, DecodesFromSeveralThreadsAtOnce) {
    testsupport::FileSandbox sandbox;
    PngSpec png;
    png.width = 48;
    png.height = 40;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.interlace = true;
    png.rows = Picture(48, 40, 4);
    const std::string pngFile = Png(png);
    GifSpec gif;
    gif.width = 30;
    gif.height = 20;
    gif.globalMap = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90}, {200, 210, 220}};
    gif.images = {GifImage{0, 0, 30, 20, {}, -1, std::string(600, '\x02')}};
    BmpSpec bmp;
    bmp.width = 33;
    bmp.height = 17;
    bmp.pixels = Picture(100, 17, 1);
    std::string pvrtc;
    for (int i = 0; i < 32 * 32 / 2; ++i) {
        Put8(pvrtc, static_cast<uint32_t>(i * 37 + (i >> 3)));
    }
    const std::string jpeg = Jpeg(64, 48, 3, Picture(64, 48, 3), 85, true);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"t.png", pngFile},
        {"t.pzd", std::string(32, '\0') + pngFile},
        {"t.jpg", jpeg},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"cut.png", pngFile.substr(0, pngFile.size() - 40)},
        {"t.gif", Gif(gif)},
        {"t.bmp", Bmp(bmp)},
        // A full chain: 32 x 32 takes 512 bytes, 16 x 16 128, and each smaller level one 2 x 2
        // word grid of 32.
        {"t.pvr", Pvr(25, 32, 32, 0, pvrtc + std::string(128 + 4 * 32, '\x5A'), 0xFF)},
        {"t.xzd", Xzd(3, 7, 5, Picture(7, 5, 3))},
    };
    testsupport::LogCapture quiet;
    std::vector<std::string> expected;
    for (const auto& f : files) {
        sandbox.Bundle().Write(f.first, f.second);
        std::unique_ptr<NPPixelBuffer> image = Loader().ReadImageFile(f.first);
        expected.push_back(
            image ? std::string(reinterpret_cast<const char*>(image->GetData()), image->GetDataSize())
                  : std::string("none"));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const bool cut = files[i].first.rfind("cut.", 0) == 0;
        EXPECT_EQ(expected[i] == "none", cut) << files[i].first;
    }

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const size_t i = (round + t) % files.size();
                std::unique_ptr<NPPixelBuffer> image = Loader().ReadImageFile(files[i].first);
                const std::string got =
                    image ? std::string(reinterpret_cast<const char*>(image->GetData()), image->GetDataSize())
                          : std::string("none");
                if (got != expected[i]) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

// A prepared image is decoded once: the next read takes it while the file is the one decoded, a
// read of a file changed since decodes it again, and what no read took is dropped. A file that did
// not decode is not tried a second time.
TEST_F(ImageLoader, PreparedImagesAreTakenOnceThenDropped) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("a.xzd", Xzd(1, 1, 1, "\x01"));
    sandbox.Bundle().Write("b.xzd", Xzd(1, 1, 1, "\x02"));
    sandbox.Bundle().Write("bad.png", "\x89PNG but nothing after");
    ASSERT_TRUE(Loader().PrepareImageFile("a.xzd"));
    ASSERT_TRUE(Loader().PrepareImageFile("a.xzd")); // kept once
    ASSERT_TRUE(Loader().PrepareImageFile("b.xzd"));
    testsupport::LogCapture log;
    EXPECT_FALSE(Loader().PrepareImageFile("bad.png"));
    EXPECT_FALSE(Loader().PrepareImageFile("missing.xzd"));
    EXPECT_EQ(Loader().ReadImageFile("bad.png"), nullptr);
    EXPECT_EQ(Loader().ReadImageFile("missing.xzd"), nullptr);
    EXPECT_EQ(Loader().ReadImageFile("missing.xzd"), nullptr); // learnt once: the next read tries
    const auto lines = [&log](const std::string& fragment) {
        const std::vector<std::string> all = log.Lines();
        return std::count_if(all.begin(), all.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(lines("cannot decode bad.png"), 1);
    EXPECT_EQ(lines("cannot open missing.xzd"), 2);

    std::unique_ptr<NPPixelBuffer> first = Loader().ReadImageFile("a.xzd");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetData()[0], 1);
    sandbox.Bundle().Write("b.xzd", Xzd(1, 2, 1, "\x07\x07"));
    std::unique_ptr<NPPixelBuffer> changed = Loader().ReadImageFile("b.xzd");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetData()[0], 7);
    EXPECT_TRUE(log.Contains("b.xzd changed since it was made ahead"));

    ASSERT_TRUE(Loader().PrepareImageFile("a.xzd"));
    EXPECT_EQ(Loader().DropPreparedImages(), 1u); // a.xzd
    EXPECT_EQ(Loader().DropPreparedImages(), 0u);
    sandbox.Bundle().Write("b.xzd", Xzd(1, 1, 1, "\x05"));
    std::unique_ptr<NPPixelBuffer> b = Loader().ReadImageFile("b.xzd");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetData()[0], 5);
}

// A helper decodes a list ahead: what it decoded is taken by the next read of the same file, files
// that do not decode are kept as failures, and a file listed twice is decoded once.
TEST_F(ImageLoader, AHelperDecodesAListAheadOnce) {
    testsupport::FileSandbox sandbox;
    sandbox.Bundle().Write("a.xzd", Xzd(1, 1, 1, "\x01"));
    sandbox.Bundle().Write("b.xzd", Xzd(1, 1, 1, "\x02"));
    sandbox.Bundle().Write("bad.png", "\x89PNG but nothing after");
    EXPECT_EQ(Loader().FinishPreparingAhead(), 0u) << "none started";
    {
        testsupport::LogCapture quiet;
        ASSERT_TRUE(Loader().PrepareImageFilesAhead({"a.xzd", "bad.png", "missing.xzd", "b.xzd"}));
        EXPECT_TRUE(Loader().PrepareImageFilesAhead({"a.xzd"})); // listed already: decoded once
        // The caller decodes what the helper has not reached: only the helper's share is counted.
        EXPECT_LE(Loader().FinishPreparingAhead(), 2u);
    }
    std::unique_ptr<NPPixelBuffer> a = Loader().ReadImageFile("a.xzd");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetData()[0], 1);
    EXPECT_EQ(Loader().DropPreparedImages(), 1u); // b.xzd; the failures are not counted
}

// Reads race the helper through its own list, from the far end: each gets its file's pixels,
// whether the helper decoded it, was decoding it or had not reached it, and dropping the rest
// stops the helper.
TEST_F(ImageLoader, ReadsDuringTheHelpersListGetTheirOwnFiles) {
    testsupport::FileSandbox sandbox;
    constexpr int kFiles = 40;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("img" + std::to_string(i) + ".xzd");
        sandbox.Bundle().Write(names.back(), Xzd(1, 1, 1, std::string(1, static_cast<char>(i + 1))));
    }
    for (int round = 0; round < 2; ++round) {
        NPImageLoader loader;
        loader.AddReader(new NPImageReaderXZD());
        ASSERT_TRUE(loader.PrepareImageFilesAhead(names));
        for (int i = kFiles - 1; i >= kFiles / 2; --i) {
            std::unique_ptr<NPPixelBuffer> image = loader.ReadImageFile(names[static_cast<size_t>(i)]);
            ASSERT_NE(image, nullptr) << i;
            EXPECT_EQ(image->GetData()[0], i + 1) << i;
        }
        if (round == 0) {
            EXPECT_LE(loader.FinishPreparingAhead(), static_cast<size_t>(kFiles));
            for (int i = 0; i < kFiles / 2; ++i) {
                std::unique_ptr<NPPixelBuffer> image = loader.ReadImageFile(names[static_cast<size_t>(i)]);
                ASSERT_NE(image, nullptr) << i;
                EXPECT_EQ(image->GetData()[0], i + 1) << i;
            }
            EXPECT_EQ(loader.DropPreparedImages(), 0u);
        } else {
            // What is left is dropped; the loader's end waits for the helper.
            loader.DropPreparedImages();
        }
    }
}

} // namespace

} // namespace NPImageLoaderTestCases
