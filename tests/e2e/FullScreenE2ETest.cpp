// Whole-program test of the game full screen on a real (virtual) X display of another shape than
// the render's: the window covers the screen, the picture is scaled to fit it, centred, its aspect
// kept, and what the screen shows is the game's own picture; a click where the picture shows a
// button presses that button. The display is a private Xvfb server whose screen the test reads from
// the memory-mapped frame file Xvfb keeps (-fbdir), so the picture read is the one presented.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace FullScreenE2ETestCases {

namespace {

using testpeers::GameServerPeer;

constexpr uint32_t kScreenWidth = 1280;
constexpr uint32_t kScreenHeight = 720;

// A private X server on a display number it chooses itself (-displayfd), so that tests running at
// once never meet; stopped (SIGTERM, then waited for) with the test.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const testsupport::TempDir& dir) : mFrameDir(dir.Path() + "/xvfb") {
        mkdir(mFrameDir.c_str(), 0700);
        int ready[2];
        if (pipe(ready) != 0) {
            return;
        }
        const std::string fd = std::to_string(ready[1]);
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        const std::string log = dir.Path() + "/xvfb.log";
        mPid = fork();
        if (mPid == 0) {
            close(ready[0]);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-fbdir",
                   mFrameDir.c_str(), "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it takes connections.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (!number.empty()) {
            mDisplay = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            testsupport::WaitChild(mPid, 10000);
        }
    }
    const std::string& Display() const { return mDisplay; }

    // The screen as Xvfb holds it: its frame file is a window dump (a big-endian header, a colour
    // table, then the rows) of 32-bit pixels.
    e2e::Png Screen() const {
        e2e::Png png;
        std::ifstream in(mFrameDir + "/Xvfb_screen0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto word = [&](size_t index) {
            const size_t at = index * 4;
            return at + 4 <= bytes.size() ? (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
                                                (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
                                                (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                                                static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]))
                                          : 0u;
        };
        const uint32_t headerSize = word(0);
        const uint32_t width = word(4);
        const uint32_t height = word(5);
        const uint32_t byteOrder = word(7);
        const uint32_t bitsPerPixel = word(11);
        const uint32_t bytesPerLine = word(12);
        const uint32_t colours = word(19);
        const size_t pixels = static_cast<size_t>(headerSize) + static_cast<size_t>(colours) * 12;
        if (width != kScreenWidth || height != kScreenHeight || bitsPerPixel != 32 || bytesPerLine < width * 4 ||
            pixels + static_cast<size_t>(bytesPerLine) * height > bytes.size()) {
            return png;
        }
        png.width = width;
        png.height = height;
        png.rgb.resize(static_cast<size_t>(width) * height * 3);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + pixels +
                                static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
                uint8_t* out = &png.rgb[(static_cast<size_t>(y) * width + x) * 3];
                // Least significant byte first: blue, green, red; else the other way round.
                out[0] = byteOrder == 0 ? p[2] : p[1];
                out[1] = byteOrder == 0 ? p[1] : p[2];
                out[2] = byteOrder == 0 ? p[0] : p[3];
            }
        }
        png.ok = true;
        return png;
    }

private:
    std::string mFrameDir;
    std::string mDisplay;
    int mPid = -1;
};

// Pixels of the screen's box [x0, x1) x [y0, y1) that differ from the picture's pixel at (x - dx, y).
size_t Differences(const e2e::Png& screen, const e2e::Png& picture, uint32_t dx) {
    size_t differ = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (!e2e::Near(e2e::PixelAt(screen, x + dx, y), e2e::PixelAt(picture, x, y), 2)) {
                ++differ;
            }
        }
    }
    return differ;
}

// The 960 x 640 render on a 1280 x 720 screen: scaled by 720 / 640 to 1080 x 720, 100 columns of
// black on each side.
constexpr uint32_t kPictureWidth = 1080;
constexpr uint32_t kMargin = (kScreenWidth - kPictureWidth) / 2;
// The hall's Options button's centre in render pixels, and so on the screen.
constexpr float kOptionsX = 797.0f;
constexpr float kOptionsY = 584.0f;
constexpr float kScale = 720.0f / 640.0f;

constexpr int kShotFrame = 400;
constexpr int kOptionsFrame = 404;
constexpr int kFrames = 460;

TEST(FullScreenE2ETest, TheScreenShowsTheGamesPictureCentredAndAClickOnOptionsOpensOptions) {
    if (!e2e::InPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed (the Debian package xvfb): no virtual display to test on";
    }
    testsupport::TempDir dir;
    VirtualDisplay display(dir);
    ASSERT_FALSE(display.Display().empty()) << "Xvfb did not start: " << dir.Read("xvfb.log");

    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string hall = dir.Path() + "/hall.png";
    const std::string go = dir.Path() + "/go";
    const std::string script = std::to_string(kShotFrame) + " screenshot " + hall + "\n" +
                               std::to_string(kOptionsFrame) + " click " +
                               std::to_string(static_cast<int>(kMargin + kOptionsX * kScale)) + " " +
                               std::to_string(static_cast<int>(kOptionsY * kScale)) + "\n";
    // The login, the account's data and the hall's requests are in before the hall's picture; then the
    // game holds after its screenshot: the screen keeps that frame until the test lets it go.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    bool shot = false;
    e2e::Png picture;
    e2e::Png screen;
    size_t differ = 0;
    bool same = false;
    std::chrono::steady_clock::time_point shotSeen;
    holds.push_back({kShotFrame + 1, go, [&] {
                         if (!shot) {
                             if (!e2e::Exists(hall)) {
                                 return false;
                             }
                             shot = true;
                             shotSeen = std::chrono::steady_clock::now();
                             picture = e2e::ReadPng(hall);
                         }
                         if (!picture.ok) {
                             return true;
                         }
                         // The present may still be on its way to the server when the screenshot is
                         // written: the screen is given 20 s to show it.
                         screen = display.Screen();
                         differ = screen.ok && picture.width == kPictureWidth
                                      ? Differences(screen, picture, kMargin)
                                      : SIZE_MAX;
                         same = differ == 0;
                         return same ||
                                std::chrono::steady_clock::now() - shotSeen > std::chrono::seconds(20);
                     }});
    std::vector<std::string> args =
        e2e::OnlineRunArgs(peer.Port(), kFrames, dir.Path() + "/events.txt",
                           dir.Write("script.txt", e2e::WithHolds(script, holds)));
    args.erase(std::remove(args.begin(), args.end(), "--headless"), args.end());
    args.push_back("--fullscreen");
    args.push_back("--mute");
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(args), {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display.Display(), "HALVORN_AUTO_RUN=0"},
        holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(shot) << run.err;
    ASSERT_TRUE(picture.ok);
    // The game's own picture is the render scaled to the screen's height.
    EXPECT_EQ(picture.width, kPictureWidth);
    EXPECT_EQ(picture.height, kScreenHeight);
    ASSERT_TRUE(screen.ok) << "the screen could not be read";
    EXPECT_TRUE(same) << differ << " pixels of the screen differ from the game's picture";
    // Black margins of equal width on both sides, and the picture reaches from the top to the bottom.
    EXPECT_EQ(e2e::PixelsNear(screen, e2e::Rgb{0, 0, 0}, 0, 0, kMargin, kScreenHeight, 0),
              static_cast<size_t>(kMargin) * kScreenHeight);
    EXPECT_EQ(e2e::PixelsNear(screen, e2e::Rgb{0, 0, 0}, kScreenWidth - kMargin, 0, kScreenWidth, kScreenHeight, 0),
              static_cast<size_t>(kMargin) * kScreenHeight);
    EXPECT_FALSE(e2e::AllBlack(picture));

    // The click at the Options button's place on the screen opened the options page.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    const int opened = e2e::FirstFrame(trace, "10/40", "OptionUI");
    EXPECT_GE(opened, kOptionsFrame) << run.err;
}

} // namespace

} // namespace FullScreenE2ETestCases
