/*
 * Exercises shell::ParseCommandLine, which turns a list of argument strings into a CommandLine
 * holding an action, the options and, after a bad argument, an error text. The tests build a list,
 * parse it and inspect the result, sharing no state, so cases can be added or reordered. Accepted
 * input comes first, from an empty list to one with many flags at once. Rejected lists sit in a
 * table at the end, where one parameterised test looks for a piece of the message. Some tests also
 * search shell::UsageText, so the help has to change together with those flags.
 */
#include "ShellOptions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace ShellOptionsTestCases {

namespace {

using shell::CommandLine;
using shell::CommandLineAction;
using shell::ParseCommandLine;

// An empty list is valid input and means Run. The options without a natural default stay unset
// instead of becoming zero, so the program can tell a flag that was left out from one given as 0.
TEST(ShellOptions, DefaultsWithoutFlags) {
    CommandLine line = ParseCommandLine({});
    // A failed ASSERT ends the test here, because the options mean little unless the action is
    // Run.
    ASSERT_EQ(line.action, CommandLineAction::Run);
    EXPECT_EQ(line.options.contentDir, shell::DefaultContentDir());
    EXPECT_TRUE(line.options.homeDir.empty());
    EXPECT_EQ(line.options.deviceClass, 2);
    EXPECT_FALSE(line.options.headless);
    // Unset has to differ from zero for this flag, as the next test shows that "--frames 0" is
    // accepted.
    EXPECT_FALSE(line.options.frames.has_value());
    EXPECT_FALSE(line.options.fixedStepMs.has_value());
    EXPECT_FALSE(line.options.seed.has_value());
    EXPECT_FALSE(line.options.openUrl.has_value());
}

// Both spellings of a value are covered, "--content c" as two arguments and "--home=h" as one. The
// flags --platform-login and --network are not in the list; they have tests of their own below. A
// new flag needs an entry in the list, a check of its value and, further down, a check of its
// default.
TEST(ShellOptions, EveryFlagTakesItsValue) {
    // One refused argument would turn the whole result into an error, so this call also shows that
    // the values are legal: 5 for the device class, 16 for the step, and 0 for the first --frames,
    // although the later 120 replaces it.
    CommandLine line = ParseCommandLine({"--content",
                                         "c",
                                         "--home=h",
                                         "--device-class",
                                         "5",
                                         "--fullscreen",
                                         "--headless",
                                         "--frames",
                                         "0",
                                         "--screenshot",
                                         "s.png",
                                         "--script",
                                         "in.txt",
                                         "--fixed-step",
                                         "16",
                                         "--seed",
                                         "4294967295",
                                         "--mute",
                                         "--open-url",
                                         "app://x?y=1",
                                         "--frames",
                                         "120",
                                         "--backup-servers",
                                         "--debug-login",
                                         "--draw-every-frame",
                                         "--trace-events",
                                         "events.txt",
                                         "--role=7",
                                         "--server",
                                         "::1:9100",
                                         "--server-login",
                                         "tester",
                                         "--update-server",
                                         "updates.example:8081",
                                         "--analytics-server",
                                         "127.0.0.1:08080",
                                         "--report-server=localhost:9"});
    // The error text is streamed so that a failure tells which of the many arguments was refused.
    ASSERT_EQ(line.action, CommandLineAction::Run) << line.error;
    const shell::ShellOptions& o = line.options;
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_EQ(o.homeDir, "h");
    EXPECT_EQ(o.deviceClass, 5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u); // the last repeat wins
    EXPECT_EQ(o.screenshotPath, "s.png");
    EXPECT_EQ(o.scriptPath, "in.txt");
    // Comparing an optional with a plain number checks two things at once, since an empty optional
    // equals no number.
    EXPECT_EQ(o.fixedStepMs, 16u);
    // 4294967295 is 2^32 - 1, the largest seed that fits 32 bits; the error table has the next
    // number, 4294967296, refused.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.openUrl, "app://x?y=1");
    EXPECT_TRUE(o.backupServers);
    EXPECT_TRUE(o.debugLogin);
    EXPECT_TRUE(o.drawEveryFrame);
    EXPECT_EQ(o.traceEventsPath, "events.txt");
    EXPECT_EQ(o.role, 7);
    // Splitting "::1:9100" at its last colon leaves the host "::1" and the port 9100, so an IPv6
    // address needs no brackets here.
    EXPECT_EQ(o.serverHost, "::1"); // the port follows the last colon
    EXPECT_EQ(o.serverPort, 9100);
    EXPECT_EQ(o.serverLogin, "tester");
    EXPECT_EQ(o.updateServerHost, "updates.example");
    EXPECT_EQ(o.updateServerPort, 8081);
    // The port is read as a number and written out again, which is why "08080" shows up as 8080.
    // The host ends up inside a URL, so the rules are stricter than for --server: the error table
    // refuses "::1:80" and "a@b/c:80" for this flag.
    EXPECT_EQ(o.analyticsServerUrl, "http://127.0.0.1:8080/analytics/upload");
    // From here on, parses of an empty list confirm that the values seen above came from their
    // flags and are not defaults.
    EXPECT_TRUE(ParseCommandLine({}).options.analyticsServerUrl.empty());
    EXPECT_EQ(o.reportServerUrl, "http://localhost:9/mstat/report");
    EXPECT_TRUE(ParseCommandLine({}).options.reportServerUrl.empty());
    EXPECT_FALSE(ParseCommandLine({}).options.role.has_value());
    EXPECT_FALSE(ParseCommandLine({}).options.backupServers);
    EXPECT_FALSE(ParseCommandLine({}).options.debugLogin);
    EXPECT_FALSE(ParseCommandLine({}).options.drawEveryFrame);
    EXPECT_TRUE(ParseCommandLine({}).options.traceEventsPath.empty());
}

// Parsing ends at --help, so the unknown flag after it is not reported. In the second list
// --headless is read first and does not keep --version from deciding the action.
TEST(ShellOptions, HelpAndVersionStopParsing) {
    EXPECT_EQ(ParseCommandLine({"--help", "--bogus"}).action, CommandLineAction::ShowHelp);
    EXPECT_EQ(ParseCommandLine({"--headless", "--version"}).action, CommandLineAction::ShowVersion);
    EXPECT_NE(shell::UsageText().find("--open-url URL"), std::string::npos);
    EXPECT_NE(shell::UsageText().find("--analytics-server HOST:PORT"), std::string::npos);
    EXPECT_NE(shell::UsageText().find("--report-server HOST:PORT"), std::string::npos);
}

// The names become numbers, zimo 2 and ostrell 1, and without the flag the option stays unset.
// Case matters: the error table has "Zimo" refused.
TEST(ShellOptions, PlatformLoginNamesTheLoginRecordsPlatform) {
    EXPECT_EQ(ParseCommandLine({"--platform-login", "zimo"}).options.platformLogin, 2);
    EXPECT_EQ(ParseCommandLine({"--platform-login=ostrell"}).options.platformLogin, 1);
    EXPECT_FALSE(ParseCommandLine({}).options.platformLogin.has_value());
    EXPECT_NE(shell::UsageText().find("--platform-login zimo|ostrell"), std::string::npos);
}

// The words map to 1 for wifi, 3 for cellular and 0 for none. As none is a real setting with the
// value 0, code that reads the option must ask has_value() and not test for non-zero.
TEST(ShellOptions, NetworkSetsTheHostStatus) {
    EXPECT_EQ(ParseCommandLine({"--network", "wifi"}).options.networkStatus, 1);
    EXPECT_EQ(ParseCommandLine({"--network=cellular"}).options.networkStatus, 3);
    EXPECT_EQ(ParseCommandLine({"--network", "none"}).options.networkStatus, 0);
    EXPECT_FALSE(ParseCommandLine({}).options.networkStatus.has_value());
    // Three near misses: the wrong case, a word outside the set and an empty value. The message
    // has to name the flag for each of them.
    for (const char* bad : {"WIFI", "3g", ""}) {
        CommandLine line = ParseCommandLine({"--network", bad});
        EXPECT_EQ(line.action, CommandLineAction::Error) << bad;
        EXPECT_NE(line.error.find("--network"), std::string::npos) << line.error;
    }
    EXPECT_NE(shell::UsageText().find("--network wifi|cellular|none"), std::string::npos);
}

// One rejected argument list and a piece of text its message must contain. Being only a piece, it
// leaves the rest of the wording free to change without touching the table.
struct ErrorCase {
    std::vector<std::string> args;
    const char* fragment;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase; otherwise a failure would show the raw bytes of the struct. The brackets make blanks
// and empty arguments visible: {"--seed", " 1"} prints as [--seed][ 1].
void PrintTo(const ErrorCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) {
        *os << "[" << arg << "]";
    }
}

class ShellOptionsErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The message must also stay free of line breaks, so that it prints as a single line whatever the
// argument held.
TEST_P(ShellOptionsErrorTest, NamesTheFlagOnOneLine) {
    CommandLine line = ParseCommandLine(GetParam().args);
    EXPECT_EQ(line.action, CommandLineAction::Error);
    EXPECT_NE(line.error.find(GetParam().fragment), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
}

// Numeric limits are tested just outside the range: device class 0 and 6, fixed step 0 and 1001,
// role 0 and 10, port 0 and 65536. 18446744073709551616 is 2^64, one more than 64 bits hold.
// Numbers must fill the whole argument, so "2x" and " 1" fail. A flag at the end of the list
// "needs a value", while --content "" and "--script=" have one that is empty and get the
// "non-empty" wording. For "--bogus=1" the message quotes the flag without its value.
INSTANTIATE_TEST_SUITE_P(Cases, ShellOptionsErrorTest,
                         ::testing::Values(ErrorCase{{"--bogus"}, "unknown flag '--bogus'"},
                                           ErrorCase{{"-x"}, "unknown flag '-x'"},
                                           ErrorCase{{"stray"}, "unexpected argument 'stray'"},
                                           ErrorCase{{"--bogus=1"}, "unknown flag '--bogus'"},
                                           ErrorCase{{"--device-class", "0"}, "--device-class: '0'"},
                                           ErrorCase{{"--device-class", "6"}, "--device-class: '6'"},
                                           ErrorCase{{"--device-class", "2x"}, "--device-class: '2x'"},
                                           ErrorCase{{"--device-class"}, "--device-class needs a value"},
                                           ErrorCase{{"--frames", "-1"}, "--frames: '-1'"},
                                           ErrorCase{{"--frames", "18446744073709551616"}, "--frames"},
                                           ErrorCase{{"--frames", ""}, "--frames"},
                                           ErrorCase{{"--fixed-step", "0"}, "--fixed-step: '0'"},
                                           ErrorCase{{"--fixed-step", "1001"}, "--fixed-step"},
                                           ErrorCase{{"--seed", "4294967296"}, "--seed"},
                                           ErrorCase{{"--seed", " 1"}, "--seed"},
                                           ErrorCase{{"--role", "0"}, "--role: '0' is not a role from 1 to 9"},
                                           ErrorCase{{"--role", "10"}, "--role: '10'"},
                                           ErrorCase{{"--role", "-1"}, "--role: '-1'"},
                                           ErrorCase{{"--role"}, "--role needs a value"},
                                           ErrorCase{{"--server", "host"}, "--server: 'host' is not"},
                                           ErrorCase{{"--server", ":9100"}, "--server: ':9100'"},
                                           ErrorCase{{"--server", "h:0"}, "--server: 'h:0'"},
                                           ErrorCase{{"--server", "h:65536"}, "--server: 'h:65536'"},
                                           ErrorCase{{"--update-server", "h"}, "--update-server: 'h' is not"},
                                           ErrorCase{{"--update-server", "h:0"}, "--update-server: 'h:0'"},
                                           ErrorCase{{"--analytics-server", "h"}, "--analytics-server: 'h' is not"},
                                           ErrorCase{{"--analytics-server", ":80"}, "--analytics-server: ':80'"},
                                           ErrorCase{{"--analytics-server", "h:65536"}, "--analytics-server"},
                                           ErrorCase{{"--analytics-server", "a@b/c:80"}, "--analytics-server"},
                                           ErrorCase{{"--analytics-server", "::1:80"}, "--analytics-server"},
                                           ErrorCase{{"--report-server", "h:0"}, "--report-server: 'h:0'"},
                                           ErrorCase{{"--report-server", "a@b/c:80"}, "--report-server"},
                                           ErrorCase{{"--report-server", "h?x:80"}, "--report-server"},
                                           ErrorCase{{"--server-login", "a/b"}, "--server-login: 'a/b'"},
                                           ErrorCase{{"--server-login", "a\tb"}, "--server-login"},
                                           ErrorCase{{"--server-login", std::string(64, 'a')}, "--server"},
                                           ErrorCase{{"--platform-login", "Zimo"}, "--platform-login: 'Zimo'"},
                                           ErrorCase{{"--platform-login", ""}, "--platform-login"},
                                           ErrorCase{{"--content", ""}, "--content needs a non-empty value"},
                                           ErrorCase{{"--script="}, "--script needs a non-empty value"},
                                           ErrorCase{{"--headless=yes"}, "--headless takes no value"},
                                           ErrorCase{{"--screenshot"}, "--screenshot needs a value"}));

} // namespace

} // namespace ShellOptionsTestCases
