#pragma once

// Running the halvorn binary from whole-program tests, and reading what it leaves behind.

#include "GameServerPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <cstdint>
#include <sched.h>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The environment entry that makes the game show the demo stage instead of its first world.
inline constexpr const char* kDemoStageEnv = "HALVORN_DEMO_STAGE=1";

struct RunResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs halvorn (without a shell) with the home folder in dir and args. extraEnv entries
// (NAME=VALUE) replace inherited ones of the same name. Unless extraEnv sets ASAN_OPTIONS, the
// child runs without the leak check (see the source for why); unless it sets HALVORN_TUTORIAL, the
// child's runs are normal ones (a fresh home would start with the tutorial run); unless it sets
// HALVORN_AUTO_LOGIN, the login page takes the debug login by itself once the logo is over (an
// empty value presses nothing); unless it sets HALVORN_AUTO_RUN, the main menu starts the run by
// itself (any value but "1" leaves the menu to the script); unless it sets HALVORN_URL_REGISTRY,
// the child's URL registry is dir + "/url-registry".
// A launcher (e.g. {"xvfb-run", "-a"}) runs before the binary and is looked up in PATH.
RunResult RunHalvorn(const testsupport::TempDir& dir, std::vector<std::string> args,
                     std::vector<std::string> extraEnv = {}, const std::vector<std::string>& launcher = {});

// Where a started run's stdout and stderr go.
enum class Output {
    Files,      // files in the test's folder, read back into RunResult
    ClosedPipe, // a pipe whose reading end is closed before the program starts
};

// A run started and not yet waited for.
struct Started {
    int pid = -1;
    std::string outPath;
    std::string errPath;
};

// Starts halvorn as RunHalvorn does, without waiting for it.
Started StartHalvorn(const testsupport::TempDir& dir, std::vector<std::string> args,
                     std::vector<std::string> extraEnv = {}, const std::vector<std::string>& launcher = {},
                     Output output = Output::Files);
// Waits until the run ends, at most deadlineSeconds (then it is killed and the test fails).
RunResult WaitHalvorn(Started& run, int deadlineSeconds = 300);

// Sends signalNumber to the started run, and to nothing else: a run that never started (or was
// already waited for) has no pid, and kill() with -1 would reach every process we may signal.
void SignalHalvorn(const Started& run, int signalNumber);
// Waits until the run's stderr holds fragment; false when the run ended or the deadline passed first.
bool WaitForOutput(const Started& run, const std::string& fragment, int deadlineSeconds = 120);
// Whether the run's stderr holds fragment now (a hold's ready(), say).
bool OutputHas(const Started& run, const std::string& fragment);

// What the local options of a player who has seen the tutorial may hold otherwise: the hall guide
// already over, the mail hint already shown (then nothing comes over the hall by itself).
struct TutorialDoneOptions {
    bool hallGuidePending = true;
    bool mailHintShown = false;
};

// Writes the home's local options ("OptionInfo.dat", version 8) as a player who has seen the
// tutorial leaves them, every other option at its default: an online login then goes straight to
// the main menu's world instead of opening with the comic.
void WriteTutorialDone(const testsupport::TempDir& dir, const TutorialDoneOptions& options = {});

// The arguments of a headless online run against the loopback game server on port: the start-up
// login "runner", a fixed 16 ms step, seed 1, frames loop steps, the event trace into trace and,
// when scriptPath is not empty, that input script.
std::vector<std::string> OnlineRunArgs(uint16_t port, int frames, const std::string& trace,
                                       const std::string& scriptPath = "");

// An input script of (frame, action) lines for dir's run: "shot NAME" becomes the screenshot
// ShotPath(dir, NAME), any other action stays as it is.
std::string ShotScript(const testsupport::TempDir& dir, const std::vector<std::pair<int, std::string>>& lines);
std::string ShotPath(const testsupport::TempDir& dir, const std::string& name);

// The texts of the message boxes a run queued, in order (the dialog service's log lines; toasts
// are left out).
std::vector<std::string> DialogMessages(const std::string& err);

// A field of /proc/PID/status in kB (such as "VmHWM", the peak resident size); 0 when it cannot be
// read.
uint64_t StatusKb(int pid, const std::string& field);
// Whether a program is found in PATH.
bool InPath(const std::string& program);

// Whether anything (a file, a folder, a link, dangling or not) is at path.
bool Exists(const std::string& path);

// How often fragment occurs in text.
size_t CountLines(const std::string& text, const std::string& fragment);

// The (Time, Data) values of a traffic log's day nodes, in order.
std::vector<std::pair<int64_t, int64_t>> TrafficLogNodes(const std::string& text);

struct Png {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

Png ReadPng(const std::string& path);
bool AllBlack(const Png& png);

struct Rgb {
    int r, g, b;
};

// The demo content's palette (CONTENT's one style): sun, coral, night and cream.
constexpr Rgb kSun{0xFD, 0xE7, 0x4C};
constexpr Rgb kCoral{0xE5, 0x59, 0x34};
constexpr Rgb kNight{0x2E, 0x29, 0x4E};
constexpr Rgb kCream{0xF7, 0xF4, 0xEA};

// One pixel of a screenshot; x and y must lie inside it.
Rgb PixelAt(const Png& png, uint32_t x, uint32_t y);
// Every channel within tolerance of the other colour's.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 6);
// Pixels within tolerance of colour in the box [x0, x1) x [y0, y1).
size_t PixelsNear(const Png& png, const Rgb& colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                  int tolerance);

// Pixels in the box [x0, x1) x [y0, y1) for which keep holds.
size_t PixelsWhere(const Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                   const std::function<bool(const Rgb&)>& keep);
// Whether the script's click of line `line` found its control on screen, from the shell's log.
bool ScriptClickFound(const std::string& err, int line);

// A pixel a screenshot must show in a colour (within 16 per channel), and what it is.
struct Spot {
    const char* what;
    uint32_t x, y;
    Rgb colour;
};
// One test failure per spot off its colour, naming the shot and the spot.
void ExpectSpots(const Png& png, const std::vector<Spot>& spots, const std::string& shot);

// Points HALVORN_URL_REGISTRY of this process at dir + "/url-registry" while it lives: the folder
// a run in dir uses unless told otherwise, so that peers started here meet the game there.
class ScopedURLRegistry {
public:
    explicit ScopedURLRegistry(const testsupport::TempDir& dir);
    ~ScopedURLRegistry();
    ScopedURLRegistry(const ScopedURLRegistry&) = delete;
    ScopedURLRegistry& operator=(const ScopedURLRegistry&) = delete;
};

// The bytes of a file of the build's content (the shipped copy); empty when it is missing.
std::string ShippedContent(const std::string& name);
// The login page as the shipped files draw it, in the screenshot at path: the coral debug and
// guest buttons, the title's night letters and the cream letters of "Play as guest".
void ExpectTheLoginPageWithItsTexts(const std::string& path);

// The shipped engine configuration (NPEngine.npConfig of the build's content) with one key's
// value replaced; a key it lacks fails the test.
std::string ShippedConfigWith(const std::string& key, const std::string& value);
// The MD5 digest of bytes in lower-case hexadecimal, as the update server offers a package's.
std::string Md5Hex(const std::string& bytes);
// A silent resource package of bytes at url (res1.zip), taking the game from the build's version
// 0.1.0.0 to 0.1.1.0.
testpeers::UpdatePeerPackage SilentPackage(const std::string& bytes, const std::string& url);

// args after the build tree's content folder: every run states it, so that the tests do not
// depend on the default compiled into the binary.
std::vector<std::string> With(std::vector<std::string> args);

// A run of the demo stage showing one layout: the GUI events its window logged ("<event>
// <sender>", in order), the screenshot and the log.
struct DemoRun {
    std::vector<std::string> events;
    Png shot;
    std::string err;
};

// The GUI events the demo window logged ("<event> <sender>"), in order.
std::vector<std::string> GuiEvents(const std::string& err);

// Runs the demo stage headless on a fixed step with layoutEnv ("HALVORN_DEMO_LAYOUT=...") and the
// script, a screenshot at shotFrame and quitting the frame after; config, when not empty, is laid
// over the shipped engine configuration through the update folder.
DemoRun RunDemoLayout(const testsupport::TempDir& dir, const std::string& layoutEnv, const std::string& script,
                      uint32_t shotFrame, const std::string& config);

// The colour most of a screenshot row's samples share (one every 10 px from x 250 to 700): a sky is
// one colour across, a passing mote is not.
struct Band {
    Rgb colour{0, 0, 0};
    size_t share = 0; // samples near the colour, of kBandSamples
};
inline constexpr uint32_t kBandSamples = 46;
Band BandAt(const Png& png, uint32_t row);

// One line of an event trace (--trace-events): "frame cat/id receiver".
struct TraceLine {
    int frame = 0;
    std::string event;
    std::string receiver;
};

std::vector<TraceLine> ParseTrace(const std::string& trace);

// The events of interest in the order they first appear from the first line of first on. A receiver's
// handler may post further events while the first is still being handed round, so the trace
// interleaves receivers; the order of first appearances is the run's order of steps.
std::vector<std::string> FirstAppearances(const std::vector<TraceLine>& lines, const std::string& first,
                                          const std::set<std::string>& wanted);

// The first frame at which receiver was handed event; -1 when never.
int FirstFrame(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver);

// The frames at which receiver was handed event, in order.
std::vector<int> Frames(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver);

// How often receiver was handed event.
size_t Count(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver);

// One row of the analytics record store (a home's Documents/.analytics.db): its id and its record
// as stored (enciphered with the store key).
struct AnalyticsRow {
    int64_t id = 0;
    std::string data;
};

// The store's rows of a record type, in id order; none when the store cannot be read.
std::vector<AnalyticsRow> AnalyticsRows(const std::string& dbPath, int type);

// The clock step (a script's "step" line) of runs that wait for the clock rather than play: the game's
// longest frame (its frame time is capped at 40 ms), so that its own timers keep the clock's pace.
inline constexpr int kLongStepMs = 40;

// The first loop step of a 16 ms fixed-step run whose clock has reached ms (from the start of the
// run), when its script's line "FROM step 40" (kLongStepMs) lengthens the steps after step from.
int LongStepFrame(int from, int ms);
// The script line "FROM step 40" (kLongStepMs), with its end.
std::string LongStepLine(int from);

// Polls done() every 20 ms until it holds; false once deadlineSeconds of real time have passed (a
// guard against a hang only, never a measurement).
bool WaitUntil(const std::function<bool()>& done, int deadlineSeconds = 120);

// A script's `hold` that the test lets go: the line "FRAME hold PATH" stops the run at FRAME until
// ready() holds (a request a peer has answered), so that what follows FRAME never depends on how
// fast the peer's answer came in real time. ready() is looked at every 20 ms; after 120 s it is let
// go anyway, failing the test (a hang guard).
struct HoldRelease {
    int frame;
    std::string path;
    std::function<bool()> ready;
    // The script line that holds the run.
    std::string Line() const { return std::to_string(frame) + " hold " + path + "\n"; }
};
// Keeps the calling thread on one core (the first it may use) while it lives: the peers' threads
// and the runs it starts meanwhile inherit it, so that the game and what it waits for take turns on
// that core.
class OneCore {
public:
    OneCore();
    ~OneCore();
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t mBefore;
    bool mPinned = false;
};
// Whether every byte sent to the loopback peer listening on port (IPv4) has been read by it: none
// waits in any of its connections, accepted or not (from /proc/net/tcp). A loopback send lands in the
// peer's socket within the sender's call, so while a run holds, this tells the peer has read all the
// run sent; a query of the peer made after it (which takes the peer's lock) then returns only once
// what it read has been handled and answered. A hold's ready() that waits for this never waits for a
// request the run has not sent, so holds of it may be put wherever answers must be in.
bool LoopbackDrained(uint16_t port);
// Holds at frames from, from + every, ... up to to (in files name-FRAME in dir), each let go once run
// holds at it (its log says so), nothing waits unread in the sockets of the peer listening on port
// and then syncWithPeer() (a query of the peer, which takes its lock) has returned: through a chain
// of requests each sent when the answer to the one before is in, every link is answered within
// `every` frames however slow the peer's thread. run may be started after the holds are made (they
// keep a reference to it).
std::vector<HoldRelease> CaughtUpHolds(const testsupport::TempDir& dir, const std::string& name,
                                       const Started& run, uint16_t port,
                                       const std::function<void()>& syncWithPeer, int from, int to,
                                       int every);
// The script's lines with each hold's line put in at its frame, before the script's own lines of
// that frame (a script's frames never go backwards, so hold lines cannot simply be appended).
std::string WithHolds(const std::string& script, const std::vector<HoldRelease>& holds);
// Waits for the started run as WaitHalvorn does, writing each hold's file once its ready() holds.
RunResult WaitHalvornReleasing(Started& run, const std::vector<HoldRelease>& holds);
// A hold at frame (its file dir + "/" + name) let go once the peer has answered each command at least
// the given number of times.
HoldRelease AnsweredHold(const testsupport::TempDir& dir, const std::string& name, int frame,
                         const testpeers::GameServerPeer& peer, std::vector<std::pair<uint32_t, size_t>> commands);
// Whether the newest run started in dir has logged fragment so far (its stderr, "run*.err").
bool RunLogged(const testsupport::TempDir& dir, const std::string& fragment);
// The line the game logs in the step it sends its login to the game server.
inline constexpr const char* kLoginSentLine = "SplashUIComp: the platform login is in; logging in to the game server";
// A hold at frame (its file dir + "/" + name) for a request whose sending the game logs with
// sentLine: the start-up's steps take real time, so the request may not have gone out by the frame.
// Let go once the game holds there and either has not logged sentLine (nothing to wait for) or
// answered() holds.
HoldRelease SentHold(const testsupport::TempDir& dir, const std::string& name, int frame, const std::string& sentLine,
                     std::function<bool()> answered);
// SentHold waiting until the peer has answered each command at least the given number of times.
HoldRelease AnsweredSentHold(const testsupport::TempDir& dir, const std::string& name, int frame,
                             const std::string& sentLine, const testpeers::GameServerPeer& peer,
                             std::vector<std::pair<uint32_t, size_t>> commands);
// A hold at frame until the peer has answered the requests for the account's data, asked in the step
// that logs the login's acceptance.
HoldRelease AccountAskedHold(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer, int frame);
// The holds of a login to the demo account at loginFrame: the login, then the account's data
// (asked in the step that logs the login's acceptance), 6 frames on.
std::vector<HoldRelease> AccountHolds(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer,
                                      int loginFrame);
// The holds of an online run (OnlineRunArgs; its script's own lines from frame 286 on) of the demo
// account on a home past the tutorial, up to the hall's page: the login and the account's data
// (AccountHolds at loginFrame), then the hall's first requests (sent as the main menu's world is
// built) at hallFrame and its list, 310 (asked once the classic list's answer is in), 5 frames on.
std::vector<HoldRelease> HallHolds(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer,
                                   int loginFrame = 120, int hallFrame = 280);
// The frames of HallHolds' holds.
std::vector<int> HallHoldFrames(int loginFrame = 120, int hallFrame = 280);
// The lines HallHolds puts in before a script's own lines (those from frame 286 on), for a test
// that finds its lines by number in the game's log.
inline constexpr int kHallHoldLines = 4;
// A hold at frame until the peer has answered its count-th request of command.
HoldRelease AnsweredHold(const testsupport::TempDir& dir, int frame, const testpeers::GameServerPeer& peer,
                         uint32_t command, size_t count = 1);
// Starts a run as StartHalvorn does and waits for it as WaitHalvornReleasing does (the holds' lines
// must be in its script).
RunResult RunReleasing(const testsupport::TempDir& dir, std::vector<std::string> args, std::vector<std::string> extraEnv,
                       const std::vector<HoldRelease>& holds);

// One event of the small analytics client's store (a home's Documents/corvane_analysis.db): its
// JSON text and its status (1 waiting, 2 being sent).
struct KelvraStoredEvent {
    std::string content;
    int status = 0;
};

// The store's events, oldest first; none when the store cannot be read.
std::vector<KelvraStoredEvent> KelvraStoredEvents(const std::string& dbPath);

// A saved Zimo login as the platform bridge writes it in a home's Documents/NuboSDKAuth.dat
// (little-endian counts): flag 0, an empty text, platform 2, the open id, then an empty token and
// three empty texts.
std::string SavedZimoLogin(const std::string& openId);

// The state lines of a draw state list (Shader/DrawStates.txt, HALVORN_DRAW_STATES_OUT); comments
// and blank lines left out.
std::set<std::string> DrawStateLines(const std::string& text);

// Points HALVORN_URL_REGISTRY and HALVORN_PASTEBOARDS of this process at dir + "/registry" and
// dir + "/pasteboards" while it lives, so that messaging-app peers started here meet a run given
// Env() there.
class MessagingAppFolders {
public:
    explicit MessagingAppFolders(const testsupport::TempDir& dir);
    ~MessagingAppFolders();
    MessagingAppFolders(const MessagingAppFolders&) = delete;
    MessagingAppFolders& operator=(const MessagingAppFolders&) = delete;
    std::vector<std::string> Env() const;

private:
    std::string mRegistry;
    std::string mPasteboards;
};

} // namespace e2e
