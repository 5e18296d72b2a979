// Whole-program tests of the work the start does ahead of its use (the start lists of documents,
// images and sounds): it reads nothing of an update folder the version check deletes, and lists an
// update folder replaces cost the start no more memory than their budgets, whatever they name.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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

// The start lists replaced by the update folder's: documents of nearly 4 MiB of empty elements, a
// 12 MiB file that is no document, and two-minute silent Oggs (each 23 MB decoded) as the start's
// sounds and in place of the shipped Ogg effects. The start's peak stays within some tens of
// megabytes of a plain start's, the long effects are refused and the shipped ones serve.
TEST(StartAheadE2ETest, HostileStartListsCostNoMoreThanTheirBudgets) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping decides the peak";
#else
    testsupport::TempDir plain;
    RunResult plainRun;
    const uint64_t plainPeak = StartPeakKb(plain, plainRun);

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
    dir.Write(std::string(kUpdate) + "Upgrade.list", list);
    RunResult run;
    const uint64_t peak = StartPeakKb(dir, run);
    ASSERT_GT(plainPeak, 0u) << plainRun.err;
    EXPECT_LT(peak, plainPeak + 64u * 1024u) << "peak resident kB, plain start: " << plainPeak << "\n"
                                             << run.err;
    EXPECT_NE(run.err.find("Config/x.dat is not a document; it is not parsed ahead"), std::string::npos)
        << run.err;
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

} // namespace

} // namespace StartAheadE2ETestCases
