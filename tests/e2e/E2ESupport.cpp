/*
 * Starts the game as a child process in a test's temporary folder, waits for it to end, and turns
 * what it leaves (logs, event traces, screenshots, databases) into values a test can check. A run
 * passes from StartHalvorn, which fixes its arguments and environment, to a wait that reaps it and
 * reads its two output files back. Where the game must not outrun a test server, the script gets
 * hold lines through WithHolds, and WaitHalvornReleasing creates each hold's file once its
 * condition is met. The same list of holds has to reach both, or the game waits for a file that
 * nobody creates. Picture, trace and log readers work on finished data, while a few helpers
 * prepare the home folder or the test process's own environment before a start.
 */
#include "E2ESupport.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <png.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

extern char** environ;

namespace e2e {

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Walks PATH one colon-separated part at a time. Empty parts are skipped rather than taken as the
// current folder, so with "/bin::/usr/bin" two folders are tried. An unset PATH gives false.
bool InPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    size_t start = 0;
    // The bound is inclusive so that a PATH ending in a colon still reaches its last, empty part
    // and leaves through the break below.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

namespace {

// A file that cannot be opened reads as an empty string. The pollers rely on this, since they may
// look before a run has written anything, and a run started on a closed pipe has no output files.
std::string ReadWhole(const std::string& path) {
    std::string text;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
            text.append(buffer, n);
        }
        fclose(file);
    }
    return text;
}

// One step of a wait for a run: a short real-time pause, as the run is another process.
void Pause() {
    usleep(10 * 1000);
}

// An unset variable and an empty one give the same result, so setting a variable to nothing
// switches its feature off.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// For a look at the pages on another screen or in another language, HALVORN_E2E_DEVICE_CLASS
// gives every run that names no screen class that one, and HALVORN_E2E_LANGUAGE every home that
// lays no configuration of its own over the shipped one that language column.
void ApplyLookSettings(const testsupport::TempDir& dir, std::vector<std::string>& args) {
    // A class the test names itself wins: the setting is added only when the arguments do not hold
    // the option yet.
    const std::string deviceClass = Setting("HALVORN_E2E_DEVICE_CLASS");
    if (!deviceClass.empty() && std::find(args.begin(), args.end(), "--device-class") == args.end()) {
        args.push_back("--device-class");
        args.push_back(deviceClass);
    }
    const std::string language = Setting("HALVORN_E2E_LANGUAGE");
    const std::string upgrade = "home/Library/Caches/Upgrade/";
    // The test's own configuration has to be in the folder before the start, because its presence
    // is what keeps the language setting from overwriting it here.
    if (!language.empty() && !Exists(dir.Path() + "/" + upgrade + "NPEngine.npConfig")) {
        dir.Write(upgrade + "NPEngine.npConfig", ShippedConfigWith("GlobalLang", language));
        // A test may already have listed other files, so the new name is appended to the list. The
        // line break is added only when the old text lacks one: "a.xml" becomes "a.xml", then
        // "NPEngine.npConfig" on its own line.
        const std::string list = Exists(dir.Path() + "/" + upgrade + "Upgrade.list") ? dir.Read(upgrade + "Upgrade.list") : "";
        dir.Write(upgrade + "Upgrade.list", list + (list.empty() || list.back() == '\n' ? "" : "\n") + "NPEngine.npConfig\n");
    }
}

// With HALVORN_KEEP_SCREENSHOTS naming a folder, the pictures a run left in its test folder are
// copied there, named after the test, for a look.
void KeepScreenshots(const std::string& runDir) {
    const std::string keep = Setting("HALVORN_KEEP_SCREENSHOTS");
    // Outside a running test there is no name to file the pictures under, so nothing is copied.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (keep.empty() || test == nullptr) {
        return;
    }
    std::string prefix = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests have a slash in their names, which would be read as a folder in the
    // target path.
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    // Errors go into this variable instead of being thrown, so a folder that cannot be read or a
    // copy that fails does not change the test's outcome.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runDir, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".png") {
            std::filesystem::copy_file(entry.path(), keep + "/" + prefix + "-" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
}

} // namespace

// Blocks until the game has ended. A test that must act while the game runs uses StartHalvorn and
// WaitHalvorn itself, or RunReleasing when holds are involved.
RunResult RunHalvorn(const testsupport::TempDir& dir, std::vector<std::string> args,
                     std::vector<std::string> extraEnv, const std::vector<std::string>& launcher) {
    Started started = StartHalvorn(dir, std::move(args), std::move(extraEnv), launcher);
    return WaitHalvorn(started);
}

// Builds the argument list and environment, sends the child's output to files or a pipe without a
// reader, and spawns it without waiting. A failed start marks the test as failed and returns a
// Started whose pid was not set. The defaults below are added only where the caller gave no value
// for that name, and they override the same variable inherited from the developer's shell.
Started StartHalvorn(const testsupport::TempDir& dir, std::vector<std::string> args,
                     std::vector<std::string> extraEnv, const std::vector<std::string>& launcher,
                     Output output) {
    ApplyLookSettings(dir, args);
    // The name is compared together with its equals sign, so a longer variable that begins with
    // the same letters does not count as set by the caller.
    const auto callerSets = [&extraEnv](const std::string& name) {
        return std::any_of(extraEnv.begin(), extraEnv.end(),
                           [&name](const std::string& extra) { return extra.rfind(name + "=", 0) == 0; });
    };
    // Mesa's software driver keeps two small blocks per sampled texture reachable from its own
    // globals and is unloaded before the leak check runs, so every run that draws a texture would
    // report them. The leak check stays off for the whole program (callers may set their own
    // options); our texture and sprite code is leak-checked in the renderer's tests.
    if (!callerSets("ASAN_OPTIONS")) {
        // Inherited sanitizer options are kept and the leak switch is put behind them, because a
        // later option overrides an earlier one: "verbosity=1" becomes
        // "verbosity=1:detect_leaks=0".
        const char* inherited = std::getenv("ASAN_OPTIONS");
        const std::string base =
            inherited != nullptr && *inherited != '\0' ? std::string(inherited) + ":" : "";
        extraEnv.push_back("ASAN_OPTIONS=" + base + "detect_leaks=0");
    }
    // A fresh home starts with the tutorial run; the tests play normal runs unless they ask for it.
    if (!callerSets("HALVORN_TUTORIAL")) {
        extraEnv.push_back("HALVORN_TUTORIAL=0");
    }
    // The login page waits for a button after the logo; the tests take the debug login (offline,
    // on to the main menu's world) unless they ask for another button or none (an empty value).
    if (!callerSets("HALVORN_AUTO_LOGIN")) {
        extraEnv.push_back("HALVORN_AUTO_LOGIN=debug");
    }
    // The main menu's first page waits for a press; the tests' runs start by themselves unless they
    // ask for the menu to stay (any other value).
    if (!callerSets("HALVORN_AUTO_RUN")) {
        extraEnv.push_back("HALVORN_AUTO_RUN=1");
    }
    // Each run answers its URL schemes in a registry of its own, so that runs side by side (and a
    // game the developer plays meanwhile) never take each other's URLs.
    if (!callerSets("HALVORN_URL_REGISTRY")) {
        extraEnv.push_back("HALVORN_URL_REGISTRY=" + dir.Path() + "/url-registry");
    }
    // The counter lives as long as the test process, so a second run in the same folder writes
    // run2.err beside run1.err instead of truncating it. RunLogged finds its file by this name
    // pattern.
    static int runs = 0;
    const std::string tag = std::to_string(++runs);
    const std::string outName = "run" + tag + ".out";
    const std::string errName = "run" + tag + ".err";

    // A launcher's words come first, so the game's path and arguments become the launcher's own
    // arguments. The test's arguments follow the home folder.
    std::vector<std::string> argvStrings = launcher;
    argvStrings.insert(argvStrings.end(), {HALVORN_BINARY, "--home", dir.Path() + "/home"});
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These pointers lead into argvStrings, which must not grow or change until the spawn call has
    // returned. The same holds for envp and envStrings below.
    std::vector<char*> argv;
    for (std::string& s : argvStrings) {
        argv.push_back(s.data());
    }
    // The spawn call finds the end of the list by this null pointer, as it does for the
    // environment.
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            // Compares the names up to and including the equals sign. An inherited
            // HALVORN_AUTO_RUN=0 is dropped when extraEnv holds HALVORN_AUTO_RUN=1, so the child
            // does not see two values for one name, while HALVORN_AUTO_RUN_X=1 would stay.
            replaced |= entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        }
        if (!replaced) {
            envStrings.push_back(entry);
        }
    }
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& s : envStrings) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);

    Started started;
    started.outPath = dir.Path() + "/" + outName;
    started.errPath = dir.Path() + "/" + errName;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    if (output == Output::ClosedPipe) {
        if (pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe: " << strerror(errno);
            return started;
        }
        // With the reading end closed before the child starts, its first write to standard output
        // or error already meets a broken pipe. Closing it later would let early writes succeed.
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    pid_t pid = 0;
    // A launcher is looked up along PATH, as its first word may be a bare program name. The game
    // itself is started by the path built into the tests.
    int spawned = launcher.empty() ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                                   : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copies by now, so the parent's writing end would only be a leaked
    // descriptor.
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    // The spawn functions return the error number instead of setting errno, hence strerror on the
    // result.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << strerror(spawned);
        return started;
    }
    started.pid = pid;
    return started;
}

void SignalHalvorn(const Started& run, int signalNumber) {
    // WaitHalvorn sets the pid to -1 once the run is reaped, and kill with -1 or 0 would signal
    // many processes instead of one.
    if (run.pid > 0) {
        kill(run.pid, signalNumber);
    }
}

// Polls for the end of the run, reaps it, and reads both output files. The pid is cleared
// afterwards, so a second wait on the same Started returns at once with an untouched result.
RunResult WaitHalvorn(Started& run, int deadlineSeconds) {
    RunResult result;
    if (run.pid <= 0) {
        return result;
    }
    int wstatus = 0;
    // Each turn pauses about 10 ms, so 100 turns make a second: a deadline of 60 s is reached at
    // turn 6000, or somewhat later, as the work between the pauses is not counted.
    for (long waited = 0;; ++waited) {
        pid_t done = waitpid(run.pid, &wstatus, WNOHANG);
        if (done == run.pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            ADD_FAILURE() << "lost the run: " << strerror(errno);
            return result;
        }
        // Equality makes the kill happen once. The loop then goes on, because a killed child still
        // has to be reaped, and the output it wrote until then is still read.
        if (waited == deadlineSeconds * 100L) {
            ADD_FAILURE() << "the run did not end within " << deadlineSeconds << " s; killed";
            kill(run.pid, SIGKILL);
        }
        Pause();
    }
    // From here on the system may give the number to another process, so nothing may signal it any
    // more.
    run.pid = -1;
    // Follows the shell's convention: a normal exit gives its own code, and a run ended by a
    // signal gives 128 plus the number, so the SIGKILL above shows up as 137.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = ReadWhole(run.outPath);
    result.err = ReadWhole(run.errPath);
    KeepScreenshots(std::filesystem::path(run.outPath).parent_path().string());
    return result;
}

// Looks at standard error alone and reads the whole file again on each call, so it can be asked
// while the run is still writing.
bool OutputHas(const Started& run, const std::string& fragment) {
    return ReadWhole(run.errPath).find(fragment) != std::string::npos;
}

// Returns false as soon as the run has ended without the text, instead of sitting out the
// deadline.
bool WaitForOutput(const Started& run, const std::string& fragment, int deadlineSeconds) {
    for (long waited = 0; waited < deadlineSeconds * 100L; ++waited) {
        if (OutputHas(run, fragment)) {
            return true;
        }
        // Zeroed because waitid also returns 0 when nothing has ended yet. A matching si_pid is
        // what tells an ended run from a running one. WNOWAIT leaves the child unreaped, so
        // WaitHalvorn can still collect its status.
        siginfo_t ended{};
        if (run.pid <= 0 ||
            (waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             ended.si_pid == run.pid)) {
            return false;
        }
        Pause();
    }
    return false;
}

// Writes a saved option file that makes the home look like one whose tutorial is over. The string
// is built with its explicit length of 73, since the bytes contain zeros at which a plain C string
// would stop. A field added or removed has to change that length, and the two offsets below if it
// comes before them.
void WriteTutorialDone(const testsupport::TempDir& dir, const TutorialDoneOptions& flags) {
    // Little-endian, flags one byte each, in the file's order.
    std::string options(
        "\x08\x00\x00\x00"                                 // version 8
        "\x01\x01\x01\x00\x01\x01\x00\x01"                 // tutorial done, music, sound, jump side right,
                                                           // effects, touch areas, hint unseen, hall guide
        "\x00\x00\x00\x00"                                 // settled runs
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"     // eleven guides
        "\x00\x00\x00\x00\xff\xff\xff\xff"                 // statistic calls, highest -1
        "\x00\x00\x00\x00\x00\x00\x00\x00"                 // two reserved words
        "\x00\x00"                                         // invite flags
        "\x00\x00\x00\x00"                                 // tips index
        "\x00\x00\x00\x00"                                 // no seen activities
        "\x00"                                             // reserved byte
        "\x00\x00\x00"                                     // role, mount and pet pages unseen
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00" // mount, role and pet list versions
        "\x00\x00\x00\x00",                                // match page count
        73);
    // Four version bytes and seven flags come before it, so the eighth flag has offset 4 + 7 = 11.
    constexpr size_t kHallGuideByte = 11;
    // The guides start after 4 version bytes, 8 flags and 4 bytes of settled runs, at offset 16.
    // The third is therefore at 18.
    constexpr size_t kMailHintByte = 18; // the third guide
    options[kHallGuideByte] = flags.hallGuidePending ? '\x01' : '\x00';
    options[kMailHintByte] = flags.mailHintShown ? '\x01' : '\x00';
    dir.Write("home/Library/Caches/OptionInfo.dat", options);
}

// The run logs in as "runner" with fixed 16 ms steps and a fixed seed, so that frame numbers in a
// script mean the same moment each time. The frame limit ends the run even when the script has no
// quit line, and an empty script path leaves the script option out.
std::vector<std::string> OnlineRunArgs(uint16_t port, int frames, const std::string& trace,
                                       const std::string& scriptPath) {
    std::vector<std::string> args = {"--headless",  "--server", "127.0.0.1:" + std::to_string(port),
                                     "--server-login", "runner", "--fixed-step", "16", "--seed", "1",
                                     "--frames", std::to_string(frames), "--trace-events", trace};
    if (!scriptPath.empty()) {
        args.push_back("--script");
        args.push_back(scriptPath);
    }
    return args;
}

std::string ShotPath(const testsupport::TempDir& dir, const std::string& name) {
    return dir.Path() + "/" + name + ".png";
}

// Turns pairs of frame and action into script lines. "shot hall" at frame 40 becomes "40
// screenshot" with the path that ShotPath gives for "hall", so a test can read the picture back by
// the same short name. Other actions pass unchanged.
std::string ShotScript(const testsupport::TempDir& dir, const std::vector<std::pair<int, std::string>>& lines) {
    std::string script;
    for (const auto& [frame, action] : lines) {
        const std::string line = action.rfind("shot ", 0) == 0 ? "screenshot " + ShotPath(dir, action.substr(5)) : action;
        script += std::to_string(frame) + " " + line + "\n";
    }
    return script;
}

// Collects the texts of the dialog boxes in the order logged. "PopupGUI: Not enough crystals."
// gives "Not enough crystals.", while "PopupGUI: tip: Harvest: 200 coins" is a toast and is left
// out.
std::vector<std::string> DialogMessages(const std::string& err) {
    std::vector<std::string> texts;
    const std::string prefix = "PopupGUI: ";
    for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1)) {
        // The mark counts only at the start of a line, so a message that quotes it in its middle
        // is not taken for a second dialog.
        if (at != 0 && err[at - 1] != '\n') {
            continue;
        }
        const size_t end = err.find('\n', at);
        const std::string text = err.substr(at + prefix.size(), end - at - prefix.size());
        if (text.compare(0, 5, "tip: ") != 0) {
            texts.push_back(text);
        }
    }
    return texts;
}

// Counts occurrences rather than lines, so a line holding the fragment twice adds two. The
// fragment should be long enough to occur once in a line.
size_t CountLines(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

// Returns the Time and Data numbers of each node in the order of the text. A node must match the
// pattern exactly, including the order of its attributes, or it is passed over.
std::vector<std::pair<int64_t, int64_t>> TrafficLogNodes(const std::string& text) {
    std::vector<std::pair<int64_t, int64_t>> nodes;
    const std::regex node("<Node Time=\"([0-9]+)\" Day=\"[0-9]+\" Data=\"([0-9]+)\"/>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), node); it != std::sregex_iterator(); ++it) {
        nodes.emplace_back(std::stoll((*it)[1]), std::stoll((*it)[2]));
    }
    return nodes;
}

// On failure ok stays false. A picture that breaks off while being read still gets its size and
// buffer, so callers have to test ok rather than the size before they look at pixels.
Png ReadPng(const std::string& path) {
    Png png;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return png;
    }
    // Whatever the file holds is converted to three bytes a pixel, and the row stride of 0 below
    // packs rows without padding. PixelAt computes its index from exactly this layout.
    image.format = PNG_FORMAT_RGB;
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    png.ok = png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) != 0;
    png.width = image.width;
    png.height = image.height;
    return png;
}

bool AllBlack(const Png& png) {
    for (uint8_t byte : png.rgb) {
        if (byte != 0) {
            return false;
        }
    }
    // A picture without pixels is not black: otherwise a screenshot that could not be read would
    // pass a test for a black screen.
    return !png.rgb.empty();
}

// The caller keeps x below the width and y below the height, counted from the top left corner. In
// a picture 960 wide, (10, 2) starts at byte (2 * 960 + 10) * 3 = 5790.
Rgb PixelAt(const Png& png, uint32_t x, uint32_t y) {
    const size_t i = (static_cast<size_t>(y) * png.width + x) * 3;
    return Rgb{png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]};
}

// Each channel is compared by itself and the limit is included: with a tolerance of 16, red 200
// matches 216 but not 217, however well green and blue agree.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The right and lower edges are excluded, so neighbouring rectangles can share an edge without
// counting a pixel twice. The rectangle must lie inside the picture.
size_t PixelsNear(const Png& png, const Rgb& colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                  int tolerance) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            n += Near(PixelAt(png, x, y), colour, tolerance) ? 1 : 0;
        }
    }
    return n;
}

// The same walk and the same half-open rectangle as PixelsNear, for conditions that one colour
// with a tolerance cannot express.
size_t PixelsWhere(const Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                   const std::function<bool(const Rgb&)>& keep) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            n += keep(PixelAt(png, x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool ScriptClickFound(const std::string& err, int line) {
    const std::string prefix = "Script line " + std::to_string(line) + ": click ";
    const size_t at = err.find(prefix);
    if (at == std::string::npos) {
        return false;
    }
    const size_t end = err.find('\n', at);
    const size_t open = err.find(" at (", at);
    // The position has to stand before the line's end, or one belonging to a later click would be
    // credited to this one.
    return open != std::string::npos && open < end;
}

// Uses expectations that do not stop the test, so one run reports each wrong spot with the colour
// found there.
void ExpectSpots(const Png& png, const std::vector<Spot>& spots, const std::string& shot) {
    for (const Spot& s : spots) {
        const Rgb got = PixelAt(png, s.x, s.y);
        EXPECT_TRUE(Near(got, s.colour, 16)) << shot << ", " << s.what << ": " << got.r << "," << got.g << "," << got.b;
    }
}

// Points the test process at the same folder that StartHalvorn gives its runs by default, so both
// sides see the same registered URLs. The destructor removes the variable and does not bring back
// an earlier value.
ScopedURLRegistry::ScopedURLRegistry(const testsupport::TempDir& dir) {
    setenv("HALVORN_URL_REGISTRY", (dir.Path() + "/url-registry").c_str(), 1);
}

ScopedURLRegistry::~ScopedURLRegistry() {
    unsetenv("HALVORN_URL_REGISTRY");
}

// Reads a line such as "VmRSS:    1234 kB" from the process's status file: the number parser skips
// the blanks and stops at the unit. A process that is gone or a field that is not there gives 0.
uint64_t StatusKb(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stoull(line.substr(field.size() + 1));
        }
    }
    return 0;
}

// Puts the shipped content folder in front of the arguments, so that a test lists just what is
// special to its run.
std::vector<std::string> With(std::vector<std::string> args) {
    const std::vector<std::string> content = {"--content", HALVORN_CONTENT};
    args.insert(args.begin(), content.begin(), content.end());
    return args;
}

std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // The high half of each byte is written first, so the byte 0x0A becomes "0a" and the text has
    // two digits for each byte.
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xF];
    }
    return hex;
}

// Describes a package to be offered by the update peer. Size and checksum are computed from the
// bytes, so the peer has to serve exactly these bytes under the given address. The bytes
// themselves are not kept here.
testpeers::UpdatePeerPackage SilentPackage(const std::string& bytes, const std::string& url) {
    testpeers::UpdatePeerPackage package;
    package.version = (uint64_t{0} << 48) | (uint64_t{1} << 32) | (uint64_t{1} << 16); // 0.1.1.0
    package.fileName = "res1.zip";
    package.size = static_cast<uint32_t>(bytes.size());
    package.md5 = Md5Hex(bytes);
    package.updateType = 2; // silent
    package.packageKind = 0;
    package.url = url;
    return package;
}

// Reads in binary mode so that the bytes stay as shipped. A name that does not exist gives an
// empty string, which ShippedConfigWith then reports as a missing key.
std::string ShippedContent(const std::string& name) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The assertion on the picture leaves this function alone; the calling test goes on after it. It
// comes first because the pixel checks below need a picture that was read.
void ExpectTheLoginPageWithItsTexts(const std::string& path) {
    const Png png = ReadPng(path);
    ASSERT_TRUE(png.ok) << path;
    EXPECT_FALSE(AllBlack(png));
    // Sampled at a corner of each button, away from its letters. The texts are counted as pixels
    // near their colour instead, as the exact place of a letter's edge is not worth fixing.
    ExpectSpots(png, {{"debug", 160, 540, kCoral}, {"guest", 380, 540, kCoral}}, "login page");
    EXPECT_GT(PixelsNear(png, kNight, 230, 70, 730, 160, 24), 500u) << "the title";
    EXPECT_GT(PixelsNear(png, kCream, 380, 540, 580, 580, 40), 200u) << "the guest button's text";
}

// Replaces the text between the first opening tag of the key and the closing tag after it, leaving
// the rest as shipped. A missing key fails the test and returns the text unchanged.
std::string ShippedConfigWith(const std::string& key, const std::string& value) {
    std::string config = ShippedContent("NPEngine.npConfig");
    const std::string open = "<" + key + ">";
    const size_t from = config.find(open);
    const size_t to = config.find("</" + key + ">", from);
    // Expectations are used here because an assertion that returns early does not compile in a
    // function with a return value.
    EXPECT_NE(from, std::string::npos) << key;
    EXPECT_NE(to, std::string::npos) << key;
    if (from != std::string::npos && to != std::string::npos) {
        config.replace(from + open.size(), to - from - open.size(), value);
    }
    return config;
}

std::vector<std::string> GuiEvents(const std::string& err) {
    std::vector<std::string> events;
    std::istringstream in(err);
    const std::string mark = "DemoStage: GUI ";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(mark);
        if (at != std::string::npos) {
            events.push_back(line.substr(at + mark.size()));
        }
    }
    return events;
}

// Runs one layout on the demo stage and takes a picture at shotFrame. The script's lines have to
// end with a line break, since the screenshot line is appended directly behind them. The
// configuration is written before the start, so a language setting for looking at pages does not
// replace it.
DemoRun RunDemoLayout(const testsupport::TempDir& dir, const std::string& layoutEnv, const std::string& script,
                      uint32_t shotFrame, const std::string& config) {
    if (!config.empty()) {
        dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig", config);
        dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    }
    const std::string shotPath = dir.Path() + "/shot.png";
    const std::string file = dir.Write("script.txt", script + std::to_string(shotFrame) + " screenshot " + shotPath +
                                                         "\n" + std::to_string(shotFrame + 1) + " quit\n");
    // The quit comes one frame after the picture. The frame limit lies 25 frames past the picture,
    // so it ends the run only if the quit does not.
    const RunResult run = RunHalvorn(dir,
                                     With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames",
                                           std::to_string(shotFrame + 25), "--script", file}),
                                     {kDemoStageEnv, layoutEnv});
    EXPECT_EQ(run.status, 0) << run.err;
    DemoRun result;
    result.events = GuiEvents(run.err);
    result.shot = ReadPng(shotPath);
    result.err = run.err;
    return result;
}

// Finds the prevailing colour of a row by letting each sample count how many samples resemble it,
// itself included. The samples lie 10 pixels apart from x = 250, so letters or marks that cover a
// minority of them do not decide the result.
Band BandAt(const Png& png, uint32_t row) {
    std::vector<Rgb> samples;
    for (uint32_t i = 0; i < kBandSamples; ++i) {
        samples.push_back(PixelAt(png, 250 + i * 10, row));
    }
    Band best;
    for (const Rgb& candidate : samples) {
        const size_t near = static_cast<size_t>(
            std::count_if(samples.begin(), samples.end(), [&](const Rgb& c) { return Near(c, candidate, 8); }));
        // A strict comparison: of two colours with equal shares, the one further left stays.
        if (near > best.share) {
            best = {candidate, near};
        }
    }
    return best;
}

// Reads triples of frame, event and receiver separated by white space, as in "215 10/359 Logo".
// Reading stops at the first triple that does not fit, so the lines behind it would be missing
// from the result.
std::vector<TraceLine> ParseTrace(const std::string& trace) {
    std::vector<TraceLine> lines;
    std::istringstream in(trace);
    TraceLine line;
    while (in >> line.frame >> line.event >> line.receiver) {
        lines.push_back(line);
    }
    return lines;
}

// Lists the wanted events in the order they first occur, starting at the first occurrence of
// `first`. That event has to be in `wanted` too: the list stays empty until it is added, and while
// the list is empty other events are skipped. With first A and the events B A C B C, the result is
// A, C, B.
std::vector<std::string> FirstAppearances(const std::vector<TraceLine>& lines, const std::string& first,
                                          const std::set<std::string>& wanted) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const TraceLine& line : lines) {
        if (order.empty() && line.event != first) {
            continue;
        }
        if (wanted.count(line.event) != 0 && seen.insert(line.event).second) {
            order.push_back(line.event);
        }
    }
    return order;
}

// Gives -1 when the pair does not occur. A test that compares two frames should first check that
// the earlier one was found, since -1 is smaller than any real frame.
int FirstFrame(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver) {
    for (const TraceLine& line : lines) {
        if (line.event == event && line.receiver == receiver) {
            return line.frame;
        }
    }
    return -1;
}

std::vector<int> Frames(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver) {
    std::vector<int> frames;
    for (const TraceLine& line : lines) {
        if (line.event == event && line.receiver == receiver) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

size_t Count(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver) {
    size_t n = 0;
    for (const TraceLine& line : lines) {
        n += line.event == event && line.receiver == receiver ? 1 : 0;
    }
    return n;
}

// Returns the stored rows of one type in the order of their ids. A missing database gives no rows,
// because it is opened without the flag that would create it.
std::vector<AnalyticsRow> AnalyticsRows(const std::string& dbPath, int type) {
    std::vector<AnalyticsRow> rows;
    sqlite3* db = nullptr;
    // Opened for writing, as the game's next start opens it: a game ended in the middle of a write
    // leaves a journal that a read-only connection may not roll back, and it would read nothing.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The program may be writing the store meanwhile.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "select id, encodeData from ana_persist where type = ? order by id", -1,
                               &query, nullptr) == SQLITE_OK &&
            sqlite3_bind_int(query, 1, type) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW) {
                AnalyticsRow row;
                row.id = sqlite3_column_int64(query, 0);
                const auto* data = static_cast<const char*>(sqlite3_column_blob(query, 1));
                // The blob belongs to the statement and is valid until its next step, so it is
                // copied with its length. The data may contain zero bytes.
                row.data.assign(data, data + sqlite3_column_bytes(query, 1));
                rows.push_back(row);
            }
        }
        sqlite3_finalize(query);
    }
    // Also needed after a failed open, as SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return rows;
}

// Gives the frame at whose end at least ms of game time have passed, when steps last 16 ms through
// frame `from` and kLongStepMs after it. With from = 9, ten short steps make 160 ms: 100 ms is
// reached in frame 6, since (100 + 15) / 16 - 1 = 6, and 161 ms in frame 10, the first long one.
int LongStepFrame(int from, int ms) {
    const int stepped = ms - 16 * (from + 1);
    // Both divisions round up, because a time inside a step is reached when that step is done.
    return stepped <= 0 ? (ms + 15) / 16 - 1 : from + (stepped + kLongStepMs - 1) / kLongStepMs;
}

std::string LongStepLine(int from) {
    return std::to_string(from) + " step " + std::to_string(kLongStepMs) + "\n";
}

// The condition is asked before the clock, so it is tried at least once even with a deadline of 0.
// It runs on the caller's thread about every 20 ms.
bool WaitUntil(const std::function<bool()>& done, int deadlineSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Binds the calling thread to the first core it is allowed to use. A child started meanwhile
// inherits the binding, so game and test then compete for one core. The core is picked from the
// current mask because core 0 may be outside it in a container.
OneCore::OneCore() {
    CPU_ZERO(&mBefore);
    if (sched_getaffinity(0, sizeof(mBefore), &mBefore) != 0) {
        return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mBefore)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            mPinned = sched_setaffinity(0, sizeof(one), &one) == 0;
            return;
        }
    }
}

OneCore::~OneCore() {
    // The old mask is put back only if the binding worked; otherwise there is nothing to undo.
    if (mPinned) {
        sched_setaffinity(0, sizeof(mBefore), &mBefore);
    }
}

// Merges hold lines into a script by frame. A hold at 500 goes before the script's own lines of
// frame 500, so a screenshot at 500 shows the state after the awaited answer. Blank lines or lines
// without a leading number are sorted as frame 0.
std::string WithHolds(const std::string& script, const std::vector<HoldRelease>& holds) {
    // (frame, hold first, order read) keeps the script's own lines of a frame in their order.
    std::vector<std::tuple<long, int, size_t, std::string>> lines;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        lines.emplace_back(std::strtol(line.c_str(), nullptr, 10), 1, lines.size(), line + "\n");
    }
    for (const HoldRelease& hold : holds) {
        lines.emplace_back(hold.frame, 0, lines.size(), hold.Line());
    }
    // The position is unique for each entry, so the comparison is settled before it reaches the
    // text, and lines of one frame are not sorted alphabetically.
    std::sort(lines.begin(), lines.end());
    std::string merged;
    for (const auto& entry : lines) {
        merged += std::get<3>(entry);
    }
    return merged;
}

// Tells whether the server side of the connections on this port has read what has arrived. A row
// with local address 0100007F:1F90 belongs to port 8080, and queues of 00000000:00000010 mean 16
// bytes still unread, which gives false.
bool LoopbackDrained(uint16_t port) {
    std::istringstream table(ReadWhole("/proc/net/tcp"));
    std::string line;
    std::getline(table, line); // the head
    while (std::getline(table, line)) {
        // "sl: local_address rem_address st tx_queue:rx_queue ...", addresses as hex IP:PORT.
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        if (!(fields >> slot >> local >> remote >> state >> queues)) {
            continue;
        }
        const size_t colon = local.find(':');
        const size_t split = queues.find(':');
        // A listening socket is skipped because its receive column counts waiting connections, not
        // bytes.
        if (colon == std::string::npos || split == std::string::npos || state == "0A" /* listening */) {
            continue;
        }
        if (std::stoul(local.substr(colon + 1), nullptr, 16) == port &&
            std::stoul(queues.substr(split + 1), nullptr, 16) != 0) {
            return false;
        }
    }
    return true;
}

// Builds a hold for every `every` frames from `from` through `to`: 100, 200 and 50 give holds at
// 100, 150 and 200. `every` has to be positive. The conditions keep a reference to the run, so the
// Started must outlive the returned holds.
std::vector<HoldRelease> CaughtUpHolds(const testsupport::TempDir& dir, const std::string& name,
                                       const Started& run, uint16_t port,
                                       const std::function<void()>& syncWithPeer, int from, int to,
                                       int every) {
    // Whether the peer caught up says something only while the run holds: released any earlier, a
    // hold would let the run go on before the requests sent up to its frame were answered. One hold
    // is looked at at a time, in order, so that the log is read once a poll.
    auto next = std::make_shared<size_t>(0);
    std::vector<HoldRelease> holds;
    for (int frame = from; frame <= to; frame += every) {
        const size_t index = holds.size();
        const std::string path = dir.Path() + "/" + name + "-" + std::to_string(frame);
        holds.push_back({frame, path, [&run, port, syncWithPeer, next, index, path] {
                             // The order matters: first the hold's turn, then the log that shows
                             // the game standing still, then the sockets. Drained sockets mean
                             // that the peer has taken the bytes in, and syncWithPeer then waits
                             // for it to deal with them.
                             if (*next != index || !OutputHas(run, "holds until " + path + " exists") ||
                                 !LoopbackDrained(port)) {
                                 return false;
                             }
                             syncWithPeer();
                             ++*next;
                             return true;
                         }});
    }
    return holds;
}

// Waits for the run on this thread while a second one polls the holds and creates their files. The
// conditions therefore run on that second thread, and what they refer to must stay alive until
// this function returns.
RunResult WaitHalvornReleasing(Started& run, const std::vector<HoldRelease>& holds) {
    std::atomic<bool> ended{false};
    std::thread releaser([&holds, &ended] {
        std::vector<bool> released(holds.size(), false);
        // After two minutes the remaining holds are let go, each with a failure naming its frame.
        // The game can then finish and leave a log that shows what was missing.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        size_t left = holds.size();
        while (left > 0 && !ended.load()) {
            const bool late = std::chrono::steady_clock::now() > giveUp;
            for (size_t i = 0; i < holds.size(); ++i) {
                // A released hold is not asked again, since a condition may change state when it
                // succeeds, as those of CaughtUpHolds do. When time is up, the condition is not
                // called at all.
                if (!released[i] && (late || holds[i].ready())) {
                    if (late) {
                        ADD_FAILURE() << "the hold at frame " << holds[i].frame << " was let go without its event";
                    }
                    // The empty file is the whole signal: the game waits for the path to exist,
                    // not for any content.
                    std::ofstream(holds[i].path).flush();
                    released[i] = true;
                    --left;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    RunResult result = WaitHalvorn(run);
    // Ends the polling when the game stopped before reaching some of its holds; without it the
    // join would last until the two minutes are over.
    ended.store(true);
    releaser.join();
    return result;
}

// Ready once the peer's count for each listed command has reached the given number, so {{118, 1}}
// waits for the first command 118. More than asked for also passes. The peer is kept by reference,
// and the name has to be new in the folder, as a file left there would release the hold at once.
HoldRelease AnsweredHold(const testsupport::TempDir& dir, const std::string& name, int frame,
                         const testpeers::GameServerPeer& peer, std::vector<std::pair<uint32_t, size_t>> commands) {
    return {frame, dir.Path() + "/" + name, [&peer, commands = std::move(commands)] {
                return std::all_of(commands.begin(), commands.end(), [&peer](const auto& command) {
                    return peer.CommandCount(command.first) >= command.second;
                });
            }};
}

// The name is made from the frame, so a folder can have one such hold per frame.
HoldRelease AnsweredHold(const testsupport::TempDir& dir, int frame, const testpeers::GameServerPeer& peer,
                         uint32_t command, size_t count) {
    return AnsweredHold(dir, "answered-" + std::to_string(frame), frame, peer, {{command, count}});
}

// Can be asked while the game is still writing, as the file is read anew each time. Without any
// run in the folder the result is false.
bool RunLogged(const testsupport::TempDir& dir, const std::string& fragment) {
    // The newest run's stderr: a test may run the game more than once in its folder.
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path(), error)) {
        const std::string name = entry.path().filename().string();
        // Matches the names StartHalvorn gives, such as run3.err, and passes over pictures,
        // scripts and the files of the holds.
        if (name.rfind("run", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".err") == 0) {
            const auto time = std::filesystem::last_write_time(entry.path(), error);
            if (newest.empty() || time > newestTime) {
                newest = entry.path();
                newestTime = time;
            }
        }
    }
    std::ifstream in(newest);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !newest.empty() && text.find(fragment) != std::string::npos;
}

// For a request that a run may or may not send. If its log line is missing once the game stands at
// the hold, there is no answer to wait for and the hold is released; otherwise `answered` decides.
// The folder is kept by reference and must outlive the hold.
HoldRelease SentHold(const testsupport::TempDir& dir, const std::string& name, int frame, const std::string& sentLine,
                     std::function<bool()> answered) {
    const std::string path = dir.Path() + "/" + name;
    return {frame, path, [&dir, path, sentLine, answered = std::move(answered)] {
                // The game logs before it holds: once the hold is logged, so is the request if it went out.
                return RunLogged(dir, "the loop holds until " + path + " exists") &&
                       (!RunLogged(dir, sentLine) || answered());
            }};
}

HoldRelease AnsweredSentHold(const testsupport::TempDir& dir, const std::string& name, int frame,
                             const std::string& sentLine, const testpeers::GameServerPeer& peer,
                             std::vector<std::pair<uint32_t, size_t>> commands) {
    // Only the condition of the inner hold is used. Its path is dropped, so giving both the same
    // name causes no clash.
    return SentHold(dir, name, frame, sentLine, AnsweredHold(dir, name, frame, peer, std::move(commands)).ready);
}

// The second frame comes from HallHoldFrames, so that a script planned with those frames fits
// whether it uses these two holds or the four of HallHolds. A login at frame 100 puts them at 100
// and 106.
std::vector<HoldRelease> AccountHolds(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer,
                                      int loginFrame) {
    return {AnsweredSentHold(dir, "logged-in", loginFrame, kLoginSentLine, peer, {{100, 1}}),
            AccountAskedHold(dir, peer, HallHoldFrames(loginFrame)[1])};
}

// Waits for the requests that follow a login, among them ten of command 126. A run that has not
// logged in by this frame is let go at once.
HoldRelease AccountAskedHold(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer, int frame) {
    return AnsweredSentHold(dir, "account-asked", frame, "SplashUIComp: logged in to the game server", peer,
                            {{120, 1}, {147, 1}, {126, 10}});
}

// The order is login, account, hall, hall list, and callers pick entries by index. Frames 100 and
// 300 give 100, 106, 300 and 305.
std::vector<int> HallHoldFrames(int loginFrame, int hallFrame) {
    return {loginFrame, loginFrame + 6, hallFrame, hallFrame + 5};
}

// Stops the game at each point where it needs answers before going on: login, account data, the
// hall's requests, and the list asked for once the hall is loaded. Tests add holds of their own
// behind these four.
std::vector<HoldRelease> HallHolds(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer,
                                   int loginFrame, int hallFrame) {
    const std::vector<int> frames = HallHoldFrames(loginFrame, hallFrame);
    std::vector<HoldRelease> holds = AccountHolds(dir, peer, frames[0]);
    holds.push_back(AnsweredSentHold(dir, "hall-asked", frames[2], "WorldLoader: building world 3", peer,
                                     {{300, 1}, {210, 1}, {568, 1}, {566, 1}, {539, 1}}));
    holds.push_back(
        AnsweredSentHold(dir, "hall-list-asked", frames[3], "WorldLoader: world 3 loaded", peer, {{310, 1}}));
    return holds;
}

// Takes the holds already merged into the script by WithHolds. A hold missing from the script
// merely gets a file nobody waits for, but one missing from this list leaves the game standing
// until the deadline.
RunResult RunReleasing(const testsupport::TempDir& dir, std::vector<std::string> args, std::vector<std::string> extraEnv,
                       const std::vector<HoldRelease>& holds) {
    Started started = StartHalvorn(dir, std::move(args), std::move(extraEnv));
    return WaitHalvornReleasing(started, holds);
}

// Rows come back by time stamp, and by event id where stamps are equal, so the order is the same
// on each reading. A missing database gives an empty list.
std::vector<KelvraStoredEvent> KelvraStoredEvents(const std::string& dbPath) {
    std::vector<KelvraStoredEvent> rows;
    sqlite3* db = nullptr;
    // For writing, for the same reason as AnalyticsRows.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "select content, status from events order by ts, event_id", -1, &query,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW) {
                KelvraStoredEvent row;
                const unsigned char* text = sqlite3_column_text(query, 0);
                // A null column has no text to point to, and building a string from a null pointer
                // is not allowed.
                row.content = text != nullptr ? reinterpret_cast<const char*>(text) : "";
                row.status = sqlite3_column_int(query, 1);
                rows.push_back(row);
            }
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return rows;
}

// Builds a saved login record around the given id. The id is preceded by its length and has no
// terminator, so "abc" is written as 3, 0, 0, 0 and then its three letters, in a record of 44 + 3
// = 47 bytes.
std::string SavedZimoLogin(const std::string& openId) {
    const auto le32 = [](uint32_t v) {
        // The lowest byte goes first whatever the machine's own order. The braces build the string
        // from four characters, zeros included.
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string zero = le32(4) + le32(0);
    return zero + le32(0) + le32(4) + le32(2) + le32(static_cast<uint32_t>(openId.size())) + openId + zero +
           le32(0) + le32(0) + le32(0);
}

// Sets both folders for the test process itself. A game started meanwhile must also be given
// Env(): StartHalvorn otherwise puts its default registry in place of this one, and the two sides
// would not see each other's URLs.
MessagingAppFolders::MessagingAppFolders(const testsupport::TempDir& dir)
    : mRegistry(dir.Path() + "/registry"), mPasteboards(dir.Path() + "/pasteboards") {
    setenv("HALVORN_URL_REGISTRY", mRegistry.c_str(), 1);
    setenv("HALVORN_PASTEBOARDS", mPasteboards.c_str(), 1);
}

MessagingAppFolders::~MessagingAppFolders() {
    unsetenv("HALVORN_URL_REGISTRY");
    unsetenv("HALVORN_PASTEBOARDS");
}

// Returns a set, so repeated lines count once and their order is lost: two dumps compare equal
// when they hold the same lines. Empty lines and those starting with # are left out.
std::set<std::string> DrawStateLines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            lines.insert(line);
        }
    }
    return lines;
}

// To be passed as extra environment of a start, where these entries take the place of inherited
// ones with the same names.
std::vector<std::string> MessagingAppFolders::Env() const {
    return {"HALVORN_URL_REGISTRY=" + mRegistry, "HALVORN_PASTEBOARDS=" + mPasteboards};
}

} // namespace e2e
