#include "ShellApplication.h"

#include "AppDelegate.h"
#include "EAGLView.h"
#include "EventTrace.h"
#include "FramePacer.h"
#include "GLESContext.h"
#include "GameConfig.h"
#include "GameControllerGUIComp.h"
#include "HostBundleInfo.h"
#include "HostAwaitedWork.h"
#include "HostLocation.h"
#include "HostOpenURL.h"
#include "HostPasteboard.h"
#include "HostPaths.h"
#include "HostRunLoop.h"
#include "HostStartHeap.h"
#include "HostStartStages.h"
#include "HostTempFiles.h"
#include "HostURLRegistry.h"
#include "MainMenuGUIComp.h"
#include "NP2DSTextureCache.h"
#include "NPGUIDesktop.h"
#include "NPGUITouchProc.h"
#include "NPRender.h"
#include "PlayerManager.h"
#include "RunEventPost.h"
#include "SceneMenuGUIComp.h"
#include "ScreenShotUtil.h"
#include "ShellSignals.h"
#include "ShellWindow.h"
#include "ViewController.h"
#include "r3aFrameWork.h"
#include "r3aImeController.h"
#include "r3aLog.h"
#include "r3aTimer.h"

#include <SDL.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <pthread.h>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace shell {

namespace {

ShellApplication* sShared = nullptr;

// Where the virtual clock of --fixed-step starts: far enough from 0 that nothing reads it as unset.
constexpr int64_t kVirtualClockStartMs = 1000000;
// How long a step away in another application waits for its answer URL, in milliseconds.
constexpr int kAwayStepWaitMs = 8;
// How often a held loop looks for the file that lets it go on.
constexpr Uint32 kHoldPollMs = 5;
// A timed loop waiting for the first frame wakes this long after it falls due: the engine's clock
// and the loop's are read apart.
constexpr int64_t kDueWakeMarginMicros = 100;

// Names given on the command line or in a script are relative to where the program was started;
// the launch changes the working directory to the content folder.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        return path;
    }
    return std::string(cwd) + "/" + path;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Output that cannot be written (a closed pipe) ends the program with a failure, not a crash.
int FlushedStatus(FILE* stream, int status) {
    return fflush(stream) != 0 || ferror(stream) != 0 ? kExitRuntimeFailure : status;
}

void LogRemovedTemporaries(const std::vector<std::string>& removed) {
    for (const std::string& path : removed) {
        r3aLog("Shell: removed %s, a temporary file no write will complete", path.c_str());
    }
}

// Delays of the main run loop pass on the frame clock, which --fixed-step drives.
double FrameClockSeconds() {
    return static_cast<double>(r3aTimerGetUST()) / 1000.0;
}

} // namespace

int ShellApplication::Main(int argc, char** argv) {
    host::MarkStartStage("loader");
    // Before anything of size is allocated: the start's allocations land on the prepared heap.
    host::PrepareStartHeap();
    // First, before any thread exists: every thread started later inherits the dispositions.
    InstallTerminationSignals();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    CommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case CommandLineAction::ShowHelp:
            fputs(UsageText().c_str(), stdout);
            return FlushedStatus(stdout, kExitOk);
        case CommandLineAction::ShowVersion:
            printf("%s\n", VersionText());
            return FlushedStatus(stdout, kExitOk);
        case CommandLineAction::Error:
            fprintf(stderr, "halvorn: %s\n%s", line.error.c_str(), UsageText().c_str());
            return kExitUsage;
        case CommandLineAction::Run:
            break;
    }
    ShellOptions options = line.options;
    // Folders the environment names relatively mean the same place as relative flags do.
    host::SetLaunchDirectory(Absolute("."));
    options.contentDir = Absolute(options.contentDir);
    if (!IsFolder(options.contentDir)) {
        fprintf(stderr, "halvorn: --content: '%s' is not a folder\n%s", options.contentDir.c_str(),
                UsageText().c_str());
        return kExitUsage;
    }
    options.homeDir = Absolute(options.homeDir);
    options.screenshotPath = Absolute(options.screenshotPath);

    std::vector<ScriptEvent> script;
    if (!options.scriptPath.empty()) {
        ScriptParse parsed = LoadScript(options.scriptPath);
        if (!parsed.error.empty()) {
            fprintf(stderr, "halvorn: %s\n", parsed.error.c_str());
            return kExitUsage;
        }
        script = std::move(parsed.events);
        for (ScriptEvent& event : script) {
            if (event.verb == ScriptVerb::Screenshot) {
                event.text = Absolute(event.text);
            }
        }
    }

    if (options.headless) {
        // Real GLES rendering into an off-screen surface; a caller's explicit choice still wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The sound system opens no device.
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    int status = kExitOk;
    {
        ShellApplication application(std::move(options), std::move(script));
        status = application.Run();
    }
    if (int signalNumber = TerminationSignal()) {
        // The game shut down in order; the caller still learns what ended it.
        EndBySignal(signalNumber);
    }
    return status;
}

ShellApplication* ShellApplication::Shared() {
    return sShared;
}

ShellApplication::ShellApplication(ShellOptions options, std::vector<ScriptEvent> script)
    : mOptions(std::move(options)), mScript(std::move(script)) {
    mKeepFrames = !mOptions.screenshotPath.empty() || mScript.Wants(ScriptVerb::Screenshot);
    mSkipUnreadPixels = mOptions.headless && !mOptions.drawEveryFrame;
}

ShellApplication::~ShellApplication() {
    if (mVideoStarted) {
        Finish();
    }
    if (sShared == this) {
        sShared = nullptr;
    }
}

int ShellApplication::Run() {
    if (Start()) {
        while (Step()) {
        }
    }
    return Finish();
}

bool ShellApplication::Start() {
    // Opened before the launch changes into the content folder, so a relative name means what
    // the caller meant; the launch's own events are traced as frame 0.
    if (!mOptions.traceEventsPath.empty() && !HalvornGame::EventTrace::StartFile(mOptions.traceEventsPath)) {
        fprintf(stderr, "halvorn: --trace-events: cannot write %s\n", mOptions.traceEventsPath.c_str());
        mStatus = kExitRuntimeFailure;
        return false;
    }
    // The shell makes its own touches from the mouse and from fingers; no synthesised twins.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL would turn SIGTERM and SIGINT into a quit event that only the loop sees, long after a
    // slow launch; the shell handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "halvorn: no video system: %s\n", SDL_GetError());
        HalvornGame::EventTrace::Stop();
        mStatus = kExitRuntimeFailure;
        return false;
    }
    mVideoStarted = true;
    host::MarkStartStage("video system");
    // Typed text reaches the game through its keyboard controller, not the window system's IME.
    SDL_StopTextInput();
    SetDeviceClass(mOptions.deviceClass);
    if (mOptions.fixedStepMs) {
        r3a::TimerUseVirtualClock(kVirtualClockStartMs);
    }
    if (!mOptions.homeDir.empty()) {
        host::SetHomeOverride(mOptions.homeDir);
    }
    host::SetBundleDirectory(mOptions.contentDir);
    host::SetRunLoopClock(&FrameClockSeconds);
    // The file layer sweeps the home when the engine starts; the shared pasteboards are swept here,
    // keeping what other running programs are writing.
    LogRemovedTemporaries(host::SweepTemporaries(host::PasteboardPath(), 1, host::TemporarySweep::Stale));
    sShared = this;
    // The keyboard controller takes the GUI's input requests from the launch on.
    r3aImeController* keyboard = r3aImeController::sharedInstance();
    keyboard->SetSystemTextInput(!mOptions.headless);
    keyboard->Register();
    mDelegate = std::make_unique<AppDelegate>(mOptions);
    host::MarkStartStage("shell");
    if (!mDelegate->didFinishLaunchingWithOptions()) {
        fprintf(stderr, "halvorn: cannot start: no window or no OpenGL ES 2 context\n");
        mStatus = kExitRuntimeFailure;
        return false;
    }
    mLaunched = true;
    ViewController* controller = mDelegate->viewController();
    FramePacer::Mode mode = FramePacer::Mode::Timer;
    if (mOptions.headless) {
        // On a virtual clock, waiting for real time would only make the run slower.
        mode = mOptions.fixedStepMs ? FramePacer::Mode::Unpaced : FramePacer::Mode::Timer;
        controller->context->WaitForEachFrame(true);
    } else if (controller->context->EnableVSync()) {
        mode = FramePacer::Mode::VSync;
    }
    mPacer = std::make_unique<FramePacer>(mode);
    EnterLoopPhase();
    ListenForAppURLs();

    // A launch URL arrives after the launch and before the application becomes active.
    if (mOptions.openUrl) {
        mDelegate->openURL(*mOptions.openUrl, "");
    }
    BecomeActive();
    SettleActivity();
    return true;
}

bool ShellApplication::Step() {
    if (!mLaunched || mLoopEnded) {
        return false;
    }
    const uint64_t frame = mLoopSteps;
    if (mOptions.frames && frame >= *mOptions.frames) {
        return EndLoop();
    }
    if (!mHoldUntilFile.empty()) {
        if (int signalNumber = TerminationSignal(); signalNumber != 0) {
            r3aLog("Shell: signal %d while held, ending", signalNumber);
            return EndLoop();
        }
        if (access(mHoldUntilFile.c_str(), F_OK) != 0) {
            SDL_Delay(kHoldPollMs);
            return true;
        }
        r3aLog("Shell: %s is there, the loop goes on", PrintableText(mHoldUntilFile).c_str());
        mHoldUntilFile.clear();
    }
    ViewController* controller = mDelegate->viewController();
    const auto stepStart = std::chrono::steady_clock::now();
    if (mOptions.fixedStepMs) {
        r3a::TimerAdvanceVirtual(mScriptStepMs.value_or(*mOptions.fixedStepMs));
    }
    HalvornGame::EventTrace::SetFrame(frame);
    DeliverScript(frame);
    if (!mHoldUntilFile.empty()) {
        // The step begins again once the file is there, with the rest of its script lines.
        return true;
    }
    PumpEvents();
    // Work handed to the main thread and delayed performs run whether or not the game is active.
    host::RunDueTasks();
    if (!mActive && mURLListener) {
        // Away in another application the game draws nothing, so an unpaced loop would race
        // through its steps before the other application could answer: each step gives it a
        // moment, and ends as soon as the answer is there.
        mURLListener->WaitForURLs(kAwayStepWaitMs);
    }
    DeliverAppURLs();
    SettleActivity();
    if (int signalNumber = TerminationSignal(); signalNumber != 0 && !mQuitRequested) {
        r3aLog("Shell: signal %d, ending", signalNumber);
        mQuitRequested = true;
    }
    if (mQuitRequested) {
        return EndLoop();
    }
    uint64_t presented = controller->framesPresented();
    // A location request made in the last frame is answered before this one.
    host::PumpLocation();
    if (DisplayLink* link = controller->displayLink()) {
        link->Refresh();
    }
    WritePendingScreenshots();
    mLoopSteps = frame + 1;
    // Until the first frames are due, the loop would only wait: a start-up that could not draw its
    // states ahead has them drawn then, so that the GL driver prepares their code before a frame.
    std::function<bool()> idle;
    if (!mStartStatesWarmed && controller->view() != nullptr) {
        controller->view()->setFramebuffer();
        idle = [this] {
            mStartStatesWarmed = !r3aFrameWorkWarmNextStartState();
            return !mStartStatesWarmed;
        };
    }
    if (mOptions.headless && mOptions.fixedStepMs &&
        (host::AwaitedWorkInFlight() > 0 || host::AwaitedDeadlinePassed(r3aTimerGetUST()))) {
        // An unpaced step costs well under a millisecond, and the answer of an HTTP exchange or a
        // worker comes in real time, as does a timer's task on its own thread: while one is awaited,
        // a step lasts at least a quarter of the virtual time it stands for, so that the clock
        // cannot run past an answer given in time.
        const uint32_t stepMs = mScriptStepMs.value_or(*mOptions.fixedStepMs);
        std::this_thread::sleep_until(stepStart + std::chrono::microseconds(stepMs * 250));
    }
    // Until the first frame is drawn, a timed loop wakes when it falls due instead of up to a
    // refresh later (a little after, so that the engine's clock has surely entered the due
    // millisecond).
    int64_t dueInMicros = -1;
    if (!mFirstFrameLogged && mPacer->mode() == FramePacer::Mode::Timer) {
        if (const int64_t due = r3aFrameWorkMicrosUntilFrameDue(); due >= 0) {
            dueInMicros = due + kDueWakeMarginMicros;
        }
    }
    mPacer->EndStep(controller->framesPresented() != presented, idle, dueInMicros);
    return true;
}

bool ShellApplication::EndLoop() {
    mLoopEnded = true;
    if (!mOptions.screenshotPath.empty()) {
        DrawUndrawnFrame("the exit screenshot");
    }
    WritePendingScreenshots();
    return false;
}

int ShellApplication::Finish() {
    if (mFinished) {
        return mStatus;
    }
    mFinished = true;
    if (mLaunched) {
        if (!mLoopEnded) {
            EndLoop();
        }
        mDelegate->applicationWillTerminate();
        if (!mOptions.screenshotPath.empty()) {
            WriteScreenshot(mOptions.screenshotPath);
        }
        ViewController* controller = mDelegate->viewController();
        r3aLog("Shell: %" PRIu64 " loop steps, %" PRIu64 " frame steps, %" PRIu64 " frames presented, %" PRIu64
               " drawn with their pixels",
               mLoopSteps, controller->frameSteps(), controller->framesPresented(), mFramesWithPixels);
        mStatus = mScreenshotFailed ? kExitRuntimeFailure : kExitOk;
    }
    if (!mVideoStarted) {
        // Nothing was started beyond, perhaps, the event trace, which the failed start closed.
        return mStatus;
    }
    StopAppURLs();
    mDelegate.reset();
    // The game has stopped writing: whatever temporary of ours is left will never be renamed.
    LogRemovedTemporaries(
        host::SweepTemporaries(host::HomeDirectory(), host::kTemporarySweepDepth, host::TemporarySweep::Own));
    LogRemovedTemporaries(host::SweepTemporaries(host::PasteboardPath(), 1, host::TemporarySweep::Own));
    r3aImeController::sharedInstance()->Unregister();
    sShared = nullptr;
    SDL_Quit();
    HalvornGame::EventTrace::Stop();
    if (mOptions.fixedStepMs) {
        // The shut-down that follows (analytics and network threads ending) still waits on
        // timers: the clock runs on from the run's time rather than jumping to the time of day.
        r3a::TimerLetVirtualRun();
    }
    return mStatus;
}

namespace {

// The first control named name that is shown with all its parents, depth first, children from the
// front: the one a player sees (and reaches) first.
NPGUIControl* ShellShownControl(NPGUIControl* control, const std::string& name) {
    if (control == nullptr || !control->GetVisible()) {
        return nullptr;
    }
    if (control->GetName() == name) {
        return control;
    }
    for (NPGUIControl* child : control->GetChildren()) {
        if (NPGUIControl* found = ShellShownControl(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void ShellApplication::ClickControl(const ScriptEvent& event) {
    NPGUIControl* control = ShellShownControl(NPGUIDesktop::sInstance, event.text);
    if (control == nullptr) {
        r3aLog("Script line %d: no shown control named %s to click", event.line,
               PrintableText(event.text).c_str());
        return;
    }
    if (!mActive) {
        r3aLog("Script line %d: click dropped, the application is not active", event.line);
        return;
    }
    const NPRect rect = control->GetRenderRealRTAbs();
    const DevicePoint point{0.5f * static_cast<float>(rect.left + rect.right),
                            0.5f * static_cast<float>(rect.top + rect.bottom)};
    r3aLog("Script line %d: click %s at (%.1f, %.1f)", event.line, PrintableText(event.text).c_str(),
           static_cast<double>(point.x), static_cast<double>(point.y));
    // A finger of its own, pressed and lifted in one step as a quick tap arrives, with an identity
    // like any other finger's: the run's pads take no touch without a valid one.
    RenderTouch(TouchIdentities::ScriptClickKey(), TouchPhase::Began, point);
    RenderTouch(TouchIdentities::ScriptClickKey(), TouchPhase::Ended, point);
}

void ShellApplication::DeliverScript(uint64_t frame) {
    ViewController* controller = mDelegate->viewController();
    if (mScriptSlideUntil && frame >= *mScriptSlideUntil) {
        mScriptSlideUntil.reset();
        PressRunKey(RunKey::Slide, false);
    }
    while (const ScriptEvent* event = mScript.Next(frame)) {
        switch (event->verb) {
            case ScriptVerb::TouchDown:
            case ScriptVerb::TouchMove:
            case ScriptVerb::TouchUp: {
                if (!mActive) {
                    // An application in the background gets no touches.
                    r3aLog("Script line %d: touch dropped, the application is not active", event->line);
                    break;
                }
                DevicePoint point{event->x, event->y};
                const bool down = mScriptTouches.IsDown(event->id);
                if (event->verb == ScriptVerb::TouchDown) {
                    if (down || AdmitTouch()) {
                        controller->touchesBegan(mScriptTouches.Down(event->id, point));
                    }
                } else if (!down) {
                    // Not down, or ignored when it went down: as for a finger, nothing to report.
                } else if (event->verb == ScriptVerb::TouchMove) {
                    controller->touchesMoved(mScriptTouches.Move(event->id, point));
                } else {
                    controller->touchesEnded(mScriptTouches.Up(event->id, point));
                }
                break;
            }
            case ScriptVerb::ResignActive:
                ResignActive();
                break;
            case ScriptVerb::BecomeActive:
                BecomeActive();
                break;
            case ScriptVerb::Text:
                ScriptText(*event);
                break;
            case ScriptVerb::Key:
                ScriptKey(*event);
                break;
            case ScriptVerb::OpenUrl:
                mDelegate->openURL(event->text, "");
                break;
            case ScriptVerb::Screenshot:
                mPendingScreenshots.push_back(event->text);
                break;
            case ScriptVerb::GlChanged:
                MarkTexturesChanged(*event);
                break;
            case ScriptVerb::Post:
                r3aLog("Script line %d: posting %u/%u", event->line, event->category, event->id);
                if (event->category == kPostAICategory) {
                    HalvornGame::PostToAIManager(static_cast<int32_t>(event->category),
                                                 static_cast<int32_t>(event->id));
                } else {
                    HalvornGame::PostToEntityManager(static_cast<int32_t>(event->category),
                                                     static_cast<int32_t>(event->id));
                }
                break;
            case ScriptVerb::Click: {
                if (!event->text.empty()) {
                    ClickControl(*event);
                    break;
                }
                SDL_Event press{};
                press.type = SDL_MOUSEBUTTONDOWN;
                press.button.windowID = mDelegate->window()->Id();
                press.button.button = SDL_BUTTON_LEFT;
                press.button.state = SDL_PRESSED;
                press.button.clicks = 1;
                press.button.x = static_cast<int32_t>(event->x);
                press.button.y = static_cast<int32_t>(event->y);
                SDL_Event release = press;
                release.type = SDL_MOUSEBUTTONUP;
                release.button.state = SDL_RELEASED;
                SDL_PushEvent(&press);
                SDL_PushEvent(&release);
                break;
            }
            case ScriptVerb::EndRun:
                if (HalvornGame::PlayerManager::self != nullptr &&
                    HalvornGame::PlayerManager::self->ReqFallDeath()) {
                    r3aLog("Script line %d: the run ends as a fall", event->line);
                } else {
                    r3aLog("Script line %d: end-run dropped, no runner is playing", event->line);
                }
                break;
            case ScriptVerb::Step:
                if (mOptions.fixedStepMs) {
                    mScriptStepMs = event->id;
                    r3aLog("Script line %d: the clock steps %u ms from the next step on", event->line,
                           event->id);
                } else {
                    r3aLog("Script line %d: step dropped, the clock is not virtual (no --fixed-step)",
                           event->line);
                }
                break;
            case ScriptVerb::Hold:
                r3aLog("Script line %d: the loop holds until %s exists", event->line,
                       PrintableText(event->text).c_str());
                mHoldUntilFile = event->text;
                return;
            case ScriptVerb::Quit: {
                // The same path as closing the window.
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                if (SDL_PushEvent(&quit) != 1) {
                    mQuitRequested = true;
                }
                return;
            }
        }
    }
}

void ShellApplication::MarkTexturesChanged(const ScriptEvent& event) {
    NP2DSTextureCache* table = NP2DSTextureCache::sInstance;
    if (table == nullptr) {
        r3aLog("Script line %d: gl-changed dropped, there is no texture table", event.line);
        return;
    }
    uint32_t marked = 0;
    for (uint32_t id = 0; id < table->GetSlotCount(); ++id) {
        if (table->IsIDInUse(id)) {
            table->SetGLChanged(id);
            ++marked;
        }
    }
    r3aLog("Script line %d: %u textures marked as made again", event.line, marked);
}

void ShellApplication::ScriptText(const ScriptEvent& event) {
    r3aImeController* keyboard = r3aImeController::sharedInstance();
    if (!keyboard->IsEditing()) {
        // The text itself stays out of the log: it may be a password.
        r3aLog("Script line %d: text dropped, no text field is focused", event.line);
        return;
    }
    // Typed one character at a time, as keys would be: each is a change the limits apply to.
    for (char32_t c : r3aImeController::DecodeUtf8(event.text)) {
        if (!keyboard->IsEditing()) {
            break;
        }
        keyboard->InsertText(std::u32string(1, c));
    }
}

void ShellApplication::ScriptKey(const ScriptEvent& event) {
    if (std::optional<RunKey> runKey = RunKeyFromName(event.text)) {
        if (r3aImeController::sharedInstance()->IsEditing()) {
            r3aLog("Script line %d: key %s dropped, a text field is editing", event.line, event.text.c_str());
            return;
        }
        PressRunKey(*runKey, true);
        if (*runKey == RunKey::Slide) {
            // A slide lasts while the key is held: a player's press holds it for a moment, so the
            // finger lifts some steps later (a second press while held holds it on from then).
            mScriptSlideUntil = mLoopSteps + ScriptSlideSteps();
            return;
        }
        // A tap: pressed and released within the step.
        PressRunKey(*runKey, false);
        return;
    }
    std::optional<ImeEditKey> key = r3aImeController::KeyFromName(event.text);
    if (!key) {
        r3aLog("Script line %d: unknown key '%s' ignored", event.line, PrintableText(event.text).c_str());
        return;
    }
    r3aImeController* keyboard = r3aImeController::sharedInstance();
    if (!keyboard->IsEditing()) {
        r3aLog("Script line %d: key %s dropped, no text field is focused", event.line, event.text.c_str());
        return;
    }
    keyboard->PressKey(*key);
}

void ShellApplication::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
}

void ShellApplication::HandleEvent(const SDL_Event& event) {
    ShellWindow* window = mDelegate->window();
    switch (event.type) {
        case SDL_QUIT:
            mQuitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != window->Id()) {
                break;
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ResignActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    BecomeActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    ResignActive();
                    // The game hears it is going away before it hears it is in the background.
                    SettleActivity();
                    if (!mInBackground) {
                        mInBackground = true;
                        mDelegate->applicationDidEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (mInBackground) {
                        mInBackground = false;
                        mDelegate->applicationWillEnterForeground();
                    }
                    BecomeActive();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    mDelegate->viewController()->view()->layoutSubviews();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN && ReturnByTap()) {
                break;
            }
            PlatformTouch(TouchIdentities::MouseKey(),
                          event.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0) {
                break;
            }
            PlatformTouch(TouchIdentities::MouseKey(), TouchPhase::Moved,
                          {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_MOUSEWHEEL:
            // The wheel zooms what follows it (the head-picture window); the game itself ignores it.
            if (event.wheel.which != SDL_TOUCH_MOUSEID && mActive && NPGUITouchProc::sInstance != nullptr) {
                int mouseX = 0;
                int mouseY = 0;
                SDL_GetMouseState(&mouseX, &mouseY);
                const DevicePoint point =
                    WindowToRenderPoint({static_cast<float>(mouseX), static_cast<float>(mouseY)}, window->Size(),
                                        window->DrawableSize(), GetScreenSizeInPixels());
                const float steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                    : event.wheel.preciseY;
                NPGUITouchProc::sInstance->OnWheel(static_cast<int32_t>(std::lround(point.x)),
                                                   static_cast<int32_t>(std::lround(point.y)), steps);
            }
            break;
        case SDL_TEXTINPUT:
            // Delivered only while the keyboard controller has text input switched on.
            r3aImeController::sharedInstance()->InsertUtf8(event.text.text);
            break;
        case SDL_KEYDOWN:
            KeyDown(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            KeyUp(event.key.keysym.sym);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            DeviceSize size = window->Size();
            if (event.type == SDL_FINGERDOWN && ReturnByTap()) {
                break;
            }
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            PlatformTouch({event.tfinger.touchId, event.tfinger.fingerId}, phase,
                          {event.tfinger.x * size.width, event.tfinger.y * size.height});
            break;
        }
        default:
            break;
    }
}

void ShellApplication::KeyDown(int32_t keyCode, bool repeat) {
    std::optional<ImeEditKey> key;
    switch (keyCode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = ImeEditKey::Return;
            break;
        case SDLK_BACKSPACE:
            key = ImeEditKey::Backspace;
            break;
        case SDLK_DELETE:
            key = ImeEditKey::Delete;
            break;
        case SDLK_LEFT:
            key = ImeEditKey::Left;
            break;
        case SDLK_RIGHT:
            key = ImeEditKey::Right;
            break;
        case SDLK_HOME:
            key = ImeEditKey::Home;
            break;
        case SDLK_END:
            key = ImeEditKey::End;
            break;
        case SDLK_SPACE:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_ESCAPE:
        case SDLK_p:
            // A held key's repeats would tap again, or pause and resume in turn.
            if (!repeat) {
                PressRunKey(keyCode == SDLK_DOWN     ? RunKey::Slide
                            : keyCode == SDLK_ESCAPE ? RunKey::Back
                            : keyCode == SDLK_p      ? RunKey::Pause
                                                     : RunKey::Jump,
                            true);
            }
            return;
        case SDLK_F11:
            if (!repeat) {
                mDelegate->window()->ToggleFullscreen();
            }
            return;
        default:
            return;
    }
    // Without an edit box taking input the keys mean nothing to the game.
    r3aImeController::sharedInstance()->PressKey(*key);
}

void ShellApplication::KeyUp(int32_t keyCode) {
    if (keyCode == SDLK_DOWN) {
        PressRunKey(RunKey::Slide, false);
    }
}

uint64_t ShellApplication::ScriptSlideSteps() const {
    const double stepMs = mOptions.fixedStepMs
                              ? static_cast<double>(mScriptStepMs.value_or(*mOptions.fixedStepMs))
                              : 1000.0 / 60.0;
    return std::max<uint64_t>(1, static_cast<uint64_t>(std::ceil(kScriptSlideHoldMs / stepMs)));
}

std::optional<ShellApplication::RunKey> ShellApplication::RunKeyFromName(const std::string& name) {
    const char* text = name.c_str();
    if (strcasecmp(text, "Space") == 0 || strcasecmp(text, "Up") == 0) {
        return RunKey::Jump;
    }
    if (strcasecmp(text, "Down") == 0) {
        return RunKey::Slide;
    }
    if (strcasecmp(text, "Escape") == 0) {
        return RunKey::Back;
    }
    if (strcasecmp(text, "P") == 0) {
        return RunKey::Pause;
    }
    return std::nullopt;
}

void ShellApplication::PressRunKey(RunKey key, bool down) {
    switch (key) {
        case RunKey::Jump:
            // A tap: the jump does not last while the key is held.
            if (down && !r3aImeController::sharedInstance()->IsEditing()) {
                HalfTouch(true, TouchPhase::Began);
                HalfTouch(true, TouchPhase::Ended);
            }
            break;
        case RunKey::Slide:
            if (!down) {
                // Lifted even while a field edits, so that no finger stays down.
                HalfTouch(false, TouchPhase::Ended);
            } else if (!r3aImeController::sharedInstance()->IsEditing()) {
                HalfTouch(false, TouchPhase::Began);
            }
            break;
        case RunKey::Pause:
        case RunKey::Back:
            if (down && !r3aImeController::sharedInstance()->IsEditing()) {
                PauseKey(key == RunKey::Back);
            }
            break;
    }
}

void ShellApplication::PauseKey(bool back) {
    // The pause page comes first: the running display may still take a pause while it is up.
    if (HalvornGame::GameControllerGUIComp::OnPauseKey()) {
        r3aLog("Shell: pause key: taken by the pause page");
        return;
    }
    // Outside a run, or while the run cannot be paused, the key does nothing.
    if (HalvornGame::SceneMenuGUIComp::OnPauseKey()) {
        r3aLog("Shell: pause key: the run pauses");
        return;
    }
    if (!back) {
        return;
    }
    // Escape is the way back: the topmost dialog closes first, one a press, wherever it is up.
    if (HalvornGame::MainMenuGUIComp::CloseTopDialog()) {
        r3aLog("Shell: escape key: the topmost dialog closed");
        return;
    }
    // In the main menu, with no dialog up: whatever page is up, the hall comes back.
    if (HalvornGame::MainMenuGUIComp::BackToHall()) {
        r3aLog("Shell: escape key: back to the hall");
    }
}

void ShellApplication::HalfTouch(bool jumpHalf, TouchPhase phase) {
    const DeviceSize screen = GetScreenSizeInPixels();
    const bool jumpLeft =
        HalvornGame::GameConfig::self != nullptr && HalvornGame::GameConfig::self->IsJumpAreaLeft();
    const bool left = jumpHalf == jumpLeft;
    const DevicePoint point{screen.width * (left ? 0.25f : 0.75f), screen.height * 0.5f};
    RenderTouch(TouchIdentities::KeyboardKey(jumpHalf ? 0 : 1), phase, point);
}

void ShellApplication::PlatformTouch(TouchIdentities::Key key, TouchPhase phase, DevicePoint windowPoint) {
    ShellWindow* window = mDelegate->window();
    RenderTouch(
        key, phase,
        WindowToRenderPoint(windowPoint, window->Size(), window->DrawableSize(), GetScreenSizeInPixels()));
}

void ShellApplication::RenderTouch(TouchIdentities::Key key, TouchPhase phase, DevicePoint point) {
    if (!mActive) {
        return;
    }
    ViewController* controller = mDelegate->viewController();
    std::optional<uint32_t> live = mIdentities.Find(key);
    switch (phase) {
        case TouchPhase::Began: {
            if (live) {
                return;
            }
            if (!controller->view()->multipleTouchEnabled && mIdentities.LiveCount() > 0) {
                return;
            }
            if (!AdmitTouch()) {
                return;
            }
            uint32_t id = mIdentities.Acquire(key);
            controller->touchesBegan(mTouches.Down(id, point));
            break;
        }
        case TouchPhase::Moved:
            if (live) {
                controller->touchesMoved(mTouches.Move(*live, point));
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (live) {
                mIdentities.Release(key);
                controller->touchesEnded(mTouches.Up(*live, point, phase == TouchPhase::Cancelled));
            }
            break;
        case TouchPhase::Stationary:
            break;
    }
}

bool ShellApplication::AdmitTouch() {
    const size_t live = mTouches.LiveCount() + mScriptTouches.LiveCount();
    if (live < kMaxLiveTouches) {
        return true;
    }
    // Said once per touch: its moves and its lift are dropped without a word.
    r3aLog("Touch ignored: %zu touches are down already", live);
    return false;
}

void ShellApplication::CancelTouches() {
    // Going to the background cancels every touch, as the phone does, so none stays down.
    std::vector<TouchSample> cancelled = mTouches.CancelAll();
    std::vector<TouchSample> scripted = mScriptTouches.CancelAll();
    mScriptSlideUntil.reset();
    cancelled.insert(cancelled.end(), scripted.begin(), scripted.end());
    mIdentities.ReleaseAll();
    if (!cancelled.empty()) {
        mDelegate->viewController()->touchesCancelled(cancelled);
    }
}

void ShellApplication::ListenForAppURLs() {
    mURLListener = std::make_unique<host::URLListener>();
    mURLListener->Listen(host::BundleURLSchemes());
    mMainThread = std::this_thread::get_id();
    host::SetLeaveForAppHandler([] {
        if (ShellApplication* shared = Shared()) {
            shared->LeaveForApp();
        }
    });
}

void ShellApplication::LeaveForApp() {
    // The other application comes to the front before it has the URL, so before it can answer.
    // The game resigns at once: a resign queued for a later step could come after an answer taken
    // in this one, and leave the game away for good. Another thread's open is settled where the
    // URLs are taken.
    if (std::this_thread::get_id() == mMainThread) {
        ResignActive();
    } else {
        mLeavePending.store(true);
    }
}

void ShellApplication::DeliverAppURLs() {
    if (!mURLListener) {
        return;
    }
    std::vector<std::string> urls = mURLListener->TakeURLs();
    // Told before its URL was sent, so before any answer just taken: the leave comes first.
    if (mLeavePending.exchange(false)) {
        ResignActive();
    }
    for (const std::string& url : urls) {
        r3aLog("Shell: URL from another application: %s", host::RedactURLForLog(url).c_str());
        mDelegate->openURL(url, "");
    }
    // As on the phone, the application hears the URL first and becomes active after it.
    if (!urls.empty()) {
        BecomeActive();
    }
}

void ShellApplication::StopAppURLs() {
    host::SetLeaveForAppHandler(nullptr);
    if (mURLListener) {
        mURLListener->Stop();
        mURLListener.reset();
    }
    host::ClearRunLoop();
    host::SetRunLoopClock(nullptr);
}

void ShellApplication::ResignActive() {
    if (!mActive) {
        return;
    }
    CancelTouches();
    mActive = false;
    mLeftDuringStep = true;
}

void ShellApplication::BecomeActive() {
    mActive = true;
}

bool ShellApplication::ReturnByTap() {
    // Left for another application, the window keeps its focus, so no focus event brings the game
    // back: the player's click does, as tapping the game does on the phone. That click is no touch.
    if (mActive || mInBackground) {
        return false;
    }
    BecomeActive();
    return true;
}

void ShellApplication::SettleActivity() {
    // Away and back within one step still pauses the game, as a short trip to the background does.
    if (mGameActive && (mLeftDuringStep || !mActive)) {
        mGameActive = false;
        r3aLog("Application will resign active");
        mDelegate->applicationWillResignActive();
    }
    mLeftDuringStep = false;
    if (!mGameActive && mActive) {
        mGameActive = true;
        r3aLog("Application did become active");
        mDelegate->applicationDidBecomeActive();
    }
}

bool ShellApplication::WantsFramePixels() const {
    if (!mSkipUnreadPixels || !mFirstFrameLogged || !mPendingScreenshots.empty() ||
        HalvornGame::ScreenShotUtil::GetIns()->IsRequested()) {
        return true;
    }
    // The game draws every other loop step or so: the frames of a few steps before a picture is
    // taken are drawn whole, so that the last one drawn before it has its pixels.
    const uint64_t horizon = mLoopSteps + kPictureLeadSteps;
    if (mScript.Upcoming(horizon, {ScriptVerb::Screenshot, ScriptVerb::Hold})) {
        return true;
    }
    if (!mOptions.screenshotPath.empty()) {
        return (mOptions.frames && horizon + 1 >= *mOptions.frames) || mScript.Upcoming(horizon, {ScriptVerb::Quit});
    }
    return false;
}

void ShellApplication::DrawUndrawnFrame(const char* what) {
    if (!mLastFrameUndrawn) {
        return;
    }
    // The game has not moved since that frame (it draws every frame it updates), so drawing it as
    // it stands gives that frame's picture.
    ViewController* controller = mDelegate ? mDelegate->viewController() : nullptr;
    if (controller != nullptr && controller->redrawForPicture()) {
        r3aLog("Shell: the last frame was drawn without its pixels; drawn again for %s", what);
    }
}

void ShellApplication::FrameRendered(const EAGLView& view, bool pixels) {
    mLastFrameUndrawn = !pixels;
    if (!pixels) {
        return;
    }
    ++mFramesWithPixels;
    if (!mFirstFrameLogged) {
        mFirstFrameLogged = true;
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - mStartTime;
        host::MarkStartStage("first frame");
        // A state drawn for the first time makes a software rasteriser compile code in the frame.
        r3aLog("Shell: first frame rendered %.1f ms after start, %u of its draw states new to the driver",
               elapsed.count(), NPRender::GetStats().newDrawStates);
    }
    if (mKeepFrames) {
        mLastFrame = view.readPixels();
    }
}

void ShellApplication::FirstFramePresented() {
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - mStartTime;
    host::MarkStartStage("first present");
    r3aLog("Shell: first frame presented %.1f ms after start", elapsed.count());
}

void ShellApplication::WritePendingScreenshots() {
    if (!mPendingScreenshots.empty()) {
        DrawUndrawnFrame("a screenshot");
    }
    for (const std::string& path : mPendingScreenshots) {
        WriteScreenshot(path);
    }
    mPendingScreenshots.clear();
}

void ShellApplication::WriteScreenshot(const std::string& path) {
    if (mLastFrame.Empty()) {
        r3aLog("Screenshot %s not written: no frame was drawn yet", path.c_str());
        mScreenshotFailed = true;
        return;
    }
    if (!WriteScreenshotPng(path, mLastFrame)) {
        mScreenshotFailed = true;
    }
}

} // namespace shell
