/*
 * Checks which addresses may be handed to the desktop's opener, how they are shortened for the log
 * and how text is percent-encoded. Most opening tests put a FakeSpawner in place of the process
 * start, so nothing is launched and the arguments can be examined. One test uses the real opener
 * with the display variables removed.
 */
#include "HostOpenURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace HostOpenURLTestCases {

namespace {

// Records the argument lists it is asked to start and answers with a fixed result. The installed
// callback holds this, so the object must stay where it is until its destructor takes the callback
// out.
struct FakeSpawner {
    FakeSpawner(bool starts) {
        host::SetURLSpawnerForTesting([this, starts](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return starts;
        });
    }
    ~FakeSpawner() { host::SetURLSpawnerForTesting(nullptr); }
    std::vector<std::vector<std::string>> calls;
};

struct URLCase {
    const char* url;
    bool openable;
};

class OpenURLTest : public ::testing::TestWithParam<URLCase> {};

TEST_P(OpenURLTest, OpensOnlyWebAndMailAddressesWithoutAShell) {
    FakeSpawner spawner(true);
    const URLCase& c = GetParam();
    host::OpenURLResult result = host::OpenURL(c.url);
    if (c.openable) {
        EXPECT_EQ(result, host::OpenURLResult::kOpened);
        ASSERT_EQ(spawner.calls.size(), 1u);
        // The address is one argument of its own, never parsed by a shell.
        EXPECT_EQ(spawner.calls[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
        EXPECT_EQ(result, host::OpenURLResult::kRefused);
        // A refused address must not get as far as the spawner.
        EXPECT_TRUE(spawner.calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenURLTest,
    ::testing::Values(
        URLCase{"http://example.invalid/", true}, URLCase{"https://example.invalid/a?b=c&d", true},
        URLCase{"HTTPS://Example.invalid", true}, URLCase{"mailto:support@halvorn.invalid", true},
        URLCase{"MailTo:a@b.invalid?subject=%E8%87%AA", true},
        URLCase{"https://example.invalid/$(reboot);`id`|x", true}, URLCase{"", false},
        URLCase{"file:///etc/passwd", false}, URLCase{"javascript:alert(1)", false},
        URLCase{"ftp://example.invalid/", false}, URLCase{"-https://example.invalid", false},
        URLCase{" https://example.invalid", false}, URLCase{"https://example.invalid/a b", false},
        URLCase{"https://example.invalid/\n--help", false}, URLCase{"https://ex\x7f.invalid", false},
        URLCase{"https://", false}, URLCase{"https:///path", false}, URLCase{"http:/x", false},
        URLCase{"httpx://example.invalid", false}, URLCase{"mailto:", false},
        URLCase{"https:example.invalid", false}));

TEST(OpenURLTest, RefusesOverlongAddress) {
    FakeSpawner spawner(true);
    // The address is well formed apart from its length, so the length alone can be the reason for
    // the refusal.
    EXPECT_EQ(host::OpenURL("https://example.invalid/" + std::string(70000, 'a')),
              host::OpenURLResult::kRefused);
    EXPECT_TRUE(spawner.calls.empty());
}

TEST(OpenURLTest, ReportsAMissingOpener) {
    FakeSpawner spawner(false);
    EXPECT_EQ(host::OpenURL("https://example.invalid/"), host::OpenURLResult::kNoOpener);
}

TEST(OpenURLTest, WithoutAGraphicalSessionNothingIsStarted) {
    // The real opener (no test spawner): with no display to show a browser on, it is not started.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) {
            // Copied into a string before unsetenv, which may invalidate the pointer from getenv.
            // The values are put back below so that later tests see the same session.
            saved.emplace_back(name, value);
        }
        unsetenv(name);
    }
    EXPECT_EQ(host::OpenURL("https://example.invalid/"), host::OpenURLResult::kNoOpener);
    for (const auto& [name, value] : saved) {
        setenv(name.c_str(), value.c_str(), 1);
    }
}

TEST(OpenURLTest, LogFormDropsQueryAndFragment) {
    EXPECT_EQ(host::RedactURLForLog("https://example.invalid/p?token=secret#x"), "https://example.invalid/p");
    EXPECT_EQ(host::RedactURLForLog("mailto:a@b.invalid?body=stack"), "mailto:a@b.invalid");
    // The question mark in the result is the replaced newline, not the start of a query; it keeps
    // the logged address on one line.
    EXPECT_EQ(host::RedactURLForLog("https://e.invalid/a\nb#c"), "https://e.invalid/a?b");
}

TEST(PercentEncodeTest, EncodesEverythingButUnreservedAsUtf8Bytes) {
    EXPECT_EQ(host::PercentEncode("aZ09-._~"), "aZ09-._~");
    // Slash, ampersand and equals sign are encoded too, so this suits a single value within an
    // address, not a whole address.
    EXPECT_EQ(host::PercentEncode("a b&c=d?e#f%g+h/i\n"), "a%20b%26c%3Dd%3Fe%23f%25g%2Bh%2Fi%0A");
    // "自动" in UTF-8 is E8 87 AA E5 8A A8.
    EXPECT_EQ(host::PercentEncode("\xE8\x87\xAA\xE5\x8A\xA8"), "%E8%87%AA%E5%8A%A8");
    // The length is given because a string built from the literal alone would end at the leading
    // NUL and be empty.
    EXPECT_EQ(host::PercentEncode(std::string("\0\xff", 2)), "%00%FF");
}

} // namespace

} // namespace HostOpenURLTestCases
