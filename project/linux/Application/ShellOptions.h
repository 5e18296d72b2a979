#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The longest step of the virtual clock (--fixed-step, the script's step), in milliseconds.
constexpr uint32_t kMaxFixedStepMs = 1000;

// What the command line asks of the game.
struct ShellOptions {
    std::string contentDir; // the bundle; DefaultContentDir() unless --content
    std::string homeDir;    // empty: the host layer's own choice
    int deviceClass = 2;    // 1..5
    bool fullscreen = false;
    bool headless = false;
    // Headless, the game draws the pixels of a frame only where something may read them (the
    // first frame, script screenshots, the exit screenshot, the game's own captures); every other
    // frame runs all its drawing code with the rasteriser switched off. --draw-every-frame draws
    // them all, as benchmarks of the drawing need.
    bool drawEveryFrame = false;
    std::optional<uint64_t> frames; // stop after this many loop steps
    std::string screenshotPath;     // empty: none
    std::string scriptPath;         // empty: none
    std::string traceEventsPath;    // empty: no event trace
    std::optional<uint32_t> fixedStepMs;
    std::optional<uint32_t> seed;
    bool mute = false;
    std::optional<std::string> openUrl;
    bool backupServers = false; // honour the backup-server file, which redirects servers and updates
    bool debugLogin = false;    // --debug-login: the login page offers its offline debug button
    std::optional<int32_t> role;  // the role the runs use, 1..9; unset: the profile's own
    std::string serverHost; // --server: the one game server of every platform; empty: the configuration's
    uint16_t serverPort = 0;
    std::string updateServerHost; // --update-server: the update server; empty: the configuration's
    uint16_t updateServerPort = 0;
    std::string serverLogin; // --server-login: the open id of the start-up login; empty: none
    std::optional<int32_t> platformLogin; // --platform-login: 1 Ostrell, 2 Zimo; unset: none
    std::optional<int32_t> networkStatus; // the host's network status (--network); unset: Wi-Fi
    // --analytics-server HOST:PORT as the analytics client's upload address
    // (http://HOST:PORT/analytics/upload); empty: the bundle's, and without one nothing is sent
    std::string analyticsServerUrl;
    // --report-server HOST:PORT as the small analytics client's report endpoint
    // (http://HOST:PORT/mstat/report); empty: the bundle's, and without one nothing is sent
    std::string reportServerUrl;
};

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Error };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    ShellOptions options;
    std::string error; // one line naming the flag, for Error
};

// The content folder built into the build tree.
const char* DefaultContentDir();
const char* VersionText();
std::string UsageText();

// Reads the arguments after the program name. Flags take their value as the next argument or
// after '=' (--frames=10); a repeated flag keeps its last value; --help and --version win over
// everything after them.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Parses a whole decimal number of at most max; no sign, no spaces, no trailing characters.
std::optional<uint64_t> ParseDecimal(const std::string& text, uint64_t max);

} // namespace shell
