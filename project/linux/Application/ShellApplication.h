#pragma once

#include "ScreenshotPng.h"
#include "ShellOptions.h"
#include "ShellScript.h"
#include "TouchIdentities.h"
#include "TouchInput.h"
#include "TouchTracker.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class AppDelegate;
class EAGLView;
union SDL_Event;

namespace host {
class URLListener;
}

namespace shell {

class FramePacer;

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitRuntimeFailure = 1; // no window, no GL context, a screenshot not written
constexpr int kExitUsage = 2;          // bad command line or input script

// The most touches down at once, as many as a touch screen reports; more are ignored until one
// lifts. A touch that never lifts (a broken device, a script) then costs nothing further.
constexpr size_t kMaxLiveTouches = 10;

// The running application: owns the delegate, turns the window system's events into touches and
// life-cycle calls, feeds the input script and runs the main loop, one display refresh per step.
class ShellApplication {
public:
    // The whole program: reads the command line and runs the game. Returns the exit status.
    static int Main(int argc, char** argv);
    // The running application, or null outside Run.
    static ShellApplication* Shared();

    ShellApplication(ShellOptions options, std::vector<ScriptEvent> script);
    ~ShellApplication();
    ShellApplication(const ShellApplication&) = delete;
    ShellApplication& operator=(const ShellApplication&) = delete;

    // Launches, loops until the window closes, the script quits or --frames runs out, then
    // terminates the game in order. Returns the exit status.
    int Run();

    // Run in three parts, for callers that drive the loop themselves (benchmarks, tests).
    // Start launches the game and makes it active; false when it cannot start.
    bool Start();
    // One loop step: script, window events, one display refresh (the game's update and draw).
    // False once the loop has ended (quit, signal, --frames); later calls do nothing.
    bool Step();
    // Terminates the game in order and closes the video system; returns the exit status.
    // Called by the destructor when a caller did not.
    int Finish();
    // Loop steps taken so far; the next step delivers the script lines of this frame.
    uint64_t loopSteps() const { return mLoopSteps; }

    AppDelegate* delegate() const { return mDelegate.get(); }
    const ShellOptions& options() const { return mOptions; }
    bool isActive() const { return mActive; }

    // The application goes to the background (pausing the game) or comes back. Repeats are ignored.
    // The game hears of it at the end of the step's input (SettleActivity).
    void ResignActive();
    void BecomeActive();
    // A click or a finger on the window of an inactive game (not minimised) makes it active; true
    // when it did, and the click is used up.
    bool ReturnByTap();

    // Called by the view controller after the game drew a frame, before it is presented; pixels
    // false when the frame's calls ran with the rasteriser off.
    void FrameRendered(const EAGLView& view, bool pixels = true);
    // Whether the frame about to be drawn needs its pixels: always with a window or
    // --draw-every-frame; headless, for the first frame, a frame a script screenshot or the exit
    // screenshot may show, and a frame the game captures itself.
    bool WantsFramePixels() const;
    // Called by the view controller once the first frame is on the screen.
    void FirstFramePresented();

private:
    bool EndLoop();
    void DeliverScript(uint64_t frame);
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    // Script text and keys go to the keyboard controller while an edit box takes input.
    // The gl-changed verb.
    void MarkTexturesChanged(const ScriptEvent& event);
    void ScriptText(const ScriptEvent& event);
    void ScriptKey(const ScriptEvent& event);
    // The script's click on a control by name (event.text).
    void ClickControl(const ScriptEvent& event);
    // A key pressed or released on the keyboard (an SDL key code); repeat marks the window
    // system's auto-repeat of a held key.
    void KeyDown(int32_t keyCode, bool repeat);
    void KeyUp(int32_t keyCode);
    // The keys that play the run, by their script names: Space or Up, Down, Escape or P.
    enum class RunKey { Jump, Slide, Pause, Back };
    static std::optional<RunKey> RunKeyFromName(const std::string& name);
    // A run key goes down or comes up. Jump taps the jump half of the screen, Slide holds a finger
    // on the slide half while it is down, Pause pauses the run or, on the pause page, resumes it.
    // Nothing while a text field takes the keyboard: the keys are the field's then.
    void PressRunKey(RunKey key, bool down);
    // How long the script's `key Down` holds the slide: about a player's press, in loop steps.
    static constexpr double kScriptSlideHoldMs = 500.0;
    // Headless, the frames of this many loop steps before a script's screenshot (or the end, with
    // an exit screenshot) are drawn with their pixels.
    static constexpr uint64_t kPictureLeadSteps = 8;
    uint64_t ScriptSlideSteps() const;
    void PauseKey(bool back);
    // The finger a run key puts on the middle of a half of the screen.
    void HalfTouch(bool jumpHalf, TouchPhase phase);
    void PlatformTouch(TouchIdentities::Key key, TouchPhase phase, DevicePoint windowPoint);
    void RenderTouch(TouchIdentities::Key key, TouchPhase phase, DevicePoint point);
    // Tells the game what ResignActive and BecomeActive changed during the step, at most one going
    // away and one coming back: a flood of switches would otherwise release and acquire the sound
    // device each time.
    void SettleActivity();
    // Whether one more touch may go down.
    bool AdmitTouch();
    void CancelTouches();
    void WritePendingScreenshots();
    void WriteScreenshot(const std::string& path);
    // The URLs other applications open with the game's schemes (Info.plist): received on a thread
    // of the listener's own, handed to the game once per loop step.
    void ListenForAppURLs();
    void DeliverAppURLs();
    void StopAppURLs();
    // Told by the URL registry when the game leaves for the application it opened (any thread).
    void LeaveForApp();

    ShellOptions mOptions;
    ScriptCursor mScript;
    std::unique_ptr<AppDelegate> mDelegate;
    bool mActive = false;
    bool mGameActive = false;     // what the game was last told
    bool mLeftDuringStep = false; // the application went away at least once since the last settling
    bool mInBackground = false;
    bool mQuitRequested = false;
    bool mScreenshotFailed = false;
    uint64_t mLoopSteps = 0;
    std::unique_ptr<FramePacer> mPacer;
    std::unique_ptr<host::URLListener> mURLListener;
    std::thread::id mMainThread;
    std::atomic<bool> mLeavePending{false}; // another thread left for an application
    bool mVideoStarted = false;
    bool mLaunched = false;
    bool mLoopEnded = false;
    bool mFinished = false;
    int mStatus = kExitOk;

    TouchIdentities mIdentities;
    TouchTracker mTouches;       // the mouse and touch devices, by their identities
    TouchTracker mScriptTouches; // the script's touches, by the script's ids
    // The step at which the script's held slide key lifts, while it is held.
    std::optional<uint64_t> mScriptSlideUntil;
    // The virtual clock's step since the script's last step line; unset: --fixed-step's own.
    std::optional<uint32_t> mScriptStepMs;

    bool mKeepFrames = false; // any screenshot wanted: keep a copy of each frame drawn near one
    FramePixels mLastFrame;
    // Headless without --draw-every-frame: frames nobody reads back are drawn without pixels.
    bool mSkipUnreadPixels = false;
    // The last frame drawn was drawn without its pixels: a picture of it draws the game again.
    bool mLastFrameUndrawn = false;
    uint64_t mFramesWithPixels = 0;
    // A picture is asked of the frame last drawn: draws it again if its pixels were left out.
    void DrawUndrawnFrame(const char* what);
    // Real time, whatever clock the game runs on: start-up cost is what a player waits.
    std::chrono::steady_clock::time_point mStartTime = std::chrono::steady_clock::now();
    bool mFirstFrameLogged = false;
    // The start's draw states are all drawn ahead (or the game gave up on them).
    bool mStartStatesWarmed = false;
    std::vector<std::string> mPendingScreenshots;
    // Set by a script's hold line: the loop waits, drawing nothing, until this file exists.
    std::string mHoldUntilFile;
};

} // namespace shell
