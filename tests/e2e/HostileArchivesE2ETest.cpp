// Whole-program test of pasteboards that another process filled with archives which, read, would
// unfold far beyond their size: the Zimo registration list naming one 15 MiB data object 60,000
// times and the Ostrell registry naming one 15 MiB data object 65,000 times. The game starts with
// its memory far below what reading them would take, says what it refused and puts its own record
// in their place.

#include "E2ESupport.h"
#include "HandPlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace HostileArchivesE2ETestCases {

// A pasteboard item as another process leaves it: folder and file of the shared layout.
void PutItem(const std::string& boards, const std::string& board, const std::string& type,
             const std::string& bytes) {
    mkdir(boards.c_str(), 0700);
    mkdir((boards + "/" + board).c_str(), 0700);
    std::ofstream out(boards + "/" + board + "/" + type, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(HostileArchivesE2ETest, TheGameStartsPastArchivesThatUnfoldBeyondTheBudget) {
    testsupport::TempDir dir;
    const std::string boards = dir.Path() + "/boards";
    const std::string big(15 << 20, 'x');
    {
        // The registration list: a "ZimoDataArray" whose NSArray names one data object 60,000 times.
        handplist::List l;
        const size_t uid = l.Uid(5);
        const size_t list = l.Fields({{"array", l.Uid(3)}, {"$class", l.Uid(2)}});
        const size_t array =
            l.Fields({{"NS.objects", l.Array(std::vector<size_t>(60000, uid))}, {"$class", l.Uid(4)}});
        PutItem(boards, "com.corvane.mzimo.api.registerAppPlugin", "com.corvane.mzimo.api.registerAppPlugin",
                handplist::KeyedArchive(
                    l,
                    {l.Ascii("$null"), list,
                     handplist::ClassRecord(l, "ZimoDataArray", {"ZimoDataArray", "NSObject"}), array,
                     handplist::ClassRecord(l, "NSArray", {"NSArray", "NSObject"}), l.Data(big)},
                    1));
    }
    {
        // The Ostrell registry: {"x": [the same data, 65,000 times]}.
        handplist::List l;
        const size_t data = l.Data(big);
        const size_t top = l.Fields({{"x", l.Array(std::vector<size_t>(65000, data))}});
        PutItem(boards, "ostrell_register", "content", l.Write(top));
    }
    // The script's unknown key logs its frame: the mark the test waits for before it reads the
    // process's peak, the start long over.
    const std::string script = dir.Write("marks.txt", "150 key memory-mark-a\n");
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--mute", "--script", script}),
        {"HALVORN_PASTEBOARDS=" + boards});
    const bool reachedMark = e2e::WaitForOutput(started, "memory-mark-a", 120);
    const uint64_t peak = e2e::StatusKb(started.pid, "VmHWM");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started, 60);
    ASSERT_TRUE(reachedMark) << run.err;
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_ARCHIVES_UNDER_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(HOSTILE_ARCHIVES_UNDER_ASAN)
    // One read that copied at every use would take gigabytes; the game's own start takes less
    // than half of this. (The sanitizer's shadow memory counts too, so it is not measured there.)
    ASSERT_GT(peak, 0u);
    EXPECT_LT(peak, 300u * 1024u) << "peak resident kB: " << peak;
#endif
    EXPECT_GE(e2e::CountLines(run.err, "keyed archive refused"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "registerAppPlugin: its list could not be read and is replaced"), 1u)
        << run.err;
    EXPECT_GE(e2e::CountLines(run.err, "binary property list refused"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(
                  run.err, "Ostrell registry: the pasteboard's registry could not be read and is replaced"),
              1u)
        << run.err;
}

} // namespace HostileArchivesE2ETestCases
