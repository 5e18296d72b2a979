// Whole-program tests of the work the start does ahead of its use (the start lists of documents,
// images and sounds): it reads nothing of an update folder the version check deletes, and lists an
// update folder replaces cost the start no more memory than their budgets, whatever they name.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace StartAheadE2ETestCases {

namespace {

using e2e::RunResult;
using e2e::With;

const char* const kUpdate = "home/Library/Caches/Upgrade/";

std::string Shipped(const std::string& name) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names a shipped start list gives (comments and blank lines left out).
size_t ListedNames(const std::string& list) {
    std::istringstream lines(Shipped(list));
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += !line.empty() && line[0] != '#' ? 1 : 0;
    }
    return count;
}

// A stored resource version older than the game's: the start deletes the update folder with it.
// The folder holds a recoloured logo (its night back frame tinted green) and a start list of its
// own naming only that logo; both are listed in its update list.
TEST(StartAheadE2ETest, AStartAfterAnUpgradeReadsNothingOfTheUpdateItDeletes) {
    testsupport::TempDir dir;
    dir.Write("home/Library/resourceVersion", "0.0.1.0\n");
    std::string logo = Shipped("Layout/Logo.npLayout");
    const std::string night =
        "<Frame Resfile=\"2003\" Frameid=\"10\"/><Color A=\"1\" R=\"1\" G=\"1\" B=\"1\"/>";
    const size_t at = logo.find(night);
    ASSERT_NE(at, std::string::npos);
    logo.replace(at, night.size(),
                 "<Frame Resfile=\"2003\" Frameid=\"10\"/><Color A=\"1\" R=\"0\" G=\"1\" B=\"0\"/>");
    dir.Write(std::string(kUpdate) + "Layout/Logo.npLayout", logo);
    dir.Write(std::string(kUpdate) + "Config/StartDocuments.txt", "Layout/Logo.npLayout\n");
    dir.Write(std::string(kUpdate) + "Upgrade.list", "Layout/Logo.npLayout\nConfig/StartDocuments.txt\n");
    const std::string shot = dir.Path() + "/logo.png";
    const RunResult run = e2e::RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                     "--frames", "40", "--screenshot", shot}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(e2e::Exists(dir.Path() + "/" + kUpdate + "Layout/Logo.npLayout"))
        << "the update was deleted";
    // The shipped list, read once the version check had deleted the folder's.
    EXPECT_NE(run.err.find("the " + std::to_string(ListedNames("Config/StartDocuments.txt")) +
                           " of Config/StartDocuments.txt"),
              std::string::npos)
        << run.err;
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    e2e::ExpectSpots(png,
                     {{"the logo's night", 20, 20, e2e::kNight}, {"the logo's night", 940, 620, e2e::kNight}},
                     "logo");
}

// A silent Ogg Vorbis stream of seconds at 48 kHz in stereo, made by the content's sound generator:
// some kilobytes that decode to 192,000 bytes a second.
std::string SilentOgg(const testsupport::TempDir& dir, int seconds) {
    dir.Write("silence.csv",
              "name,waveform,notes,duration_ms,rate,channels,bits,volume\nsilence.ogg,sine,440," +
                  std::to_string(seconds * 1000) + ",48000,2,16,0\n");
    const std::string command =
        std::string(HALVORN_SOUNDGEN) + " " + dir.Path() + "/silence.csv " + dir.Path() + "/made";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir.Read("made/silence.ogg");
}

// A square PNG of one opaque colour, RGBA: some kilobytes that decode to side x side x 4 bytes.
std::string FlatPng(uint32_t side) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp writer, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<char*>(data), length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(side) * 4, 0x60);
    for (uint32_t y = 0; y < side; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The lines of a log that hold fragment.
size_t LinesWith(const std::string& log, const std::string& fragment) {
    std::istringstream lines(log);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A well-formed document of about bytes of nothing but empty elements: the costliest to parse.
std::string DenseDocument(size_t bytes) {
    std::string text = "<R>";
    text.reserve(bytes);
    while (text.size() + 8 < bytes) {
        text += "<a/>";
    }
    return text + "</R>";
}

// The peak resident kilobytes of a start of dir's home, read once the loop's 30th step has passed.
uint64_t StartPeakKb(const testsupport::TempDir& dir, RunResult& run) {
    const std::string script = dir.Write("mark.txt", "30 key memory-mark\n");
    e2e::Started started = e2e::StartHalvorn(
        dir, With({"--headless", "--fixed-step", "16", "--seed", "1", "--mute", "--script", script}));
    const bool marked = e2e::WaitForOutput(started, "memory-mark", 300);
    const uint64_t peak = e2e::StatusKb(started.pid, "VmHWM");
    e2e::SignalHalvorn(started, SIGTERM);
    run = e2e::WaitHalvorn(started, 60);
    EXPECT_TRUE(marked) << run.err;
    return peak;
}

// A start of dir's home peaks within some tens of megabytes of a plain start's; run is its run.
// The queues made ahead may hold their budgets by design (images 32 MiB, documents 16 MiB, sounds
// 8 MiB), so the bound leaves room for those and the heap's slack; a list that costs what its
// budgets should have stopped (hundreds of megabytes) still passes it by far.
void ExpectAPeakNearAPlainStarts(const testsupport::TempDir& dir, RunResult& run) {
    testsupport::TempDir plain;
    RunResult plainRun;
    const uint64_t plainPeak = StartPeakKb(plain, plainRun);
    const uint64_t peak = StartPeakKb(dir, run);
    ASSERT_GT(plainPeak, 0u) << plainRun.err;
    EXPECT_LT(peak, plainPeak + 96u * 1024u) << "peak resident kB, plain start: " << plainPeak << "\n"
                                             << run.err;
}

// The start lists replaced by the update folder's: documents of nearly 4 MiB of empty elements, a
// 12 MiB file that is no document, two-minute silent Oggs (each 23 MB decoded) as the start's
// sounds and in place of the shipped Ogg effects, and images of 16 MiB each. The start's peak
// stays within some tens of megabytes of a plain start's, the long effects are refused and the
// shipped ones serve.
TEST(StartAheadE2ETest, HostileStartListsCostNoMoreThanTheirBudgets) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping decides the peak";
#else
    testsupport::TempDir dir;
    const std::string silence = SilentOgg(dir, 120);
    ASSERT_FALSE(silence.empty());
    std::string list = "Config/StartDocuments.txt\nSound/StartSounds.txt\nConfig/x.dat\n";
    std::string documents;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Config/Dense" + std::to_string(i) + ".xml";
        dir.Write(kUpdate + name, DenseDocument((4u << 20) - 4096));
        documents += name + "\n";
        list += name + "\n";
    }
    dir.Write(std::string(kUpdate) + "Config/x.dat", DenseDocument(12u << 20));
    dir.Write(std::string(kUpdate) + "Config/StartDocuments.txt", documents + "Config/x.dat\n");
    std::string sounds;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "Sound/sfx/Silence" + std::to_string(i) + ".ogg";
        dir.Write(kUpdate + name, silence);
        sounds += name + "\n";
        list += name + "\n";
    }
    const std::vector<std::string> effects = {"Sound/sfx/coin.ogg", "Sound/sfx/fanfare.ogg",
                                              "Sound/sfx/powerup.ogg", "Sound/sfx/wrenna.ogg"};
    for (const std::string& effect : effects) {
        dir.Write(kUpdate + effect, silence);
        list += effect + "\n";
    }
    dir.Write(std::string(kUpdate) + "Sound/StartSounds.txt", sounds);
    // Ten images of 16 MiB each, of which the images' budget holds two.
    const std::string image = FlatPng(2048);
    std::string images;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Texture/Large/Flat" + std::to_string(i) + ".png";
        dir.Write(kUpdate + name, image);
        images += name + "\n";
        list += name + "\n";
    }
    dir.Write(std::string(kUpdate) + "Texture/StartImages.txt", images);
    list += "Texture/StartImages.txt\n";
    dir.Write(std::string(kUpdate) + "Upgrade.list", list);
    RunResult run;
    ExpectAPeakNearAPlainStarts(dir, run);
    EXPECT_NE(run.err.find("Config/x.dat is not a document; it is not parsed ahead"), std::string::npos)
        << run.err;
    // The helper and the wait for the first frame may each reach the first image past the budget.
    EXPECT_EQ(LinesWith(run.err, "passes what is left of the images' budget"), 1u) << run.err;
    for (const std::string& effect : effects) {
        EXPECT_NE(run.err.find("the update folder's " + effect +
                               " is refused (not a readable sound); the shipped "
                               "copy is read"),
                  std::string::npos)
            << effect << "\n"
            << run.err;
    }
#endif
}

// A start of the home in dir to the login page, which presses nothing; its screenshot at shot.
RunResult StartToTheLoginPage(const testsupport::TempDir& dir, const std::string& shot) {
    const std::string script = dir.Write("shot.txt", "201 screenshot " + shot + "\n");
    return e2e::RunHalvorn(dir,
                           With({"--headless", "--fixed-step", "16", "--seed", "1", "--mute", "--frames",
                                 "205", "--script", script}),
                           {"HALVORN_AUTO_LOGIN="});
}

// The login page as the shipped files draw it.
void ExpectTheShippedLoginPage(const std::string& path) {
    const e2e::Png png = e2e::ReadPng(path);
    ASSERT_TRUE(png.ok) << path;
    e2e::ExpectSpots(png, {{"guest", 380, 540, e2e::kCoral}}, "login page");
    EXPECT_GT(e2e::PixelsNear(png, e2e::kNight, 230, 70, 730, 160, 24), 500u) << "the title";
}

// Start lists of the update folder that name what cannot be made ahead: a hundred images of
// 4096 x 4096 (64 MiB each, over the images' budget: sized from their headers, none is decoded,
// and the list stops at the first), 4,096 names that are no documents (one line with their count),
// and a sound list over 1 MiB (not read). The login page is the shipped one.
TEST(StartAheadE2ETest, StartListsOfWhatCannotBeMadeAheadCostTheStartALineEach) {
    testsupport::TempDir dir;
    const std::string large = FlatPng(4096);
    std::string images;
    std::string list = "Texture/StartImages.txt\nConfig/StartDocuments.txt\nSound/StartSounds.txt\n";
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Texture/Large/Flat" + std::to_string(i) + ".png";
        dir.Write(kUpdate + name, large);
        images += name + "\n";
        list += name + "\n";
    }
    dir.Write(std::string(kUpdate) + "Texture/StartImages.txt", images);
    std::string names;
    for (int i = 0; i < 4096; ++i) {
        names += "Config/n" + std::to_string(i) + ".dat\n";
    }
    dir.Write(std::string(kUpdate) + "Config/StartDocuments.txt", names);
    dir.Write(std::string(kUpdate) + "Sound/StartSounds.txt", std::string((1u << 20) + 1, '#'));
    dir.Write(std::string(kUpdate) + "Upgrade.list", list);
    const std::string shot = dir.Path() + "/login.png";
    const RunResult run = StartToTheLoginPage(dir, shot);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LinesWith(run.err, "NPImageLoader: cannot"), 0u) << run.err;
    EXPECT_EQ(LinesWith(run.err, "passes what is left of the images' budget"), 1u) << run.err;
    EXPECT_EQ(LinesWith(run.err, "is not a document"), 0u) << run.err;
    EXPECT_EQ(LinesWith(run.err,
                        "NPXmlHelper: 4096 listed names are not documents (the first: Config/n0.dat); "
                        "they are not parsed ahead"),
              1u)
        << run.err;
    EXPECT_EQ(LinesWith(run.err,
                        "r3aFrameWork: Sound/StartSounds.txt is over 1048576 bytes; nothing of it is "
                        "made ahead"),
              1u)
        << run.err;
    ExpectTheShippedLoginPage(shot);
}

// The start's own images replaced by copies of 4096 x 4096 (each within the bound of a downloaded
// texture, 64 MiB of pixels): what the start's textures take of the update folder's images is
// bounded in all, so each gives way to the shipped image, from its header, and the start costs
// no more memory than a plain one; the login page is the shipped one.
TEST(StartAheadE2ETest, TheStartsImagesReplacedByLargeCopiesGiveWayToTheShippedOnes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping decides the peak";
#else
    testsupport::TempDir dir;
    const std::string large = FlatPng(4096);
    std::istringstream lines(Shipped("Texture/StartImages.txt"));
    std::vector<std::string> names;
    std::string list;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            dir.Write(kUpdate + line, large);
            names.push_back(line);
            list += line + "\n";
        }
    }
    ASSERT_FALSE(names.empty());
    dir.Write(std::string(kUpdate) + "Upgrade.list", list);
    RunResult run;
    ExpectAPeakNearAPlainStarts(dir, run);
    for (const std::string& name : {names.front(), names.back()}) {
        EXPECT_EQ(LinesWith(run.err,
                            "the update folder's " + name +
                                " is refused (4096 x 4096 pixels, more than is left of what the update "
                                "folder's images may take while the game starts); the shipped copy is read"),
                  1u)
            << name << "\n"
            << run.err;
    }
    const std::string shot = dir.Path() + "/login.png";
    const RunResult shown = StartToTheLoginPage(dir, shot);
    ASSERT_EQ(shown.status, 0) << shown.err;
    ExpectTheShippedLoginPage(shot);
#endif
}

} // namespace

} // namespace StartAheadE2ETestCases
